// The cost reports over the sales summed per lot give what they gave over
// the single links: on a company full of blanks (returns through "G" terms,
// movements between departments and from -99, write-offs, a lot used up, a
// lot of 0.000001, sub-departments, links without headers, blank keys, a
// link naming two sales lines, a movement line at two prices, marks blank
// and other, documents after the date), each goods item's price entries of
// every department filter, and the purchase-price balances of each
// department, compared value by value with the single links' figures.
#include "report_fixture.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/lot.h"
#include "stock/reports/cost_balance_purchases.h"
#include "stock/reports/cost_balance_report.h"
#include "stock/reports/lot_balance_report.h"
#include "stock/reports/purchase_price_balance.h"
#include "stock/reports/sale_links.h"
#include "stock/stocktaking_act.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using stock::CostBalanceParams;
using stock::CostBalanceReport;
using stock::PriceSlots;

QString describe(const PriceSlots &entries) {
    QStringList out;
    for (const PriceSlots::Slot &s : entries.entries())
        out << QStringLiteral("%1 %2 %3").arg(s.price).arg(s.quantity, 0, 'f', 9).arg(s.amount, 0, 'f', 9);
    return out.join(QStringLiteral("; "));
}

class ValuationSumsTest : public reporttest::ReportCompany {
protected:
    const QVariant blank;

    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.Pr_Kiek = 3;
        put(ddf::Padal::table_, {{"Kodas", 30}, {"Pava", "Filialas"}});
        put(ddf::Padal::table_, {{"Kodas", 31}, {"Pava", "Filialo sandėlis"}, {"PagrPadalinys", 30}});
        put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
        put(ddf::prekes::table_, {{"PrKodas", 13}, {"PrPav", "Smulkios"}, {"Vienet", "g"}, {"LNr", 7}});
        put(ddf::Mter::table_, {{"Kodas", "G2"}, {"Tipas", "G"}});
    }

    void purchaseHead(int number, const QVariant &date, const QVariant &department, const QVariant &mark,
                      const QVariant &term = "30") {
        put(ddf::pirkim1::table_,
            {{"FaktNr", number}, {"FaktD", date}, {"PKodas", department}, {"TPoz", mark}, {"MTerm", term}});
    }
    void purchaseLine(int number, int line, const QVariant &goods, const QVariant &date, double quantity,
                      const QVariant &price, double costs, const QVariant &department) {
        put(ddf::pirkim2::table_,
            {{"FaktNr", number}, {"EilNr", line}, {"PrKodas", goods}, {"FaktD", date}, {"PrKiekis", quantity},
             {"PrKaina", price}, {"PrSuma", quantity * price.toDouble()}, {"PiSuma", costs}, {"Pkodas", department},
             {"TPoz", "T"}});
    }
    void saleHead(int number, const QVariant &date, const QVariant &mark, const QVariant &term,
                  const QVariant &department) {
        put(ddf::pard1::table_,
            {{"FaktNr", number}, {"FaktD", date}, {"TPoz", mark}, {"MTerm", term}, {"PKodas", department}});
    }
    void saleLine(int number, int line, const QVariant &goods, double quantity, const QVariant &department,
                  const QVariant &flag = QVariant()) {
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", line}, {"PrKodas", goods}, {"PrKiekis", quantity},
                                 {"PKodas", department}, {"PNur", flag}, {"TPoz", "T"}});
    }
    void link(const QVariant &invoice, const QVariant &lot, const QVariant &line, const QVariant &goods,
              double quantity, double amount, const QVariant &kind, const QVariant &saleLine) {
        put(ddf::pard4::table_, {{"Faktnr", invoice}, {"Pirknr", lot}, {"Eilnr", line}, {"Prkodas", goods},
                                 {"Prkiekis", quantity}, {"Prsuma", amount}, {"Dtipas", kind}, {"EilNr2", saleLine}});
    }
    void moveHead(int number, const QVariant &date, const QVariant &sender, const QVariant &receiver,
                  const QVariant &mark = "T") {
        put(ddf::Pvid1::table_,
            {{"Nr", number}, {"Data", date}, {"Siuntejas", sender}, {"Gavejas", receiver}, {"Tpoz", mark}});
    }
    void moveLine(int number, int line, int goods, const QVariant &date, double quantity, double price) {
        put(ddf::pvid2::table_, {{"Nr", number}, {"Eilnr", line}, {"Prkodas", goods}, {"Data", date},
                                 {"Kaina", price}, {"Prkiekis", quantity}, {"Prsuma", quantity * price}, {"Tpoz", "T"}});
    }

    void company() {
        // Purchases: departments from the line or the header, a return
        // term, marks blank and other, a sub-department, a late one, a line
        // of no quantity and lots of 0.000001 and 0.0000011.
        purchaseHead(1, "2024.01.05", 1, "T");
        purchaseLine(1, 1, 10, "2024.01.05", 10, 2.00, 1.00, blank);
        purchaseLine(1, 2, 11, "2024.01.05", 4, 1.50, 0, 1);
        purchaseLine(1, 3, 13, "2024.01.05", 0.000001, 5.00, 0, blank);
        purchaseLine(1, 4, 13, "2024.01.05", 0.0000011, 4.00, 0, blank);
        purchaseLine(1, 5, 11, "2024.01.05", 0, 7.00, 0, blank);
        purchaseHead(2, "2024.01.20", 1, "T");
        purchaseLine(2, 1, 10, "2024.01.20", 5, 3.00, 0, 2);
        purchaseHead(3, "2024.02.01", 1, "T", "GR");
        purchaseLine(3, 1, 10, "2024.02.01", 1, 3.00, 0.5, blank);
        purchaseHead(4, "2024.02.02", 1, blank);
        purchaseLine(4, 1, 10, "2024.02.02", 4, 3.00, 0, blank);
        purchaseHead(5, "2024.02.03", 2, "X");
        purchaseLine(5, 1, 11, "2024.02.03", 2, 1.55, 0, blank);
        purchaseHead(6, "2024.02.04", 31, "T");
        purchaseLine(6, 1, 10, "2024.02.04", 6, 2.50, 0, blank);
        purchaseHead(7, "2024.06.01", 1, "T");
        purchaseLine(7, 1, 10, "2024.06.01", 3, 9.99, 0, blank);
        purchaseHead(8, "2024.02.05", blank, "T", "G2");
        purchaseLine(8, 1, 11, "2024.02.05", 1, 1.50, 0, 2);
        // A purchase line without its header: a lot whose department is none.
        purchaseLine(50, 1, 10, "2024.01.06", 2, 2.20, 0, blank);
        // Tenths that add differently in another order, a return between
        // them, and lines of one invoice stored out of their numbers' order.
        purchaseHead(9, "2024.02.06", 1, "T");
        purchaseLine(9, 3, 13, "2024.02.06", 0.3, 4.00, 0.01, blank);
        purchaseLine(9, 1, 13, "2024.02.06", 0.1, 4.00, 0, blank);
        purchaseLine(9, 2, 13, "2024.02.06", 0.2, 4.00, 0, 2);
        purchaseHead(10, "2024.02.06", 1, "T", "G2");
        purchaseLine(10, 1, 13, "2024.02.06", 0.05, 4.00, 0, blank);
        purchaseHead(11, "2024.02.07", 1, "T");
        purchaseLine(11, 1, 13, "2024.02.07", 0.1, 4.00, 0, blank);
        purchaseLine(11, 2, 13, "", 0.2, 4.00, 0, blank);

        // Movements: 1 to 2 (a line held at two prices), from -99, within
        // department 1, main department 30 to its sub-department 31, one
        // unconfirmed, one late.
        moveHead(1, "2024.02.15", 1, 2);
        moveLine(1, 1, 10, "2024.02.15", 3, 2.00);
        moveLine(1, 2, 10, "2024.02.15", 2, 2.00);
        moveLine(1, 2, 10, "2024.02.15", 2, 3.00);
        moveHead(2, "2024.02.16", -99, 2);
        moveLine(2, 1, 11, "2024.02.16", 2, 1.50);
        moveHead(3, "2024.02.17", 1, 1);
        moveLine(3, 1, 10, "2024.02.17", 1, 3.00);
        moveHead(4, "2024.02.18", 30, 31);
        moveLine(4, 1, 10, "2024.02.18", 1, 2.50);
        moveHead(5, "2024.02.19", 1, 2, blank);
        moveLine(5, 1, 10, "2024.02.19", 1, 2.00);
        moveHead(6, "2024.07.01", 1, 2);
        moveLine(6, 1, 10, "2024.07.01", 1, 2.00);
        moveHead(7, "2024.02.20", 2, blank);
        moveLine(7, 1, 11, "2024.02.20", 1, 1.50);

        // Sales and their links.
        saleHead(1, "2024.02.10", "T", "30", 1);
        saleLine(1, 1, 10, 6, blank);
        link(1, 1, 1, 10, 6, 12.00, 1, 1);
        saleHead(2, "2024.02.20", "T", "30", 2);
        saleLine(2, 1, 10, 1, 2);
        link(2, 1, 1, 10, 1, 2.00, 2, 1);
        link(2, 1, 2, 10, 1, 3.00, 2, 1);  // the line's price of 3.00
        saleHead(3, "2024.02.25", "T", "GR", 1);  // a return: adds back
        saleLine(3, 1, 10, 1, 1);
        link(3, 1, 1, 10, 1, 2.00, 1, 1);
        saleHead(4, "2024.02.26", blank, "30", 1);
        saleLine(4, 1, 10, 1, 1);
        link(4, 2, 1, 10, 1, 3.00, 1, 1);
        saleHead(5, "2024.02.27", "X", "30", 1);
        saleLine(5, 1, 11, 1, blank);
        link(5, 1, 2, 11, 1, 1.50, blank, 1);  // kind blank: a purchase lot
        saleHead(6, "2024.05.01", "T", "30", 1);
        saleLine(6, 1, 10, 1, 1);
        link(6, 2, 1, 10, 1, 3.00, 1, 1);
        // One link naming two sales lines: departments 1 and 2, one not stocked.
        saleHead(7, "2024.03.02", "T", "G2", 1);
        saleLine(7, 1, 10, 2, 1, "3");
        saleLine(7, 1, 99, 2, 2);
        link(7, 2, 1, 10, 2, 6.00, 1, 1);
        // The lot of a line without its header; a lot of another kind; a
        // blank lot, line and goods; a lot of no quantity.
        saleHead(8, "2024.03.03", "T", "30", 2);
        saleLine(8, 1, 10, 1, blank);
        link(8, 50, 1, 10, 1, 2.20, 1, 1);
        link(8, 2, 1, 10, 1, 3.00, 3, 1);
        link(8, blank, 1, 10, 1, 1.00, 1, blank);
        link(8, 1, blank, 11, 1, 1.50, 1, 1);
        link(8, 1, 1, blank, 1, 2.00, 1, 1);
        link(8, 1, 2, 11, 0, 0.00, 1, 1);
        // The sub-department's sale, and the lot of goods 11 used up.
        saleHead(9, "2024.03.04", "T", "30", 31);
        saleLine(9, 1, 10, 2, blank);
        saleLine(9, 2, 11, 3, 1);
        link(9, 6, 1, 10, 2, 5.00, 1, 1);
        link(9, 1, 2, 11, 3, 4.50, 1, 2);
        link(9, 1, 3, 13, 0.000001, 0.000005, 1, 2);
        link(9, 1, 2, 10, 1, 2.00, 2, 1);  // the movement line's price of 2.00
        // A link without its invoice; an invoice without a date.
        link(77, 1, 1, 10, 1, 2.00, 1, 1);
        saleHead(10, blank, "T", "30", 1);
        link(10, 1, 1, 10, 1, 2.00, 1, 1);

        // Write-offs.
        put(ddf::Atsnur1::table_, {{"Nr", 1}, {"Data", "2024.03.01"}, {"Pkodas", 1}, {"Tpoz", "T"}});
        put(ddf::atsnur2::table_, {{"Nr", 1}, {"Data", "2024.03.01"}, {"EilNr", 1}, {"Prkodas", 10}, {"Prkiekis", 2},
                                   {"PrKaina", 3.00}, {"PrSuma", 6.00}, {"Tpoz", "T"}});
        put(ddf::Atsnur1::table_, {{"Nr", 2}, {"Data", "2024.03.05"}, {"Pkodas", 31}, {"Tpoz", "T"}});
        put(ddf::atsnur2::table_, {{"Nr", 2}, {"Data", "2024.03.05"}, {"EilNr", 1}, {"Prkodas", 10}, {"Prkiekis", 1},
                                   {"PrKaina", 2.50}, {"PrSuma", 2.50}, {"Tpoz", "T"}});
        put(ddf::Atsnur1::table_, {{"Nr", 3}, {"Data", "2024.08.05"}, {"Pkodas", 2}, {"Tpoz", "T"}});
        put(ddf::atsnur2::table_, {{"Nr", 3}, {"Data", "2024.08.05"}, {"EilNr", 1}, {"Prkodas", 10}, {"Prkiekis", 1},
                                   {"PrKaina", 2.00}, {"PrSuma", 2.00}, {"Tpoz", "T"}});

        // Lots for the department mode, goods 99 not in the goods table.
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 8, 16.00});
        putLot({"B2", 1, "2024.01.20", 5, 3.00, 15.00, 4, 12.00});
        putLot({"B1", 2, "2024.02.15", 3, 2.00, 6.00, 1, 2.00, 10, stock::kMovementLots});
        putLot({"B6", 31, "2024.02.04", 6, 2.50, 15.00, 2, 5.00});
        putLot({"B1", 1, "2024.01.05", 4, 1.50, 6.00, 4, 6.00, 11});
        putLot({"B1", 1, "2024.01.05", 0.000001, 5.00, 0.000005, 0, 0, 13});
        putLot({"B9", 2, "2024.01.05", 1, 1.00, 1.00, 0, 0, 99});
    }

    CostBalanceParams params(const char *date = "2024.03.31") const {
        CostBalanceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.date = QString::fromLatin1(date);
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
};

