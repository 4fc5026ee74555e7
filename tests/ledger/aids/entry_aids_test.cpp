/*
 * Tests the aids that fill an operation's lines: templates typed as an account, percentages and
 * remainders worked out on leaving a column, and the closing lines of income and expense accounts.
 * The table tests call the free functions on hand-written buffers and compare text dumps; the
 * fixture tests drive the same aids through an operation card over a data folder. The closing
 * tests write ledger lines straight into the tables, so the monthly turnovers have to be rebuilt
 * before closing lines are asked for. The last test runs the earlier SQL beside the present
 * function and expects equal lines.
 */
#include "ledger/card_fixture.h"

#include "ledger/entry_aids.h"
#include "ledger/operation_card.h"
#include "ledger/turnover_rebuild.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>

using namespace ledger;

namespace {

// A buffer line as the tables below write it.
struct Row {
    const char *Bsask;
    double Dsuma = 0, Ksuma = 0;
    // 1 puts the line on the debit side, 2 on the credit side.
    int Sapoz = 0;
    // A percentage still waiting for its amount; the expected tables show it back at 0 once the
    // amount is worked out.
    double Proc = 0;
    // The amount text of the template line, or the mark made from it: "D", "K" or "=".
    const char *Form = "";
};

// Sets just the six fields of Row; the others keep what a new BufferLine holds, so names and
// dimensions have to be checked apart. The texts go through Latin-1, which cannot carry the
// Lithuanian letters used in account names.
LineBuffer buffer(std::initializer_list<Row> rows) {
    LineBuffer out;
    for (const Row &r : rows) {
        BufferLine l;
        l.Bsask = QString::fromLatin1(r.Bsask);
        l.Dsuma = r.Dsuma;
        l.Ksuma = r.Ksuma;
        l.Sapoz = r.Sapoz;
        l.Proc = r.Proc;
        l.Form = QString::fromLatin1(r.Form);
        out << l;
    }
    return out;
}

// Turns the lines into one text so that a failed comparison shows the whole buffer. Sapav, Pkod,
// Projekt and Objekt are left out, hence the separate checks of them below. Form is filled in last
// because it may hold a percent sign, which a later arg() would scan for place markers.
std::string dump(const LineBuffer &lines) {
    QStringList out;
    for (const BufferLine &l : lines)
        out << QStringLiteral("%1 D%2 K%3 s%4 p%5 '%6'")
                   .arg(l.Bsask)
                   .arg(l.Dsuma)
                   .arg(l.Ksuma)
                   .arg(l.Sapoz)
                   .arg(l.Proc)
                   .arg(l.Form);
    return out.join(QStringLiteral(" | ")).toStdString();
}

// The limit is inclusive: 32000 is a template, 32001 an account. Text that is no number, and empty
// text, also count as a template, with code 0.
TEST(TemplateCode, WholeNumbersUpTo32000AreTemplates) {
    const struct {
        const char *text;
        bool isTemplate;
        int code;
    } cases[] = {{"5", true, 5}, {"32000", true, 32000}, {"32001", false, 0}, {"60100", false, 0},
                 {"abc", true, 0}, {"", true, 0},        {"2410", true, 2410}};
    for (const auto &c : cases) {
        // Starts at a value no case expects, so a code that was never written shows up. Where the
        // text is no template the code is not compared.
        int code = -1;
        EXPECT_EQ(templateCodeOf(QString::fromLatin1(c.text), &code), c.isTemplate) << c.text;
        if (c.isTemplate)
            EXPECT_EQ(code, c.code) << c.text;
    }
}

// A plain number becomes an amount on the line's own side, a comma counting as the decimal point:
// "12,5" on side 2 gives Ksuma 12.5. A number with a percent sign goes to Proc, blanks ignored. An
// x of either case turns into "D" or "K" by the side. Texts such as "abc", a bare "%" and "=" give
// no amount and stay in Form as written.
TEST(ApplyTemplate, AmountTextsGiveAmountsPercentagesAndMarks) {
    const QList<TemplateLine> tpl{{"6110", 1, "100"}, {"4480", 1, "21%"}, {"2410", 2, "x"},  {"6300", 1, "X"},
                                  {"5000", 2, "abc"}, {"5100", 2, "%"},   {"2410", 2, "="},  {"6110", 2, "0"},
                                  {"6300", 2, "12,5"}, {"4480", 2, " 5 %"}};
    // The line holding the code is replaced by the ten template lines, and the line after it must
    // move down unchanged.
    LineBuffer lines = buffer({{"5"}, {"9999", 1, 0}});
    EXPECT_EQ(applyTemplate(lines, 0, tpl), 10);
    const LineBuffer expected = buffer({{"6110", 100, 0, 1, 0, "100"},
                                        {"4480", 0, 0, 1, 21, "21%"},
                                        {"2410", 0, 0, 2, 0, "K"},
                                        {"6300", 0, 0, 1, 0, "D"},
                                        {"5000", 0, 0, 2, 0, "abc"},
                                        {"5100", 0, 0, 2, 0, "%"},
                                        {"2410", 0, 0, 2, 0, "="},
                                        {"6110", 0, 0, 2, 0, "0"},
                                        {"6300", 0, 12.5, 2, 0, "12,5"},
                                        {"4480", 0, 0, 2, 5, " 5 %"},
                                        {"9999", 1, 0}});
    EXPECT_EQ(dump(lines), dump(expected));
    // A template without lines returns 0 and leaves the typed code in place, which lets the caller
    // tell it from a filled one.
    LineBuffer untouched = buffer({{"7"}});
    EXPECT_EQ(applyTemplate(untouched, 0, {}), 0);
    EXPECT_EQ(dump(untouched), dump(buffer({{"7"}})));
}

// The remainder is debit less credit over all lines and goes only to a line that has an account
// and no amount: 100 + 21 gives a credit of 121, while 0 - 50 gives a debit of 50. Percentages are
// then taken of the first line's amount and written on the side of that amount, 21% of a credit of
// 200 being a credit of 42, and Proc is cleared even when the base is 0.
TEST(AmountAids, CreditExitBalancesThenFillsPercentages) {
    const struct {
        const char *name;
        LineBuffer before;
        int row;
        LineBuffer after;
        // The row returned: the last line with the same account as the row left. Leaving row 0 of
        // 6110, 2410, 6110 gives 2.
        int standOn;
    } cases[] = {
        {"percentages from the first debit",
         buffer({{"6110", 100, 0, 1}, {"4480", 0, 0, 1, 21}, {"2410", 0, 0, 2, 0, "K"}}), 0,
         buffer({{"6110", 100, 0, 1}, {"4480", 21, 0, 1, 0}, {"2410", 0, 0, 2, 0, "K"}}), 0},
        {"remainder into an empty line's credit",
         buffer({{"6110", 100, 0, 1}, {"4480", 21, 0, 1}, {"2410", 0, 0, 2, 0, "K"}}), 2,
         buffer({{"6110", 100, 0, 1}, {"4480", 21, 0, 1}, {"2410", 0, 121, 2, 0, "K"}}), 2},
        {"a negative remainder goes to the debit",
         buffer({{"2410", 0, 50, 2}, {"6110", 0, 0, 1}}), 1,
         buffer({{"2410", 0, 50, 2}, {"6110", 50, 0, 1}}), 1},
        {"a line without account takes no remainder",
         buffer({{"6110", 80}, {""}}), 1, buffer({{"6110", 80}, {""}}), 1},
        {"the percentage base is the first line's credit",
         buffer({{"5000", 0, 200, 2}, {"4480", 0, 0, 2, 21}}), 0,
         buffer({{"5000", 0, 200, 2}, {"4480", 0, 42, 2, 0}}), 0},
        {"no amount on the first line: base 0, nothing stale written",
         buffer({{"6110", 0, 0, 1}, {"4480", 0, 0, 1, 21}}), 1,
         buffer({{"6110", 0, 0, 1}, {"4480", 0, 0, 1, 0}}), 1},
        {"stands on the last line of the account left",
         buffer({{"6110", 10}, {"2410", 0, 4}, {"6110", 0, 6}}), 0,
         buffer({{"6110", 10}, {"2410", 0, 4}, {"6110", 0, 6}}), 2},
    };
    for (const auto &c : cases) {
        LineBuffer lines = c.before;
        // The totals are those from before the call; the function is handed them and the remainder
        // rests on them.
        const int at = leaveCreditColumn(lines, c.row, sumLines(c.before));
        EXPECT_EQ(dump(lines), dump(c.after)) << c.name;
        EXPECT_EQ(at, c.standOn) << c.name;
    }
}

// Row 0 has no mark and is refused. Row 2 takes 70 - 20 = 50 as credit, its side being 2, and
// loses the mark, so the second call finds nothing to do and returns false.
TEST(AmountAids, TheEqualsMarkTakesTheRemainderOnce) {
    LineBuffer lines = buffer({{"6110", 70, 0, 1}, {"2410", 0, 20, 2}, {"5000", 0, 0, 2, 0, "="}});
    EXPECT_FALSE(applyBalanceMark(lines, 0, sumLines(lines)));
    EXPECT_TRUE(applyBalanceMark(lines, 2, sumLines(lines)));
    EXPECT_EQ(dump(lines), dump(buffer({{"6110", 70, 0, 1}, {"2410", 0, 20, 2}, {"5000", 0, 50, 2}})));
    EXPECT_FALSE(applyBalanceMark(lines, 2, sumLines(lines)));
}

class CardAids : public cardtest::CardFixture {};

TEST_F(CardAids, Template5FillsThreeLinesAndTheCreditExitsFillTheirAmounts) {
    addTemplate(5, "Pirkimas su PVM", {{"6110", 1, "100"}, {"4480", 1, "21%"}, {"2410", 2, "x"}});
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.appendLine();
    card.setLineValue(0, ColBsask, "5");
    // Leaving the account column turns the typed 5 into the template's three lines, takes its name
    // as the operation's comment and looks up the account names.
    EXPECT_TRUE(card.leaveAccountColumn(0));
    EXPECT_EQ(card.commentText, "Pirkimas su PVM");
    ASSERT_EQ(card.lines.size(), 3);
    EXPECT_EQ(card.lines.at(0).Sapav, "Prekių savikaina");
    EXPECT_DOUBLE_EQ(card.lines.at(1).Proc, 21);
    EXPECT_DOUBLE_EQ(card.lines.at(0).Dsuma, 100);
    EXPECT_EQ(card.lines.at(2).Form, "K");

    card.recomputeTotals();
    // Row 0 goes first: its exit turns 21% of 100 into 21 on row 1, and row 2 can then take the
    // full remainder of 100 + 21 = 121.
    EXPECT_EQ(card.leaveCreditColumn(0), 0);
    EXPECT_DOUBLE_EQ(card.lines.at(1).Dsuma, 21.0);
    EXPECT_EQ(card.leaveCreditColumn(2), 2);
    EXPECT_DOUBLE_EQ(card.lines.at(2).Ksuma, 121.0);
    // simplified() folds the runs of blanks in the totals text, so the check does not hang on its
    // column widths.
    EXPECT_EQ(ledger::totalsText(card.totals).simplified(), "121.00 121.00");
    EXPECT_EQ(ledger::differenceText(card.totals), "0.00");
    EXPECT_EQ(card.save(), OperationCardModel::SaveResult::Saved);
    expectTurnoversEqualLines();
}

// 60100 is above 32000 and is looked up as an account, keeping its single line. 9 lies within the
// template range but has no template, so it is tried as an account too; the call then returns
// false and the name field carries the error word.
TEST_F(CardAids, AnAccountAboveTheTemplateRangeIsNeverATemplate) {
    addTemplate(5, "x", {{"6110", 1, "100"}});
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.appendLine();
    card.setLineValue(0, ColBsask, "60100");
    EXPECT_TRUE(card.leaveAccountColumn(0));
    ASSERT_EQ(card.lines.size(), 1);
    EXPECT_EQ(card.lines.at(0).Sapav, "Ilga sąskaita");
    card.setLineValue(0, ColBsask, "9");  // no such template: an unknown account
    EXPECT_FALSE(card.leaveAccountColumn(0));
    EXPECT_EQ(card.lines.at(0).Sapav, "Klaida!");
    EXPECT_EQ(card.lines.size(), 1);
}


// The closing lines as they were computed before the monthly turnovers
// served them: every line up to the date, compared on the plain fields. The
// rewrite must give the same lines wherever the turnovers equal the lines.
QString oldTrimmed(const QVariant &v) { return v.toString().trimmed(); }

// Adds the line that brings a balance to zero, so it stands on the opposite side: a debit balance
// (above 0) goes to Ksuma, a credit balance to Dsuma.
void oldAppendClosing(LineBuffer &out, const QString &account, const QString &name, const QString &dept,
                      const QString &projekt, const QString &objekt, double balance) {
    // Balances that are zero but for rounding residue get no line; a net of 0.004 is dropped, 0.01
    // is kept.
    if (std::fabs(balance) <= 0.009)
        return;
    BufferLine l;
    l.Bsask = account;
    l.Sapav = name;
    l.Pkod = dept;
    l.Projekt = projekt;
    l.Objekt = objekt;
    const double r = core::RoundToDecimals(2, std::fabs(balance));
    // Going through two-decimal text and back gives exactly the double that the written amount
    // reads as, without a tail from the summing.
    const double amount = QString::number(r == 0 ? 0.0 : r, 'f', 2).toDouble();
    (balance > 0 ? l.Ksuma : l.Dsuma) = amount;
    out << l;
}

// The reference for the last test. By dimensions it returns early, without looking at the
// department or the opening balances; by account it adds line sums and opening sums in memory.
// Balances are debit less credit in both ways.
LineBuffer oldClosingLines(int accountType, const QString &date, const QString &department, bool byDimensions,
                           const QString &dataFolder) {
    const QString folder = dataFolder;
    const QString buh2 = db::Folder::sqlName(folder, ddf::buh2::table_);
    const QString sask = db::Folder::sqlName(folder, ddf::SASK::table_);
    LineBuffer out;
    db::Query q(folder);
    // A line without a side falls into the ELSE and counts as credit. Grouping is on the raw
    // columns, so a blank department and department 0 form separate groups. The condition on the
    // account type drops lines whose account is not in the chart, in spite of the LEFT JOIN.
    if (byDimensions) {
        // One grouped read: per account, department, project and object.
        q.prepare(QStringLiteral("SELECT b.%1, coalesce(b.%2, ''), coalesce(b.%3, ''), coalesce(b.%4, ''), "
                                 "sum(CASE WHEN b.%5 = 1 THEN b.%6 ELSE -b.%6 END), min(s.%7) "
                                 "FROM %8 b LEFT JOIN %9 s ON b.%1 = s.%10 "
                                 "WHERE s.%11 = :tipas AND b.%12 <= :datag "
                                 "GROUP BY b.%1, b.%2, b.%3, b.%4 ORDER BY b.%1, b.%2, b.%3, b.%4")
                      .arg(ddf::buh2::Bsask, ddf::buh2::Pkodas, ddf::buh2::Projekt, ddf::buh2::Objekt,
                           ddf::buh2::Sapoz, ddf::buh2::Suma, ddf::SASK::SAPAV, buh2, sask)
                      .arg(ddf::SASK::BSASK, ddf::SASK::SATIP, ddf::buh2::Rdata));
        q.bind(QStringLiteral(":tipas"), accountType);
        // Dates are compared as text, which works because year, month and day stand in that order
        // with fixed widths.
        q.bind(QStringLiteral(":datag"), date);
        q.exec();
        for (; !q.eof(); q.next())
            oldAppendClosing(out, oldTrimmed(q.value(0)), oldTrimmed(q.value(5)), oldTrimmed(q.value(1)),
                          oldTrimmed(q.value(2)), oldTrimmed(q.value(3)), q.value(4).toDouble());
        return out;
    }

    // By account: the accounts of the type in code order, their lines up to
    // the date and their opening balances, each read grouped once.
    const QString dept = department.trimmed();
    // Only an empty text means every department. "0" does filter, and through the coalesce it also
    // takes in lines with no department.
    const bool filtered = !dept.isEmpty();
    std::map<QString, double> lineSums, openingSums;
    // Both sums queries take the same values and give an account's sum per row.
    const auto readSums = [&](std::map<QString, double> &sums) {
        // Uses whichever statement was last prepared on q, so each prepare has to come right
        // before its readSums call.
        q.bind(QStringLiteral(":tipas"), accountType);
        q.bind(QStringLiteral(":datag"), date);
        // The placeholder is in the statement only when the department condition was added, so it
        // is bound under the same test.
        if (filtered)
            q.bind(QStringLiteral(":pkodas"), dept.toInt());
        q.exec();
        for (; !q.eof(); q.next())
            sums[oldTrimmed(q.value(0))] = q.value(1).toDouble();
    };
    QString deptCond = filtered ? QStringLiteral(" AND coalesce(b.%1, 0) = :pkodas").arg(ddf::buh2::Pkodas)
                                : QString();
    q.prepare(QStringLiteral("SELECT b.%1, sum(CASE WHEN b.%2 = 1 THEN b.%3 ELSE -b.%3 END) FROM %4 b "
                             "JOIN %5 s ON b.%1 = s.%6 WHERE s.%7 = :tipas AND b.%8 <= :datag%9 GROUP BY b.%1")
                  .arg(ddf::buh2::Bsask, ddf::buh2::Sapoz, ddf::buh2::Suma, buh2, sask, ddf::SASK::BSASK,
                       ddf::SASK::SATIP, ddf::buh2::Rdata, deptCond));
    readSums(lineSums);

    // Opening balances count when the account's first balance date is not
    // after the operation date.
    const QString dklik = db::Folder::sqlName(folder, ddf::dklik::table_);
    // Built anew because the opening balances are read under another table alias.
    deptCond = filtered ? QStringLiteral(" AND coalesce(k.%1, 0) = :pkodas").arg(ddf::dklik::Pkodas) : QString();
    // The date test looks at the account's earliest opening date over all departments. Once that
    // date is reached, all its opening rows count, whatever their own dates; before it, none do.
    q.prepare(QStringLiteral("SELECT k.%1, sum(coalesce(k.%2, 0) - coalesce(k.%3, 0)) FROM %4 k "
                             "JOIN %5 s ON k.%1 = s.%6 WHERE s.%7 = :tipas%8 "
                             "AND (SELECT min(f.%9) FROM %4 f WHERE f.%1 = k.%1) <= :datag GROUP BY k.%1")
                  .arg(ddf::dklik::Bsask, ddf::dklik::Dsuma, ddf::dklik::Ksuma, dklik, sask, ddf::SASK::BSASK,
                       ddf::SASK::SATIP, deptCond, ddf::dklik::Pldata));
    readSums(openingSums);

    // This read sets the order of the result, by account code, and supplies the names.
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :tipas ORDER BY %1")
                  .arg(ddf::SASK::BSASK, ddf::SASK::SAPAV, sask, ddf::SASK::SATIP));
    q.bind(QStringLiteral(":tipas"), accountType);
    q.exec();
    for (; !q.eof(); q.next()) {
        const QString account = oldTrimmed(q.value(0));
        const auto l = lineSums.find(account);
        const auto o = openingSums.find(account);
        // An account with neither lines nor opening balances is passed over; with just one of the
        // two, the other counts as 0.
        if (l == lineSums.end() && o == openingSums.end())
            continue;
        const double balance = (l == lineSums.end() ? 0 : l->second) + (o == openingSums.end() ? 0 : o->second);
        oldAppendClosing(out, account, oldTrimmed(q.value(1)), dept, QString(), QString(), balance);
    }
    return out;
}

