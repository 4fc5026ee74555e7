// The reference data the purchase invoice's computations read: accounts,
// VAT codes, goods, departments, clients and additional-cost codes. The
// program's one looks each value up by key and keeps what it read for the
// life of the object (one invoice window or one save); tests give their own.
#pragma once

#include "core/lookups/lookup_records.h"

#include <QString>

#include <memory>
#include <optional>

namespace purchases {

// A VAT code of pvm.db.
struct VatCode {
    int code = 0;
    double Pvmpr1 = 0;  // added to the price
    double Pvmpr2 = 0;  // contained in the price (used when Pvmpr1 is 0)
    QString Pvmpirk;    // purchase VAT account
    QString Pvmpard;    // sales VAT account
};

// An additional-cost code of Islaidos.db.
struct CostCode {
    QString Kodas;
    QString Turinys;
    QString Bsask;
    int PVM = 0;
};

class PurchaseLookups {
public:
    virtual ~PurchaseLookups() = default;
    // True when the account is in the chart of accounts (an empty one never is).
    virtual bool accountExists(const QString &account) = 0;
    virtual QString accountName(const QString &account) = 0;
    virtual std::optional<VatCode> vatCode(int code) = 0;
    // Prices rounded to the purchase-price decimals.
    virtual std::optional<core::CurrentGoodsRecord> goodsItem(int code) = 0;
    virtual std::optional<core::CurrentDepartmentRecord> department(int code) = 0;
    virtual std::optional<core::CurrentClientRecord> client(int code) = 0;
    virtual std::optional<CostCode> costCode(const QString &code) = 0;
};

class DbPurchaseLookups : public PurchaseLookups {
public:
    // An empty folder follows the open database.
    explicit DbPurchaseLookups(const QString &dataFolder = QString());
    ~DbPurchaseLookups() override;

    bool accountExists(const QString &account) override;
    QString accountName(const QString &account) override;
    std::optional<VatCode> vatCode(int code) override;
    std::optional<core::CurrentGoodsRecord> goodsItem(int code) override;
    std::optional<core::CurrentDepartmentRecord> department(int code) override;
    std::optional<core::CurrentClientRecord> client(int code) override;
    std::optional<CostCode> costCode(const QString &code) override;

    // Forgets what was kept (the dictionaries may have changed).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace purchases
