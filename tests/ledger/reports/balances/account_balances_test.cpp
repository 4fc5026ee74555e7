/*
 * Checks the opening, period and cumulative figures of ledger accounts, which can be read from two
 * sources: the monthly turnovers, helped out by lines for partial months, or the lines alone. The
 * tests with operations build a small book through the fixture, call turnoversAgree() once it is
 * complete, and then expect the same figures from both readings. Account ranges are tested apart,
 * in SQL and in memory. Some tests also require that the query plan check finds no violations.
 */
#include "ledger/reports/account_balances.h"
#include "ledger/reports/book_fixture.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ledger::AccountBalances;
using ledger::AccountMode;
using ledger::AccountTotals;
using ledger::BalanceSource;
using ledger::LedgerRowFilter;
using ledger::NumberSpan;

// Puts a whole result into one string, so that one comparison covers the opening, the period, the
// account's own sums and the last entry date. Two decimals hide the tiny binary differences that
// come from adding in another order.
std::string dump(const AccountTotals &t) {
    return QStringLiteral("%1/%2 %3/%4 own %5/%6 %7/%8 last %9")
        .arg(t.OpeningDebit, 0, 'f', 2)
        .arg(t.OpeningCredit, 0, 'f', 2)
        .arg(t.PeriodDebit, 0, 'f', 2)
        .arg(t.PeriodCredit, 0, 'f', 2)
        .arg(t.OwnOpeningDebit, 0, 'f', 2)
        .arg(t.OwnOpeningCredit, 0, 'f', 2)
        .arg(t.OwnPeriodDebit, 0, 'f', 2)
        .arg(t.OwnPeriodCredit, 0, 'f', 2)
        .arg(t.LastEntryDate)
        .toStdString();
}

class AccountBalancesTest : public reportbook::LedgerBook {
protected:
    // The book of the account 2410 over 2008.03.15-2008.12.31.
    void book2410() {
        account("2410", "Pirkėjai");
        balance("2410", "2008.03.15", 0, 50, 0);
        balance("2410", "2008.04.01", 0, 10, 0);
        balance("2410", "2009.01.05", 0, 99, 0);
        // These lines have project 3, while the balances above have no project; the project filter
        // in the first test depends on that difference.
        int n = 1;
        for (const auto &[date, side, amount] : std::vector<std::tuple<const char *, int, double>>{
                 {"2008.02.10", 1, 100}, {"2008.02.20", 2, 30}, {"2008.03.01", 1, 20}, {"2008.03.14", 2, 5},
                 {"2008.03.15", 1, 7},   {"2008.12.31", 2, 2},  {"2009.01.02", 1, 1000}})
            operation(1, n++, date, {{"2410", side, amount, "", "3"}});
        turnoversAgree();
    }
};

TEST_F(AccountBalancesTest, MonthSplitOfAnAccountWithPartialMonths) {
    book2410();
    for (const BalanceSource source : {BalanceSource::Turnovers, BalanceSource::Lines}) {
        AccountBalances b(dataFolder(), source);
        const AccountTotals t = b.MonthSplitTotals("2410", AccountMode::Exact, "2008.03.15", "2008.12.31", {});
        // The opening debit is the balance of 50 plus the lines of 100 and 20, the credit 30 + 5.
        // The period debit is the balance of 10 plus the line of 7, the credit 2. On the first
        // day, 03.15, the balance thus counts as opening but the line as period.
        EXPECT_EQ(dump(t), "170.00/35.00 17.00/2.00 own 0.00/0.00 0.00/0.00 last 2008.12.31");
        EXPECT_DOUBLE_EQ(t.openingBalance(), 135);
        LedgerRowFilter projects;
        projects.projects = NumberSpan{0, 5};
        // The balances of 50 and 10 come off the opening and the period; the lines stay, as
        // project 3 lies within 0 to 5.
        EXPECT_EQ(dump(b.MonthSplitTotals("2410", AccountMode::Exact, "2008.03.15", "2008.12.31", projects)),
                  "120.00/35.00 7.00/2.00 own 0.00/0.00 0.00/0.00 last 2008.12.31")
            << "with a project range the opening-balance rows drop out";
    }
}

