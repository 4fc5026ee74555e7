// The value changes and repairs of a period per asset, worked by hand from
// the cards.
#include "fa_fixture.h"

#include "core/work_progress.h"
#include "fixedassets/reports/value_changes_report.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class ValueChangesReportTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Changes on the first and the last day of the quarter (the last a
        // decrease), one after it; a repair within, one before.
        card("C1", {{AM::PradVerte, 1000.0}, {AM::PirkData, "2024.05.10"}});
        valueChange("C1", 1, "2025.01.01", 100.0);
        valueChange("C1", 2, "2025.03.31", -500.0);
        valueChange("C1", 3, "2025.04.01", 7.0);
        repair("C1", 1, "2025.02.10", 50.0);
        repair("C1", 2, "2024.12.31", 9.0);
        // Written off in the quarter's last month.
        card("C2", {{AM::PradVerte, 300.0}, {AM::PirkData, "2024.01.02"}, {AM::Stovis, 3}, {AM::NursData, "2025.03.15"}});
        valueChange("C2", 1, "2025.02.01", 30.0);
        // Sold before the last month; bought after the quarter; state 9.
        card("C3", {{AM::PradVerte, 10.0}, {AM::PirkData, "2024.01.02"}, {AM::Stovis, 4}, {AM::PardData, "2025.02.28"}});
        valueChange("C3", 1, "2025.02.01", 10.0);
        card("C4", {{AM::PradVerte, 10.0}, {AM::PirkData, "2025.04.02"}});
        valueChange("C4", 1, "2025.02.01", 5.0);
        card("C5", {{AM::PradVerte, 10.0}, {AM::PirkData, "2024.01.02"}, {AM::Stovis, 9}});
        valueChange("C5", 1, "2025.02.01", 5.0);
        // Entries that cancel out; a card with none.
        card("C6", {{AM::PradVerte, 20.0}, {AM::PirkData, "2025.03.31"}});
        valueChange("C6", 1, "2025.01.10", 0.10);
        valueChange("C6", 2, "2025.01.11", -0.10);
        card("C7", {{AM::PradVerte, 70.0}, {AM::PirkData, "2024.01.02"}});
    }
    QStringList grid(int content, bool shortForm = false, bool budget = false) {
        ValueChangesRequest r;
        r.firstMonth = "2025.01";
        r.lastMonth = "2025.03";
        r.content = content;
        r.shortForm = shortForm;
        r.budget = budget;
        QStringList out;
        for (const ValueChangeLine &line : BuildValueChangesReport(dataFolder(), r).rows) {
            QStringList cells = ValueChangeCells(line);
            for (QString &c : cells) c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

const QString kBlankLine = "|||||||", kSeparator = "||||-----------------|-----------------|-----------------|";

TEST_F(ValueChangesReportTest, DetailedChangesAndRepairs) {
    // Every card and the period's entries are walked once.
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "itverte", "itremont"});
    EXPECT_EQ(grid(3), (QStringList{kBlankLine,
                                    "1|C1|Turtas C1|2024.05|1000.00|-400.00|50.00|",
                                    "|||||100.00||2025.01.01: Pagerinimas",
                                    "|||||-500.00||2025.03.31: Pagerinimas",
                                    "||||||50.00|2025.02.10: Remontas",
                                    "2|C2|Turtas C2|2024.01|300.00|30.00||",
                                    "|||||30.00||2025.02.01: Pagerinimas",
                                    // Its entries cancel out: the summary line stays over them.
                                    "3|C6|Turtas C6|2025.03|20.00|||",
                                    "|||||0.10||2025.01.10: Pagerinimas",
                                    "|||||-0.10||2025.01.11: Pagerinimas",
                                    kSeparator,
                                    "||IŠ VISO ĮMONĖJE:||1320.00|-370.00|50.00|"}));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(ValueChangesReportTest, ContentFormAndBudget) {
    struct Case {
        int content;
        bool shortForm, budget;
        QStringList rows;
    } cases[] = {
        {1, true, false,
         {kBlankLine, "1|C1|Turtas C1|2024.05|1000.00|-400.00||", "2|C2|Turtas C2|2024.01|300.00|30.00||", kSeparator,
          "||IŠ VISO ĮMONĖJE:||1300.00|-370.00|0.00|"}},
        {2, false, false,
         {kBlankLine, "1|C1|Turtas C1|2024.05|1000.00||50.00|", "||||||50.00|2025.02.10: Remontas", kSeparator,
          "||IŠ VISO ĮMONĖJE:||1000.00|0.00|50.00|"}},
        // With BUDGET on, a card written off in the last month is left out.
        {1, true, true,
         {kBlankLine, "1|C1|Turtas C1|2024.05|1000.00|-400.00||", kSeparator, "||IŠ VISO ĮMONĖJE:||1000.00|-400.00|0.00|"}},
        // Nothing chosen: no totals, every summary line gone.
        {0, false, false, {kBlankLine, kSeparator, "||IŠ VISO ĮMONĖJE:||0.00|0.00|0.00|"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid(c.content, c.shortForm, c.budget), c.rows) << c.content << c.shortForm << c.budget;
}

TEST_F(ValueChangesReportTest, CaptionsAndCancel) {
    EXPECT_EQ(ValueChangesCaption("( už 2025m.  I ketvirtį )", false, 3),
              "( už 2025m.  I ketvirtį )  (detali, vertės keitimai + remonto išlaidos)");
    EXPECT_EQ(ValueChangesCaption("X", true, 2), "X  (trumpa, remonto išlaidos)");
    EXPECT_EQ(ValueChangesCaption("X", true, 0), "X  (trumpa, <nepasirinkta>)");

    struct Cancelling : core::WorkProgress {
        void start(const QString &, qint64) override {}
        void step(qint64) override {}
        bool cancelRequested() override { return true; }
    } progress;
    ValueChangesRequest r;
    r.firstMonth = "2025.01";
    r.lastMonth = "2025.03";
    r.content = 3;
    const ValueChangesReport report = BuildValueChangesReport(dataFolder(), r, &progress);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.rows.size(), 1);
}

}  // namespace
