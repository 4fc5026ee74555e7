// The card printout's rows at a balance date, worked by hand from the acts'
// company and a few cards of its own.
#include "report_company.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "fixedassets/reports/card_printout.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Adds to the report company what its cards do not cover: names for state 3 and reason 2, and card
// 301 that carries both. The helpers shorten the comparisons: rows() builds the printout rows for
// a date and a range of numbers, line() formats an expected year line, and numbers() lists the
// cards found.
class CardPrintoutTest : public fatest::ReportCompany<fatest::Fixture> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        addReportCompany();
        insert(ddf::stovis::table_, {{ddf::stovis::stovisid, 3}, {ddf::stovis::pavadinimas, "Nurašytas"}});
        insert(ddf::NurasPrz::table_, {{ddf::NurasPrz::NurasPrzID, 2}, {ddf::NurasPrz::pavadinimas, "Sugedęs"}});
        card("301", {{AM::PradVerte, 10.0}, {AM::PirkData, "2024.01.01"}, {AM::Stovis, 3}, {AM::NursData, "2024.06.20"},
                     {AM::Priezastis, 2}});
    }
    // An empty from or to leaves that end of the range open. The same number in both picks a
    // single card.
    QList<CardPrintoutRow> rows(const QString &date, const QString &from = {}, const QString &to = {}) {
        return BuildCardPrintoutRows(dataFolder(), {date, from, to});
    }
    // Months not given count as zero, so {40, 40} means January and February. The list may hold at
    // most twelve values, the size of m. The text comes from CardYearLine, so the tests compare
    // amounts by month and not the exact spacing.
    static QString line(const QString &year, QList<double> months) {
        double m[12] = {};
        for (int i = 0; i < months.size(); ++i) m[i] = months.at(i);
        return CardYearLine(year, m);
    }
    static QStringList numbers(const QList<CardPrintoutRow> &rows) {
        // Value 101 of a row is the inventory number.
        QStringList out;
        for (const CardPrintoutRow &r : rows) out << r.value(101);
        return out;
    }
};

TEST_F(CardPrintoutTest, TheWorkedCardAtTwoDates) {
    testsupport::QueryPlanCheck plans(dataFolder());
    const QList<CardPrintoutRow> july = rows("2024.07.01", "205", "205");
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(july.size(), 1);
    const CardPrintoutRow &r = july.first();
    EXPECT_EQ(r.value(101), "205");
    EXPECT_EQ(r.value(123), "2400.00");
    // 4 x 40 + 2 x 44 = 248, the rows of January to June.
    EXPECT_EQ(r.value(129), core::PadNumberLeft("248.00", 12));
    // 2400 + 240 - 248 = 2392, now that the change of 2024.04.01 lies before the date.
    EXPECT_EQ(r.value(130), core::PadNumberLeft("2392.00", 12));
    EXPECT_EQ(r.value(151), line("2024", {40, 40, 40, 40, 44, 44}));
    EXPECT_TRUE(r.value(151).endsWith("   248.00"));
    // A single year of depreciation fills one line, and the next one is absent rather than empty.
    EXPECT_FALSE(r.contains(152));
    EXPECT_EQ(r.value(171), line("2024", {0, 0, 0, 240}));
    EXPECT_EQ(r.value(150).left(14), "Met.         1");
    EXPECT_EQ(r.value(157), "3  Sandėlis");
    EXPECT_EQ(r.value(138), "Transportas");
    EXPECT_EQ(r.value(140), "1229");

    // The balance month's row and the change dated on the date are not counted.
    const CardPrintoutRow april = rows("2024.04.01", "205", "205").first();
    EXPECT_EQ(april.value(129).trimmed(), "120.00");
    EXPECT_EQ(april.value(151), line("2024", {40, 40, 40}));
    // The year of the change still gets its line, but with no amount in it, so the residual is
    // 2400 - 120 = 2280.
    EXPECT_EQ(april.value(171), line("2024", {}));
    EXPECT_EQ(april.value(130).trimmed(), "2280.00");
}

