/*
 * Checks how opening balances are saved, read, deleted, searched and printed in the fixture's data
 * folder. The tests that need stored balances put them into dklik.db with store(), call a ledger
 * function, and compare its return value, the prompts it showed, or the table as text from
 * stored(). The scripted prompter records messages, so a refusal is recognised by its text as well
 * as by its result. Because stored() reads the whole table, the table has to start out empty in
 * each test.
 */
#include "core/clock.h"
#include "core/dates.h"
#include "core/prompter.h"
#include "ledger/opening_balances.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ledger::BalanceRow;

// ScopedPrompter is given a pointer to prompter_, so prompter_ has to outlive prompts_. The
// declaration order gives that on destruction, and TearDown() releases prompts_ even earlier.
class Balances : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The base set-up runs first because dataFolder() belongs to it. Emptying the table lets
        // the tests compare its full contents instead of searching for their own rows.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("dklik.db"));
        prompts_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp(): the prompter goes before the company it was
        // installed for.
        prompts_.reset();
        CompanyFixture::TearDown();
    }
    // Writes straight to the table, past the checks of saveBalances(), so a test can set up a
    // single unbalanced row. The values go by position, in the order stored() prints them; the two
    // trailing zeros are the currency amounts.
    void store(const QString &account, const QString &date, int department, double debit, double credit) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("dklik.db"),
                                  {account, date, department, debit, credit, 0.0, 0.0});
    }
    // "account|date|department|debit|credit|currency debit|currency credit" per balance, in key order.
    QStringList stored() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("dklik.db")))
            out << QStringList{t.text("Bsask"),
                               t.text("Pldata"),
                               t.text("Pkodas"),
                               QString::number(t.number("Dsuma"), 'f', 3),
                               QString::number(t.number("Ksuma"), 'f', 3),
                               QString::number(t.number("Dvsuma"), 'f', 2),
                               QString::number(t.number("Kvsuma"), 'f', 2)}
                       .join(QLatin1Char('|'));
        return out;
    }
    // A BalanceRow carries no date: saveBalances() gets one date for all rows. The currency
    // amounts vd and vk default to zero.
    static BalanceRow row(const char *account, int department, double debit, double credit, double vd = 0, double vk = 0) {
        return {QString::fromLatin1(account), department, debit, credit, vd, vk};
    }

    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> prompts_;
};

// A difference of 0.005 is still accepted, while 0.01 is refused whichever side is larger. Totals
// of zero on both sides count as equal and are saved.
TEST_F(Balances, TotalsMustAgreeWithinAHalfCent) {
    struct Case {
        double debit, credit;
        bool saved;
    };
    for (const Case &c : {Case{1000.00, 1000.005, true}, Case{1000.00, 1000.01, false}, Case{1000.01, 1000.00, false},
                          Case{0, 0, true}}) {
        SCOPED_TRACE(c.credit);
        // This row serves as a marker: a save replaces the whole table, so 9999 disappears, while
        // a refusal must leave it exactly as it was.
        store("9999", "2020.01.01", 0, 1, 1);
        // The prompter keeps its messages from one case to the next, so they are cleared before
        // the call being checked.
        prompter_.asked.clear();
        const bool saved = ledger::saveBalances(dataFolder(), "2024.01.01",
                                                {row("2410", 0, c.debit, 0), row("4480", 0, 0, c.credit)});
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            EXPECT_TRUE(prompter_.texts().isEmpty());
            EXPECT_FALSE(stored().join(' ').contains("9999"));
        } else {
            ASSERT_EQ(prompter_.texts().size(), 1);
            EXPECT_EQ(prompter_.texts().first(), QStringLiteral("Klaidingai suvesta operacija - nėra balanso lygybės!"));
            EXPECT_EQ(stored(), QStringList{"9999|2020.01.01|0|1.000|1.000|0.00|0.00"});
        }
        // A refused case leaves its 9999 row behind, and the next store() would then add the same
        // key a second time.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("dklik.db"));
    }
}