// For every goods item and department the sales pass over the summed lots
// leaves the entries the pass over the single links left, on top of the
// same purchases, movements and write-offs; and the report's goods rows are
// those entries.
TEST_F(ValuationSumsTest, TheCostEntriesOfTheSumsAreThoseOfTheSingleLinks) {
    company();
    struct Case {
        const char *date, *departments, *goods;
        bool subDepartments;
    };
    const std::vector<Case> cases{
        {"2024.03.31", "", "", false},          {"2024.02.29", "", "", false},     {"2024.02.20", "", "", false},
        {"2024.12.31", "", "", false},          {"2024.03.31", "1", "", false},    {"2024.03.31", "2", "", false},
        {"2024.03.31", "2;7", "", false},       {"2024.03.31", "30", "", true},    {"2024.03.31", "30;40", "", true},
        {"2024.03.31", "1-2", "10-11", false},  {"2024.03.31", "", "11", false},   {"2024.3.31", "", "", false},
        {"2024.01.01", "", "", false},
    };
    int compared = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 departments %2 goods %3 sub %4")
                         .arg(QLatin1String(c.date), QLatin1String(c.departments), QLatin1String(c.goods))
                         .arg(c.subDepartments)
                         .toStdString());
        CostBalanceParams p = params(c.date);
        p.departments = QString::fromLatin1(c.departments);
        p.goods = QString::fromLatin1(c.goods);
        p.subDepartments = c.subDepartments;
        CostBalanceReport report(p);
        {
            QStringList whole = stock::DocLineReader::tablesReadWhole() + stock::SaleLotSums::tablesReadWhole();
            whole << QStringLiteral("PrekJud") << QStringLiteral("Padal") << QStringLiteral("Lentyna")
                  << QStringLiteral("prekes");
            testsupport::QueryPlanCheck plans(dataFolder(), whole);
            report.Calculate();
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
        }
        stock::CodeRange range{0, 2147483640, false};
        if (!p.goods.isEmpty()) {
            range = stock::parseCodeRange(p.goods, 0, 2147483640);
            range.given = true;
        }
        const QString last = p.date.trimmed();
        stock::DocLineReader purchases(dataFolder(), stock::DocFamily::Purchases, range, last, false);
        stock::DocLineReader movements(dataFolder(), stock::DocFamily::Movements, range, last, false);
        stock::DocLineReader writeOffs(dataFolder(), stock::DocFamily::WriteOffs, range, last, false);
        stock::SaleLinkReader links(dataFolder(), range, last, 2);
        stock::SaleLotSums sums(dataFolder(), range, last, 2, false, stock::dateNumber(p.date));
        QStringList expectedRows;
        for (int goods : {0, 10, 11, 12, 13, 99}) {
            const stock::DocLines pl = purchases.linesOf(goods), ml = movements.linesOf(goods),
                                  wl = writeOffs.linesOf(goods);
            const std::span<const stock::SaleLink> sl = links.linksOf(goods);
            const std::span<const stock::SaleLotSum> ss = sums.sumsOf(goods);
            for (int department : {-1, 0, 1, 2, 30, 31, 99}) {
                PriceSlots single, summed;
                for (PriceSlots *e : {&single, &summed}) {
                    report.AddPurchases(goods, pl, department, *e);
                    report.AddMovements(goods, ml, department, *e);
                }
                report.AddSales(goods, sl, department, single);
                report.AddSales(goods, ss, department, summed);
                for (PriceSlots *e : {&single, &summed})
                    report.AddWriteOffs(goods, wl, department, *e);
                EXPECT_EQ(describe(summed), describe(single)) << "goods " << goods << " department " << department;
                ++compared;
                if (department != -1 || goods == 0 || goods == 12 || goods == 99)
                    continue;
                for (const PriceSlots::Slot &s : single.entries())
                    if (std::fabs(s.quantity) > 0.00001)
                        expectedRows << QStringLiteral("%1 %2 %3 %4")
                                            .arg(goods)
                                            .arg(s.price)
                                            .arg(stock::fixedText(s.quantity, 3), stock::fixedText(s.amount, 2));
            }
        }
        QStringList rows;
        for (const stock::CostBalanceRow &r : report.rows())
            if (r.kind == stock::CostRowKind::Goods)
                rows << QStringLiteral("%1 %2 %3 %4")
                            .arg(r.goods)
                            .arg(r.cells[3].trimmed(), r.cells[4].trimmed(), r.cells[5].trimmed());
        EXPECT_EQ(rows, expectedRows);
    }
    EXPECT_EQ(compared, int(cases.size()) * 6 * 7);
}