class ClosingLines : public cardtest::CardFixture {
protected:
    // A department left out is stored as 0, not as blank, which matters to the last test.
    void post(const char *account, int side, double sum, const char *date, int dept = 0, const char *proj = "") {
        // Static, so each posted line gets a document number of its own.
        static int n = 0;
        add("buh2.db", {{"Dtip", 1}, {"Dnum", ++n}, {"Sapoz", side}, {"Bsask", account}, {"Pkodas", dept},
                        {"Rdata", date}, {"Suma", sum}, {"Projekt", proj}});
    }
    // The lines are put in straight: the monthly turnovers are made from
    // them as every posting keeps them.
    void rebuildTurnovers() { ledger::RecalculateLedgerBalances(nullptr, dataFolder()); }
    // Rebuilds the turnovers on every call, so a test may post further lines between two calls.
    LineBuffer closing(int type, const char *date, const char *dept, bool byDimensions) {
        rebuildTurnovers();
        return closingLines(type, QString::fromLatin1(date), QString::fromLatin1(dept), byDimensions, dataFolder());
    }
};

TEST_F(ClosingLines, IncomeAccountsCloseByAccountWithOpeningBalancesAndTheDepartment) {
    post("5000", 2, 300, "2025.03.01", 1);
    post("5000", 2, 50, "2025.03.05", 2);
    post("5000", 1, 20, "2025.03.31", 1);
    post("5000", 2, 999, "2025.04.01", 1);  // after the date
    post("5100", 2, 10.004, "2025.03.02", 1);
    post("5100", 1, 10, "2025.03.03", 1);  // nets to within 0.009
    post("6110", 1, 75, "2025.03.01", 1);  // an expense account
    // This opening balance counts, as January is before the closing date. The one of 5100 starts
    // in June and must stay out, or 40 would be closed in March.
    add("dklik.db", {{"Bsask", "5000"}, {"Pldata", "2025.01.01"}, {"Pkodas", 1}, {"Ksuma", 5}});
    add("dklik.db", {{"Bsask", "5100"}, {"Pldata", "2025.06.01"}, {"Pkodas", 1}, {"Ksuma", 40}});

    // All departments: 300 + 50 - 20 + 5 = 335 of credit, closed on the debit side. Department 1
    // alone leaves out the 50 and gives 285.
    const LineBuffer all = closing(IncomeAccounts, "2025.03.31", "", false);
    EXPECT_EQ(dump(all), dump(buffer({{"5000", 335, 0}})));
    EXPECT_EQ(all.at(0).Sapav, "Pardavimo pajamos");
    const LineBuffer dept1 = closing(IncomeAccounts, "2025.03.31", "1", false);
    EXPECT_EQ(dump(dept1), dump(buffer({{"5000", 285, 0}})));
    EXPECT_EQ(dept1.at(0).Pkod, "1");
    const LineBuffer expense = closing(ExpenseAccounts, "2025.03.31", "", false);
    EXPECT_EQ(dump(expense), dump(buffer({{"6110", 0, 75}})));
}

