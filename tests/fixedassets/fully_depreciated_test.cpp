// The fully depreciated assets at a date, worked by hand from the cards.
#include "fa_fixture.h"

#include "core/work_progress.h"
#include "fixedassets/reports/fully_depreciated.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Checks which asset cards the fully depreciated list takes in at a given date, and how its rows
// are grouped, numbered and totalled. SetUp stores cards whose values, depreciation and dates sit
// on the edges of the selection. build() turns a date, grouping type, form and condition into a
// report over them, and grid() flattens that report into text lines for comparison. The tests
// share these cards, so changing one card's amount or department shifts the expected totals in
// several of them.
class FullyDepreciatedTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        assetClass("K1", "Įrenginiai", "1203", "1219", "6113");
        assetClass("K3", "Transportas", "1205", "1229", "6115");
        // No name is stored for account 1205, so its line in the short form by account has an
        // empty name cell.
        insert(ddf::SASK::table_, {{ddf::SASK::BSASK, "1203"}, {ddf::SASK::SAPAV, "Mašinos ir įrenginiai"}});
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 2}, {ddf::Padal::Pava, "Sandėlis"}});
        // 650.00 less 50.00 a month from 2023.06 to 2024.05; +100.00 on 2024.07.01
        // entered first, -50.00 on 2024.03.01 entered after it.
        card("402", {{AM::PradVerte, 650.0}, {AM::PirkData, "2023.05.10"}, {AM::Padal, 1}, {AM::Klase, "K1"}});
        // Running sum passed with each monthly row, increased before the call: 50.00 for 2023.06,
        // 100.00 for 2023.07, up to 600.00 for 2024.05.
        double total = 0;
        for (int i = 0; i < 12; ++i)
            element("402", QDate(2023, 6, 1).addMonths(i).toString("yyyy.MM"), 50.0, total += 50.0);
        // The later change has the lower number, so selection has to go by date and not by entry
        // order. Were the +100.00 counted in June, the value would be 700.00 against 600.00
        // depreciated and the card would drop off the list.
        valueChange("402", 1, "2024.07.01", 100.0);
        valueChange("402", 2, "2024.03.01", -50.0);
        // 0.004 remaining: listed; 0.01: not.
        card("R1", {{AM::PradVerte, 100.004}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2020.01.01"}, {AM::Padal, 2},
                    {AM::Klase, "K3"}});
        card("R2", {{AM::PradVerte, 100.01}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2020.01.01"}, {AM::Padal, 2}});
        // Bought on the date: selected; written off on the date: not.
        card("R3", {{AM::PradVerte, 100.0}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2024.06.01"}, {AM::Padal, 1},
                    {AM::Klase, "K1"}});
        // Value and depreciation are equal here, so the state and its date alone keep this card
        // off the list.
        card("R4", {{AM::PradVerte, 100.0}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2020.01.01"}, {AM::Stovis, 3},
                    {AM::NursData, "2024.06.01"}});
    }
    FullyDepreciatedReport build(const QString &date, int type = 0, bool shortForm = false,
                                 const core::SqlLines &condition = {}) {
        FullyDepreciatedRequest r;
        r.date = date;
        r.type = type;
        r.shortForm = shortForm;
        r.condition = condition;
        return BuildFullyDepreciated(dataFolder(), r);
    }
    // Joins the nine cells of a row with bars, so an empty cell shows as two bars side by side.
    // Trimming drops the column padding and leaves the contents to compare.
    static QStringList grid(const FullyDepreciatedReport &report) {
        QStringList out;
        for (const FullyDepreciatedRow &row : report.rows) {
            QStringList cells = FullyDepreciatedCells(row);
            for (QString &c : cells) c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(FullyDepreciatedTest, PlainListAtTheFirstOfJune) {
    // 402: 650.00 - 50.00 (the change before the date; the one after it not) = 600.00,
    // twelve rows of 50.00 before June = 600.00.
    EXPECT_EQ(grid(build("2024.06.01")),
              (QStringList{"||||||||", "1||402|Turtas 402|600.00|600.00|0.00|0.00|2023.05",
                           "2||R1|Turtas R1|100.00|100.00|0.00|0.00|2020.01",
                           "3||R3|Turtas R3|100.00|100.00|0.00|0.00|2024.06",
                           "||||-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|800.00|800.00|0.00||"}));
    // On 2024.05.15 May's row is not counted yet: 550.00 of 600.00.
    const QStringList may = grid(build("2024.05.15"));
    EXPECT_FALSE(may.join(u'\n').contains("|402|"));
}

TEST_F(FullyDepreciatedTest, GroupedByDepartmentAndByAccount) {
    // Type 2 groups by department. Card numbers run on across groups, so R1 is 3 although it comes
    // first in department 2; the subtotals 700.00 and 100.00 add up to 800.00. Headings show the
    // department code, not the name stored in SetUp.
    EXPECT_EQ(grid(build("2024.06.01", 2)),
              (QStringList{"||||||||", "|||1|||||", "1||402|Turtas 402|600.00|600.00|0.00|0.00|2023.05",
                           "2||R3|Turtas R3|100.00|100.00|0.00|0.00|2024.06", "|||iš viso pagal 1|700.00|700.00|0.00||",
                           "|||2|||||", "3||R1|Turtas R1|100.00|100.00|0.00|0.00|2020.01",
                           "|||iš viso pagal 2|100.00|100.00|0.00||",
                           "||||-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|800.00|800.00|0.00||"}));
    // The short form by account: one line per account, its name from the chart of accounts.
    EXPECT_EQ(grid(build("2024.06.01", 1, true)),
              (QStringList{"||||||||", "||1203|Mašinos ir įrenginiai|700.00|700.00|0.00||", "||1205||100.00|100.00|0.00||",
                           "||||-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|800.00|800.00|0.00||"}));
    // A department list bound as numbers.
    const core::SqlLines second = core::BuildValueListCondition("padal", "2", QString());
    // R1 and R2 both belong to department 2, but R2 still has 0.01 left. Headings and totals are
    // rows too, so the loop keeps the Card kind alone.
    QStringList cards;
    for (const FullyDepreciatedRow &row : build("2024.06.01", 2, false, second).rows)
        if (row.kind == StatusRowKind::Card) cards << row.invNr;
    EXPECT_EQ(cards, QStringList{"R1"});
}

TEST_F(FullyDepreciatedTest, NothingQualifiesAndCancel) {
    // The earliest purchase among the cards is 2020.01.01, so none qualifies; the separator and a
    // zero total are still written.
    EXPECT_EQ(grid(build("2019.01.01")),
              (QStringList{"||||||||", "||||-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|0.00|0.00|0.00||"}));
    struct CancelAtOnce : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } progress;
    FullyDepreciatedRequest r;
    r.date = "2024.06.01";
    const FullyDepreciatedReport cancelled = BuildFullyDepreciated(dataFolder(), r, &progress);
    EXPECT_TRUE(cancelled.cancelled);
    // A build cancelled at the first poll returns one row, fewer than the three an empty list
    // gives, so it carries no complete totals block.
    EXPECT_EQ(cancelled.rows.size(), 1);
}

}  // namespace