QString describeLines(stock::DocLines lines) {
    QStringList out;
    for (const stock::DocLine &l : lines)
        out << QStringLiteral("%1 %2 %3/%4 dept %5/%6 mark %7 ret %8/%9 %10 %11 %12 %13")
                   .arg(l.goods)
                   .arg(l.date)
                   .arg(l.number)
                   .arg(l.lineNo)
                   .arg(l.lineDepartment)
                   .arg(l.headDepartment)
                   .arg(int(l.headMark))
                   .arg(l.returnDocument)
                   .arg(l.returnTerm)
                   .arg(l.quantity, 0, 'f', 9)
                   .arg(l.price, 0, 'f', 9)
                   .arg(l.amount, 0, 'f', 9)
                   .arg(l.costShare, 0, 'f', 9);
    return out.join(QStringLiteral("\n"));
}

// The purchase lines the cost reports keep are the document line reader's
// purchases, in its order and with its values, whatever the dates hold:
// short, padded, other separators, letters, a number, none.
TEST_F(ValuationSumsTest, TheKeptPurchaseLinesAreThoseOfTheLineReader) {
    company();
    purchaseHead(20, "2024.02.08", 2, "T", "G2");
    const std::vector<QVariant> dates{"2024.2.6",   " 2024.02.06", "2024-02-06", "2024.02.06 ", "2024.0ė.06",
                                      "abcd.ef.gh", "-024.02.06",  "2024.02",    20240206,      "2024.02.06.7",
                                      "",           QVariant()};
    // Texts no window lets through (an import's or an old catalog's) are written past the field check.
    db::Query fix(dataFolder());
    fix.prepare(QStringLiteral("UPDATE pirkim2 SET FaktD = ? WHERE FaktNr = 20 AND EilNr = ?"));
    for (int i = 0; i < int(dates.size()); ++i) {
        purchaseLine(20, i + 1, i % 2 ? 14 : 13, "2024.02.06", 1 + i, 4.00, 0.5, i % 3 ? QVariant(3) : blank);
        fix.bind(1, dates[size_t(i)]);
        fix.bind(2, i + 1);
        fix.exec();
    }
    // A line of another header with the same goods, dated between them.
    purchaseHead(21, "2024.02.06", 1, "X");
    purchaseLine(21, 2, 14, "2024.02.06", 7, 4.50, 0, blank);
    purchaseLine(21, 1, 14, "2024.02.06", 8, 4.50, 0, blank);
    for (const char *last : {"2024.03.31", "2025.01.01", "2024.02.06", "2024", "9"})
        for (const stock::CodeRange range : {stock::CodeRange{0, 2147483640, false}, stock::CodeRange{11, 14, true}}) {
            SCOPED_TRACE(QStringLiteral("last %1 range given %2").arg(QLatin1String(last)).arg(range.given).toStdString());
            stock::DocLineReader reader(dataFolder(), stock::DocFamily::Purchases, range, QString::fromLatin1(last),
                                        false);
            stock::PurchaseLinesKept kept(dataFolder(), range, QString::fromLatin1(last),
                                          [](const stock::DocLine &) { return true; });
            int oddLines = 0;
            for (int goods : {0, 10, 11, 12, 13, 14, 99}) {
                const stock::DocLines expected = reader.linesOf(goods);
                oddLines += int(std::count_if(expected.begin(), expected.end(),
                                              [](const stock::DocLine &l) { return l.number == 20; }));
                EXPECT_EQ(describeLines(kept.linesOf(goods)), describeLines(expected)) << "goods " << goods;
            }
            // The texts up to the last date as text compares them: all but the letters and the missing one.
            if (QLatin1String(last) == QLatin1String("2025.01.01"))
                EXPECT_EQ(oddLines, 10);
        }
}