TEST_F(AccountBalancesTest, EdgeCasesOfTheMonthSplit) {
    account("24", "Suminė", 1, 1);
    account("241", "Gautinos", 1, 1);
    account("2410", "Pirkėjai");
    account("24199", "Kiti");
    account("2420", "Kitos");
    department(5, "Centras");
    department(12, "Filialas", 5);
    department(13, "Skyrius", 12);
    balance("241", "2008.03.01", 0, 1, 0);
    balance("241", "2008.02.29", 0, 2, 0);
    operation(1, 1, "2008.03.01", {{"241", 1, 10}, {"2410", 1, 20}, {"24199", 2, 4}, {"2420", 1, 1000}});
    // One line for each level: department 5, its child 12 and its grandchild 13. The amounts tell
    // which were admitted: 500 is 400 + 100, so parents are followed one level only.
    operation(1, 2, "2008.02.10", {{"2410", 1, 100, "12"}, {"2410", 1, 200, "13"}, {"2410", 1, 400, "5"}});
    operation(1, 3, "2008.03.20", {{"241", 2, 3}});
    turnoversAgree();
    LedgerRowFilter dept5;
    dept5.departments = NumberSpan{5, 5};
    dept5.withParentDepartments = true;
    LedgerRowFilter dept5own;
    dept5own.departments = NumberSpan{5, 5};
    // In the prefix case 241 itself opens with 1 + 2 + 10 = 13 and 2410 with 700 + 20 = 720,
    // together 733; the credit of 4 is from 24199. Exact mode leaves the own sums at zero. In the
    // backwards period the opening still runs up to the start date, so it takes in the 20 of
    // 03.01: 720.
    const struct {
        const char *name, *account;
        AccountMode mode;
        const char *from, *to;
        LedgerRowFilter filter;
        const char *expected;
    } cases[] = {
        {"a balance dated on the first day is opening, a line on it period", "241", AccountMode::Exact, "2008.03.01",
         "2008.03.31", {}, "3.00/0.00 10.00/3.00 own 0.00/0.00 0.00/0.00 last 2008.03.20"},
        {"a period from the first day reads no line into the opening", "2410", AccountMode::Exact, "2008.03.01",
         "2008.03.31", {}, "700.00/0.00 20.00/0.00 own 0.00/0.00 0.00/0.00 last 2008.03.01"},
        {"a period typed backwards: no period, the opening still", "2410", AccountMode::Exact, "2008.03.15",
         "2008.03.10", {}, "720.00/0.00 0.00/0.00 own 0.00/0.00 0.00/0.00 last "},
        {"empty dates give nothing", "241", AccountMode::Exact, "", "", {},
         "0.00/0.00 0.00/0.00 own 0.00/0.00 0.00/0.00 last "},
        {"prefix 241 takes 2410 and 24199, not 2420; own sums of 241 alone", "241", AccountMode::Prefix,
         "2008.03.02", "2008.12.31", {}, "733.00/4.00 0.00/3.00 own 13.00/0.00 0.00/3.00 last 2008.03.20"},
        {"parent 5 admits 12, not 13", "2410", AccountMode::Exact, "2008.03.01", "2008.12.31", dept5,
         "500.00/0.00 0.00/0.00 own 0.00/0.00 0.00/0.00 last "},
        {"without parents department 5 alone", "2410", AccountMode::Exact, "2008.03.01", "2008.12.31", dept5own,
         "400.00/0.00 0.00/0.00 own 0.00/0.00 0.00/0.00 last "},
    };
    for (const BalanceSource source : {BalanceSource::Turnovers, BalanceSource::Lines}) {
        AccountBalances b(dataFolder(), source);
        for (const auto &c : cases)
            EXPECT_EQ(dump(b.MonthSplitTotals(QString::fromLatin1(c.account), c.mode, QString::fromLatin1(c.from),
                                              QString::fromLatin1(c.to), c.filter)),
                      c.expected)
                << c.name << (source == BalanceSource::Lines ? " (lines)" : "");
    }
}

