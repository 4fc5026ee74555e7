// The assets written off and sold in a period, worked by hand from the cards.
#include "fa_fixture.h"

#include "core/work_progress.h"
#include "fixedassets/reports/disposed_assets.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Writes cards, depreciation rows and value changes into the fixture's company, builds the report
// for January to March 2025 and compares it with figures worked by hand. SetUp places rows on both
// sides of each limit the report has to respect: the period, the state and the reason. The tests
// read the result through grid(), which joins a row's trimmed cells into one text, so a single
// comparison covers content, order and row count. Column widths are lost that way and are checked
// apart, on untrimmed cells.
class DisposedAssetsTest : public fatest::Fixture {
protected:
    void SetUp() override {
        // The base opens the company first, since the inserts below go into its data folder.
        Fixture::SetUp();
        // 1000.00 + 100.00 changed on the quarter's last day (7.00 after it
        // is not); January and February depreciated within the quarter.
        card("W1", {{AM::PradVerte, 1000.0}, {AM::PradNusdv, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2025.02.10"},
                    {AM::Priezastis, 1}, {AM::ITRusis, 5}, {AM::AmNorma, 10.0}, {AM::AmSifras, "S1"}});
        // December's 50.00 lies outside the quarter, so W1 shows 50 + 50 = 100.00 for the period,
        // not 150.00.
        element("W1", "2024.12", 50.0, 500.0);
        element("W1", "2025.01", 50.0, 550.0);
        element("W1", "2025.02", 50.0, 600.0);
        valueChange("W1", 1, "2025.04.01", 7.0);
        valueChange("W1", 2, "2025.03.31", 100.0);
        // Written off on the last day; no depreciation rows: its opening 30.00.
        card("W2", {{AM::PradVerte, 300.0}, {AM::PradNusdv, 30.0}, {AM::Stovis, 3}, {AM::NursData, "2025.03.31"},
                    {AM::Priezastis, 2}, {AM::ITRusis, 2}});
        // Rows only before the quarter: the last one's total.
        card("W3", {{AM::PradVerte, 200.0}, {AM::Stovis, 3}, {AM::NursData, "2025.01.05"}});
        element("W3", "2024.06", 20.0, 120.0);
        element("W3", "2024.07", 20.0, 140.0);
        // Its first row after the quarter: the opening depreciation.
        card("W4", {{AM::PradVerte, 80.0}, {AM::PradNusdv, 5.0}, {AM::Stovis, 3}, {AM::NursData, "2025.02.01"}});
        // Taking this row's 90.00 would leave 80 - 90 = -10.00; with the opening 5.00 the
        // remainder is 75.00.
        element("W4", "2025.05", 10.0, 90.0);
        // After the quarter; or in it but not in state 3.
        card("W5", {{AM::PradVerte, 1.0}, {AM::Stovis, 3}, {AM::NursData, "2025.04.02"}});
        card("W6", {{AM::PradVerte, 1.0}, {AM::Stovis, 1}, {AM::NursData, "2025.02.02"}});
        // Sold in March: March's row within, April's not.
        card("S1", {{AM::PradVerte, 500.0}, {AM::Stovis, 4}, {AM::PardData, "2025.03.15"}, {AM::Priezastis, 1}});
        element("S1", "2025.03", 25.0, 225.0);
        element("S1", "2025.04", 25.0, 250.0);
        // State 4 but no sale date, so it belongs to no period and must stay out of the sold list.
        card("S2", {{AM::PradVerte, 1.0}, {AM::Stovis, 4}});
    }
    // An invalid `code`, the default, leaves the list unrestricted: W3 and W4 carry no reason and
    // are still listed.
    QStringList grid(bool sold, const QVariant &code = {}, bool byKind = false) {
        DisposedAssetsRequest r;
        r.sold = sold;
        r.firstMonth = "2025.01";
        r.lastMonth = "2025.03";
        r.code = code;
        r.byKind = byKind;
        QStringList out;
        for (const FullyDepreciatedRow &row : BuildDisposedAssets(dataFolder(), r).rows) {
            QStringList cells = DisposedAssetsCells(row, sold);
            for (QString &c : cells) c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

// Ten cells each, as in a card row; the dashes stand under the four amounts that are totalled,
// cells 4 to 7.
const QString kEmpty = "|||||||||", kDashes = "||||-----------------|-----------------|-----------------|-----------------||";

// W1 is 1000 + 100 = 1100.00, less 600.00 gives 500.00. The totals add the four cards: 1100 + 300
// + 200 + 80 = 1680.00, 600 + 30 + 140 + 5 = 775.00, and 1680 - 775 = 905.00.
TEST_F(DisposedAssetsTest, WrittenOffInTheQuarter) {
    EXPECT_EQ(grid(false), (QStringList{kEmpty,
                                        "1|S1|W1|Turtas W1|1100.00|100.00|600.00|500.00|10.00|2025.02",
                                        "2||W2|Turtas W2|300.00|0.00|30.00|270.00|0.00|2025.03",
                                        "3||W3|Turtas W3|200.00|0.00|140.00|60.00|0.00|2025.01",
                                        "4||W4|Turtas W4|80.00|0.00|5.00|75.00|0.00|2025.02",
                                        kDashes,
                                        "|||IŠ VISO ĮMONĖJE:|1680.00|100.00|775.00|905.00||"}));
}

TEST_F(DisposedAssetsTest, ByReasonByKindAndSold) {
    struct Case {
        bool sold;
        QVariant code;
        bool byKind;
        QString row;
    } cases[] = {
        {false, 1, false, "1|S1|W1|Turtas W1|1100.00|100.00|600.00|500.00|10.00|2025.02"},
        {false, 2, true, "1||W2|Turtas W2|300.00|0.00|30.00|270.00|0.00|2025.03"},
        {true, {}, false, "1||S1|Turtas S1|500.00|25.00|225.00|275.00|0.00|2025.03"},
        {true, 1, false, "1||S1|Turtas S1|500.00|25.00|225.00|275.00|0.00|2025.03"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const QStringList rows = grid(c.sold, c.code, c.byKind);
        // Blank row, one card, dashes, total. The assertion is fatal because at(1) below needs
        // that card row to exist.
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows.at(1), c.row);
    }
    // S1 has reason 1, so no card is left; the frame and a zero total are still produced.
    EXPECT_EQ(grid(true, 2), (QStringList{kEmpty, kDashes, "|||IŠ VISO ĮMONĖJE:|0.00|0.00|0.00|0.00||"}));
}

TEST_F(DisposedAssetsTest, PaddingPeriodEndAndCancel) {
    FullyDepreciatedRow row;
    row.kind = StatusRowKind::Card;
    row.number = 1;
    EXPECT_EQ(DisposedAssetsCells(row, false).at(0), core::PadNumberLeft("1", 5));
    EXPECT_EQ(DisposedAssetsCells(row, true).at(0), core::PadNumberLeft("1", 4));
    EXPECT_EQ(DisposedAssetsCells(row, true).at(8), core::PadNumberLeft("0.00", 6));
    EXPECT_EQ(DisposedAssetsCells(row, false).at(8), core::PadNumberLeft("0.00", 8));
    // A leap year, so February ends on the 29th; the next line has the 28th.
    EXPECT_EQ(DisposedPeriodEnd("2024.02", "2024.02"), "2024.02.29");
    EXPECT_EQ(DisposedPeriodEnd("2025.02", "2025.02"), "2025.02.28");
    // The last month decides the end, not the first.
    EXPECT_EQ(DisposedPeriodEnd("2025.04", "2025.06"), "2025.06.30");
    EXPECT_EQ(DisposedPeriodEnd("2025.01", "2025.12"), "2025.12.31");
    // Asks to stop at the first check, so the build ends with one row and never gets to both the
    // dashes and the total.
    struct CancelAtOnce : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } progress;
    DisposedAssetsRequest r;
    r.firstMonth = "2025.01";
    r.lastMonth = "2025.03";
    const FullyDepreciatedReport cancelled = BuildDisposedAssets(dataFolder(), r, &progress);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.rows.size(), 1);
}

}  // namespace
