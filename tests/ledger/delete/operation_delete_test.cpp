/*
 * Deletes ledger operations and checks what must follow: the operation moves to the history
 * tables, its turnovers go, and the document it came from loses its confirmation. A test seeds the
 * source document, posts its operation through the regular posting path, queues an answer to the
 * question and calls the deletion, then reads the tables back. Documents are reached through undo
 * steps that the payments, debts, assets, sales and budget modules register, so SetUp registers
 * them before any deletion. Refused deletions are checked by comparing table snapshots taken
 * before and after. Nearly all tests end by comparing turnovers with the remaining lines.
 */
#include "ledger/card_fixture.h"

#include "budget/advance/advance_undo.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "ledger/operation_card.h"
#include "ledger/operation_delete.h"
#include "debts/undo_steps.h"
#include "lowvalue/undo_steps.h"
#include "payments/undo_steps.h"
#include "platform/db/transaction.h"
#include "sales/undo_steps.h"

#include <gtest/gtest.h>

#include <vector>

using ledger::DeleteResult;

namespace {

// Adds to the card fixture a logged-on user, the undo steps and helpers to post, delete and look
// up rows. Tests change the session freely, because TearDown restores the copy made in SetUp.
class Deleting : public cardtest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        // Copied after the base SetUp, so the copy already holds the test's data folder. TearDown
        // puts it back before the base TearDown, which then clears that folder.
        saved_ = core::session();
        // With this on, anyone may delete an operation, so tests that are not about the author
        // need not care who posted it. The logon test switches it off.
        core::session().automaticLogon = true;
        core::session().userId = 4;
        core::session().userMode = 1;
        // Quantities are kept to two decimals here; the write-off test raises this to three for
        // its own quantity.
        core::companySettings().company.Pr_Kiek = 2;
        // Shortens the pause between attempts on a locked row, so the test with a held card line
        // does not wait long. TearDown sets it to 500.
        core::setLockProbeIntervalMs(1);
        payments::registerPaymentUndoSteps();
        debts::registerDebtUndoSteps();
        lowvalue::registerAssetUndoSteps();
        sales::registerSalesUndoSteps();
        budget::registerAdvanceUndoSteps();
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        core::session() = saved_;
        CardFixture::TearDown();
    }
    // An operation through the posting path, so its turnovers are there.
    void post(int dtip, int dnum, const char *date, double amount) {
        // Makes a balanced pair, the same amount on account 2410 on side 1 and on account 5000 on
        // side 2, with the same date as document and posting date.
        core::OperationHeader h;
        h.Dtip = dtip;
        h.Dnum = dnum;
        h.Odata = h.Rdata = QString::fromLatin1(date);
        core::OperationLine d, k;
        d.Bsask = QStringLiteral("2410");
        d.Sapoz = 1;
        d.Suma = amount;
        k.Bsask = QStringLiteral("5000");
        k.Sapoz = 2;
        k.Suma = amount;
        db::Transaction tx;
        core::LedgerPosting(dataFolder()).ReplaceOperation(h, {d, k}, core::HeaderFields::Posting);
        tx.commit();
    }
    bool operationThere(int dtip, int dnum) {
        return testsupport::FindRow(dataFolder(), QStringLiteral("Buh1.db"), {dtip, dnum}).has_value();
    }
    // One field of the row found by its key on the named index.
    QVariant value(const char *table, const char *index, const QVariantList &key, const char *field) {
        // A missing row gives the text "<missing>" and not a null value. Otherwise blank() would
        // take a lost row for a cleared mark; as a bool the text reads true, so the checks for a
        // false flag fail too.
        const QList<testsupport::StoredRow> found =
            testsupport::ReadKeyRows(dataFolder(), QString::fromLatin1(table), QString::fromLatin1(index), key);
        if (found.isEmpty())
            return QStringLiteral("<missing>");
        return found.first().value(QString::fromLatin1(field));
    }
    // A cleared mark may be stored as null or as an empty text; both count.
    static bool blank(const QVariant &v) { return v.isNull() || v.toString().isEmpty(); }
    // The answer has to be queued before the call, because the question is asked inside it.
    DeleteResult remove(int dtip, int dnum, core::Answer answer = core::Answer::Yes) {
        prompter.answers.push_back(answer);
        return ledger::deleteOperation(dataFolder(), dtip, dnum);
    }
    core::SessionState saved_;
};

