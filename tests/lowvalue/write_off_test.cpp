/*
 * Tests the write-off document without its window: fields are set as text, the exit methods check
 * them, lines are entered and save stores or posts the result. An unconfirmed save stores only the
 * header and lines. A confirmed one also records the movements, reduces the batches and posts a
 * balanced ledger operation of type 18 under the document's number. Refused saves are compared
 * with a snapshot of the tables to show that nothing changed. Messages of the document are
 * collected in script_, while the ledger's question is answered through prompter_.
 */
#include "lv_fixture.h"

#include "core/lock_wait.h"
#include "ledger/operation_delete.h"
#include "lowvalue/card_view.h"
#include "lowvalue/undo_steps.h"
#include "lowvalue/write_off_document.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <array>

namespace {

using lowvalue::WriteOffDocument;

// Amounts in these tests come from card 15: 6 pieces at 16.67, valued at 100.00 and not 100.02.
// Taking part of the batch multiplies the price, taking the rest uses the remaining value.
class WriteOffTest : public lvtest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Card 15 formed from purchase 77 (link 1): 6 chairs for 100.00.
        batch("15", 1, 2, 7, 6, 16.67, 100.00, "2024.03.05",
              {{"TPkodas", 501}, {"PabData", "2027.03.05"}, {"PrData", "2024.03.05"}});
        cardRow("15", QStringLiteral("Kėdė biuro"));
        // Deleting a ledger operation must also give quantities back to the batches; these
        // registered steps let the ledger do that for assets.
        lowvalue::registerAssetUndoSteps();
        core::session().automaticLogon = true;
        core::session().userMode = 1;
        // A probe every millisecond keeps waits on locks short. The interval is global, so
        // TearDown sets it back to 500.
        core::setLockProbeIntervalMs(1);
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        Fixture::TearDown();
    }
    // Each call makes an independent document over the same data folder, which is how one test
    // plays two stations. Prompts are answered and recorded by script_.
    std::unique_ptr<WriteOffDocument> document() {
        auto d = std::make_unique<WriteOffDocument>(dataFolder(), work_.path());
        d->answers = script_.answering();
        return d;
    }
    // A new write-off of department 2, person 7, reason 4 with one line.
    std::unique_ptr<WriteOffDocument> writeOff(const char *date, double quantity, bool confirm,
                                               const char *card = "15") {
        auto d = document();
        EXPECT_TRUE(d->newDocument());
        d->date = QString::fromLatin1(date);
        d->departmentText = "2";
        d->personText = "7";
        d->reasonText = "4";
        // Setting the texts alone does not look anything up; the exit methods do what leaving each
        // edit would, and return false if the code is refused.
        EXPECT_TRUE(d->departmentExit());
        EXPECT_TRUE(d->personExit());
        EXPECT_TRUE(d->reasonExit());
        // The number returned by appendLine identifies the line in the calls below. The card is
        // entered before the quantity because it brings the price and balance the amount is worked
        // out from.
        const int nr = d->appendLine();
        d->cardEntered(nr, QString::fromLatin1(card));
        d->quantityEntered(nr, quantity);
        d->confirmBox = confirm;
        return d;
    }
    // Reads the ledger rows of write-off number dnum. Sapoz 1 is the debit and 2 the credit, so
    // the debit row sorts first; a credit row names the debit account in Tekstas.
    QStringList operation(int dnum) {
        return rows("buh2.db", "Sapoz, Bsask, ifnull(Tekstas, ''), ifnull(Pkodas, ''), Suma, Rdata",
                    QStringLiteral("WHERE Dtip = 18 AND Dnum = %1 ORDER BY Sapoz, Bsask").arg(dnum));
    }
    // The tables compared by snapshot around a refused save: headers, lines, movements, batches
    // and the ledger with its turnovers.
    const QStringList documentTables{"TTnur1.db", "TTnur2.db", "TTnur4.db", "ttkort.db",
                                     "Buh1.db",   "buh2.db",   "dkapm.db",  "bh1.db"};
};

