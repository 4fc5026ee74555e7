// The stock quantity turnover: the worked example of two goods over
// purchases, sales through their lots, a movement and write-offs, by code and
// for one department; prices split at the display precision; returns, carried
// forward balances and movements within the range; the goods choices, the
// group totals and the orders; a cancel; bound ranges.
#include "stock/reports/report_fixture.h"

#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/reports/quantity_turnover.h"
#include "support/golden.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::PadJudRow;
using stock::QuantityTurnover;
using stock::QuantityTurnoverParams;
using stock::TurnoverGoods;
using stock::TurnoverOrder;

// "kind|code|price|name|opening|receipts|issues|closing" with two decimals.
QStringList texts(const std::vector<PadJudRow> &rows) {
    QStringList out;
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    for (const PadJudRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(r.EilPoz)
                   .arg(r.Kod)
                   .arg(r.Kain ? n(*r.Kain) : QStringLiteral("-"), r.Pavadinimas, n(r.Plikut), n(r.Pajam), n(r.Islai),
                        n(r.Glikut));
    return out;
}

class QuantityTurnoverTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.Pr_Kiek = 3;
    }
    QuantityTurnoverParams params() const {
        QuantityTurnoverParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.periodStart = QStringLiteral("2024.02.01");
        p.periodEnd = QStringLiteral("2024.03.31");
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    std::vector<PadJudRow> run(const QuantityTurnoverParams &p, QString *total = nullptr) {
        testsupport::QueryPlanCheck plans(
            dataFolder(), {QStringLiteral("pirkim1"), QStringLiteral("Pvid1"), QStringLiteral("pard1"),
                           QStringLiteral("Atsnur1"), QStringLiteral("PrekJud"), QStringLiteral("prekes"),
                           QStringLiteral("Lentyna"), QStringLiteral("Padal"), QStringLiteral("Mter")});
        QuantityTurnover r(p);
        r.Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        if (total)
            *total = r.totalText();
        return r.rows();
    }
};

TEST_F(QuantityTurnoverTest, TheWorkedExampleByCodeAndForOneDepartment) {
    turnoverExample();
    QString total;
    EXPECT_EQ(texts(run(params(), &total)), (QStringList{
                                                 "1|10|2.00|Varžtai|10.00|3.00|10.00|3.00",
                                                 "2|10|2.00||20.00|6.00|20.00|6.00",
                                                 "1|10|3.00|Varžtai|5.00|0.00|2.00|3.00",
                                                 "2|10|3.00||15.00|0.00|6.00|9.00",
                                                 "1|11|1.50|Veržlės|10.00|0.00|4.00|6.00",
                                                 "2|11|1.50||15.00|0.00|6.00|9.00",
                                             }));
    // Four figures padded to 15 digits' width (two blanks a digit).
    const auto padded = [](const char *figure) { return QString(2 * (15 - int(strlen(figure))), u' ') + figure; };
    EXPECT_EQ(total, padded("50.00") + padded("6.00") + padded("32.00") + padded("24.00"));
    QuantityTurnoverParams p = params();
    p.departments = QStringLiteral("2");
    EXPECT_EQ(texts(run(p)), (QStringList{"1|10|2.00|Varžtai|0.00|3.00|1.00|2.00", "2|10|2.00||0.00|6.00|2.00|4.00"}));
    // The work table holds the rows, once.
    QuantityTurnover r(params());
    r.Calculate();
    db::Query q(work_.path());
    q.exec(QStringLiteral("SELECT count(*), sum(Glikut) FROM %1").arg(db::Folder::sqlName(work_.path(), r.tableName())));
    EXPECT_EQ(q.integer(0), 6);
    EXPECT_NEAR(q.real(1), 6 + 3 + 3 + 6 + 9 + 9, 1e-9);
}

TEST_F(QuantityTurnoverTest, PeriodEndsPricesAtDisplayPrecisionAndQuantityOnly) {
    purchase(1, "2024.02.01", 10, 1, 1.234, 1.23, 0);   // on the start: in the period
    purchase(2, "2024.03.31", 10, 2, 1.2341, 2.47, 0);  // on the end: in the period
    purchase(3, "2024.04.01", 10, 4, 1.50, 6.00, 0);    // after: not read
    purchase(4, "2024.01.31", 10, 8, 1.50, 12.00, 0);   // before: opening
    EXPECT_EQ(texts(run(params())), (QStringList{"1|10|1.23|Varžtai|0.00|3.00|0.00|3.00",
                                                 "2|10|1.23||0.00|3.70|0.00|3.70",
                                                 "1|10|1.50|Varžtai|8.00|0.00|0.00|8.00",
                                                 "2|10|1.50||12.00|0.00|0.00|12.00"}));
    QuantityTurnoverParams p = params();
    p.quantityAndValueOnly = true;
    EXPECT_EQ(texts(run(p)), (QStringList{"1|10|-|Varžtai|8.00|3.00|0.00|11.00", "2|10|-||12.00|3.70|0.00|15.70"}));
    // An inverted period: only opening balances, up to the period's end.
    p.periodStart = QStringLiteral("2024.03.31");
    p.periodEnd = QStringLiteral("2024.02.15");
    EXPECT_EQ(texts(run(p)), (QStringList{"1|10|-|Varžtai|9.00|0.00|0.00|9.00", "2|10|-||13.23|0.00|0.00|13.23"}));
}

