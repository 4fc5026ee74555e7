// The cash expense order without its window: numbering, the employee's
// values, the confirmation box, the save of the row and its operation 7 in
// one transaction, the refusals, copies, moves, deletion (also of its
// operation from the ledger) and the texts dictionary.
#include "payments/payments_fixture.h"

#include "core/amount_words.h"
#include "core/ledger/turnover_check.h"
#include "core/text_helpers.h"
#include "ledger/operation_delete.h"
#include "payments/cash/cash_order.h"
#include "support/other_station.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using payments::CashOrderModel;

// Adds to the payments fixture the two account roles an expense order posts with, and two
// employees. An index in purchaseAccounts is the role less 101, so role 106 sits at 5 and role 111
// at 10. Employee 12 has no account of their own and falls back to role 111; employee 13 brings
// 2450.
class CashOrderTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::CompanySettings &s = core::companySettings();
        s.purchaseAccounts[5] = QStringLiteral("2410");   // cash (role 106)
        s.purchaseAccounts[10] = QStringLiteral("2440");  // accountable persons (role 111)
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonas Jonaitis"}, {"Pareig", "Vadybininkas"},
                           {"Pasas", "AB123"}, {"PasasIsduotas", "VRM 2020"}, {"AKodas", "38001010000"}});
        add("asmenys.db", {{"Kodas", 13}, {"Pava", "Ona Onaitė"}, {"Bsask", "2450"}});
    }

    // The order of the worked example: employee 12, 150.00, confirmed.
    void fillExample(CashOrderModel &m) {
        // The order matters: the amount has to be in before the box is ticked, since ticking is
        // refused at 0. CheckBox1Click returns the state the box ends in, not whether the click
        // succeeded, so true here means ticked.
        m.Nforma(false);
        ASSERT_TRUE(m.Edit5Exit(QStringLiteral("12")));
        ASSERT_TRUE(m.Edit4Exit(QStringLiteral("150.00")));
        m.basis = QStringLiteral("Avansas");
        ASSERT_TRUE(m.CheckBox1Click(true));
    }
    // Gives the lines stored for operation 7 with this number as text, for example "1 2440 150.00
    // 1" for Sapoz, Bsask, Suma and Tekstas. Sorting makes the comparison independent of the order
    // of reading, and no operation gives an empty list.
    QStringList operationLines(int dnum) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::FilteredRows(
                 dataFolder(), QStringLiteral("buh2.db"),
                 db::Condition::all({db::Condition::eq(QStringLiteral("Dtip"), 7),
                                     db::Condition::eq(QStringLiteral("Dnum"), dnum)})))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t.integer("Sapoz"))
                       .arg(t.text("Bsask"))
                       .arg(t.number("Suma"), 0, 'f', 2)
                       .arg(t.text("Tekstas"));
        out.sort();
        return out;
    }
};