TEST_F(ClosingLines, TheSecondWayGroupsByDimensionsWithoutOpeningBalances) {
    post("5000", 2, 300, "2025.03.01", 1, "7");
    post("5000", 2, 50, "2025.03.05", 2);
    post("5000", 1, 20, "2025.03.10", 1, "7");
    add("dklik.db", {{"Bsask", "5000"}, {"Pldata", "2025.01.01"}, {"Pkodas", 1}, {"Ksuma", 5}});
    // The department "2" passed here has no effect: lines of both departments come back.
    // Department 1 closes 300 - 20 = 280, without the opening 5.
    const LineBuffer lines = closing(IncomeAccounts, "2025.03.31", "2", true);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(dump(lines), dump(buffer({{"5000", 280, 0}, {"5000", 50, 0}})));
    EXPECT_EQ(lines.at(0).Projekt, "7");
    EXPECT_EQ(lines.at(1).Pkod, "2");
}

// Ctrl+P fills a closing operation whose lines are all empty (the grid adds
// one as it takes the focus, Enter another): they give way. A line typed
// stays, and the user is told why nothing was filled; so is a type of
// account with no balance to close.
TEST_F(ClosingLines, CtrlPFillsAClosingOperationWhoseLinesAreAllEmpty) {
    post("5000", 2, 300, "2025.03.01");
    // The card is asked directly here, not through closing(), so the turnovers have to be made by
    // hand first.
    rebuildTurnovers();
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.setDateText("2025.03.31");
    card.leaveDate();
    EXPECT_FALSE(card.fillClosingLines(IncomeAccounts));  // no closing mark
    // Without the closing mark the refusal is silent, unlike the two refusals below.
    EXPECT_TRUE(prompter.texts().isEmpty());
    card.setClosingMark(true);
    card.appendLine();
    card.setLineValue(0, ledger::ColBsask, "2410");
    EXPECT_FALSE(card.fillClosingLines(IncomeAccounts));
    ASSERT_EQ(card.lines.size(), 1);
    EXPECT_EQ(card.lines.at(0).Bsask, "2410");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Pajamų ir sąnaudų suvestinės eilutės pildomos tik į "
                                                           "operaciją be eilučių: pirmiausia pašalinkite įvestas "
                                                           "eilutes.")});
    // Emptied between the steps so that the next check sees only the message of its own step.
    prompter.asked.clear();
    // Blanking the account makes the typed line empty again; with the appended one, two empty
    // lines now wait to be replaced.
    card.setLineValue(0, ledger::ColBsask, "");
    card.appendLine();
    EXPECT_FALSE(card.fillClosingLines(ExpenseAccounts));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sąnaudų sąskaitų likučių iki 2025.03.31 nėra: "
                                                           "uždaryti nėra ko.")});
    // When there is nothing to close, the empty lines are left as they were.
    EXPECT_EQ(card.lines.size(), 2);
    prompter.asked.clear();
    EXPECT_TRUE(card.fillClosingLines(IncomeAccounts));
    EXPECT_TRUE(prompter.texts().isEmpty());
    // Both empty lines are gone and the single closing line stands in their place, with the totals
    // already brought up to date.
    ASSERT_EQ(card.lines.size(), 1);
    EXPECT_EQ(card.lines.at(0).Bsask, "5000");
    EXPECT_DOUBLE_EQ(card.totals.debit, 300);
}


