// Small in-memory reference data and stock lots for the sales computations.
#pragma once

#include "core/company_settings.h"
#include "sales/invoice/line_computation.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

namespace salestest {

// Answers from public containers that a test fills directly, so a change shows at the next call. A
// missing key gives an empty optional, or is left out of the returned hash, as the database
// lookups do.
class FakeLookups : public sales::SalesLookups {
public:
    QMap<int, core::CurrentGoodsRecord> goods;
    QMap<int, core::CurrentDepartmentRecord> departments;
    QList<sales::VatRate> rates;
    QMap<QPair<int, int>, sales::ListPrice> prices;
    QMap<QString, QString> accounts;  // account -> name
    QMap<QString, QString> excise;    // code -> account
    // Counts calls to accountNames, not accounts, so a test can tell one request for a whole list
    // from a request per account.
    int nameLookups = 0;

    std::optional<core::CurrentGoodsRecord> goodsItem(int code) override {
        // The check is needed because QMap::value returns a default record for a missing key,
        // which would pass for a found item.
        if (!goods.contains(code))
            return std::nullopt;
        return goods.value(code);
    }
    std::optional<core::CurrentDepartmentRecord> department(int code) override {
        if (!departments.contains(code))
            return std::nullopt;
        return departments.value(code);
    }
    QList<sales::VatRate> vatRates() override { return rates; }
    std::optional<sales::ListPrice> listPrice(int goodsCode, int priceList) override {
        // The goods code comes first and the price list second; prices put in by a test must use
        // the same order, as in {10, 4}.
        const auto k = qMakePair(goodsCode, priceList);
        if (!prices.contains(k))
            return std::nullopt;
        return prices.value(k);
    }
    bool accountExists(const QString &a) override { return accounts.contains(a); }
    QHash<QString, QString> accountNames(const QStringList &list) override {
        ++nameLookups;
        QHash<QString, QString> out;
        for (const QString &a : list)
            if (accounts.contains(a))
                out.insert(a, accounts.value(a));
        return out;
    }
    QHash<QString, QString> exciseAccounts(const QStringList &codes) override {
        QHash<QString, QString> out;
        for (const QString &c : codes)
            if (excise.contains(c))
                out.insert(c, excise.value(c));
        return out;
    }

    void addAccounts(const QStringList &list) {
        for (const QString &a : list)
            accounts.insert(a, QStringLiteral("Sąskaita ") + a);
    }
    // pr1 is the rate added to a price and pr2 the rate contained in it. Rates are returned in the
    // order they were added, with no check for a repeated code.
    void addRate(int code, double pr1, double pr2, const QString &account = QString()) {
        rates.append(sales::VatRate{code, pr1, pr2, account});
    }
};

// Lots kept in key order; a walk starts at the nearest key and runs on past
// the goods, as an index cursor does.
class FakeStock : public sales::StockSource {
public:
    // Kept in the order added; walkLots sorts a copy, so tests may fill this in any order.
    std::vector<sales::StockLot> lots;
    std::vector<sales::Shortage> shortages;
    int walks = 0;

    // The sum is given separately and not worked out from quantity and price, so a lot may hold a
    // rounding difference, such as 3 at 3.33 worth 10.00. The last two arguments describe what has
    // already been sold from it.
    void addLot(int dept, int goods, const QString &date, double qty, double price, double sum,
                double sold = 0, double soldSum = 0) {
        sales::StockLot l;
        l.Pkodas = dept;
        l.Prkodas = goods;
        l.Data = date;
        l.Kiekis = qty;
        l.Kaina = price;
        l.Suma = sum;
        l.Pardkie = sold;
        l.PardSum = soldSum;
        // Numbers lots from 1 in the order added. As the last part of the sort key it decides
        // between lots of the same day.
        l.Dnum = int(lots.size()) + 1;
        lots.push_back(l);
    }