// Invoice headers whose date, mark or term kind hold texts no window writes
// (padded, lower case, doubled, other separators, letters, a number) are
// read by the sums as by the single links.
TEST_F(ValuationSumsTest, OddHeaderTextsCountAsForTheSingleLinks) {
    company();
    put(ddf::Mter::table_, {{"Kodas", "G3"}, {"Tipas", " G "}});
    put(ddf::Mter::table_, {{"Kodas", "G4"}, {"Tipas", "g"}});
    struct Head {
        QVariant date, mark;
        const char *term;
    };
    const std::vector<Head> heads{
        {"2024.02.1x", "T", "30"},  {"2024.2.10", "T", "30"},   {" 2024.02.10", "T", "30"},
        {"2024.02.10 ", " T", "G3"}, {"2024-02-10", "T ", "G4"}, {20240210, "\tT", "30"},
        {"2024.02.10", "t", "30"},  {"2024.02.10", "TT", "G3"}, {"2024.02.10", "Ė", "30"},
        {"2024.02.10", " ", "G3"},  {"2024.0Ė.10", "T", "30"},  {"2024.02.10", "T\u00a0", "30"},
    };
    db::Query fix(dataFolder());
    fix.prepare(QStringLiteral("UPDATE pard1 SET FaktD = ?, TPoz = ? WHERE FaktNr = ?"));
    for (int i = 0; i < int(heads.size()); ++i) {
        const int number = 40 + i;
        saleHead(number, "2024.02.10", "T", heads[size_t(i)].term, 1);
        saleLine(number, 1, 11, 1, blank);
        link(number, 1, 2, 11, 1, 1.50 + i, 1, 1);
        link(number, 2, 1, 10, 0.5, 1.00 + i, 1, 1);
        fix.bind(1, heads[size_t(i)].date);
        fix.bind(2, heads[size_t(i)].mark);
        fix.bind(3, number);
        fix.exec();
    }
    for (const char *date : {"2024.03.31", "2024.02.10", "2024.12.31"}) {
        SCOPED_TRACE(date);
        CostBalanceReport report(params(date));
        const stock::CodeRange all{0, 2147483640, false};
        const QString last = QString::fromLatin1(date);
        stock::SaleLinkReader links(dataFolder(), all, last, 2);
        stock::SaleLotSums sums(dataFolder(), all, last, 2, false, stock::dateNumber(last));
        stock::SaleLotSums byLine(dataFolder(), all, last, 2, true);
        for (int goods : {10, 11}) {
            const std::span<const stock::SaleLink> sl = links.linksOf(goods);
            const std::span<const stock::SaleLotSum> ss = sums.sumsOf(goods);
            for (int department : {-1, 1, 2}) {
                PriceSlots single, summed;
                report.AddSales(goods, sl, department, single);
                report.AddSales(goods, ss, department, summed);
                EXPECT_EQ(describe(summed), describe(single)) << "goods " << goods << " department " << department;
            }
            // By sales line: each mark and term kind's quantity as the single links give it.
            std::map<std::tuple<int, bool, int>, double> expected, got;
            for (const stock::SaleLink &l : sl)
                expected[{int(l.headMark), l.returnTerm, l.saleDepartment}] += l.quantity;
            for (const stock::SaleLotSum &l : byLine.sumsOf(goods))
                got[{int(l.headMark), l.returnTerm, l.saleDepartment}] += l.quantity;
            EXPECT_EQ(got, expected) << "goods " << goods;
        }
    }
}