TEST_F(Deleting, AManualOperationGoesToTheHistoryWithItsTurnovers) {
    // Both operations use the same two accounts, so the turnovers must lose 100 and keep the 40 of
    // operation 8. Of four lines two stay, and the history gets one header and two lines.
    post(1, 7, "2025.03.04", 100);
    post(1, 8, "2025.03.05", 40);
    EXPECT_EQ(remove(1, 7), DeleteResult::Deleted);
    EXPECT_EQ(prompter.texts(), QStringList{"Ar tikrai pašalinti šį dokumentą ?"});
    EXPECT_FALSE(operationThere(1, 7));
    EXPECT_TRUE(operationThere(1, 8));
    EXPECT_EQ(rows("buh2.db"), 2);
    EXPECT_EQ(rows("bh1.db"), 1);
    EXPECT_EQ(rows("bh2.db"), 2);
    expectTurnoversEqualLines();
}

TEST_F(Deleting, AClosedPeriodOrANegativeAnswerChangesNothing) {
    post(1, 7, "2025.02.10", 100);
    // The operation is dated 2025.02.10, before this closing date. The date is cleared again
    // further down, so that the second attempt gets as far as the question.
    core::companySettings().company.Uzdata = QStringLiteral("2025.03.01");
    // Called directly and not through remove(), so that no answer is queued: the closed period
    // message is the one prompt expected, and an unused answer would be left for the next
    // deletion.
    EXPECT_EQ(ledger::deleteOperation(dataFolder(), 1, 7), DeleteResult::Stopped);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith("Operacijų žurnalas uždarytas iki: "));
    EXPECT_TRUE(prompter.asked[0].text.contains("2025.03.01"));
    core::companySettings().company.Uzdata.clear();
    EXPECT_EQ(remove(1, 7, core::Answer::No), DeleteResult::Stopped);
    EXPECT_TRUE(operationThere(1, 7));
    EXPECT_EQ(rows("bh1.db"), 0);
    expectTurnoversEqualLines();
}

TEST_F(Deleting, WithLogonOnOnlyTheAuthorOrASupervisorDeletes) {
    struct Case {
        bool logonOff;
        int user, mode;
        bool deleted;
    };
    const Case cases[] = {
        {false, 9, 1, false},  // an accountant, someone else's operation
        {false, 9, 0, true},   // a supervisor
        {false, 4, 1, true},   // the author
        {true, 9, 1, true},    // logon off: anyone
    };
    int n = 0;
    for (const Case &c : cases) {
        // The trace shows the case's index from 0, while its operation gets the number after n is
        // raised, so index 0 is operation 1.
        SCOPED_TRACE(n);
        ++n;
        // The operation takes its author from the session when it is posted. User 4 therefore has
        // to be set before post(), and the case's own user after it.
        core::session().userId = 4;
        post(1, n, "2025.03.04", 10);
        core::session().automaticLogon = c.logonOff;
        core::session().userId = c.user;
        core::session().userMode = c.mode;
        prompter.asked.clear();
        EXPECT_EQ(remove(1, n), c.deleted ? DeleteResult::Deleted : DeleteResult::Stopped);
        EXPECT_EQ(operationThere(1, n), !c.deleted);
        // The message names the author's number, 4, and not the user who tried.
        if (!c.deleted)
            EXPECT_EQ(prompter.texts().last(), "Šią operaciją gali pašalinti tik vartotojas: 4");
    }
    expectTurnoversEqualLines();
}

TEST_F(Deleting, ACashOrderIsLeftUnconfirmed) {
    add("KASA.DB", {{"NR", 5}, {"SUMA", 30.0}, {"Tpoz", "T"}});
    // A second confirmed order that must keep its mark, which shows that the undo finds its order
    // by number.
    add("KASA.DB", {{"NR", 6}, {"SUMA", 12.0}, {"Tpoz", "T"}});
    post(7, 5, "2025.03.04", 30);
    EXPECT_EQ(remove(7, 5), DeleteResult::Deleted);
    EXPECT_TRUE(blank(value("KASA.DB", "NR", {5}, "Tpoz")));
    EXPECT_EQ(value("KASA.DB", "NR", {6}, "Tpoz").toString(), "T");
    expectTurnoversEqualLines();
}

TEST_F(Deleting, AMissingSourceDocumentIsSkipped) {
    // Neither document exists in its own table. The undo has nothing to change, and the operations
    // must still be deleted.
    post(7, 5, "2025.03.04", 30);
    post(16, 5, "2025.03.04", 30);
    EXPECT_EQ(remove(7, 5), DeleteResult::Deleted);
    EXPECT_EQ(remove(16, 5), DeleteResult::Deleted);
    EXPECT_EQ(rows("Buh1.db"), 0);
    expectTurnoversEqualLines();
}