// Follows one batch through its whole life: a part is written off, then the rest, then the second
// write-off is undone from the ledger.
TEST_F(WriteOffTest, TheWorkedExampleWritesOffAndTheLedgerUndoesIt) {
    // Write-off 1: 3 of 6 at 16.67 is 50.01, taken as a part.
    auto first = writeOff("2024.04.30", 3, true);
    EXPECT_EQ(first->reasonName, "Susidėvėjo  6116");
    ASSERT_EQ(first->lines().size(), 1);
    EXPECT_DOUBLE_EQ(first->lines()[0].Kaina, 16.67);
    EXPECT_DOUBLE_EQ(first->lines()[0].LKiekis, 6);
    EXPECT_DOUBLE_EQ(first->lines()[0].Suma, 50.01);
    ASSERT_TRUE(first->save()) << script_.texts().join('\n').toStdString();
    EXPECT_EQ(first->number, 1);
    EXPECT_TRUE(first->readOnly());
    EXPECT_EQ(rows("TTnur4.db", "KortNr, KortEil, DTipas, Kiekis, Suma, PKodas, MatAts, Priezastis, Tsask"),
              QStringList{"15|1|3|3.00|50.01|2|7|4|2044"});
    // The batch keeps running totals of what has left it, in quantity and value; PardPoz stays 0
    // while something remains.
    EXPECT_EQ(rows("ttkort.db", "PardKie, PardSum, ifnull(PardPoz, 0)"), QStringList{"3.00|50.01|0"});
    EXPECT_EQ(operation(1), (QStringList{"1|6116||2|50.01|2024.04.30", "2|2044|6116|2|50.01|2024.04.30"}));
    EXPECT_EQ(rows("Buh1.db", "Dtip, Dnum, Koment, Dokumentas, ifnull(Pkodas, ''), ifnull(Iskur, '')"),
              QStringList{"18|1|TT. Nurašymas |1||"});
    // The monthly turnovers receive the same 50.01, as a debit on 6116 and a credit on 2044.
    EXPECT_EQ(rows("dkapm.db", "Bsask, Data, Dsuma, Ksuma", "ORDER BY Bsask"),
              (QStringList{"2044|2024.04|0.00|50.01", "6116|2024.04|50.01|0.00"}));
    // A "T" in TPoz marks the stored document as confirmed.
    EXPECT_EQ(rows("TTnur1.db", "DokNr, FaktNr, TPoz, Suma, Priezastis"), QStringList{"1|1|T|50.01|4"});
    ASSERT_EQ(first->accountLines().size(), 2);
    EXPECT_EQ(first->accountLines()[0].Sask, "6116");
    expectTurnoversAgree();

    lowvalue::CardView view(dataFolder());
    ASSERT_TRUE(view.show("15"));
    EXPECT_DOUBLE_EQ(view.leftQuantity, 3);
    // 100.00 - 50.01 = 49.99, although 3 * 16.67 would be 50.01.
    EXPECT_DOUBLE_EQ(view.leftValue, 49.99);

    // Write-off 2: the other 3 take what is left, 49.99, the batch whole.
    auto second = writeOff("2024.05.31", 3, true);
    EXPECT_DOUBLE_EQ(second->lines()[0].LKiekis, 3);
    // Multiplying would give 50.01, one step of 0.02 more than the batch still holds, so a line
    // that takes the whole balance takes its value.
    EXPECT_DOUBLE_EQ(second->lines()[0].Suma, 49.99);
    ASSERT_TRUE(second->save()) << script_.texts().join('\n').toStdString();
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(rows("TTnur4.db", "DNum, Kiekis, Suma", "ORDER BY DNum"),
              (QStringList{"1|3.00|50.01", "2|3.00|49.99"}));
    // 50.01 + 49.99 = 100.00 and 3 + 3 = 6: nothing remains in quantity or value, and PardPoz
    // turns to 1.
    EXPECT_EQ(rows("ttkort.db", "PardKie, PardSum, ifnull(PardPoz, 0)"), QStringList{"6.00|100.00|1"});
    EXPECT_EQ(operation(2), (QStringList{"1|6116||2|49.99|2024.05.31", "2|2044|6116|2|49.99|2024.05.31"}));
    expectTurnoversAgree();

    // The view was filled before the second write-off, so it is shown again to read the new
    // movements.
    ASSERT_TRUE(view.show("15"));
    QStringList kinds;
    for (const lowvalue::CardMovement &m : view.movements())
        kinds << QStringLiteral("%1|%2|%3").arg(m.pavad).arg(m.Kiekis).arg(m.Suma, 0, 'f', 2);
    // The incoming batch comes first with its full value, then the write-offs in order; the two N
    // amounts add up to the P amount.
    EXPECT_EQ(kinds, (QStringList{"P|6|100.00", "N|3|50.01", "N|3|49.99"}));
    EXPECT_TRUE(view.balances().isEmpty());

    // Deleting operation 18/2 in the ledger gives 3 / 49.99 back.
    prompter_.answers.push_back(core::Answer::Yes);
    EXPECT_EQ(ledger::deleteOperation(dataFolder(), 18, 2), ledger::DeleteResult::Deleted);
    // The batch returns to its state after the first write-off, PardPoz included.
    EXPECT_EQ(rows("ttkort.db", "PardKie, PardSum, ifnull(PardPoz, 0)"), QStringList{"3.00|50.01|0"});
    EXPECT_EQ(rows("TTnur4.db", "DNum"), QStringList{"1"});
    // The document itself survives the deletion and merely loses its confirmation, so it could be
    // corrected and posted again.
    EXPECT_EQ(rows("TTnur1.db", "DokNr, ifnull(TPoz, '')", "ORDER BY DokNr"), (QStringList{"1|T", "2|"}));
    expectTurnoversAgree();
    ASSERT_TRUE(view.show("15"));
    EXPECT_DOUBLE_EQ(view.leftValue, 49.99);
}