TEST_F(Balances, RowsOfOneAccountAndDepartmentMergeUnderTheBoxDate) {
    // The two 2410 rows without a department add up to 100 + 50 = 150, and their currency amounts
    // to 10 + 5 = 15. Department 3 stays a row of its own, and the row with no account is dropped.
    // Debit equals credit with that row (155) and without it (150), so the balance check passes
    // either way.
    ASSERT_TRUE(ledger::saveBalances(dataFolder(), "2024.01.01",
                                     {row("2410", 0, 100, 0, 10, 0), row("2410", 3, 0, 30), row("", 0, 5, 5),
                                      row("2410", 0, 50, 0, 5, 0), row("4480", 0, 0, 120, 0, 15)}));
    EXPECT_EQ(stored(), (QStringList{"2410|2024.01.01|0|150.000|0.000|15.00|0.00",
                                     "2410|2024.01.01|3|0.000|30.000|0.00|0.00",
                                     "4480|2024.01.01|0|0.000|120.000|0.00|15.00"}));
}

TEST_F(Balances, BalancesOfTwoDatesAreSavedUnderTheBoxDate) {
    store("2410", "2023.01.01", 0, 100, 0);
    store("4480", "2024.01.01", 0, 0, 100);
    // Reading does not filter by date, so both rows come back although their dates differ.
    const QList<BalanceRow> read = ledger::readBalances(dataFolder());
    ASSERT_EQ(read.size(), 2);
    // 2023.01.01 is both the date of the first row in key order and the earlier of the two.
    EXPECT_EQ(ledger::openingBalanceDate(dataFolder(), QString()), QStringLiteral("2023.01.01"));
    ASSERT_TRUE(ledger::saveBalances(dataFolder(), "2024.06.30", read));
    EXPECT_EQ(stored(), (QStringList{"2410|2024.06.30|0|100.000|0.000|0.00|0.00",
                                     "4480|2024.06.30|0|0.000|100.000|0.00|0.00"}));
}

// Order of choice for the date: that of a stored balance wins over the date passed in, and the
// date passed in wins over today's.
TEST_F(Balances, DateOnOpening) {
    core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    EXPECT_EQ(ledger::openingBalanceDate(dataFolder(), QString()), QStringLiteral("2026.03.04"));
    EXPECT_EQ(ledger::openingBalanceDate(dataFolder(), QStringLiteral("2025.01.01")), QStringLiteral("2025.01.01"));
    store("2410", "2024.01.01", 0, 1, 0);
    EXPECT_EQ(ledger::openingBalanceDate(dataFolder(), QStringLiteral("2025.01.01")), QStringLiteral("2024.01.01"));
    // Replaces the fixed time with a null one so that it does not carry over to later tests. The
    // checks above are EXPECTs, so a failing one does not skip this line.
    core::setClock(QDateTime());
}

// Account, date and department together pick the row to delete. A second call finds nothing and
// returns false. Deleting does not ask for balanced totals: what remains here is a lone debit of
// 100.
TEST_F(Balances, DeletingOneDepartmentKeepsTheOther) {
    store("2410", "2024.01.01", 0, 100, 0);
    store("2410", "2024.01.01", 3, 50, 0);
    EXPECT_TRUE(ledger::deleteBalance(dataFolder(), "2410", "2024.01.01", 3));
    EXPECT_EQ(stored(), QStringList{"2410|2024.01.01|0|100.000|0.000|0.00|0.00"});
    EXPECT_FALSE(ledger::deleteBalance(dataFolder(), "2410", "2024.01.01", 3));
}

// The accounts are in ascending order. "243" sorts after "2420", so it lands on "4480" in row 3.
// "9" is beyond them all and stays on the last row; an empty list gives -1.
TEST_F(Balances, SearchLandsOnTheFirstAccountNotLess) {
    const QStringList accounts{"1210", "2410", "2420", "4480"};
    struct Case {
        const char *typed;
        int row;
    };
    for (const Case &c : {Case{"24", 1}, Case{"1", 0}, Case{"2420", 2}, Case{"243", 3}, Case{"9", 3}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ledger::findBalanceRow(accounts, QString::fromLatin1(c.typed)), c.row);
    }
    EXPECT_EQ(ledger::findBalanceRow({}, "24"), -1);
}