// A work table's rows as stored, in the order written: each value with its
// kind (i: whole number, r: real, t: text, n: none).
QStringList storedRows(const QString &folder, const QString &table, const QStringList &fields) {
    QStringList columns;
    for (const QString &f : fields)
        columns << u'"' + f + u'"';
    db::Query q(folder);
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY _rid")
               .arg(columns.join(QStringLiteral(", ")), db::Folder::sqlName(folder, table)));
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int c = 0; c < int(fields.size()); ++c)
            switch (q.kind(c)) {
            case db::Query::Kind::Integer: values << QStringLiteral("i:%1").arg(q.integer(c)); break;
            case db::Query::Kind::Real: values << QStringLiteral("r:") + QString::number(q.real(c), 'g', 17); break;
            case db::Query::Kind::Text: values << QStringLiteral("t:") + QString::fromUtf8(q.utf8(c)); break;
            default: values << QStringLiteral("n"); break;
            }
        out << values.join(u'|');
    }
    return out;
}

QString wI(qint64 v) { return QStringLiteral("i:%1").arg(v); }
QString wR(double v) { return QStringLiteral("r:") + QString::number(v, 'g', 17); }
QString wR(const std::optional<double> &v) { return v ? wR(*v) : QStringLiteral("n"); }
QString wT(const QString &t) { return t.isEmpty() ? QStringLiteral("n") : QStringLiteral("t:") + t; }