TEST_F(CardPrintoutTest, WhichCardsPrint) {
    // 101 and 301 written off after the date print with their state and
    // reason; 102 bought on the date does not; on 2024.07.01 they are gone.
    const QList<CardPrintoutRow> june = rows("2024.06.01");
    ASSERT_EQ(numbers(june), (QStringList{"101", "205", "301"}));
    const CardPrintoutRow &c = june.first();
    EXPECT_EQ(c.value(105), "3");
    EXPECT_EQ(c.value(106), "Nurašytas");
    EXPECT_EQ(c.value(107), "2024.06.20");
    EXPECT_FALSE(c.contains(109));  // no reason given
    EXPECT_EQ(june.last().value(108), "2");
    EXPECT_EQ(june.last().value(109), "Sugedęs");
    // 10 + 10 + 11 + 11 for February to May; the row of June, the balance month, is left out.
    EXPECT_EQ(c.value(129).trimmed(), "42.00");
    EXPECT_EQ(c.value(130).trimmed(), "1278.00");  // 1200.00 - 42.00 + 120.00
    EXPECT_FALSE(june.at(1).contains(106));         // state 1 has no dictionary row
    EXPECT_EQ(numbers(rows("2024.07.01")), QStringList{"205"});
    EXPECT_EQ(numbers(rows("2024.06.01", "102")), (QStringList{"205", "301"}));
    // "Iki" before "Nuo": nothing.
    EXPECT_TRUE(rows("2024.06.01", "205", "101").isEmpty());
    // The check follows the same rules as the rows: on this date card 205 is the one left to
    // print, so a range from 200 finds it and a range from 206 finds nothing.
    EXPECT_TRUE(AnyCardToPrint(dataFolder(), {"2024.07.01", "200", {}}));
    EXPECT_FALSE(AnyCardToPrint(dataFolder(), {"2024.07.01", "206", {}}));
}

TEST_F(CardPrintoutTest, TenYearsOfHistoryAndChangesOnlyAfterTheDate) {
    card("E1", {{AM::PradVerte, 1000.0}, {AM::PradNusdv, 5.0}, {AM::PirkData, "2009.12.01"}});
    // Eleven years with one row each, in March, and running totals from 10 to 110: one year more
    // than the ten history lines hold.
    for (int y = 2010; y <= 2020; ++y) element("E1", QStringLiteral("%1.03").arg(y), 10.0, 10.0 * (y - 2009));
    valueChange("E1", 1, "2021.05.05", 50.0);
    const CardPrintoutRow r = rows("2021.05.05", "E1", "E1").first();
    EXPECT_EQ(r.value(151), line("2010", {0, 0, 10}));
    EXPECT_EQ(r.value(185), line("2019", {0, 0, 10}));
    // The eleventh year is not printed, yet its amount is in the 110.00 below, because the
    // accumulated sum does not come from the printed lines.
    EXPECT_FALSE(r.values().contains(line("2020", {0, 0, 10})));
    EXPECT_EQ(r.value(129).trimmed(), "110.00");
    // Its only change is on the date: one line of that year, nothing counted.
    EXPECT_EQ(r.value(171), line("2021", {}));
    EXPECT_FALSE(r.contains(172));
    // 1000 - 110 = 890, without the 50.00 changed on the date itself.
    EXPECT_EQ(r.value(130).trimmed(), "890.00");
    // No earlier depreciation row: the opening depreciation.
    EXPECT_EQ(rows("2010.03.31", "E1", "E1").first().value(129).trimmed(), "5.00");
}

TEST_F(CardPrintoutTest, DatesThatAreNone) {
    // There is no month 13, and the error reaches the caller instead of an empty list.
    EXPECT_THROW(rows("2024.13.01"), core::ConvertError);
    // A written-off card without its write-off date cannot be compared with the balance date. The
    // range starts at X1, which keeps the cards with lower numbers out of the check.
    card("X1", {{AM::PradVerte, 1.0}, {AM::Stovis, 3}});
    EXPECT_THROW(rows("2024.06.01", "X1"), core::ConvertError);
}

}  // namespace