TEST_F(CashOrderTest, TheWorkedExampleSavesTheRowAndItsOperationTogether) {
    CashOrderModel m(dataFolder());
    fillExample(m);
    EXPECT_EQ(m.number, 1);  // an empty KASA.DB
    EXPECT_EQ(m.recipient, QStringLiteral("Vadybininkas  Jonas Jonaitis"));
    EXPECT_EQ(m.identity, QStringLiteral("AB123  VRM 2020   38001010000"));
    EXPECT_EQ(m.account, QStringLiteral("2440"));  // no account of its own: role 111
    EXPECT_EQ(m.amountText(), core::PadNumberLeft(QStringLiteral("150.00"), 10));
    // Ticking the box locks the fields at once, before anything is saved.
    EXPECT_FALSE(m.editable);

    ASSERT_TRUE(m.Uzrasyti(script.answering()));
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(value("KASA.DB", {1}, "TIPAS").toInt(), 2);
    EXPECT_EQ(text("KASA.DB", {1}, "Tpoz"), QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(amount("KASA.DB", {1}, "SUMA"), 150.00);
    EXPECT_EQ(text("KASA.DB", {1}, "KSASK"), QStringLiteral("2440"));
    EXPECT_EQ(text("KASA.DB", {1}, "Kdata"), QStringLiteral("2025.03.10"));
    // The same 150.00 stands on both sides: Sapoz 1 on the employee's account 2440 and Sapoz 2 on
    // the cash account 2410. The turnover check below is empty when the stored turnovers agree
    // with these lines.
    EXPECT_EQ(operationLines(1), (QStringList{"1 2440 150.00 1", "2 2410 150.00 1"}));
    EXPECT_EQ(text("Buh1.db", {7, 1}, "Koment"), QStringLiteral("Vadybininkas  Jonas Jonaitis  Avansas"));
    EXPECT_EQ(text("Buh1.db", {7, 1}, "Dokumentas"), QStringLiteral("1"));
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    EXPECT_TRUE(m.confirmed);
    EXPECT_FALSE(m.deleteEnabled());
    // A confirmed order cannot be cleared again.
    EXPECT_TRUE(m.CheckBox1Click(false));

    // Deleting its operation in the ledger releases it.
    prompter.answers.push_back(core::Answer::Yes);
    // The ledger asks through the fixture's prompter, not through the script given to the model,
    // hence the answer queued there.
    ASSERT_EQ(ledger::deleteOperation(dataFolder(), 7, 1), ledger::DeleteResult::Deleted);
    EXPECT_EQ(text("KASA.DB", {1}, "Tpoz"), QString());
    // The first model still holds what it saved, so a fresh one reads the released row.
    CashOrderModel again(dataFolder());
    ASSERT_TRUE(again.ShowOrder(1));
    EXPECT_FALSE(again.confirmed);
    EXPECT_TRUE(again.editable);
    EXPECT_TRUE(again.deleteEnabled());
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

TEST_F(CashOrderTest, TheBoxNeedsAnAmountAndAConfirmedOrderItsOpenPeriod) {
    CashOrderModel m(dataFolder());
    m.Nforma(false);
    m.Edit5Exit(QStringLiteral("13"));
    EXPECT_EQ(m.account, QStringLiteral("2450"));  // the employee's own account
    m.account = QStringLiteral("2410");
    m.Edit5Exit(QStringLiteral("12"));
    EXPECT_EQ(m.account, QStringLiteral("2410"));  // a filled account stays
    EXPECT_FALSE(m.CheckBox1Click(true));          // amount 0
    EXPECT_FALSE(m.box);

    // The order is dated 2025.03.10, before the new closing date. Ticking the box does not look at
    // the period; the save does, and it stops before writing to either table.
    core::companySettings().company.Uzdata = QStringLiteral("2025.04.01");
    m.Edit4Exit(QStringLiteral("20"));
    ASSERT_TRUE(m.CheckBox1Click(true));
    EXPECT_FALSE(m.Uzrasyti(script.answering()));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Operacijų žurnalas uždarytas iki: 2025.04.01")});
    EXPECT_EQ(count("KASA.DB"), 0);
    EXPECT_EQ(count("buh2.db"), 0);
    // Unconfirmed, any date saves.
    EXPECT_FALSE(m.CheckBox1Click(false));
    EXPECT_TRUE(m.editable);
    ASSERT_TRUE(m.Uzrasyti(script.answering()));
    EXPECT_EQ(text("KASA.DB", {1}, "Tpoz"), QString());
    EXPECT_EQ(count("buh2.db"), 0);
}

TEST_F(CashOrderTest, RefusalsWriteNothing) {
    // accountRefused separates a refusal of the entered account from one caused by the settings:
    // 9999 is the user's to correct, while an empty cash account leaves 2440 itself acceptable.
    struct Case {
        const char *name;
        const char *account;
        QString cashAccount;
        QString message;
        bool accountRefused;
    };
    const Case cases[] = {
        {"account not in the chart", "9999", QStringLiteral("2410"),
         QStringLiteral("Sąskaitos 9999 nėra žodynuose!"), true},
        {"no cash account", "2440", QString(), QString::fromUtf8(payments::kNoCashAccountText), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core::companySettings().purchaseAccounts[5] = c.cashAccount;
        CashOrderModel m(dataFolder());
        m.Nforma(false);
        m.account = QString::fromLatin1(c.account);
        m.Edit4Exit(QStringLiteral("5"));
        m.CheckBox1Click(true);
        testsupport::ScriptedAnswers answers;
        EXPECT_FALSE(m.Uzrasyti(answers.answering()));
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_EQ(m.accountRefused, c.accountRefused);
        EXPECT_EQ(count("KASA.DB"), 0);
        EXPECT_EQ(count("Buh1.db"), 0);
    }
}

// The correspondent account deleted by another station after the checks,
// while the save waits to begin its write: the write looks it up again,
// stores nothing and says what the checks say of it.
TEST_F(CashOrderTest, AnAccountAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    testsupport::OtherStation other(dataFolder());
    CashOrderModel m(dataFolder());
    fillExample(m);
    // The deletion is armed only after fillExample, so 2440 is still there for the model's own
    // checks. It commits while the save waits for its write, and the count of 1 below proves that
    // it happened then and not after.
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM sask WHERE BSASK = '2440'"));
    EXPECT_FALSE(m.Uzrasyti(script.answering()));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sąskaitos 2440 nėra žodynuose!")});
    EXPECT_EQ(other.committedOnWait(), 1);
    EXPECT_TRUE(m.accountRefused);
    EXPECT_EQ(count("KASA.DB"), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
}

TEST_F(CashOrderTest, AFailureBeforeTheCommitLeavesNeitherRowNorOperation) {
    CashOrderModel m(dataFolder());
    fillExample(m);
    // The second argument runs inside the save before its commit. Its exception is turned into a
    // false result, and none of the row, the operation and the dkapm.db entries remains.
    EXPECT_FALSE(m.Uzrasyti(script.answering(), [] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("held")); }));
    EXPECT_EQ(count("KASA.DB"), 0);
    EXPECT_EQ(count("buh2.db"), 0);
    EXPECT_EQ(count("dkapm.db"), 0);
    EXPECT_TRUE(m.isNew);  // the edits stay
    EXPECT_DOUBLE_EQ(m.amount, 150.00);
    // The same model saves on the second try, without entering anything again.
    ASSERT_TRUE(m.Uzrasyti(script.answering()));
    EXPECT_EQ(count("KASA.DB"), 1);
}

TEST_F(CashOrderTest, TwoStationsNeverGetOneNumber) {
    // A number from Nforma is only proposed, not reserved, so both models show 1. The save settles
    // it: the first takes 1, and the second finds it taken, says so and stores under 2.
    CashOrderModel first(dataFolder()), second(dataFolder());
    first.Nforma(false);
    second.Nforma(false);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(second.number, 1);
    first.account = second.account = QStringLiteral("2440");
    first.Edit4Exit(QStringLiteral("1"));
    second.Edit4Exit(QStringLiteral("2"));
    ASSERT_TRUE(first.Uzrasyti(script.answering()));
    testsupport::ScriptedAnswers answers;
    ASSERT_TRUE(second.Uzrasyti(answers.answering()));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Numeris  1  jau yra!")});
    EXPECT_EQ(second.number, 2);
    EXPECT_DOUBLE_EQ(amount("KASA.DB", {2}, "SUMA"), 2.00);
    // A typed number that is taken is refused on leaving the edit.
    CashOrderModel third(dataFolder());
    third.Nforma(false);
    EXPECT_EQ(third.number, 3);
    // Edit1Exit takes no answering function, so its message goes to the fixture's prompter.
    EXPECT_FALSE(third.Edit1Exit(QStringLiteral("2")));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Numeris  2  jau yra!")});
}

TEST_F(CashOrderTest, ACopyKeepsFieldsAndDateUnderTheNextNumberUnconfirmed) {
    CashOrderModel m(dataFolder());
    fillExample(m);
    // One day back, from 2025.03.10 to 2025.03.09, makes the date differ from a new order's, so
    // the copy proves that it kept the date.
    m.dateBack();
    ASSERT_TRUE(m.Uzrasyti(script.answering()));
    CashOrderModel shown(dataFolder());
    ASSERT_TRUE(shown.ShowOrder(1));
    ASSERT_TRUE(shown.confirmed);
    shown.Nforma(true);
    EXPECT_EQ(shown.number, 2);
    EXPECT_TRUE(shown.isNew);
    EXPECT_FALSE(shown.box);
    EXPECT_FALSE(shown.confirmed);
    EXPECT_TRUE(shown.editable);
    EXPECT_EQ(shown.date, QStringLiteral("2025.03.09"));
    EXPECT_EQ(shown.account, QStringLiteral("2440"));
    EXPECT_DOUBLE_EQ(shown.amount, 150.00);
    EXPECT_EQ(shown.recipient, QStringLiteral("Vadybininkas  Jonas Jonaitis"));
    // The copy starts with an empty box, so its save stores a row but no operation, though its
    // source had one.
    ASSERT_TRUE(shown.Uzrasyti(script.answering()));
    EXPECT_EQ(text("KASA.DB", {2}, "Tpoz"), QString());
    EXPECT_EQ(operationLines(2), QStringList());
}

TEST_F(CashOrderTest, DeletingTakesOnlyAnUnconfirmedRow) {
    for (int nr : {1, 2}) {
        add("KASA.DB", {{"NR", nr}, {"TIPAS", 2}, {"DATA", "2025.03.01"}, {"KSASK", "2440"}, {"SUMA", 10}});
    }
    CashOrderModel m(dataFolder());
    ASSERT_TRUE(m.ShowOrder(1));
    ASSERT_TRUE(m.deleteEnabled());
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.Pasalinti(script.answering()));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Ar tikrai pašalinti šį dokumentą ?")});
    EXPECT_EQ(count("KASA.DB"), 1);

    // Confirmed by another station meanwhile: the row stays.
    CashOrderModel stale(dataFolder());
    // The model is loaded before the row is changed, so what it knows is out of date; deletion and
    // save must both look at the stored Tpoz again.
    ASSERT_TRUE(stale.ShowOrder(2));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("KASA.DB"), {2}, {{"Tpoz", QStringLiteral("T")}},
                                       testsupport::SetBy::Text));
    testsupport::ScriptedAnswers answers;
    answers.answers = {core::Answer::Yes};
    EXPECT_FALSE(stale.Pasalinti(answers.answering()));
    // The question comes first and the refusal after it, so only the last text is compared.
    EXPECT_EQ(answers.texts().last(), QString::fromUtf8(payments::kCashOrderConfirmedText));
    EXPECT_EQ(count("KASA.DB"), 1);
    // Nor is it saved over.
    stale.amount = 99;
    // Changing the amount to 99 makes an overwrite visible: the stored 10.00 has to survive.
    stale.modified = true;
    EXPECT_FALSE(stale.Uzrasyti(answers.answering()));
    EXPECT_DOUBLE_EQ(amount("KASA.DB", {2}, "SUMA"), 10.00);
}