// The work tables of the purchase-price balance, the lot balance and the
// act hold their reports' rows value by value: numbers as numbers, empty
// texts and missing values as none.
TEST_F(ValuationSumsTest, TheWorkTablesHoldTheReportsRows) {
    company();
    stock::PurchasePriceParams pp;
    pp.dataFolder = dataFolder();
    pp.workFolder = work_.path();
    pp.date = QStringLiteral("2024.03.31");
    pp.department = 2;
    pp.decimals = stock::ReportDecimals::company();
    stock::PurchasePriceBalance prices(pp);
    prices.CalculateBalances();
    QStringList expected;
    for (const stock::At600aRow &r : prices.rows())
        expected << (r.separator() ? QStringList{wI(r.PrGrupe), wI(0), wI(0), "n", "n", "n", "n", "n", "n", "n", "n"}
                                   : QStringList{wI(r.PrGrupe), wI(r.PrKodas), wI(r.EilNr), wR(r.Kaina),
                                                 wT(r.Pavadinimas), wT(r.Vnt), wR(r.Kiekis), wR(r.Suma),
                                                 wT(r.PrKodasTxt), wT(r.PrKainaTxt), wT(r.PrKiekisTxt)})
                        .join(u'|');
    EXPECT_GT(expected.size(), 4);
    EXPECT_EQ(storedRows(work_.path(), prices.resultTableName(),
                         {"PrGrupe", "PrKodas", "EilNr", "Kaina", "Pavadinimas", "Vnt", "Kiekis", "Suma", "PrKodasTxt",
                          "PrKainaTxt", "PrKiekisTxt"}),
              expected);
    // At6001: a row per goods row of the result, its group, code, price and quantity.
    QStringList balances;
    for (const stock::At600aRow &r : prices.rows())
        if (r.PrKodas != 0)
            balances << QStringList{wI(r.PrGrupe), wI(r.PrKodas), wR(r.Kaina), wR(r.Kiekis)}.join(u'|');
    QStringList stored = storedRows(work_.path(), prices.workTableName(), {"PrGrupe", "PrKodas", "PrKaina", "PrKiekis"});
    EXPECT_EQ(stored, balances);
    EXPECT_EQ(storedRows(work_.path(), prices.workTableName(), {"Pavadinimas", "MVnt"}).value(0),
              QStringLiteral("t:Varžtai|t:vnt"));

    stock::LotBalanceParams lp;
    lp.dataFolder = dataFolder();
    lp.workFolder = work_.path();
    lp.today = QStringLiteral("2024.03.31");
    lp.decimals = stock::ReportDecimals::company();
    lp.form = 1;
    stock::StockLotBalanceReport lots(lp);
    lots.Calculate();
    expected.clear();
    qint64 n = 0;
    for (const stock::AtasklikRow &r : lots.rows())
        expected << QStringList{wI(++n), r.Kodas ? wI(*r.Kodas) : QStringLiteral("n"), wT(r.Pavadinimas), wT(r.Mvnt),
                                wR(r.Kiekis), wR(r.Kaina), wR(r.Suma), "n", wT(r.Data), wT(r.Artikulas), wT(r.Paieska),
                                wT(r.GaliojaIki)}
                        .join(u'|');
    EXPECT_GT(expected.size(), 4);
    EXPECT_EQ(storedRows(work_.path(), lots.tableName(),
                         {"Einr", "Kodas", "Pavadinimas", "M.vnt.", "Kiekis", "Kaina", "Suma", "Tekstas", "Data",
                          "Artikulas", "Paieska", "GaliojaIki"}),
              expected);

    CostBalanceParams cp = params();
    cp.departments = QStringLiteral("1");
    CostBalanceReport cost(cp);
    cost.Calculate();
    stock::StocktakingHandover h;
    h.dataFolder = dataFolder();
    h.workFolder = work_.path();
    h.reportDate = cost.reportDate();
    h.total = cost.grandTotal();
    h.totalText = cost.totalText();
    h.departmentCode = QStringLiteral("1");
    h.rows = cost.gridRows();
    h.decimals = cp.decimals;
    stock::StocktakingAct act(h);
    act.setCounted(0, 2.5);
    act.setCounted(0, std::nullopt);
    act.setCounted(1, 1);
    const auto actRows = [&act] {
        QStringList out;
        for (const stock::ActRow &r : act.rows())
            out << QStringList{wI(r.Nr), r.Kodas ? wI(*r.Kodas) : QStringLiteral("n"), wT(r.Pavadinimas), wT(r.Mvnt),
                               wR(r.Kaina), wR(r.Kiekis), wR(r.Suma), wR(r.FaktKiekis), wR(r.FaktSuma), wT(r.Pastaba),
                               r.Poz ? wI(1) : QStringLiteral("n")}
                       .join(u'|');
        return out;
    };
    const QStringList actFields{"Nr",       "Kodas",      "Pavadinimas", "Mvnt",    "Kaina", "Kiekis",
                                "Suma",     "FaktKiekis", "FaktSuma",    "Pastaba", "Poz"};
    EXPECT_GT(act.rows().size(), size_t(3));
    EXPECT_EQ(storedRows(work_.path(), act.tableName(), actFields), actRows());
}