TEST_F(Deleting, MarkOnlyDocumentsLoseTheirConfirmation) {
    add("AvansAp1.db", {{"Nr", 3}, {"patvirt", true}});
    add("KainKeitimas1.db", {{"Nr", 3}, {"Tpoz", "T"}, {"BuhPoz", true}});
    add("Mparaiska1.db", {{"Nr", 3}, {"Tpoz", "T"}});
    // All three documents have number 3, so the operation type alone tells them apart. The marks
    // are read after the last deletion.
    for (const int dtip : {16, 19, 20}) {
        post(dtip, 3, "2025.03.04", 10);
        EXPECT_EQ(remove(dtip, 3), DeleteResult::Deleted);
    }
    // A cleared mark and a false flag both read as false.
    const std::pair<const char *, const char *> cleared[] = {
        {"AvansAp1.db", "patvirt"}, {"KainKeitimas1.db", "Tpoz"}, {"KainKeitimas1.db", "BuhPoz"}, {"Mparaiska1.db", "Tpoz"}};
    for (const auto &[table, field] : cleared)
        EXPECT_FALSE(value(table, "Nr", {3}, field).toBool()) << table << ' ' << field;
    expectTurnoversEqualLines();
}

// The confirmation added to each document the line's document rate VKursas
// times its covered currency amount x (VApmSuma; the base covered amount
// where the line has none, at rate 1), and x to the currency part; the undo
// takes exactly that back:
// - purchase 11: no currency amount, no rate: 100.00 - 1 x 50.00 = 50.00,
//   and 100.00 - 50.00 = 50.00 in the currency;
// - sale 21, covered 30.00 at the act's rate 1.5 = 20.00 of its currency at
//   its own rate 1.5: 80.00 - 1.5 x 20.00 = 50.00, 60.00 - 20.00 = 40.00;
// - sale 23, the same 20.00 of currency at its own rate 1.4 (the act's rate
//   1.5 made 30.00 of it, the invoice got 1.4 x 20.00 = 28.00):
//   78.00 - 28.00 = 50.00, not 78.00 - 30.00; 60.00 - 20.00 = 40.00;
// - sale 22 covered nothing; the kind-3 line holds its amount on the other
//   side (KApmSuma) and covers nothing of its kind.
TEST_F(Deleting, ASettlementActGivesTheCoveredAmountsBack) {
    add("Suder1.db", {{"Numeris", 2}, {"TPoz", "T"}});
    // The covered amount stands on a side that depends on the kind: KApmSuma for a purchase (Tipas
    // 1), DApmSuma for a sale (Tipas 2).
    add("Suder2.db", {{"Numeris", 2}, {"Tipas", 1}, {"FaktNr", 0}, {"SaskNr", 11}, {"KApmSuma", 50.0}});
    // Here base and currency agree: 1.5 x 20.00 is the 30.00 in DApmSuma. With invoice 23 they do
    // not, so that line alone shows which of the two amounts is taken back.
    add("Suder2.db", {{"Numeris", 2}, {"Tipas", 2}, {"FaktNr", 0}, {"SaskNr", 21}, {"DApmSuma", 30.0}, {"VApmSuma", 20.0}, {"VKursas", 1.5}});
    add("Suder2.db", {{"Numeris", 2}, {"Tipas", 2}, {"FaktNr", 0}, {"SaskNr", 22}, {"DApmSuma", 0.0}});
    add("Suder2.db", {{"Numeris", 2}, {"Tipas", 2}, {"FaktNr", 0}, {"SaskNr", 23}, {"DApmSuma", 30.0}, {"VApmSuma", 20.0}, {"VKursas", 1.4}});
    add("Suder2.db", {{"Numeris", 2}, {"Tipas", 3}, {"FaktNr", 0}, {"SaskNr", 21}, {"KApmSuma", 99.0}});
    add("pirknyg1.db", {{"FaktNr", 11}, {"ASuma", 100.0}, {"Vapsuma", 100.0}, {"APoz", "T"}});
    add("pard1.db", {{"FaktNr", 21}, {"ASuma", 80.0}, {"Vapsuma", 60.0}, {"APoz", "T"}});
    add("pard1.db", {{"FaktNr", 22}, {"ASuma", 80.0}, {"Vapsuma", 60.0}, {"APoz", "T"}});
    add("pard1.db", {{"FaktNr", 23}, {"ASuma", 78.0}, {"Vapsuma", 60.0}, {"APoz", "T"}});
    // A payment with the number and the amount of the kind-3 line. If that line were given back
    // here, 99.00 - 99.00 would leave 0, so the unchanged 99.00 shows that it was passed over.
    add("mok1.db", {{"Mnum", 21}, {"ASuma", 99.0}, {"AVsuma", 99.0}});
    post(12, 2, "2025.03.04", 50);
    EXPECT_EQ(remove(12, 2), DeleteResult::Deleted);
    EXPECT_TRUE(blank(value("Suder1.db", "Numeris", {2}, "TPoz")));
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", "FaktNr", {11}, "ASuma").toDouble(), 50);
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", "FaktNr", {11}, "Vapsuma").toDouble(), 50);
    EXPECT_TRUE(blank(value("pirknyg1.db", "FaktNr", {11}, "APoz")));
    EXPECT_DOUBLE_EQ(value("pard1.db", "FaktNr", {21}, "ASuma").toDouble(), 50);
    EXPECT_DOUBLE_EQ(value("pard1.db", "FaktNr", {21}, "Vapsuma").toDouble(), 40);
    EXPECT_TRUE(blank(value("pard1.db", "FaktNr", {21}, "APoz")));
    EXPECT_DOUBLE_EQ(value("pard1.db", "FaktNr", {23}, "ASuma").toDouble(), 50);
    EXPECT_DOUBLE_EQ(value("pard1.db", "FaktNr", {23}, "Vapsuma").toDouble(), 40);
    EXPECT_TRUE(blank(value("pard1.db", "FaktNr", {23}, "APoz")));
    EXPECT_DOUBLE_EQ(value("mok1.db", "Mnum", {21}, "ASuma").toDouble(), 99);
    // A line that covered nothing leaves its invoice as it was.
    EXPECT_EQ(value("pard1.db", "FaktNr", {22}, "APoz").toString(), "T");
    expectTurnoversEqualLines();
}