// Asking for 7 of 6 only warns when the quantity is entered, and the line keeps it; the refusal
// comes at save, when the batches are read.
TEST_F(WriteOffTest, AShortageRollsEverythingBackAndKeepsTheEdits) {
    auto d = writeOff("2024.04.30", 7, true);
    EXPECT_EQ(script_.texts().last(), "Per didelis kiekis");
    const QStringList before = snapshot(documentTables);
    EXPECT_FALSE(d->save());
    EXPECT_EQ(script_.texts().last(), "Likučio nėra! Prekės kodas 15");
    EXPECT_EQ(snapshot(documentTables), before);
    // The document must stay new, modified and editable, so that the person can lower the quantity
    // and save again.
    EXPECT_TRUE(d->modified);
    EXPECT_TRUE(d->isNew);
    EXPECT_FALSE(d->readOnly());
    EXPECT_EQ(d->lines().size(), 1);
}

// The expense account comes from the reason or, failing that, from the asset class. Here class K9
// has none and reason 5 has none either.
TEST_F(WriteOffTest, WithoutAnExpenseAccountNothingIsWritten) {
    assetClass("K9", "2044", "2049", "");
    batch("16", 1, 2, 7, 2, 5, 10, "2024.01.10", {{"Klase", "K9"}});
    auto d = writeOff("2024.04.30", 1, true, "16");
    d->reasonText = "5";  // a reason without an account
    // writeOff has already accepted reason 4 with its account, so the exit has to run again for
    // the changed text to count.
    d->reasonExit();
    const QStringList before = snapshot(documentTables);
    EXPECT_FALSE(d->save());
    EXPECT_EQ(script_.texts().last(), "Nenurodyta sąnaudų sąskaita. Kortelė: 16");
    EXPECT_EQ(snapshot(documentTables), before);
}

// With no department or person in the header, a line may draw on every holder's batches: card 16
// shows 2 + 2 = 4.
TEST_F(WriteOffTest, WithoutAHolderTakesFromAnyAndTheFirstClassPaysAll) {
    batch("16", 1, 3, 8, 2, 5, 10, "2024.01.10", {{"Klase", "K2"}, {"Tsask", "2045"}});
    batch("16", 2, 2, 7, 2, 5, 10, "2024.01.11", {{"Klase", "K2"}, {"Tsask", "2045"}});
    auto d = document();
    d->newDocument();
    d->date = "2024.04.30";
    d->reasonText = "5";  // no account: the classes give it
    int nr = d->appendLine();
    d->cardEntered(nr, "16");
    EXPECT_DOUBLE_EQ(d->lines()[0].LKiekis, 4);
    // 3 is more than either batch holds, so the line splits into 2 from part 2 and 1 from part 1,
    // worth 3 * 5 = 15.00.
    d->quantityEntered(nr, 3);
    nr = d->appendLine();
    d->cardEntered(nr, "15");
    d->quantityEntered(nr, 1);
    d->confirmBox = true;
    // The debit is the sum of both lines, 15.00 + 16.67 = 31.67, while the credits stay apart by
    // asset account, 15.00 on 2045 and 16.67 on 2044.
    ASSERT_TRUE(d->save()) << script_.texts().join('\n').toStdString();
    // Department 2 before 3 in the card's order; each row names its holder.
    EXPECT_EQ(rows("TTnur4.db", "KortNr, KortEil, Kiekis, PKodas, MatAts, ifnull(Priezastis, '')", "ORDER BY Fiktiv"),
              (QStringList{"16|2|2.00|2|7|5", "16|1|1.00|3|8|5", "15|1|1.00|2|7|5"}));
    // Both lines' debits go to class K2's expense account, the first batch's.
    EXPECT_EQ(operation(d->number), (QStringList{"1|6120|||31.67|2024.04.30", "2|2044|6120||16.67|2024.04.30",
                                                  "2|2045|6120||15.00|2024.04.30"}));
}