// The rewrite against the old statements on a book with blanks in every
// compared field (no department, project, object, side, amount or date),
// lines in the month of the date and before it, and opening balances: the
// same lines for every date, department and way. One difference is wanted:
// by dimensions, a line of department 0 closes with the lines of no
// department (their turnover row is one).
TEST_F(ClosingLines, TheTurnoversGiveTheLinesOfTheOldStatements) {
    // Unlike post(), a department of 0 is written here as a null value, so these lines have no
    // department at all.
    const auto line = [&](const char *account, int side, double sum, const char *date, int dept = 0,
                          const char *proj = "") {
        static int n = 0;
        add("buh2.db", {{"Dtip", 3}, {"Dnum", ++n}, {"Sapoz", side}, {"Bsask", account},
                        {"Pkodas", dept ? QVariant(dept) : QVariant()}, {"Rdata", date}, {"Suma", sum},
                        {"Projekt", proj}});
    };
    line("5000", 2, 300, "2025.01.10", 1, "7");
    line("5000", 2, 40.25, "2025.02.11");
    line("5000", 1, 12.5, "2025.03.05", 2);
    line("5000", 2, 99, "2025.03.31", 1, "7");
    line("5000", 2, 7, "2025.04.02", 1);
    // The two lines of 5100 cancel out across months: 10 is left to close up to 2025.03.04, and
    // nothing from 2025.03.31 on.
    line("5100", 2, 10, "2025.02.02");
    line("5100", 1, 10, "2025.03.15");
    line("6110", 1, 75, "2025.01.31", 2);
    line("6300", 1, 18, "2025.03.20");
    // Writes just the type, number and account; each call names the fields that are to be filled.
    // The document type differs from the one in line() and post(), which keeps the numbers from
    // clashing.
    const auto blankLine = [&](const QList<QPair<QString, QVariant>> &extra) {
        static int n = 100;
        QList<QPair<QString, QVariant>> v{{"Dtip", 2}, {"Dnum", ++n}, {"Bsask", "5000"}};
        v << extra;
        add("buh2.db", v);
    };
    blankLine({{"Sapoz", 2}, {"Suma", 5}, {"Rdata", "2025.03.02"}});              // no department or project
    blankLine({{"Sapoz", 2}, {"Rdata", "2025.02.02"}, {"Projekt", "7"}});         // no amount
    blankLine({{"Suma", 3}, {"Rdata", "2025.03.03"}, {"Objekt", "3"}});           // no side: credit
    blankLine({{"Sapoz", 1}, {"Suma", 1.5}, {"Rdata", "2025.01.20"}, {"Pkodas", 2}, {"Objekt", "3"}});
    add("dklik.db", {{"Bsask", "5000"}, {"Pldata", "2025.01.01"}, {"Pkodas", 1}, {"Ksuma", 5}});
    add("dklik.db", {{"Bsask", "5000"}, {"Pldata", "2025.01.01"}, {"Dsuma", 2}});
    // Counts from 2025.03.25, so at 2025.03.31 account 6300 closes 18 + 9 = 27 by account but 18
    // by dimensions.
    add("dklik.db", {{"Bsask", "6300"}, {"Pldata", "2025.03.25"}, {"Dsuma", 9}});
    rebuildTurnovers();

    int statements = 0;
    QStringList violations;
    const auto checked = [&](int type, const char *date, const char *dept, bool byDimensions) {
        // The plan check lives only while the present function runs; the old statements are called
        // outside this lambda and are not judged.
        testsupport::QueryPlanCheck plans(dataFolder(), {"sask"});
        const LineBuffer out = closingLines(type, date, dept, byDimensions, dataFolder());
        statements += plans.statements();
        violations << plans.violations();
        return out;
    };
    // Covers a date before any line, ends of months and days within a month, where only part of
    // the month's lines may count.
    for (const char *date : {"2024.12.31", "2025.01.31", "2025.02.15", "2025.03.04", "2025.03.31", "2025.04.30"}) {
        for (const int type : {int(IncomeAccounts), int(ExpenseAccounts)}) {
            for (const char *dept : {"", "1", "2", "0"}) {
                SCOPED_TRACE(std::string(date) + " type " + std::to_string(type) + " dept '" + dept + "'");
                EXPECT_EQ(dump(checked(type, date, dept, false)), dump(oldClosingLines(type, date, dept, false, dataFolder())));
            }
            SCOPED_TRACE(std::string(date) + " by dimensions");
            const LineBuffer now = checked(type, date, "", true);
            const LineBuffer before = oldClosingLines(type, date, "", true, dataFolder());
            EXPECT_EQ(dump(now), dump(before));
            // Stops here on unequal sizes, as the loop below indexes both buffers by the same i.
            ASSERT_EQ(now.size(), before.size());
            // Compares the dimensions and the name, which dump() does not show.
            for (qsizetype i = 0; i < now.size(); ++i)
                EXPECT_EQ((now[i].Pkod + '|' + now[i].Projekt + '|' + now[i].Objekt + '|' + now[i].Sapav).toStdString(),
                          (before[i].Pkod + '|' + before[i].Projekt + '|' + before[i].Objekt + '|' + before[i].Sapav)
                              .toStdString());
        }
    }
    // Proves that the plan checks saw statements; otherwise an empty list of violations would mean
    // nothing.
    EXPECT_GT(statements, 0);
    EXPECT_EQ(violations.join(u'\n').toStdString(), "");

    // Department 0 written on a line: by dimensions it closes with the lines
    // of no department.
    post("5000", 2, 4, "2025.03.10", 0);
    rebuildTurnovers();
    const LineBuffer now = closingLines(IncomeAccounts, "2025.03.31", "", true, dataFolder());
    const LineBuffer before = oldClosingLines(IncomeAccounts, "2025.03.31", "", true, dataFolder());
    EXPECT_EQ(before.size(), now.size() + 1);
}

}  // namespace