// A transfer of card K1 (document 4): 2 of 5 taken from line 1, received as line 2.
class Transfer : public Deleting {
protected:
    // Builds the state after the transfer was confirmed, apart from the received card line, which
    // each test adds through receive() in the state it needs.
    void SetUp() override {
        Deleting::SetUp();
        add("TTVid1.db", {{"DokNr", 4}, {"TPoz", "T"}});
        add("TTVid2.db", {{"DokNr", 4}, {"KortNr", "K1"}, {"Kiekis", 2.0}, {"TPoz", "T"}});
        add("ttkort.db", {{"KortNr", "K1"}, {"KortEil", 1}, {"DTipas", 1}, {"DNum", 1}, {"Kiekis", 5.0},
                          {"PardKie", 2.0}, {"Suma", 50.0}, {"PardSum", 20.0}, {"PardPoz", false}});
        add("TTVid4.db", {{"KortNr", "K1"}, {"KortEil", 1}, {"DNum", 4}, {"DTipas", 2}, {"Kiekis", 2.0}, {"Suma", 20.0}});
        post(17, 4, "2025.03.04", 20);
    }
    void receive(double issued) {
        add("ttkort.db", {{"KortNr", "K1"}, {"KortEil", 2}, {"DTipas", 2}, {"DNum", 4}, {"Kiekis", 2.0}, {"PardKie", issued},
                          {"Suma", 20.0}});
    }
    // The document, card, journal, history and dkapm.db tables, so a change left by a refused
    // deletion in any of these shows in the snapshots.
    const std::vector<const char *> tables{"TTVid1.db", "TTVid2.db", "TTVid4.db", "ttkort.db", "Buh1.db",
                                                     "buh2.db",   "bh1.db",    "bh2.db",    "dkapm.db"};
};

TEST_F(Transfer, IsUndoneAndItsReceivedCardLineGoes) {
    receive(0);
    EXPECT_EQ(remove(17, 4), DeleteResult::Deleted);
    EXPECT_TRUE(blank(value("TTVid1.db", "DokNr", {4}, "TPoz")));
    EXPECT_TRUE(blank(value("TTVid2.db", "DokNr", {4}, "TPoz")));
    EXPECT_EQ(rows("TTVid4.db"), 0);
    EXPECT_EQ(rows("ttkort.db"), 1);
    EXPECT_DOUBLE_EQ(value("ttkort.db", "KortNr;KortEil", {"K1", 1}, "PardKie").toDouble(), 0);
    EXPECT_DOUBLE_EQ(value("ttkort.db", "KortNr;KortEil", {"K1", 1}, "PardSum").toDouble(), 0);
    expectTurnoversEqualLines();
}

