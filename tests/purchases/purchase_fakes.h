// In-memory reference data and the purchase accounts of a test company, for
// the computations of the purchase invoice.
#pragma once

#include "core/company_settings.h"
#include "purchases/invoice/purchase_lookups.h"

#include <QMap>
#include <QStringList>

#include <ostream>

namespace purchasetest {

// Tests fill the public maps directly or through the add methods, and the overrides answer from
// them without a database. An unknown code gives nullopt, so the code under test can tell it from
// a record with empty fields.
class FakeLookups : public purchases::PurchaseLookups {
public:
    // Keys must be stored without surrounding blanks: the lookups trim the account they are asked
    // for, but not the keys.
    QMap<QString, QString> accounts;  // account -> name
    QMap<int, purchases::VatCode> vat;
    QMap<int, core::CurrentGoodsRecord> goods;
    QMap<int, core::CurrentDepartmentRecord> departments;
    QMap<int, core::CurrentClientRecord> clients;
    QMap<QString, purchases::CostCode> costs;

    bool accountExists(const QString &a) override { return accounts.contains(a.trimmed()); }
    // An unknown account gives an empty name, just like an account stored without one;
    // accountExists tells the two apart.
    QString accountName(const QString &a) override { return accounts.value(a.trimmed()); }
    std::optional<purchases::VatCode> vatCode(int code) override {
        // Without this check value() would return a default VatCode for an unknown code, which
        // looks like a real one.
        if (!vat.contains(code)) return std::nullopt;
        return vat.value(code);
    }
    std::optional<core::CurrentGoodsRecord> goodsItem(int code) override {
        if (!goods.contains(code)) return std::nullopt;
        return goods.value(code);
    }
    std::optional<core::CurrentDepartmentRecord> department(int code) override {
        if (!departments.contains(code)) return std::nullopt;
        return departments.value(code);
    }
    std::optional<core::CurrentClientRecord> client(int code) override {
        if (!clients.contains(code)) return std::nullopt;
        return clients.value(code);
    }
    std::optional<purchases::CostCode> costCode(const QString &code) override {
        // Cost codes are compared exactly as given, unlike accounts, which are trimmed first.
        if (!costs.contains(code)) return std::nullopt;
        return costs.value(code);
    }

    void addAccounts(const QStringList &list) {
        for (const QString &a : list) accounts.insert(a, QStringLiteral("Sąskaita ") + a);
    }
    // Left out, both accounts stay empty. Adding the same code again replaces the earlier entry.
    void addVat(int code, double pr1, double pr2, const QString &purchase = QString(), const QString &sales = QString()) {
        vat.insert(code, purchases::VatCode{code, pr1, pr2, purchase, sales});
    }
    void addSupplier(int code, const QString &ksask2, const QString &ksask4 = QString(), int kind = 0) {
        core::CurrentClientRecord c;
        c.TPav = QStringLiteral("Tiekėjas %1").arg(code);
        c.Ksask2 = ksask2;
        c.Ksask4 = ksask4;
        c.Poztp = kind;
        clients.insert(code, c);
    }
};

// The purchase accounts by role (Poz1 101..115) and the sales VAT account
// (Poz2 102) of the test company.
inline core::CompanySettings purchaseSettings() {
    core::CompanySettings s;
    s.company.Pirk_Kain = 2;
    s.company.Pr_Kiek = 2;
    const char *roles[15] = {"4430", "2441", "6000", "6800", "2450", "2710", "6500", "6510",
                             "6520", "6900", "2430", "6910", "5400", "5900", "5910"};
    // Index i holds role 101 + i: index 0 is role 101 (4430) and index 14 is role 115 (5910).
    for (int i = 0; i < 15; ++i) s.purchaseAccounts[size_t(i)] = QString::fromLatin1(roles[i]);
    s.salesAccounts[1] = QStringLiteral("4492");
    s.salesAccounts[13] = QStringLiteral("4470");
    return s;
}

// Keep this in step with purchaseSettings: it lists the 15 role accounts and the two sales
// accounts set there, and PurchaseFixture creates a ledger account for each.
inline QStringList purchaseRoleAccounts() {
    return {"4430", "2441", "6000", "6800", "2450", "2710", "6500", "6510", "6520", "6900",
            "2430", "6910", "5400", "5900", "5910", "4492", "4470"};
}

}  // namespace purchasetest

#include "support/qstring_text.h"