// The fixture meets what it is meant to: the entries of goods 10 over all
// departments at the end of March, worked out from the documents.
TEST_F(ValuationSumsTest, TheCompanyGivesTheFiguresWorkedOut) {
    company();
    CostBalanceReport report(params());
    report.Calculate();
    QStringList rows;
    for (const stock::CostBalanceRow &r : report.rows())
        if (r.kind == stock::CostRowKind::Goods)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.goods)
                        .arg(r.cells[3].trimmed(), r.cells[4].trimmed(), r.cells[5].trimmed());
    // Goods 10: purchases 10 at 2.00 (20.00 + 1.00 costs), 5 at 3.00, the
    // return -1 at 3.00 (-3.00, no costs), 6 at 2.50 (department 31); the
    // headless line is no purchase; the movements within the company add
    // and take the same. Sales at their lots' cost: -6 and the return +1
    // at 2.00 from lot 1/1; -1 at 2.00, -1 at 3.00 (its own price of two)
    // and -1 at 2.00 from the movement lots; +2 at 3.00 twice (a return
    // term "G2", a link of two sales lines); -1 at 3.00 (a lot of kind 3); -1 at 2.20
    // (the headless line's lot, department 0) and -1 at 0.00 (a blank lot);
    // -2 at 2.50. Write-offs -2 at 3.00, -1 at 2.50.
    // 2.00: 10 - 6 + 1 - 1 - 1 = 3, 21.00 - 12.00 + 2.00 - 2.00 - 2.00 = 7.00;
    // 3.00: 5 - 1 - 1 + 4 - 1 - 2 = 4, 15.00 - 3.00 - 3.00 + 12.00 - 3.00 - 6.00 = 12.00;
    // 2.50: 6 - 2 - 1 = 3, 7.50; 2.20: -1, -2.20; 0.00: -1, -1.00 (in the order met).
    EXPECT_EQ(rows.mid(0, 5), (QStringList{"10 2.00 3.000 7.00", "10 3.00 4.000 12.00", "10 2.50 3.000 7.50",
                                           "10 2.20 -1.000 -2.20", "10 0.00 -1.000 -1.00"}));
    // The grid's number cells are padded as everywhere (two blanks a missing
    // place; a minus takes one more), in both modes.
    for (bool departmentMode : {false, true}) {
        CostBalanceParams p = params();
        p.departmentMode = departmentMode;
        CostBalanceReport r(p);
        r.Calculate();
        int goodsRows = 0;
        for (const stock::CostBalanceRow &row : r.rows()) {
            if (row.kind != stock::CostRowKind::Goods)
                continue;
            ++goodsRows;
            EXPECT_EQ(row.cells[0], QString::number(row.goods));
            for (int c : {3, 4, 5})
                EXPECT_EQ(row.cells[c], core::PadNumberLeft(row.cells[c].trimmed(), 12)) << c;
        }
        EXPECT_GT(goodsRows, 5);
    }
}