TEST_F(QuantityTurnoverTest, ReturnsCarriedForwardBalancesAndMovementsWithinTheRange) {
    purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 1.00);
    // A purchase return by its own kind and one by its payment term: issues
    // at PrSuma, without the cost share.
    purchase(2, "2024.02.05", 10, 1, 2.00, 2.00, 0.50);
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Tipas = 'G' WHERE FaktNr = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pirkim1.db"))));
    purchase(3, "2024.02.06", 10, 1, 2.00, 2.00, 0.50, 1, "GR");
    // A movement within department 1, and a carried-forward balance.
    movement(4, "2024.02.10", 10, 2, 2.00, 4.00, 1, 1);
    movement(5, "2024.02.11", 10, 5, 2.00, 10.00, -99, 1);
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Rpoz = -99 WHERE Nr = 5")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Pvid1.db"))));
    EXPECT_EQ(texts(run(params())), (QStringList{"1|10|2.00|Varžtai|10.00|7.00|4.00|13.00",
                                                 "2|10|2.00||21.00|14.00|8.00|27.00"}));
}

TEST_F(QuantityTurnoverTest, UsedUnusedGoodsAndGroupTotals) {
    put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
    put(ddf::prekes::table_, {{"PrKodas", 20}, {"PrPav", "Žirklės"}, {"Vienet", "vnt"}, {"LNr", 7}});
    put(ddf::prekes::table_, {{"PrKodas", 21}, {"PrPav", "Adatos"}, {"Vienet", "vnt"}, {"LNr", 7}});
    purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);  // opening only
    purchase(2, "2024.02.05", 11, 4, 1.00, 4.00, 0);    // moved
    purchase(3, "2024.01.05", 20, 1, 0.004, 0.004, 0);  // group 7: its values within 0.009
    purchase(4, "2024.02.05", 21, 2, 0.002, 0.004, 0);
    struct Case {
        TurnoverGoods which;
        TurnoverOrder order;
        QStringList rows;
    };
    const Case cases[] = {
        {TurnoverGoods::Used, TurnoverOrder::Code,
         {"1|11|1.00|Veržlės|0.00|4.00|0.00|4.00", "2|11|1.00||0.00|4.00|0.00|4.00",
          "1|21|0.00|Adatos|0.00|2.00|0.00|2.00", "2|21|0.00||0.00|0.00|0.00|0.00"}},
        {TurnoverGoods::Unused, TurnoverOrder::Code,
         {"1|10|2.00|Varžtai|10.00|0.00|0.00|10.00", "2|10|2.00||20.00|0.00|0.00|20.00",
          "1|20|0.00|Žirklės|1.00|0.00|0.00|1.00", "2|20|0.00||0.00|0.00|0.00|0.00"}},
        // By group: group 5's total after its items in name order; group 7
        // keeps its items and loses its total.
        {TurnoverGoods::All, TurnoverOrder::Group,
         {"1|10|2.00|Varžtai|10.00|0.00|0.00|10.00", "2|10|2.00||20.00|0.00|0.00|20.00",
          "1|11|1.00|Veržlės|0.00|4.00|0.00|4.00", "2|11|1.00||0.00|4.00|0.00|4.00",
          "3|2147483640|-|Iš viso:5|20.00|4.00|0.00|24.00", "1|21|0.00|Adatos|0.00|2.00|0.00|2.00",
          "2|21|0.00||0.00|0.00|0.00|0.00", "1|20|0.00|Žirklės|1.00|0.00|0.00|1.00",
          "2|20|0.00||0.00|0.00|0.00|0.00"}},
        {TurnoverGoods::All, TurnoverOrder::Name,
         {"1|21|0.00|Adatos|0.00|2.00|0.00|2.00", "2|21|0.00||0.00|0.00|0.00|0.00",
          "1|10|2.00|Varžtai|10.00|0.00|0.00|10.00", "2|10|2.00||20.00|0.00|0.00|20.00",
          "1|11|1.00|Veržlės|0.00|4.00|0.00|4.00", "2|11|1.00||0.00|4.00|0.00|4.00",
          "1|20|0.00|Žirklės|1.00|0.00|0.00|1.00", "2|20|0.00||0.00|0.00|0.00|0.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.order) * 10 + int(c.which));
        QuantityTurnoverParams p = params();
        p.which = c.which;
        p.order = c.order;
        EXPECT_EQ(texts(run(p)), c.rows);
    }
}

TEST_F(QuantityTurnoverTest, ACancelKeepsTheRowsSoFarAndRangesAreChecked) {
    turnoverExample();
    reporttest::StopAt stop(1);
    QuantityTurnover r(params());
    r.Calculate(&stop);
    EXPECT_TRUE(r.cancelled());
    EXPECT_EQ(r.totalText(), QString());
    EXPECT_FALSE(r.openingTotal().has_value());
    // A range that is no number is refused before anything is read.
    QuantityTurnoverParams p = params();
    p.departments = QStringLiteral("1-x");
    EXPECT_THROW(QuantityTurnover bad(p), core::ConvertError);
    // Goods and group ranges.
    p = params();
    p.goods = QStringLiteral("11");
    EXPECT_EQ(texts(run(p)).size(), 2);
    p = params();
    p.groups = QStringLiteral("6-9");
    EXPECT_TRUE(run(p).empty());
}

// Every row of every choice over documents with blanks (no price, no
// department on a line, no name, no date, a goods item missing, names equal
// but for case and accents, prices whose texts order otherwise than their
// values, sums whose last bits depend on the order they are added in), each
// figure to the last bit, against the rows the work table gave when it was
// written and read back for every report; and the work table holds the
// rows shown.
TEST_F(QuantityTurnoverTest, EveryChoiceGivesTheRowsOfTheWorkTableOverBlanks) {
    blanksCompany();
    const auto figure = [](double v) { return QString::number(v, 'g', 17); };
    const auto optional = [&](const std::optional<double> &v) { return v ? figure(*v) : QStringLiteral("-"); };
    QString listing;
    struct Choice {
        const char *departments;
        bool rollUp;
    };
    for (const Choice &c : {Choice{"", false}, Choice{"1", true}})
        for (bool quantityOnly : {false, true})
            for (TurnoverGoods which : {TurnoverGoods::All, TurnoverGoods::Used, TurnoverGoods::Unused})
                for (TurnoverOrder order : {TurnoverOrder::Code, TurnoverOrder::Name, TurnoverOrder::Group}) {
                    QuantityTurnoverParams p = params();
                    p.departments = QString::fromLatin1(c.departments);
                    p.rollUp = c.rollUp;
                    p.quantityAndValueOnly = quantityOnly;
                    p.which = which;
                    p.order = order;
                    QuantityTurnover r(p);
                    r.Calculate();
                    listing += QStringLiteral("departments '%1'%2%3, goods %4, order %5: %6\n")
                                   .arg(QString::fromLatin1(c.departments), c.rollUp ? QStringLiteral(" rolled up") : QString(),
                                        quantityOnly ? QStringLiteral(", quantity and value only") : QString())
                                   .arg(int(which))
                                   .arg(int(order))
                                   .arg(r.totalText().simplified());
                    for (const PadJudRow &row : r.rows())
                        listing += QStringLiteral("  %1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13\n")
                                       .arg(row.EilPoz)
                                       .arg(row.Kod)
                                       .arg(row.Kodas ? QString::number(*row.Kodas) : QStringLiteral("-"),
                                            optional(row.Kain), optional(row.Kaina), row.Pavadinimas, row.MVnt,
                                            figure(row.Plikut), figure(row.Pajam))
                                       .arg(figure(row.Islai), figure(row.Glikut), row.Pavad)
                                       .arg(row.Grupe);
                    // The work table holds the rows shown, in the key's order.
                    db::Query q(work_.path());
                    q.exec(QStringLiteral("SELECT count(*), sum(Plikut), sum(Glikut) FROM %1")
                               .arg(db::Folder::sqlName(work_.path(), r.tableName())));
                    double opening = 0, closing = 0;
                    for (const PadJudRow &row : r.rows()) {
                        opening += row.Plikut;
                        closing += row.Glikut;
                    }
                    EXPECT_EQ(q.integer(0), qint64(r.rows().size()));
                    EXPECT_NEAR(q.real(1), opening, 1e-9);
                    EXPECT_NEAR(q.real(2), closing, 1e-9);
                }
    testsupport::expectMatchesGolden(listing, QStringLiteral("stock/quantity_turnover_blanks.txt"));
}

}  // namespace