// A line typed while the header named department 3, person 8 takes, once
// the header names department 2, person 7, from their batch: its balance,
// price and value read there again, the movement row and the stored line
// naming the holder the operation names.
TEST_F(WriteOffTest, ALineTypedBeforeTheHolderChangedTakesFromTheHeadersHolder) {
    // The two batches differ in price, 6 and 5, so the amount of a line tells which holder's batch
    // it was taken from.
    batch("16", 1, 3, 8, 2, 6, 12, "2024.01.10");
    batch("16", 2, 2, 7, 2, 5, 10, "2024.01.11");
    // The unconfirmed pass runs first because it takes nothing from the batch. Both passes
    // therefore find the full balance of 2 and can expect the same stored line.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        auto d = document();
        d->newDocument();
        d->date = "2024.04.30";
        d->reasonText = "4";
        d->departmentText = "3";
        d->personText = "8";
        const int nr = d->appendLine();
        d->cardEntered(nr, "16");
        d->quantityEntered(nr, 1);
        // Entered under department 3, person 8, the line is priced from their batch, 1 * 6.
        EXPECT_DOUBLE_EQ(d->lines()[0].Suma, 6);
        d->departmentText = "2";
        d->personText = "7";
        ASSERT_TRUE(d->departmentExit());
        ASSERT_TRUE(d->personExit());
        d->confirmBox = confirm;
        ASSERT_TRUE(d->save()) << script_.texts().join('\n').toStdString();
        // All the batch figures are renewed, not just the holder: price 5, balance 2, amount 1 * 5
        // and balance value 2 * 5 = 10.
        EXPECT_EQ(rows("TTnur2.db", "KortNr, Pkodas, MatAts, Kaina, LKiekis, Kiekis, Suma, LSuma",
                       QStringLiteral("WHERE DokNr = %1").arg(d->number)),
                  QStringList{"16|2|7|5.00|2.00|1.00|5.00|10.00"});
        EXPECT_DOUBLE_EQ(d->total, 5);
        if (confirm) {
            EXPECT_EQ(rows("TTnur4.db", "KortNr, KortEil, Kiekis, Suma, PKodas, MatAts",
                           QStringLiteral("WHERE DNum = %1").arg(d->number)),
                      QStringList{"16|2|1.00|5.00|2|7"});
            // Part 1, from which the line was first priced, must remain untouched.
            EXPECT_EQ(rows("ttkort.db", "KortEil, PardKie", "WHERE KortNr = '16' ORDER BY KortEil"),
                      (QStringList{"1|0.00", "2|1.00"}));
            EXPECT_EQ(operation(d->number), (QStringList{"1|6116||2|5.00|2024.04.30", "2|2044|6116|2|5.00|2024.04.30"}));
        }
    }
}

