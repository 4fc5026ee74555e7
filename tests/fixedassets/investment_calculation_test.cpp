// The investment calculation of a year and a group, worked by hand from the
// cards of the acts' company and a few of its own.
#include "report_company.h"

#include "core/work_progress.h"
#include "support/query_plan_check.h"
#include "fixedassets/reports/investment_calculation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class InvestmentCalculationTest : public fatest::ReportCompany<fatest::Fixture> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        addReportCompany();
        // An investment bought long ago: its change on the year's last day
        // counts, the next day's not; depreciation of 2024 only.
        card("I1", {{AM::PradVerte, 100.004}, {AM::PirkData, "2020.05.05"}, {AM::Investicija, true}, {AM::AmNorma, 20.0}});
        valueChange("I1", 1, "2024.12.31", 10.0);
        valueChange("I1", 2, "2025.01.01", 5.0);
        element("I1", "2023.12", 7.0, 7.0);
        element("I1", "2024.01", 3.0, 10.0);
        element("I1", "2024.12", 4.0, 14.0);
        element("I1", "2025.01", 9.0, 23.0);
        // Another group's investment; bought on the year's first and last day
        // and on the next year's first.
        card("I2", {{AM::PradVerte, 5.0}, {AM::PirkData, "2024.03.03"}, {AM::Investicija, true}, {AM::TurtoGrupe, 2}});
        card("I3", {{AM::PradVerte, 50.0}, {AM::PirkData, "2024.01.01"}});
        card("I4", {{AM::PradVerte, 60.0}, {AM::PirkData, "2024.12.31"}});
        card("I5", {{AM::PradVerte, 70.0}, {AM::PirkData, "2025.01.01"}});
    }
    QStringList rows(bool investments, int group, bool byDate = false, int year = 2024) {
        InvestmentRequest r;
        r.year = year;
        r.investments = investments;
        r.group = group;
        r.byPurchaseDate = byDate;
        const InvestmentReport report = BuildInvestmentCalculation(dataFolder(), r);
        QStringList out;
        for (const InvestmentRow &row : report.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(row.number)
                       .arg(row.invNr, row.purchaseDate, QString::number(row.norm, 'f', 2),
                            QString::number(row.value, 'f', 2), QString::number(row.depreciation, 'f', 2));
        out << QStringLiteral("%1|%2").arg(report.value, 0, 'f', 2).arg(report.depreciation, 0, 'f', 2);
        return out;
    }
};

TEST_F(InvestmentCalculationTest, AcquiredInTheYearOfTheGroup) {
    testsupport::QueryPlanCheck plans(dataFolder());
    // 101: 1200.00 + 120.00, 10+10+11+11+11; 102: no rows; 205 bought in 2023.
    EXPECT_EQ(rows(false, 1), (QStringList{"1|101|2024.01.15|0.00|1320.00|53.00", "2|102|2024.06.01|0.00|800.00|0.00",
                                           "3|I3|2024.01.01|0.00|50.00|0.00", "4|I4|2024.12.31|0.00|60.00|0.00",
                                           "2230.00|53.00"}));
    // By purchase date the running numbers follow the dates.
    EXPECT_EQ(rows(false, 1, true), (QStringList{"1|I3|2024.01.01|0.00|50.00|0.00",
                                                 "2|101|2024.01.15|0.00|1320.00|53.00",
                                                 "3|102|2024.06.01|0.00|800.00|0.00",
                                                 "4|I4|2024.12.31|0.00|60.00|0.00", "2230.00|53.00"}));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(InvestmentCalculationTest, InvestmentsWhateverTheirPurchase) {
    struct Case {
        bool investments;
        int group, year;
        QStringList rows;
    } cases[] = {
        {true, 1, 2024, {"1|I1|2020.05.05|20.00|110.00|7.00", "110.00|7.00"}},
        {true, 2, 2024, {"1|I2|2024.03.03|0.00|5.00|0.00", "5.00|0.00"}},
        // 2025: both changes, January's row alone.
        {true, 1, 2025, {"1|I1|2020.05.05|20.00|115.00|9.00", "115.00|9.00"}},
        {false, 1, 2025, {"1|I5|2025.01.01|0.00|70.00|0.00", "70.00|0.00"}},
        {false, 3, 2024, {"0.00|0.00"}},
    };
    for (const Case &c : cases) EXPECT_EQ(rows(c.investments, c.group, false, c.year), c.rows) << c.group << c.year;
}

TEST_F(InvestmentCalculationTest, NoGroupAndCancel) {
    InvestmentRequest r;
    r.year = 2024;
    EXPECT_TRUE(BuildInvestmentCalculation(dataFolder(), r).rows.isEmpty());
    struct Cancelling : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } progress;
    r.group = 1;
    const InvestmentReport report = BuildInvestmentCalculation(dataFolder(), r, &progress);
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(report.rows.isEmpty());
}

}  // namespace
