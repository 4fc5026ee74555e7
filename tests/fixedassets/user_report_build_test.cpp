// The user-defined report's computation worked by hand: a card written off
// within the half-year and one with a change and its depreciation, grouped
// by class; the tree of two levels with card lines; filters refused before
// any read; one card's values for the period as a table.
#include "fixedassets/fa_fixture.h"

#include "core/error_messages.h"
#include "fixedassets/reports/user_report_build.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

QStringList Trimmed(const QList<QStringList> &rows) {
    QStringList out;
    for (const QStringList &r : rows) {
        QStringList cells;
        for (const QString &c : r) cells << c.trimmed();
        out << cells.join(u'|');
    }
    return out;
}

class UserReportBuildTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        assetClass("K1", "Pastatai", "120", "129", "611");
        assetClass("K3", "Mašinos", "123", "1293", "613");
        // 500: in service 2023.06.01, 25.00 a month from 2023.07, written off 2024.03.31.
        card("500", {{AM::Klase, "K1"}, {AM::PradVerte, 1000.0}, {AM::PirkData, "2023.05.20"},
                     {AM::EksplData, "2023.06.01"}, {AM::Stovis, 3}, {AM::NursData, "2024.03.31"}, {AM::Padal, 2}});
        for (int m = 0; m < 9; ++m)
            element("500", QStringLiteral("%1.%2").arg(2023 + (m + 6) / 12).arg((m + 6) % 12 + 1, 2, 10, QChar(u'0')),
                    25, 25.0 * (m + 1));
        // 205: +240.00 on 2024.04.01; 40.00 four months, then 44.00.
        card("205", {{AM::Klase, "K3"}, {AM::PradVerte, 2400.0}, {AM::PirkData, "2023.12.10"},
                     {AM::EksplData, "2023.12.10"}, {AM::Padal, 1}});
        valueChange("205", 1, "2024.04.01", 240);
        double total = 0;
        for (int m = 1; m <= 6; ++m) {
            const double amount = m <= 4 ? 40 : 44;
            total += amount;
            element("205", QStringLiteral("2024.%1").arg(m, 2, 10, QChar(u'0')), amount, total);
        }
    }
    UserReportRequest request(QStringList grouping = {"klase"}) {
        UserReportRequest r;
        r.period = "2024.01.01-2024.06.30";
        r.filters = QStringList(8);
        r.grouping = grouping;
        return r;
    }
};

TEST_F(UserReportBuildTest, ShortByClassOverAHalfYear) {
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "itverte", "element", "klases"});
    const UserReportLines lines = BuildUserReport(dataFolder(), request());
    ASSERT_TRUE(lines.built);
    EXPECT_EQ(lines.periodStart, "2024.01.01");
    EXPECT_EQ(lines.periodEnd, "2024.06.30");
    EXPECT_EQ(Trimmed(lines.rows),
              (QStringList{"0|[K1] Pastatai|1000.00||75.00|-225.00|1000.00||",
                           "1|[K3] Mašinos|2400.00|240.00|248.00|248.00||2392.00|2640.00",
                           "1|IŠ VISO:|3400.00|240.00|323.00|23.00|1000.00|2392.00|2640.00"}));
    // Padded as the grid shows them: a pair of blanks per missing
    // character, one more before a '-'.
    EXPECT_EQ(lines.rows[0], (QStringList{"    0", " [K1] Pastatai", "      1000.00", "", "      75.00", "    -225.00",
                                          "  1000.00", "", ""}));
    EXPECT_EQ(lines.rows[2][1], "         IŠ VISO:");
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(UserReportBuildTest, NoPurchaseDateAndNoClassStillCount) {
    card("N1", {{AM::Klase, "K3"}, {AM::PradVerte, 100.0}, {AM::EksplData, "2023.01.01"}});
    card("N2", {{AM::PradVerte, 50.0}, {AM::PirkData, "2023.01.01"}, {AM::EksplData, "2023.01.01"}});
    UserReportRequest r = request();
    EXPECT_EQ(Trimmed(BuildUserReport(dataFolder(), r).rows),
              (QStringList{"1|[] < nenurodyta >|50.00|||||50.00|50.00",
                           "0|[K1] Pastatai|1000.00||75.00|-225.00|1000.00||",
                           "2|[K3] Mašinos|2500.00|240.00|248.00|248.00||2492.00|2740.00",
                           "3|IŠ VISO:|3550.00|240.00|323.00|23.00|1000.00|2542.00|2790.00"}));
    // A purchase-date filter leaves the card without a date out.
    r.filters[2] = "2023.01.01-2023.12.31";
    EXPECT_EQ(Trimmed(BuildUserReport(dataFolder(), r).rows).last(),
              "2|IŠ VISO:|3450.00|240.00|323.00|23.00|1000.00|2442.00|2690.00");
}