// The ledger closed until 2024.05.01: a confirmed write-off dated before it
// is refused as every posting document is, nothing written; on the date it
// is posted, and an unconfirmed one before it is only stored.
TEST_F(WriteOffTest, ADateBeforeTheClosingDateIsRefusedWhenPosting) {
    // The closing date itself is still open for posting: 2024.04.30 is refused and 2024.05.01
    // accepted.
    core::companySettings().company.Uzdata = QStringLiteral("2024.05.01");
    const struct {
        const char *date;
        bool confirm;
        bool saved;
    } cases[] = {{"2024.04.30", true, false}, {"2024.05.01", true, true}, {"2024.04.30", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.date)).arg(c.confirm).toStdString());
        auto d = writeOff(c.date, 1, c.confirm);
        const QStringList before = snapshot(documentTables);
        // Entering the document may already have prompted, so the record is emptied to leave only
        // what save says.
        script_.met.clear();
        EXPECT_EQ(d->save(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(script_.texts(), QStringList{"Operacijų žurnalas uždarytas iki: 2024.05.01"});
            EXPECT_EQ(d->focus.field, "Data");
            EXPECT_EQ(snapshot(documentTables), before);
            EXPECT_TRUE(d->modified);
        }
    }
    // Two documents for three cases: the refused one left no header behind.
    EXPECT_EQ(rows("TTnur1.db", "FaktD, ifnull(TPoz, '')", "ORDER BY DokNr"),
              (QStringList{"2024.05.01|T", "2024.04.30|"}));
}