// An account that occurs twice gives its later row, so 2410 gives 3 and not 1. An unknown account
// falls back to row 0, an empty text matches the row with no account, and an empty list gives -1.
TEST_F(Balances, TotalsReturnToTheLastRowOfTheAccountLastWorkedOn) {
    const QStringList accounts{"1210", "2410", "4480", "2410", ""};
    struct Case {
        const char *remembered;
        int row;
    };
    for (const Case &c : {Case{"2410", 3}, Case{"1210", 0}, Case{"4480", 2}, Case{"9999", 0}, Case{"", 4}}) {
        SCOPED_TRACE(c.remembered);
        EXPECT_EQ(ledger::totalsCursorRow(accounts, QString::fromLatin1(c.remembered)), c.row);
    }
    EXPECT_EQ(ledger::totalsCursorRow({}, "2410"), -1);

    // Leaving any column of a row remembers its account.
    QTemporaryDir work;
    store("1210", "2024.01.01", 0, 100, 0);
    store("2410", "2024.01.01", 0, 0, 40);
    store("2410", "2024.01.01", 3, 0, 60);
    ledger::BalanceEditor editor(dataFolder(), work.path(), QString());
    // Row 1 is 2410 without a department, and the last row of 2410 is row 2, department 3. Leaving
    // row 0 afterwards replaces the remembered account with 1210, which has just that row.
    editor.columnExit(1, ledger::BalanceEditor::DebitColumn);
    EXPECT_EQ(editor.totalsRow(), 2);
    editor.columnExit(0, ledger::BalanceEditor::CreditColumn);
    EXPECT_EQ(editor.totalsRow(), 0);
}

// The debit of 0.005 prints as an empty cell. Cell 2 is empty in a balance row and holds the label
// in the totals row; the debit is in cell 4 of both.
TEST_F(Balances, PrintRowsLeaveTinyAmountsBlank) {
    const QStringList r = ledger::balancePrintRow("2410", "Pirkėjai", 3, 0.005, 1234.5);
    // Blanks go in pairs, as the fixed-width printing pads numbers.
    EXPECT_EQ(r, (QStringList{"2410", "Pirkėjai", "", QString(8, ' ') + "3", "", QString(14, ' ') + "1234.50"}));
    const QStringList t = ledger::balanceTotalsRow({1234.5, 1234.5});
    EXPECT_EQ(t.at(2), QStringLiteral("Iš viso:"));
    EXPECT_EQ(t.at(4), QString(14, ' ') + "1234.50");
}

TEST_F(Balances, WorkCopyCarriesNamesAndIsDroppedWithItsWindow) {
    QTemporaryDir work;
    store("2410", "2024.01.01", 0, 100, 0);
    store("ZZ99", "2024.01.01", 0, 0, 100);
    // Removed before it is inserted, so that 2410 has the name given here whether or not the
    // fixture's accounts already include it.
    testsupport::RemoveRows(dataFolder(), QStringLiteral("SASK.DB"), {QStringLiteral("2410")});
    testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"),
                           {{"BSASK", QStringLiteral("2410")}, {"SAPAV", QStringLiteral("Pirkėjų skolos")}});
    // Declared outside the block because the table name is needed after the work copy is
    // destroyed, to check that its table went with it.
    QString name;
    {
        ledger::BalanceWorkCopy copy(dataFolder(), work.path());
        name = copy.table();
        EXPECT_TRUE(name.startsWith("Paglik"));
        const QList<testsupport::StoredRow> t = testsupport::ReadRows(work.path(), name);
        ASSERT_GE(t.size(), 2);
        EXPECT_EQ(t.at(0).text("Saskaita"), QStringLiteral("2410"));
        EXPECT_EQ(t.at(0).text("Pavadinimas"), QStringLiteral("Pirkėjų skolos"));
        EXPECT_EQ(ledger::balanceAccountName(dataFolder(), "2410"), QStringLiteral("Pirkėjų skolos"));
        // An account missing from SASK.DB gets "Klaida" as its name, both in the direct lookup and
        // in the work copy, and its balance is still copied.
        EXPECT_EQ(ledger::balanceAccountName(dataFolder(), "ZZ99"), QStringLiteral("Klaida"));
        EXPECT_EQ(t.at(1).text("Pavadinimas"), QStringLiteral("Klaida"));
        EXPECT_DOUBLE_EQ(t.at(1).number("Kreditas"), 100);
    }
    EXPECT_FALSE(db::Folder::tableExists(work.path(), name));
}

}  // namespace