// Internal stock movements (operation type 9) left out over 2024.01.10 -
// 2024.03.15: opening 1000.00 (balance) + 40.00 (a December movement, in
// the monthly turnovers) + 7.00 (a movement of January 5) + 100.00 (an
// ordinary line of January 5) = 1147.00; period 500.00 + 11.00 (a March
// movement) debit, 30.00 (a February movement, a whole month) credit.
// Without the movements: opening 1140.00, period 500.00 / 0.00, the last
// counted entry 2024.02.12, not the movement of 2024.03.10. A movement
// after the period (99.00) counts in neither. Other callers, whose filter
// leaves the switch off, keep every figure; the summary account 60 in
// prefix mode alike, with nothing of its own.
TEST_F(AccountBalancesTest, InternalMovementsLeftOutFromThePeriodsMonthOn) {
    account("60", "Suminė", 1, 1);
    account("6000", "Atsargos");
    account("6010", "Kitos atsargos");
    balance("6000", "2024.01.01", 0, 1000, 0);
    operation(9, 1, "2023.12.05", {{"6000", 1, 40}, {"6010", 2, 40}});
    operation(9, 2, "2024.01.05", {{"6000", 1, 7}, {"6010", 2, 7}});
    operation(1, 1, "2024.01.05", {{"6000", 1, 100}});
    operation(9, 3, "2024.02.10", {{"6000", 2, 30}, {"6010", 1, 30}});
    operation(1, 2, "2024.02.12", {{"6000", 1, 500}});
    operation(9, 4, "2024.03.10", {{"6000", 1, 11}, {"6010", 2, 11}});
    operation(9, 5, "2024.03.20", {{"6000", 1, 99}, {"6010", 2, 99}});
    turnoversAgree();
    LedgerRowFilter counted, without;
    // The switch works from the first month of the period on, not on the whole past. From
    // 2024.01.10 the January movement of 7 leaves the opening while December's 40 stays: 1000 + 40
    // + 100 = 1140. For a period of February alone, January lies before the period's month, so the
    // 7 stays too and the opening is 1147.
    without.withoutInternalMovements = true;
    // Prefix 60 adds up 6000 and 6010. With the movements the opening credit is 40 + 7 = 47 and
    // the period 511 + 30 = 541 against 30 + 11 = 41; without them only December's 40 is left of
    // 6010.
    const struct {
        const char *account;
        AccountMode mode;
        const LedgerRowFilter *filter;
        const char *expected;
    } cases[] = {
        {"6000", AccountMode::Exact, &counted, "1147.00/0.00 511.00/30.00 own 0.00/0.00 0.00/0.00 last 2024.03.10"},
        {"6000", AccountMode::Exact, &without, "1140.00/0.00 500.00/0.00 own 0.00/0.00 0.00/0.00 last 2024.02.12"},
        {"60", AccountMode::Prefix, &counted, "1147.00/47.00 541.00/41.00 own 0.00/0.00 0.00/0.00 last 2024.03.10"},
        {"60", AccountMode::Prefix, &without, "1140.00/40.00 500.00/0.00 own 0.00/0.00 0.00/0.00 last 2024.02.12"},
        {"6010", AccountMode::Exact, &without, "0.00/40.00 0.00/0.00 own 0.00/0.00 0.00/0.00 last "},
    };
    testsupport::QueryPlanCheck plans(dataFolder(), {"Padal"});
    for (const BalanceSource source : {BalanceSource::Turnovers, BalanceSource::Lines}) {
        AccountBalances b(dataFolder(), source);
        for (const auto &c : cases)
            EXPECT_EQ(dump(b.MonthSplitTotals(QString::fromLatin1(c.account), c.mode, "2024.01.10", "2024.03.15",
                                              *c.filter)),
                      c.expected)
                << c.account << (c.filter == &without ? " without movements" : "")
                << (source == BalanceSource::Lines ? " (lines)" : "");
        // A period from the month's first day reads its whole months from
        // the monthly turnovers alone: the movements come off them too.
        EXPECT_EQ(dump(b.MonthSplitTotals("6000", AccountMode::Exact, "2024.02.01", "2024.02.29", without)),
                  "1147.00/0.00 500.00/0.00 own 0.00/0.00 0.00/0.00 last 2024.02.12");
        // With movements counted only the period credit of 30 is added. The last entry is the
        // same, because the ordinary line of 02.12 is later than the movement.
        EXPECT_EQ(dump(b.MonthSplitTotals("6000", AccountMode::Exact, "2024.02.01", "2024.02.29", counted)),
                  "1147.00/0.00 500.00/30.00 own 0.00/0.00 0.00/0.00 last 2024.02.12");
    }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(AccountBalancesTest, PeriodWindowAndCumulativeRulesSkipTheSummaryOperationsWhenAsked) {
    account("5000", "Pajamos", 3);
    account("3410", "Pelnas", 2);
    balance("5000", "2008.01.01", 0, 0, 40);
    balance("5000", "2007.12.31", 0, 0, 8);
    operation(1, 1, "2008.01.15", {{"5000", 2, 1000, "7"}});
    // The last argument makes this a summary operation; it debits 5000 with the 1000 that was
    // credited in January.
    operation(1, 2, "2008.06.30", {{"5000", 1, 1000}, {"3410", 2, 1000}}, "uždarymas", "", 1);
    operation(2, 2, "2008.07.02", {{"5000", 2, 300, "8"}});
    operation(1, 3, "2008.12.31", {{"5000", 2, 5}});
    operation(1, 4, "2007.05.31", {{"5000", 2, 70}});
    turnoversAgree();
    for (const BalanceSource source : {BalanceSource::Turnovers, BalanceSource::Lines}) {
        SCOPED_TRACE(source == BalanceSource::Lines ? "lines" : "turnovers");
        AccountBalances b(dataFolder(), source);
        EXPECT_TRUE(b.IsIncomeExpenseSummaryLine(1, 2));
        // Type 2 has a number 2 as well, so type and number must both match.
        EXPECT_FALSE(b.IsIncomeExpenseSummaryLine(2, 2));
        EXPECT_FALSE(b.IsIncomeExpenseSummaryLine(1, 77)) << "a missing header";
        auto p = b.PeriodTurnover("5000", "2008.01.01", "2008.12.31", std::nullopt, true);
        EXPECT_DOUBLE_EQ(p.Debit, 0);
        // The lines give 1000 + 300 + 5 and the balance dated on the first day 40. Here that
        // balance belongs to the period, while MonthSplitTotals() counts it as opening.
        EXPECT_DOUBLE_EQ(p.Credit, 1345);
        EXPECT_EQ(p.LastEntryDate, "2008.12.31");
        p = b.PeriodTurnover("5000", "2008.01.01", "2008.12.31", std::nullopt, false);
        EXPECT_DOUBLE_EQ(p.Debit, 1000);
        p = b.PeriodTurnover("5000", "2008.01.02", "2008.12.30", NumberSpan{7, 8}, true);
        // Departments 7 and 8 have 1000 and 300; the 5 of 12.31 and the 40 of 01.01 fall outside
        // the window.
        EXPECT_DOUBLE_EQ(p.Credit, 1300);
        EXPECT_EQ(p.LastEntryDate, "2008.07.02");
        p = b.PeriodTurnover("5000", "2008.06.30", "2008.06.30", std::nullopt, true);
        EXPECT_EQ(p.LastEntryDate, "") << "a summary line is not counted";
        auto c = b.BalanceUpToDate("5000", "2008.01.01", false, std::nullopt, false);
        // With the date excluded only 2007 counts, 70 from the line and 8 from the balance;
        // including it adds the 40 of 01.01, making 118.
        EXPECT_DOUBLE_EQ(c.Credit, 78);
        c = b.BalanceUpToDate("5000", "2008.01.01", true, std::nullopt, false);
        EXPECT_DOUBLE_EQ(c.Credit, 118);
        c = b.BalanceUpToDate("5000", "2008.06.30", true, std::nullopt, true);
        EXPECT_DOUBLE_EQ(c.Debit, 0);
        // 118 plus January's 1000. The summary operation of that same day is skipped, so the debit
        // stays 0.
        EXPECT_DOUBLE_EQ(c.Credit, 1118);
        c = b.BalanceUpToDate("5000", "2008.06.30", true, std::nullopt, false);
        EXPECT_DOUBLE_EQ(c.Debit, 1000);
        c = b.BalanceUpToDate("5000", "2008.12.31", false, NumberSpan{8, 8}, false);
        EXPECT_DOUBLE_EQ(c.Credit, 300);
    }
}

// Account ranges walk the chart in binary order, in SQL and in memory alike.
TEST_F(AccountBalancesTest, RangesWalkTheChartInBinaryOrder) {
    // Digits sort before upper-case letters and those before lower-case ones, so 24A lies beyond
    // 249, 24a beyond 24Z, and ZZ comes before a1.
    for (const char *code : {"241", "2410", "24199", "242", "24A", "24a", "a1", "ZZ"}) account(code, code);
    // Quotes and percent signs in a bound are plain characters: 2% does not match the codes that
    // start with 2. A range typed backwards is empty and is not turned round.
    const struct {
        const char *from, *to;
        QStringList codes;
    } cases[] = {
        {"241", "249", {"241", "2410", "24199", "242"}},
        {"24A", "24Z", {"24A"}},
        {"ZZZZZ", "zzzzzzzzzzz", {"a1"}},
        {"", "zzzzzzzzzzz", {"241", "2410", "24199", "242", "24A", "24a", "ZZ", "a1"}},
        {"249", "241", {}},
        {"'", "'%", {}},
        {"2%", "2%", {}},
    };
    AccountBalances b(dataFolder());
    testsupport::QueryPlanCheck plans(dataFolder());
    // Filled in the order SQL returns, so the list filtered in memory is checked for its order as
    // well as its codes.
    QStringList all;
    for (const ledger::ChartAccount &a : b.AccountsInRange("", "zzzzzzzzzzz")) all << a.code;
    for (const auto &c : cases) {
        QStringList sql, memory;
        for (const ledger::ChartAccount &a : b.AccountsInRange(QString::fromLatin1(c.from), QString::fromLatin1(c.to)))
            sql << a.code;
        for (const QString &code : all)
            if (ledger::codeInRange(code, QString::fromLatin1(c.from), QString::fromLatin1(c.to))) memory << code;
        EXPECT_EQ(sql, c.codes) << c.from << "-" << c.to;
        EXPECT_EQ(memory, c.codes) << c.from << "-" << c.to;
    }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

// Both readings give every figure alike over periods with partial months,
// modes and filters; every statement is served by an index.
TEST_F(AccountBalancesTest, TurnoversAndLinesGiveTheSameFigures) {
    account("24", "Suminė", 1, 1);
    account("241", "Gautinos", 1, 1);
    account("2410", "Pirkėjai");
    account("2411", "Kiti");
    account("5000", "Pajamos", 3);
    department(5, "Centras");
    department(12, "Filialas", 5);
    balance("2410", "2008.01.01", 5, 40, 0);
    balance("2411", "2008.05.10", 12, 0, 15);
    const char *dates[] = {"2007.12.31", "2008.01.01", "2008.01.20", "2008.02.29", "2008.03.15",
                           "2008.05.01", "2008.05.31", "2008.07.04", "2008.12.31", "2009.01.01"};
    // Department 7 is not in the department list and project x is not a number; the two readings
    // must still treat them alike.
    const char *deps[] = {"", "5", "12", "7"};
    const char *projects[] = {"", "3", "9", "x"};
    int n = 1;
    for (const char *d : dates)
        for (int k = 0; k < 4; ++k, ++n) {
            // The debit a is met by a/4 + a/2 + a/4, so each operation balances. Quarters of a
            // whole number fit in two decimals, as 21 gives 5.25, 10.50 and 5.25, so rounding
            // can't set the readings apart.
            const double a = 10 * n + k;
            // The codes are shifted by k from line to line, so the accounts get different
            // combinations; every fourth operation is a summary one.
            operation(1, n, d,
                      {{"2410", 1, a, deps[k], projects[k], projects[(k + 1) % 4]},
                       {"241", 2, a / 4, deps[(k + 1) % 4], projects[(k + 2) % 4]},
                       {"2411", 2, a / 2, deps[(k + 2) % 4], "", projects[k]},
                       {"5000", 2, a / 4, deps[k]}},
                      "", "", k == 3 ? 1 : 0);
        }
    turnoversAgree();
    LedgerRowFilter none, depParents, projectsObjects;
    depParents.departments = NumberSpan{5, 6};
    depParents.withParentDepartments = true;
    projectsObjects.projects = NumberSpan{0, 3};
    projectsObjects.objects = NumberSpan{3, 9};
    // A whole year, partial months at one or both ends, a single whole month, a few days inside
    // one month, a run over the year end, and a period typed backwards.
    const std::pair<const char *, const char *> periods[] = {
        {"2008.01.01", "2008.12.31"}, {"2008.01.20", "2008.05.31"}, {"2008.02.01", "2008.02.29"},
        {"2008.03.10", "2008.03.20"}, {"2008.05.31", "2009.01.01"}, {"2008.07.04", "2008.01.01"}};
    testsupport::QueryPlanCheck plans(dataFolder(), {"Padal"});
    AccountBalances turnovers(dataFolder(), BalanceSource::Turnovers), lines(dataFolder(), BalanceSource::Lines);
    int compared = 0;
    for (const auto &[from, to] : periods)
        for (const char *acc : {"2410", "2411", "241", "24", "5000"})
            for (const LedgerRowFilter *f : {&none, &depParents, &projectsObjects}) {
                for (const AccountMode mode : {AccountMode::Exact, AccountMode::Prefix}) {
                    const std::string a = dump(turnovers.MonthSplitTotals(acc, mode, from, to, *f));
                    EXPECT_EQ(a, dump(lines.MonthSplitTotals(acc, mode, from, to, *f))) << from << "-" << to << " " << acc;
                    ++compared;
                }
                for (const bool skip : {false, true}) {
                    // This method and BalanceUpToDate() get only the department range of the
                    // filter, so its parent switch, projects and objects play no part here.
                    const auto a = turnovers.PeriodTurnover(acc, from, to, f->departments, skip);
                    const auto b = lines.PeriodTurnover(acc, from, to, f->departments, skip);
                    EXPECT_NEAR(a.Debit, b.Debit, 1e-9);
                    EXPECT_NEAR(a.Credit, b.Credit, 1e-9);
                    EXPECT_EQ(a.LastEntryDate, b.LastEntryDate);
                    // The start of the period serves as the cut-off, once excluded and once
                    // included, so entries dated on that very day are tested both ways.
                    for (const bool inclusive : {false, true}) {
                        const auto c = turnovers.BalanceUpToDate(acc, from, inclusive, f->departments, skip);
                        const auto d = lines.BalanceUpToDate(acc, from, inclusive, f->departments, skip);
                        EXPECT_NEAR(c.Debit, d.Debit, 1e-9) << from << " " << acc;
                        EXPECT_NEAR(c.Credit, d.Credit, 1e-9) << from << " " << acc;
                    }
                }
            }
    // 6 periods, 5 accounts, 3 filters and 2 modes make 180, which shows that no loop was cut
    // short.
    EXPECT_EQ(compared, 180);
    EXPECT_EQ(plans.violations().join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