// Takes one document through two unconfirmed saves, a confirmation, a refused removal and a copy
// that is then removed.
TEST_F(WriteOffTest, UnconfirmedSavesReplaceTheirLinesAndCopiesStartUnconfirmed) {
    auto d = writeOff("2024.04.30", 2, false);
    ASSERT_TRUE(d->save());
    const int nr = d->appendLine();
    d->cardEntered(nr, "15");
    d->quantityEntered(nr, 1);
    ASSERT_TRUE(d->save());
    // Two rows and not three: the second save replaced the 2 * 16.67 = 33.34 line instead of
    // adding it again.
    EXPECT_EQ(rows("TTnur2.db", "DokNr, Kiekis, Suma, ifnull(TPoz, '')", "ORDER BY Fiktiv"),
              (QStringList{"1|2.00|33.34|", "1|1.00|16.67|"}));
    EXPECT_EQ(rows("TTnur1.db", "Suma, ifnull(TPoz, '')"), QStringList{"50.01|"});
    // Neither a movement nor a ledger operation exists until the document is confirmed.
    EXPECT_EQ(count("TTnur4.db"), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
    // Confirmed, then copied: a new unconfirmed document with the same lines.
    d->confirmBox = true;
    d->setModified();
    ASSERT_TRUE(d->save());
    bool close = false;
    // A confirmed document cannot be removed here; its posting has to be undone in the ledger
    // first, as the worked example does.
    EXPECT_FALSE(d->remove(&close));
    EXPECT_EQ(script_.texts().last(), "Dokumentas patvirtintas.Pašalinti negalima!");
    ASSERT_TRUE(d->copyDocument());
    EXPECT_EQ(d->number, 2);
    EXPECT_FALSE(d->confirmBox);
    EXPECT_FALSE(d->readOnly());
    ASSERT_TRUE(d->save());
    EXPECT_EQ(rows("TTnur2.db", "DokNr, ifnull(TPoz, '')", "WHERE DokNr = 2"), (QStringList{"2|", "2|"}));
    // Still the two movements of the first document; saving the unconfirmed copy added none.
    EXPECT_EQ(count("TTnur4.db"), 2);
    // The unconfirmed copy goes after its question; the window shows the first.
    script_.answers.push_back(core::Answer::Yes);
    ASSERT_TRUE(d->remove(&close));
    // close stays false because document 1 remains and can be shown in place of the removed one.
    EXPECT_FALSE(close);
    EXPECT_EQ(d->number, 1);
    EXPECT_EQ(rows("TTnur1.db", "DokNr"), QStringList{"1"});
}

TEST_F(WriteOffTest, TheInsertFillOffersTheHolderAndTakesAllOnDemand) {
    // Card 16 belongs to the same holder as card 15. Card 17 is in the same department but with
    // person 8, so it must not be offered: two lines, not three.
    batch("16", 1, 2, 7, 2, 5, 10, "2024.01.10");
    batch("17", 1, 2, 8, 1, 3, 3, "2024.01.10");
    auto d = document();
    d->newDocument();
    d->date = "2024.04.30";
    d->departmentText = "2";
    d->personText = "7";
    d->fillWithBalances();
    ASSERT_EQ(d->lines().size(), 2);
    EXPECT_TRUE(d->writeOffAllShown);
    // The offered lines start without quantities, so the total is zero until takeAllBalances fills
    // them.
    EXPECT_DOUBLE_EQ(d->total, 0);
    d->takeAllBalances();
    // 100 + 10 = 110: whole balances count at their value, so card 15 gives 100.00 and not 6 *
    // 16.67 = 100.02.
    EXPECT_DOUBLE_EQ(d->total, 110);
    EXPECT_DOUBLE_EQ(d->lines()[1].Kiekis, 2);
}

// Each case has one bad field, either a number that no record has or text that is not a number,
// and save must name that field.
TEST_F(WriteOffTest, AnUnknownCodeStopsTheSaveWithItsField) {
    const struct {
        const char *department, *person, *reason;
        QString focus, text;
    } cases[] = {
        {"9", "7", "4", "Padalinys", "Tokio kodo nėra !!!"},
        {"2", "9", "4", "Asmuo", "Tokio kodo nėra !!!"},
        {"x", "7", "4", "Padalinys", "Neteisingai įvedėte duomenis. Taisykite !!! "},
        {"2", "7", "a", "Priezastis", "Klaidingas numeris ( gali būti tik skaičiai ): a"},
    };
    for (const auto &c : cases) {
        auto d = writeOff("2024.04.30", 1, true);
        // The texts are replaced after the exits have accepted valid ones, and no exit follows, so
        // save has to check them again itself.
        d->departmentText = c.department;
        d->personText = c.person;
        d->reasonText = c.reason;
        EXPECT_FALSE(d->save()) << c.department;
        EXPECT_EQ(d->focus.field, c.focus);
        EXPECT_EQ(script_.texts().last(), c.text);
    }
    EXPECT_EQ(count("TTnur1.db"), 0);
}

// A commission member the employees do not hold (typed when the person was
// there, gone by the save, or stored so) stops the save as its edit says
// when left, the focus on that member's edit; each member is looked up.
TEST_F(WriteOffTest, AnUnknownCommissionMemberStopsTheSaveWithItsField) {
    // An empty text or "0" means no member, so the second case passes over Asmuo2 and stops at
    // Asmuo3. The same person may be named twice, as the last case shows.
    const struct {
        std::array<const char *, 3> commission;
        const char *focus;  // none: saved
    } cases[] = {
        {{"9", "", ""}, "Asmuo1"},
        {{"7", "0", "9"}, "Asmuo3"},
        {{"7", "x", ""}, "Asmuo2"},
        {{"7", "", "7"}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.focus ? c.focus : "known");
        // The members are checked on an unconfirmed save too.
        auto d = writeOff("2024.04.30", 1, false);
        script_.met.clear();
        for (size_t i = 0; i < 3; ++i) d->commission[i] = QString::fromLatin1(c.commission[i]);
        const bool saved = d->save();
        EXPECT_EQ(saved, c.focus == nullptr) << script_.texts().join('|').toStdString();
        if (saved) continue;
        EXPECT_EQ(d->focus.field, QString::fromLatin1(c.focus));
        EXPECT_EQ(script_.texts(), QStringList{"Tokio kodo nėra !!!"});
        // Holds on every pass that gets here because the one case that saves is the last; a new
        // failing case has to go before it.
        EXPECT_EQ(count("TTnur1.db"), 0);
    }
    EXPECT_EQ(rows("TTnur1.db", "Asmuo1, ifnull(Asmuo2, ''), Asmuo3"), QStringList{"7||7"});
}

TEST_F(WriteOffTest, TwoStationsConfirmingOverOneBatch) {
    // Both documents are entered while the batch still holds 6, so 4 looks possible to each,
    // though 4 + 4 = 8 is not.
    auto a = writeOff("2024.04.30", 4, true);
    auto b = writeOff("2024.04.30", 4, true);
    ASSERT_TRUE(a->save());
    // The second saw the balance before the first took it: its save finds the shortage.
    EXPECT_FALSE(b->save());
    EXPECT_EQ(script_.texts().last(), "Likučio nėra! Prekės kodas 15");
    // Only the first document's 4 have left the batch; the refused save took nothing, not even the
    // 2 that remained.
    EXPECT_EQ(rows("ttkort.db", "PardKie"), QStringList{"4.00"});
}

}  // namespace
