// The budget institution's general ledger: settlement accounts split into
// debtors and creditors as their summaries stored them, other accounts
// netted, summary accounts re-summed side by side, totals counted once.
#include "budget/reports/budget_ledger.h"
#include "debts/summary/debt_summary.h"
#include "ledger/reports/book_fixture.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

QString money(double v) { return QString::number(v, 'f', 2); }

QStringList dump(const budget::BudgetLedgerResult &r) {
    QStringList out;
    for (const budget::BudgetLedgerRow &x : r.rows) {
        QString line = x.Bsask + QLatin1Char('|') + x.Pozymis + QLatin1Char('|') + x.Turinys;
        if (x.hasAmounts)
            for (double v : {x.LikPrDeb, x.LikPrKre, x.Debetas, x.Kreditas, x.LikGDeb, x.LikGKre})
                line += QLatin1Char(' ') + money(v);
        out << line;
    }
    return out;
}

class BudgetLedger : public reportbook::LedgerBook {
protected:
    budget::BudgetLedgerParams params() const {
        budget::BudgetLedgerParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QStringLiteral("2024.01.01");
        p.dateTo = QStringLiteral("2024.01.31");
        p.codeFrom = QStringLiteral("0");
        p.codeTo = QStringLiteral("9999");
        return p;
    }
};

// January 2024. Client account 2410: the summary stored 200.00 owed by
// debtors and 50.00 to creditors at the start, turnovers 750.00 / 200.00,
// 1000.00 / 300.00 at the end; a run for December stays out. Account 6000
// has the same opening (200.00 D, 50.00 K) and turnovers: 150.00 opening,
// 150 + 750 − 200 = 700.00 closing, one side. 5000 opens 50.00 on credit
// and stays so. 9000 is off the balance sheet; 6100 has nothing (no row).
// Totals: 200+150 = 350.00, 50+50 = 100.00, 1500.00, 400.00,
// 1000+700 = 1700.00, 300+50 = 350.00.
TEST_F(BudgetLedger, SettlementAccountSplitOtherAccountsNetted) {
    account("2410", "Pirkėjai", 6);
    account("5000", "Kapitalas");
    account("6000", "Sąnaudos");
    account("6100", "Kitos");
    account("9000", "Nebalansinė", 5);
    debts::WriteDebtAccountBalances(dataFolder(), "2410", "2024.01.01", "2024.01.31", {200, 50, 750, 200, 1000, 300});
    debts::WriteDebtAccountBalances(dataFolder(), "2410", "2023.12.01", "2023.12.31", {9, 9, 9, 9, 9, 9});
    balance("6000", "2024.01.01", 0, 200, 50);
    balance("5000", "2024.01.01", 0, 0, 50);
    operation(1, 1, "2024.01.10", {{"6000", 1, 750}, {"6000", 2, 200}, {"9000", 1, 10}});
    turnoversAgree();

    budget::BudgetLedgerParams p = params();
    p.balanceSheetOnly = true;
    testsupport::QueryPlanCheck plans(dataFolder(), {"dkskolusask"});
    const budget::BudgetLedgerResult r = budget::ComputeBudgetLedger(p);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_GT(plans.statements(), 0);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(dump(r), (QStringList{
                           "2410|1|Pirkėjai 200.00 50.00 750.00 200.00 1000.00 300.00",
                           "5000|1|Kapitalas 0.00 50.00 0.00 0.00 0.00 50.00",
                           "6000|1|Sąnaudos 150.00 0.00 750.00 200.00 700.00 0.00",
                           "||",
                           "|| 350.00 100.00 1500.00 400.00 1700.00 350.00",
                       }));

    p.balanceSheetOnly = false;
    p.codeFrom = QStringLiteral("9");
    EXPECT_EQ(dump(budget::ComputeBudgetLedger(p)),
              (QStringList{"9000|1|Nebalansinė 0.00 0.00 10.00 0.00 10.00 0.00", "||",
                           "|| 0.00 0.00 10.00 0.00 10.00 0.00"}));
}

