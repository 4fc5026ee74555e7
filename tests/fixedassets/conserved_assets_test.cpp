// The conserved assets on 2025.06.15, worked by hand from the cards.
#include "fa_fixture.h"

#include "core/work_progress.h"
#include "fixedassets/reports/conserved_assets.h"
#include "fixedassets/reports/report_sheet.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

const QString kToday = QStringLiteral("2025.06.15");

class ConservedAssetsTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Never put in use: 1000.00 + 200.00 changed today (1.00 tomorrow is
        // not); the last depreciation row counts though it is dated after today.
        card("C1", {{AM::PradVerte, 1000.0}, {AM::PradNusdv, 100.0}, {AM::AmSifras, "S1"}, {AM::AmNorma, 20.0}});
        element("C1", "2025.05", 100.0, 300.0);
        element("C1", "2025.07", 50.0, 350.0);
        valueChange("C1", 1, "2025.06.16", 1.0);
        valueChange("C1", 2, "2025.06.15", 200.0);
        // In use from today, state 1: not listed.
        card("C2", {{AM::PradVerte, 10.0}, {AM::EksplData, "2025.06.15"}});
        // In use from tomorrow: listed, no rows, so its opening depreciation.
        card("C3", {{AM::PradVerte, 333.333}, {AM::PradNusdv, 0.004}, {AM::EksplData, "2025.06.16"}});
        // Conserved (state 2) though in use long ago.
        card("C4", {{AM::PradVerte, 400.0}, {AM::PradNusdv, 150.0}, {AM::EksplData, "2020.03.10"}, {AM::Stovis, 2}});
        // In use, state 1: not listed.
        card("C5", {{AM::PradVerte, 10.0}, {AM::EksplData, "2020.01.01"}});
    }
    static QStringList grid(const FullyDepreciatedReport &report) {
        QStringList out;
        for (const FullyDepreciatedRow &row : report.rows) {
            QStringList cells = ConservedAssetsCells(row);
            for (QString &c : cells) c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(ConservedAssetsTest, CardsNotInUseOrConservedWithValueDepreciationAndRest) {
    const FullyDepreciatedReport r = BuildConservedAssets(dataFolder(), kToday);
    EXPECT_EQ(grid(r), (QStringList{
                           "||||||||",
                           "1|S1|C1|Turtas C1|1200.00|350.00|850.00|20.00|<nėra>",
                           "2||C3|Turtas C3|333.33|0.00|333.33|0.00|2025.06",
                           "3||C4|Turtas C4|400.00|150.00|250.00|0.00|2020.03",
                           "||||-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|1933.33|500.00|1433.33||",
                       }));
    // The totals add the rounded figures; the depreciation total padded to 8.
    const QStringList total = ConservedAssetsCells(r.rows.last());
    EXPECT_EQ(total.at(3), "    IŠ VISO ĮMONĖJE:");
    EXPECT_EQ(total.at(4), PaddedAmount(1933.33, 10));
    EXPECT_EQ(total.at(5), PaddedAmount(500.0, 8));
    EXPECT_EQ(total.at(6), PaddedAmount(1433.33, 10));
    EXPECT_DOUBLE_EQ(r.rows.at(2).remaining, 333.33);
}

class ConservedAssetsInUse : public ConservedAssetsTest {
protected:
    void SetUp() override {
        Fixture::SetUp();
        card("C5", {{AM::PradVerte, 10.0}, {AM::EksplData, "2020.01.01"}});
    }
};

TEST_F(ConservedAssetsInUse, NothingListedAndCancel) {
    EXPECT_EQ(grid(BuildConservedAssets(dataFolder(), kToday)),
              (QStringList{"||||||||", "||||-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|0.00|0.00|0.00||"}));
    struct CancelAtOnce : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } progress;
    card("C9", {{AM::PradVerte, 1.0}});
    const FullyDepreciatedReport cancelled = BuildConservedAssets(dataFolder(), kToday, &progress);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.rows.size(), 1);
}

}  // namespace