    // The visitor must check department and goods itself and return false to stop, because the
    // walk does not end at the last lot of the goods asked for. Sold-out lots and lots of a later
    // date are passed on too.
    void walkLots(int department, int goods, sales::LotOrder order, double fromCost,
                  const std::function<bool(const sales::StockLot &)> &visit) override {
        ++walks;
        std::vector<sales::StockLot> sorted = lots;
        const bool byCost = order == sales::LotOrder::ByCost;
        auto key = [&](const sales::StockLot &l) {
            // By date, the cost slot is a constant 0.0, so the comparison falls through to the
            // date. For lots at 2.50 on 03.02 and 1.80 on 03.03, ByCost visits the 1.80 lot first
            // and the other order the 2.50 lot.
            return std::make_tuple(l.Pkodas, l.Prkodas, byCost ? l.Kaina : 0.0, l.Data, l.Dnum);
        };
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const auto &a, const auto &b) { return key(a) < key(b); });
        for (const sales::StockLot &l : sorted) {
            // Compares without date and number, so the start is inclusive. From department 1,
            // goods 10 and cost 1.80, a lot of goods 9 or one of goods 10 at 1.50 is skipped, and
            // lots from 1.80 upwards are visited. By date, fromCost has no effect.
            if (std::make_tuple(l.Pkodas, l.Prkodas, byCost ? l.Kaina : 0.0) <
                std::make_tuple(department, goods, byCost ? fromCost : 0.0))
                continue;
            if (!visit(l))
                return;
        }
    }
    void recordShortage(const sales::Shortage &s) override { shortages.push_back(s); }
};

// Company settings with two decimals everywhere and the sales positions set.
inline core::CompanySettings salesSettings() {
    core::CompanySettings s;
    s.company.Pard_Kain = 2;
    s.company.Pirk_Kain = 2;
    s.company.Pr_Kiek = 2;
    // Index i holds position 101 + i. The indexes not set here keep their defaults, so a test that
    // needs one of them must set it itself.
    s.salesAccounts[0] = QStringLiteral("2410");   // 101 debtors
    s.salesAccounts[1] = QStringLiteral("4492");   // 102 VAT
    s.salesAccounts[2] = QStringLiteral("2040");   // 103 stock
    s.salesAccounts[3] = QStringLiteral("6000");   // 104 cost of sales
    s.salesAccounts[4] = QStringLiteral("5000");   // 105 sales
    s.salesAccounts[5] = QStringLiteral("2710");   // 106 cash
    s.salesAccounts[6] = QStringLiteral("4430");   // 107 advances
    s.salesAccounts[7] = QStringLiteral("5803");   // 108
    s.salesAccounts[8] = QStringLiteral("6803");   // 109
    s.salesAccounts[10] = QStringLiteral("5890");  // 111 rounding credit
    s.salesAccounts[11] = QStringLiteral("5100");  // 112 surcharge
    s.salesAccounts[16] = QStringLiteral("6890");  // 117 rounding debit
    return s;
}

// A line of `goods` in department 1, written off from lots unless another
// method is given.
inline sales::LineRow goodsLine(int goods, double quantity, double price, int method = 1) {
    // The sum, cost and accounts stay unset. The line skips FillLineFromItem, so a test can go
    // straight to RecalcLine with a known quantity and price.
    sales::LineRow l;
    l.Kodas = goods;
    l.Kiekis = quantity;
    l.Kaina = price;
    l.Pkodas = 1;
    l.NurMetodas = method;
    return l;
}

// The three accounts match positions in salesSettings, so a test that wants to tell the goods
// account from the fallback has to change one of them. Department, discount and price with VAT
// keep their defaults and are set by the tests that need them.
inline core::CurrentGoodsRecord stockedGoods(int code, double price, int vat, int method = 1) {
    core::CurrentGoodsRecord g;
    g.PrKodas = code;
    g.PrPav = QStringLiteral("Prekė ") + QString::number(code);
    g.Vienet = QStringLiteral("vnt");
    g.RKaina = price;
    g.PVMKodas = vat;
    g.PardSa = QStringLiteral("5000");
    g.PardSvk = QStringLiteral("6000");
    g.PirkSa = QStringLiteral("2040");
    g.NurasMetodas = method;
    g.Poz = QStringLiteral("S");
    g.Stocked = true;
    return g;
}

}  // namespace salestest