TEST_F(Transfer, WhoseReceivedLineMovedOnIsRefusedAndNothingChanges) {
    receive(1);
    const QString before = snapshot(tables);
    // Refused, not Stopped: the user did agree, and it was the undo step that turned the deletion
    // down. The journal tables are in the snapshot, so the operation must still be there and no
    // history may have been written.
    EXPECT_EQ(remove(17, 4), DeleteResult::Refused);
    EXPECT_EQ(prompter.texts().last(), "Pašalinti negalima. Buvo judėjimas");
    EXPECT_EQ(snapshot(tables), before);
}

TEST_F(Transfer, WithACardLineHeldByAnotherStationIsRefusedWhole) {
    receive(0);
    // Taken after receive() and before the row is held, so the lock plays no part in the
    // comparison; the second snapshot is likewise read after the release.
    const QString before = snapshot(tables);
    testsupport::HeldRow other(dataFolder(), QStringLiteral("ttkort.db"), {"K1", 1}, QStringLiteral("KortNr;KortEil"));
    ASSERT_TRUE(other.found());
    // "Taip" to the deletion; the lock wait is then declined.
    EXPECT_EQ(remove(17, 4), DeleteResult::Refused);
    other.release();
    EXPECT_EQ(prompter.texts().last(), "Įrašas užblokuotas");
    EXPECT_EQ(snapshot(tables), before);
}

TEST_F(Deleting, AWriteOffGivesBackAThirdQuantityDecimal) {
    // Overrides the 2 from SetUp, because the quantity below has three decimals. The return is 2.5
    // - 1.125 = 1.375 and the amount 25.00 - 11.25 = 13.75; rounding to two decimals would miss
    // 1.375.
    core::companySettings().company.Pr_Kiek = 3;
    add("TTnur1.db", {{"DokNr", 6}, {"TPoz", "T"}});
    add("TTnur2.db", {{"DokNr", 6}, {"KortNr", "K2"}, {"TPoz", "T"}});
    // Marked with PardPoz although 2.5 of 3 pieces are gone. After the return the mark must be
    // cleared along with the lower quantity.
    add("ttkort.db", {{"KortNr", "K2"}, {"KortEil", 1}, {"Kiekis", 3.0}, {"PardKie", 2.5}, {"PardSum", 25.0}, {"PardPoz", true}});
    add("TTnur4.db", {{"KortNr", "K2"}, {"KortEil", 1}, {"DNum", 6}, {"DTipas", 3}, {"Kiekis", 1.125}, {"Suma", 11.25}});
    post(18, 6, "2025.03.04", 11.25);
    EXPECT_EQ(remove(18, 6), DeleteResult::Deleted);
    EXPECT_TRUE(blank(value("TTnur1.db", "DokNr", {6}, "TPoz")));
    EXPECT_TRUE(blank(value("TTnur2.db", "DokNr", {6}, "TPoz")));
    EXPECT_DOUBLE_EQ(value("ttkort.db", "KortNr;KortEil", {"K2", 1}, "PardKie").toDouble(), 1.375);
    EXPECT_DOUBLE_EQ(value("ttkort.db", "KortNr;KortEil", {"K2", 1}, "PardSum").toDouble(), 13.75);
    EXPECT_FALSE(value("ttkort.db", "KortNr;KortEil", {"K2", 1}, "PardPoz").toBool());
    EXPECT_EQ(rows("TTnur4.db"), 0);
    expectTurnoversEqualLines();
}

TEST_F(Deleting, TheCardThenShowsTheOperationWhereTheBookStands) {
    post(1, 3, "2025.03.04", 10);
    post(1, 5, "2025.03.04", 10);
    post(1, 9, "2025.03.04", 10);
    ledger::OperationCardModel card(dataFolder());
    // Starts on the middle one of operations 3, 5 and 9. Deleting 5 moves the card on to 9;
    // deleting 9, with nothing after it, moves it back to 3.
    card.showOperation(1, 5);
    prompter.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(card.deleteShown());
    EXPECT_EQ(card.Dnum, 9);  // the next one
    prompter.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(card.deleteShown());
    EXPECT_EQ(card.Dnum, 3);  // the last went: the one before
    prompter.answers.push_back(core::Answer::No);
    EXPECT_FALSE(card.deleteShown());
    EXPECT_EQ(card.Dnum, 3);
    EXPECT_TRUE(operationThere(1, 3));
    expectTurnoversEqualLines();
}

}  // namespace