TEST_F(CashOrderTest, MovesFollowTheListOrderAndStopAtTheEnds) {
    add("KASA.DB", {{"NR", 1}, {"TIPAS", 2}, {"DATA", "2025.03.05"}, {"KSASK", "2440"}});
    add("KASA.DB", {{"NR", 2}, {"TIPAS", 2}, {"DATA", "2025.03.01"}, {"KSASK", "2440"}});
    add("KASA.DB", {{"NR", 3}, {"TIPAS", 2}, {"DATA", "2025.03.03"}, {"KSASK", "2440"}});
    CashOrderModel m(dataFolder());
    // By Data the dates 03.01, 03.03 and 03.05 give the orders 2, 3, 1, unlike their numbers.
    // Kitas returns false at the end, which stops the loop; Ankstesnis then goes from 1 back to 3.
    m.listOrder = QStringLiteral("Data");
    ASSERT_TRUE(m.ShowOrder(2));
    QList<qint64> visited{m.number};
    while (m.Kitas(script.answering())) visited << m.number;
    EXPECT_EQ(visited, (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(m.number, 1);  // at the end the same order stays
    EXPECT_TRUE(m.Ankstesnis(script.answering()));
    EXPECT_EQ(m.number, 3);
    // A changed order asks first; "Atsisakyti" stays.
    m.modified = true;
    script.answers = {core::Answer::Cancel};
    EXPECT_FALSE(m.Kitas(script.answering()));
    EXPECT_EQ(m.number, 3);
}

TEST_F(CashOrderTest, BadEditsKeepTheirValues) {
    CashOrderModel m(dataFolder());
    m.Nforma(false);
    m.Edit4Exit(QStringLiteral("12.5"));
    EXPECT_FALSE(m.Edit4Exit(QStringLiteral("12,5x")));
    EXPECT_DOUBLE_EQ(m.amount, 12.5);
    const QString before = m.date;
    EXPECT_FALSE(m.Edit10Exit(QStringLiteral("abc")));
    EXPECT_EQ(m.date, before);
    // Four digits are read as month and day, with the year filled in: 0305 becomes 2025.03.05.
    EXPECT_TRUE(m.Edit10Exit(QStringLiteral("0305")));
    EXPECT_EQ(m.date, QStringLiteral("2025.03.05"));
    EXPECT_EQ(m.dateText(), QStringLiteral("2025 m. kovo 5 d."));
    // Just the two refused edits left a message, in the order they were made.
    EXPECT_EQ(prompter.texts(), (QStringList{QStringLiteral("Klaidinga suma ( gali būti tik skaičiai ): 12,5x"),
                                             QStringLiteral("Klaidinga data: abc")}));
}

TEST_F(CashOrderTest, TextsTakeTheNextCode) {
    // nextCode reserves nothing; it moves from 1 to 2 only when add has stored a row. A second add
    // under code 1 returns false and leaves the first text as it was.
    payments::OrderTexts texts(dataFolder());
    EXPECT_EQ(texts.nextCode(), 1);
    EXPECT_TRUE(texts.add(1, QStringLiteral("Avansas komandiruotei")));
    EXPECT_EQ(texts.nextCode(), 2);
    EXPECT_TRUE(texts.codeTaken(1));
    EXPECT_FALSE(texts.add(1, QStringLiteral("kitas")));
    EXPECT_EQ(text("ordteks.db", {1}, "Tekstas"), QStringLiteral("Avansas komandiruotei"));
}

}  // namespace
