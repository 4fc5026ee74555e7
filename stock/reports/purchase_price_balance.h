// The stock balance of one department at a date at the prices the stock
// came in ("Atsargų likučiai (detaliomis kainomis)"): per goods group, goods
// item and unit price, recomputed from the purchases, internal movements,
// sales (at the cost of the lot each consumed) and write-offs, into the work
// tables At6001 and At600a of one report window. Window-free.
#pragma once

#include "printforms/container.h"
#include "stock/reports/stock_report_common.h"
#include "platform/forward.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace stock {

struct PurchasePriceParams {
    QString dataFolder, workFolder;
    QString heading;
    QString date;  // yyyy.mm.dd
    CodeRange goods{-1, 2147483647};
    CodeRange groups{-1, 32600};
    int department = 0;
    ReportDecimals decimals;
};

// A row of At600a: a group's separator (PrKodas 0, EilNr 0), its header
// (PrKodas 0, EilNr 1) and its goods rows.
struct At600aRow {
    int PrGrupe = 0, PrKodas = 0, EilNr = 0;
    double Kaina = 0;
    QString Pavadinimas, Vnt;
    double Kiekis = 0, Suma = 0;
    QString PrKodasTxt, PrKainaTxt, PrKiekisTxt;
    bool separator() const { return PrKodas == 0 && EilNr == 0; }
    bool header() const { return PrKodas == 0 && EilNr == 1; }
    bool operator==(const At600aRow &) const = default;
};

// The balance rows while the passes add to them: (group, code, price) ->
// quantity, with the name and unit of the row's first addition.
class PriceBalances {
public:
    void add(int group, int goods, double price, double quantity, const QString &name, const QString &unit);
    // Drops the rows below 0.99 x 10^-d (negative ones too).
    void dropSmall(int quantityDecimals);
    struct Row {
        double quantity = 0;
        QString name, unit;
    };
    const std::map<std::tuple<int, int, double>, Row> &rows() const { return rows_; }

private:
    std::map<std::tuple<int, int, double>, Row> rows_;
};

// The deletion threshold of At6001: 0.99 x 10^-d.
double purchasePriceThreshold(int quantityDecimals);

class PurchasePriceBalance : public printforms::PrintSource {
public:
    explicit PurchasePriceBalance(PurchasePriceParams params);
    ~PurchasePriceBalance() override;

    // The four passes, the small rows dropped, the result written; a cancel
    // leaves the result empty and the total blank.
    void CalculateBalances(core::WorkProgress *progress = nullptr);

    const PurchasePriceParams &params() const { return p_; }
    const std::vector<At600aRow> &rows() const { return rows_; }
    std::optional<double> total() const { return total_; }
    QString totalText() const;  // "0.00" padded to 12, empty when none

    QString caption() const;
    QString goodsLabel() const;
    QString groupLabel() const;
    QString departmentLabel() const { return departmentLabel_; }
    QString workTableName() const;
    QString resultTableName() const;

private:
    PurchasePriceParams p_;
    std::unique_ptr<ReportWorkTable> work_, result_;
    std::vector<At600aRow> rows_;
    std::optional<double> total_;
    QString departmentLabel_;
};

db::TableDef at6001Def();
db::TableDef at600aDef();

}  // namespace stock

namespace stock {

inline constexpr int kPurchasePriceBalanceType = 40;

// The sheet "Atsargų likutis" of the window's labels and rows, as stored.
void writePurchasePriceSheet(excel::Sheet &sheet, const PurchasePriceBalance &report);
QString ExportPurchasePriceToExcel(const PurchasePriceBalance &report);

// Type 40 "Atsargų likučiai datai (detaliomis kainomis)"
// (TAtsargosLDKContainer, variables TfDok_AtsargosLDK), filled from the
// window it is printed from; without one, the company slots only.
class TAtsargosLDKContainer : public printforms::Container {
public:
    TAtsargosLDKContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};
void registerPurchasePriceContainer();

}  // namespace stock