TEST_F(UserReportBuildTest, DetailedTreeOfTwoLevelsWithItsCards) {
    insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
    card("206", {{AM::Klase, "K3"}, {AM::PradVerte, 300.0}, {AM::PirkData, "2024.02.02"}, {AM::EksplData, "2024.02.02"},
                 {AM::Padal, 1}, {AM::AmNorma, 20.0}, {AM::AmSifras, "A1"}});
    UserReportRequest r = request({"klase", "padal"});
    r.shortForm = false;
    r.sorting = {"pavadinimas"};
    const UserReportLines lines = BuildUserReport(dataFolder(), r);
    ASSERT_TRUE(lines.built);
    EXPECT_EQ(Trimmed(lines.rows),
              (QStringList{"0|[K1] Pastatai|1000.00||75.00|-225.00|1000.00|||||",
                           "0|>  [2] < nenurodyta >|1000.00||75.00|-225.00|1000.00|||||",
                           "0|500: Turtas 500|1000.00||75.00|-225.00|1000.00|||0.00||2023.05.20",
                           "2|[K3] Mašinos|2400.00|540.00|248.00|248.00||2692.00|2940.00|||",
                           "2|>  [1] Gamyba|2400.00|540.00|248.00|248.00||2692.00|2940.00|||",
                           "1|205: Turtas 205|2400.00|240.00|248.00|248.00||2392.00|2640.00|0.00||2023.12.10",
                           "1|206: Turtas 206||300.00||||300.00|300.00|20.00|A1|2024.02.02",
                           "2|IŠ VISO:|3400.00|540.00|323.00|23.00|1000.00|2692.00|2940.00|||"}));
    // A calculation-method filter keeps the headings, without the cards.
    r.filters[5] = "2-3";
    EXPECT_EQ(Trimmed(BuildUserReport(dataFolder(), r).rows).last(), "0|IŠ VISO:|0.00|0.00|0.00|0.00|0.00|0.00|0.00|||");
    // Nothing to group by, or the detailed form without a sort field: nothing.
    r.sorting.clear();
    EXPECT_FALSE(BuildUserReport(dataFolder(), r).built);
    r.grouping.clear();
    r.shortForm = true;
    EXPECT_FALSE(BuildUserReport(dataFolder(), r).built);
}

TEST_F(UserReportBuildTest, AWrongFilterIsRefusedBeforeAnyRead) {
    const struct {
        int filter;
        const char *text;
    } cases[] = {{0, "a-b"}, {0, "1-x"}, {6, "grupė"}, {2, "2024.13.01"}, {2, "vakar"}};
    for (const auto &c : cases) {
        testsupport::QueryPlanCheck plans(dataFolder());
        UserReportRequest r = request();
        r.filters[c.filter] = QString::fromUtf8(c.text);
        EXPECT_THROW(BuildUserReport(dataFolder(), r), core::ConvertError) << c.text;
        EXPECT_EQ(plans.statements(), 0) << c.text;
    }
    // Ranges and single values of numbers and classes.
    UserReportRequest r = request();
    r.filters[0] = " 2 ";
    EXPECT_EQ(Trimmed(BuildUserReport(dataFolder(), r).rows).size(), 2);
    r.filters[0] = "1-2";
    r.filters[3] = "K2-K9";
    EXPECT_EQ(Trimmed(BuildUserReport(dataFolder(), r).rows).first(), "1|[K3] Mašinos|2400.00|240.00|248.00|248.00||2392.00|2640.00");
}

TEST(UserReportCardValues, OneCardOverAPeriod) {
    const auto values = [](UserReportCard c, const QString &s = "2024.01.01", const QString &e = "2024.06.30") {
        const std::optional<AssetValues> v = AddAssetValues(c, s, e);
        if (!v) return QStringLiteral("none");
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(v->count)
            .arg(v->start, 0, 'f', 2)
            .arg(v->acquired, 0, 'f', 2)
            .arg(v->depreciation, 0, 'f', 2)
            .arg(v->accumulated, 0, 'f', 2)
            .arg(v->writtenOff, 0, 'f', 2)
            .arg(v->residual, 0, 'f', 2)
            .arg(v->end, 0, 'f', 2);
    };
    UserReportCard base;
    base.pradVerte = 1000, base.pradNusdv = 100, base.eksplData = "2023.01.01";
    UserReportCard firstDay = base;  // written off on the period's first day: disposed within it
    firstDay.nursData = "2024.01.01", firstDay.depreciationInPeriod = 10, firstDay.accumulatedAtEnd = 110;
    UserReportCard lastDay = base;  // written off on its last day: still held at the end
    lastDay.nursData = "2024.06.30";
    UserReportCard soldBefore = base;  // sold before the period: nowhere
    soldBefore.pardData = "2023.12.31";
    UserReportCard newOne = base;  // put into use within it: acquired, no start value
    newOne.eksplData = "2024.03.01", newOne.pradNusdv = 0, newOne.changesInPeriod = 20;
    UserReportCard changedOnStart = base;  // a change dated on the start belongs to the start value
    changedOnStart.changesToStart = 50;
    UserReportCard notYet = base;  // put into use after the period
    notYet.eksplData = "2024.07.01";
    const struct {
        const char *name;
        UserReportCard card;
        const char *start, *end, *values;
    } cases[] = {
        {"first day", firstDay, "2024.01.01", "2024.06.30", "0|1000.00|0.00|10.00|-110.00|1000.00|0.00|0.00"},
        {"last day", lastDay, "2024.01.01", "2024.06.30", "1|1000.00|0.00|0.00|100.00|0.00|900.00|1000.00"},
        {"sold before", soldBefore, "2024.01.01", "2024.06.30", "none"},
        {"new", newOne, "2024.01.01", "2024.06.30", "1|0.00|1020.00|0.00|0.00|0.00|1020.00|1020.00"},
        {"change on the start", changedOnStart, "2024.01.01", "2024.06.30",
         "1|1050.00|0.00|0.00|100.00|0.00|950.00|1050.00"},
        {"not yet", notYet, "2024.01.01", "2024.06.30", "none"},
        // No '-' in the period: no start, so present at both ends.
        {"no start", notYet, "", "2024.06.30", "1|1000.00|0.00|0.00|100.00|0.00|900.00|1000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(values(c.card, QString::fromLatin1(c.start), QString::fromLatin1(c.end)), c.values) << c.name;
}

}  // namespace
