// What the contract and order editors look up while the user types: VAT
// codes, goods, clients with their price-list prices, kinds and client
// departments, and the names shown beside codes. Read through key look-ups,
// the VAT codes once.
#pragma once

#include "core/lookups/lookup_records.h"
#include "core/forward.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace contracts {

struct VatCode {
    bool hasAdded = false;  // PVMPr1 given: VAT on top
    double added = 0;       // PVMPr1
    double contained = 0;   // PVMPr2
};

// A line amount split by its VAT code: a code with PVMPr1 adds VAT on top
// (net = amount), one without contains it (amount x PVMPr2 / (PVMPr2 + 100)),
// an unknown code has none.
struct VatSplit {
    double net = 0, vat = 0;
};
VatSplit splitByVat(const VatCode *code, double amount);

struct ContractKindRow {
    int periodiskumas = 0;  // 0: not periodic
    QString mter;
    QString name;
};

class ContractLookups {
public:
    explicit ContractLookups(const QString &dataFolder);
    ~ContractLookups();

    const VatCode *vat(int code) const;
    std::optional<core::CurrentGoodsRecord> goods(int code);
    std::optional<core::CurrentClientRecord> client(int code);
    // The price of the goods under the client's price list (its own, else
    // its category's); none when there is no such price.
    std::optional<double> clientPrice(int goods, int client);
    // A kind of contracts (orders false) or orders by its code.
    std::optional<ContractKindRow> kind(bool orders, int code);
    QString clientDepartmentName(int client, int department);
    QString personName(int code);
    QString currencySign(int code);
    QString driverName(const QString &code);
    QString departmentName(int code);

private:
    friend class ClientPrices;
    QString folder_;
    QHash<int, VatCode> vat_;
    std::unique_ptr<core::ReferenceLookups> refs_;
};

// One client's prices (ContractLookups::clientPrice) over a run of lines
// appended in one call, a file's lines into one document: the client read
// once, the prices' table open over the run. Nothing of it outlives the run.
class ClientPrices {
public:
    ClientPrices(ContractLookups &lookups, int client);
    ~ClientPrices();
    ClientPrices(const ClientPrices &) = delete;
    ClientPrices &operator=(const ClientPrices &) = delete;
    std::optional<double> of(int goods);

private:
    int priceList_ = 0;
    std::unique_ptr<db::Table> prices_;
};

}  // namespace contracts