// The purchase-price balance of each department over the summed lots holds
// the rows the single links gave: group, goods, price and quantity.
TEST_F(ValuationSumsTest, ThePurchasePriceBalancesAreThoseOfTheSingleLinks) {
    company();
    // All goods, and a goods range (read through the goods index).
    for (const stock::CodeRange goods : {stock::CodeRange{-1, 2147483647, false}, stock::CodeRange{11, 13, true}})
    for (const char *date : {"2024.03.31", "2024.02.29", "2024.12.31", "2024.02.06"})
        for (int d : {0, 1, 2, 30, 31}) {
            SCOPED_TRACE(QStringLiteral("%1 department %2 goods from %3")
                             .arg(QLatin1String(date))
                             .arg(d)
                             .arg(goods.from)
                             .toStdString());
            stock::PurchasePriceParams p;
            p.dataFolder = dataFolder();
            p.workFolder = work_.path();
            p.date = QString::fromLatin1(date);
            p.department = d;
            p.goods.from = goods.from;
            p.goods.to = goods.to;
            p.decimals = stock::ReportDecimals::company();
            stock::PurchasePriceBalance report(p);
            {
                QStringList whole = stock::DocLineReader::tablesReadWhole() + stock::SaleLotSums::tablesReadWhole();
                whole << QStringLiteral("Padal") << QStringLiteral("Lentyna") << QStringLiteral("prekes");
                testsupport::QueryPlanCheck plans(dataFolder(), whole);
                report.CalculateBalances();
                EXPECT_THAT(plans.violations(), testing::IsEmpty());
            }
            QStringList rows;
            for (const stock::At600aRow &r : report.rows())
                if (r.PrKodas != 0)
                    rows << QStringLiteral("%1 %2 %3 %4").arg(r.PrGrupe).arg(r.PrKodas).arg(r.Kaina).arg(r.Kiekis, 0, 'f', 9);

            // The balances as the passes over the single links made them.
            const stock::CodeRange all{-1, 2147483647, false};
            stock::DocLineReader purchases(dataFolder(), stock::DocFamily::Purchases, all, p.date, false);
            stock::DocLineReader movements(dataFolder(), stock::DocFamily::Movements, all, p.date, false);
            stock::DocLineReader writeOffs(dataFolder(), stock::DocFamily::WriteOffs, all, p.date, false);
            stock::SaleLinkReader links(dataFolder(), all, p.date, 2);
            stock::PriceBalances b;
            for (const auto &[code, group] : {std::pair{10, 5}, {11, 5}, {13, 7}}) {
                if (!goods.contains(code))
                    continue;
                const auto add = [&, code = code, group = group](double price, double q) { b.add(group, code, price, q, QString(), QString()); };
                for (const stock::DocLine &l : purchases.linesOf(code))
                    if (l.headMark != stock::MarkBlank && l.department() == d)
                        add(l.price, l.returnTerm ? -l.quantity : l.quantity);
                for (const stock::DocLine &l : movements.linesOf(code)) {
                    if (l.headMark == stock::MarkBlank)
                        continue;
                    if (l.sender == d && l.receiver != d)
                        add(l.price, -l.quantity);
                    else if (l.receiver == d && l.sender != d)
                        add(l.price, l.quantity);
                }
                for (const stock::SaleLink &l : links.linksOf(code))
                    if (l.headMark != stock::MarkBlank && !l.notStocked && l.saleDepartment == d)
                        add(l.lotPrice.value_or(0), l.returnTerm ? l.quantity : -l.quantity);
                for (const stock::DocLine &l : writeOffs.linesOf(code))
                    if (l.headMark != stock::MarkBlank && l.headDepartment == d)
                        add(l.price, -l.quantity);
            }
            b.dropSmall(3);
            QStringList expected;
            for (const auto &[key, row] : b.rows())
                expected << QStringLiteral("%1 %2 %3 %4")
                                .arg(std::get<0>(key))
                                .arg(std::get<1>(key))
                                .arg(std::get<2>(key))
                                .arg(row.quantity, 0, 'f', 9);
            EXPECT_EQ(rows, expected);
            if (d == 2 && QLatin1String(date) == QLatin1String("2024.03.31") && !goods.given) {
                // Worked out: goods 10 at 2.00: the movement in 3 + 2, a sale
                // -1; at 3.00: the purchase 5, the movement in 2, sales -1 and
                // -1, the return +2 (the link's second sales line); 2.20 and
                // 0.00 -1 each go. Goods 11 at 1.55: the purchase marked "X"
                // 2; at 1.50: the return term -1, from -99 +2, out -1: 0 goes.
                // Goods 13 at 4.00: the line of department 2, 0.2.
                EXPECT_EQ(rows, (QStringList{"5 10 2 4.000000000", "5 10 3 7.000000000", "5 11 1.55 2.000000000",
                                             "7 13 4 0.200000000"}));
            }
            if (d == 1 && QLatin1String(date) == QLatin1String("2024.03.31")) {
                // Goods 13 at 4.00: 0.0000011 + 0.3 + 0.1 - 0.05 (a return
                // term) + 0.1 (the undated line counts not); at 5.00 the
                // 0.000001 sold (a link of department 1's sales line) leaves 0.
                EXPECT_THAT(rows, testing::Contains(QStringLiteral("7 13 4 0.450001100")));
                EXPECT_FALSE(rows.join(u'|').contains(QStringLiteral("7 13 5 ")));
            }
        }
}

}  // namespace
