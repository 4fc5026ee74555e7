// The assets bought in a period, worked by hand from the cards.
#include "fa_fixture.h"

#include "core/work_progress.h"
#include "fixedassets/reports/newly_acquired.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/routines.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// The cards sit on the edges of the first quarter of 2025, so a period taken one day too wide or
// too narrow changes the rows.
class NewlyAcquiredTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // N1 bought on the quarter's last day after N2 though numbered before it.
        card("N1", {{AM::PradVerte, 100.006}, {AM::PirkData, "2025.03.31"}, {AM::PirkPriez, 3}, {AM::AmNorma, 20.0},
                    {AM::AmSifras, "S1"}});
        card("N2", {{AM::PradVerte, 200.0}, {AM::PirkData, "2025.01.05"}, {AM::PirkPriez, 1}});
        card("N3", {{AM::PradVerte, 50.0}, {AM::PirkData, "2025.04.01"}});
        // Bought the day before the year begins, with the same reason as N1. It shows that the
        // reason filter does not bring back a card outside the period.
        card("N4", {{AM::PradVerte, 70.0}, {AM::PirkData, "2024.12.31"}, {AM::PirkPriez, 3}});
    }
    // Gives the rows as the report sheet shows them, cells trimmed and joined. The fixed date
    // stands in for today, so a period that depends on the current day gives the same result
    // whenever the test runs.
    QStringList grid(const QString &period, const QVariant &reason = {}) {
        const ReportPeriod p = DecodeReportPeriod(period, QDate(2025, 6, 15));
        QStringList out;
        for (const FullyDepreciatedRow &row : BuildNewlyAcquired(dataFolder(), p.firstMonth, p.lastMonth, reason).rows) {
            QStringList cells = NewlyAcquiredCells(row);
            for (QString &c : cells) c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(NewlyAcquiredTest, PeriodsReasonsAndPurchaseDateOrder) {
    // Seven cells make six bars. A report opens with an empty row and closes with the dashes and
    // the total, even when no card matches: N3 has no reason, so the last case totals 0.00.
    const QString empty = "||||||", dashes = "||||-----------------||";
    struct Case {
        const char *period;
        QVariant reason;
        QStringList rows;
    } cases[] = {
        {"2025.K1", {},
         {empty, "1||N2|Turtas N2|200.00|0.00|2025.01.05", "2|S1|N1|Turtas N1|100.01|20.00|2025.03.31", dashes,
          "|||IŠ VISO ĮMONĖJE:|300.01||"}},
        {"2025.03", {}, {empty, "1|S1|N1|Turtas N1|100.01|20.00|2025.03.31", dashes, "|||IŠ VISO ĮMONĖJE:|100.01||"}},
        {"2025.P1", 3, {empty, "1|S1|N1|Turtas N1|100.01|20.00|2025.03.31", dashes, "|||IŠ VISO ĮMONĖJE:|100.01||"}},
        {"2025.VM", {},
         {empty, "1||N2|Turtas N2|200.00|0.00|2025.01.05", "2|S1|N1|Turtas N1|100.01|20.00|2025.03.31",
          "3||N3|Turtas N3|50.00|0.00|2025.04.01", dashes, "|||IŠ VISO ĮMONĖJE:|350.01||"}},
        {"2025.K2", 1, {empty, dashes, "|||IŠ VISO ĮMONĖJE:|0.00||"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(grid(c.period, c.reason), c.rows);
    }
}

TEST_F(NewlyAcquiredTest, TotalPaddedAndCancel) {
    const FullyDepreciatedReport r = BuildNewlyAcquired(dataFolder(), "2025.01", "2025.03", {});
    // Here the padding that grid() trims away is checked.
    const QStringList total = NewlyAcquiredCells(r.rows.last());
    EXPECT_EQ(total.at(3), "    IŠ VISO ĮMONĖJE:");
    EXPECT_EQ(total.at(4), PaddedAmount(300.01, 10));
    EXPECT_EQ(NewlyAcquiredCells(r.rows.at(1)).at(0), core::PadNumberLeft("1", 4));
    struct CancelAtOnce : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } progress;
    const FullyDepreciatedReport cancelled = BuildNewlyAcquired(dataFolder(), "2025.01", "2025.03", {}, &progress);
    EXPECT_TRUE(cancelled.cancelled);
    // Cancelling at the first question leaves one row instead of the five of the full report, and
    // no total.
    EXPECT_EQ(cancelled.rows.size(), 1);
}

}  // namespace