// Summary account 24 over 241 (100.00 debit at the start) and 242 (40.00
// credit): its row shows 100.00 / 40.00 on both ends, not a netted 60.00;
// the totals count 241 and 242 once and 24's own (nothing) besides.
TEST_F(BudgetLedger, SummaryRowsKeepEachSide) {
    account("24", "Gautinos sumos", 1, 1);
    account("241", "Pirkėjų skolos");
    account("242", "Kitos gautinos");
    balance("241", "2024.01.01", 0, 100, 0);
    balance("242", "2024.01.01", 0, 0, 40);
    turnoversAgree();

    budget::BudgetLedgerParams p = params();
    p.summaryMode = true;
    EXPECT_EQ(dump(budget::ComputeBudgetLedger(p)),
              (QStringList{
                  "*24||Gautinos sumos 100.00 40.00 0.00 0.00 100.00 40.00",
                  "  241|1|Pirkėjų skolos 100.00 0.00 0.00 0.00 100.00 0.00",
                  "  242|1|Kitos gautinos 0.00 40.00 0.00 0.00 0.00 40.00",
                  "||",
                  "|| 100.00 40.00 0.00 0.00 100.00 40.00",
              }));

    p.summaryMode = false;
    p.summaryOnly = true;
    EXPECT_EQ(dump(budget::ComputeBudgetLedger(p)),
              (QStringList{"*24||Gautinos sumos 100.00 40.00 0.00 0.00 100.00 40.00", "||",
                           "|| 100.00 40.00 0.00 0.00 100.00 40.00"}));

    p.summaryOnly = false;
    EXPECT_EQ(dump(budget::ComputeBudgetLedger(p)),
              (QStringList{"241|1|Pirkėjų skolos 100.00 0.00 0.00 0.00 100.00 0.00",
                           "242|1|Kitos gautinos 0.00 40.00 0.00 0.00 0.00 40.00", "||",
                           "|| 100.00 40.00 0.00 0.00 100.00 40.00"}))
        << "without the summary mode the summary account has no figures of its own";
}

// January 2024 without the internal stock movements (operation type 9):
// the December movement 2040 D / 2041 K 80.00 still counts through the
// monthly turnovers; the January one (25.00) changes neither turnover.
// 2040: 80.00 / 0, 100.00 / 0, 180.00 / 0; 2041: 0 / 80.00, 0 / 0,
// 0 / 80.00; 4430: 0 / 0, 0 / 100.00, 0 / 100.00. With the movement:
// 2040 125.00 and 205.00, 2041 25.00 and 105.00 credit. The client account
// 2410 keeps what its summary stored either way.
TEST_F(BudgetLedger, InternalMovementsLeftOutOnRequest) {
    account("2040", "Atsargos sandėlyje");
    account("2041", "Atsargos skyriuje");
    account("2410", "Pirkėjai", 6);
    account("4430", "Tiekėjai");
    operation(9, 1, "2023.12.10", {{"2040", 1, 80}, {"2041", 2, 80}});
    operation(9, 2, "2024.01.15", {{"2040", 1, 25}, {"2041", 2, 25}});
    operation(1, 1, "2024.01.20", {{"2040", 1, 100}, {"4430", 2, 100}});
    turnoversAgree();
    debts::WriteDebtAccountBalances(dataFolder(), "2410", "2024.01.01", "2024.01.31", {0, 0, 25, 0, 25, 0});

    budget::BudgetLedgerParams p = params();
    p.filter.withoutInternalMovements = true;
    EXPECT_EQ(dump(budget::ComputeBudgetLedger(p)),
              (QStringList{
                  "2040|1|Atsargos sandėlyje 80.00 0.00 100.00 0.00 180.00 0.00",
                  "2041|1|Atsargos skyriuje 0.00 80.00 0.00 0.00 0.00 80.00",
                  "2410|1|Pirkėjai 0.00 0.00 25.00 0.00 25.00 0.00",
                  "4430|1|Tiekėjai 0.00 0.00 0.00 100.00 0.00 100.00",
                  "||",
                  "|| 80.00 80.00 125.00 100.00 205.00 180.00",
              }));

    p.filter.withoutInternalMovements = false;
    EXPECT_EQ(dump(budget::ComputeBudgetLedger(p)),
              (QStringList{
                  "2040|1|Atsargos sandėlyje 80.00 0.00 125.00 0.00 205.00 0.00",
                  "2041|1|Atsargos skyriuje 0.00 80.00 0.00 25.00 0.00 105.00",
                  "2410|1|Pirkėjai 0.00 0.00 25.00 0.00 25.00 0.00",
                  "4430|1|Tiekėjai 0.00 0.00 0.00 100.00 0.00 100.00",
                  "||",
                  "|| 80.00 80.00 150.00 125.00 230.00 205.00",
              }));
}

}  // namespace
