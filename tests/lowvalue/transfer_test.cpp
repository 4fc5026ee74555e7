/*
 * Saves transfers of card 25 from department 2, person 7, to department 5, person 8, and compares
 * the rows in the data tables with what the stock of two batches should give. The fixture creates
 * that stock afresh for a test, and one helper builds the filled but unsaved document which a test
 * then alters, saves, copies or takes back through the ledger. Snapshots of the affected tables,
 * taken before an action and compared after it, show that a refusal wrote nothing. Messages are
 * read from the document's script, while questions asked by the ledger's deletion are answered
 * from the prompter's queue, which has to be filled before the call.
 */
#include "lv_fixture.h"

#include "core/lock_wait.h"
#include "ledger/operation_delete.h"
#include "lowvalue/card_view.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/undo_steps.h"
#include "support/other_station.h"

#include <gmock/gmock.h>

namespace {

using lowvalue::TransferDocument;

// The stock is 8 units worth 90.00 in two batches that differ in price, class and accounts, so a
// quantity above 3 has to draw on both and shows whether their accounts are kept apart.
class TransferTest : public lvtest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Card 25 at department 2, person 7: 3 at 10.00 on 2044, then 5 at 12.00 on 2045.
        batch("25", 1, 2, 7, 3, 10, 30, "2024.01.10", {{"TPkodas", 501}, {"PrData", "2024.01.10"}});
        batch("25", 2, 2, 7, 5, 12, 60, "2024.01.11", {{"Klase", "K2"}, {"Tsask", "2045"}, {"Fondas", "2059"}});
        cardRow("25", QStringLiteral("Lempa"));
        lowvalue::registerAssetUndoSteps();
        core::session().automaticLogon = true;
        core::session().userMode = 1;
        // The interval is set outside the fixture's own data and would outlive the test, so
        // TearDown puts 500 back. At 1 ms a save that has to wait for a lock probes again almost
        // at once.
        core::setLockProbeIntervalMs(1);
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        Fixture::TearDown();
    }
    // The document comes back filled but not saved, so a test can still spoil one value of it. The
    // card is entered before the quantity. A null or empty klase leaves the batches' own classes
    // in force.
    std::unique_ptr<TransferDocument> transfer(double quantity, const QString &klase, bool confirm) {
        auto d = std::make_unique<TransferDocument>(dataFolder(), work_.path());
        d->answers = script_.answering();
        EXPECT_TRUE(d->newDocument());
        d->date = "2024.04.10";
        d->departmentText = "2";
        d->personText = "7";
        d->receivingDepartmentText = "5";
        d->receivingPersonText = "8";
        const int nr = d->appendLine();
        d->cardEntered(nr, "25");
        d->quantityEntered(nr, quantity);
        // This is a copy of the line, so a change reaches the document only through setLine.
        lowvalue::AssetLine l = *d->line(nr);
        l.GKlase = klase;
        d->setLine(l);
        d->confirmBox = confirm;
        return d;
    }
    // The tables compared before and after an action. The departments are not among them, so a
    // test may delete one without disturbing the comparison.
    const QStringList tables{"TTVid1.db", "TTVid2.db", "TTVid4.db", "ttkort.db", "Buh1.db", "buh2.db", "dkapm.db"};
};

TEST_F(TransferTest, TakesTheSendingBatchesAndReceivesThemWithTheirAccounts) {
    // Four units take all 3 of batch 1 (30.00) and 1 of batch 2 (12.00), together 42.00. Without a
    // class, the received batches keep accounts 2044 and 2045, which gives two lines on side 1.
    // With K2 both go to 2059, so side 1 has a single line of 42.00, while side 2 still has one
    // line for each sending account.
    const struct {
        QString klase;
        QStringList received;  // KortEil|Kiekis|Suma|Pkodas|MatAts|DTipas|DNum|Klase|Tsask|Fondas
        QStringList lines;     // Sapoz|Bsask|Tekstas|Pkodas|Suma
    } cases[] = {
        {"",
         {"3|3.00|30.00|5|8|2|1|K1|2044|2049", "4|1.00|12.00|5|8|2|1|K2|2045|2059"},
         {"1|2044||5|30.00", "1|2045||5|12.00", "2|2044|2044|2|30.00", "2|2045|2045|2|12.00"}},
        {"K2",
         {"3|3.00|30.00|5|8|2|1|K2|2059|2045", "4|1.00|12.00|5|8|2|1|K2|2059|2045"},
         {"1|2059||5|42.00", "2|2044|2059|2|30.00", "2|2045|2059|2|12.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.klase.toStdString());
        // Taken before the document exists, because the end of the round must lead back to this
        // state: the next case expects batches 3 and 4 and document number 1 again.
        const QStringList before = snapshot(tables);
        auto d = transfer(4, c.klase, true);
        ASSERT_TRUE(d->save()) << script_.texts().join('\n').toStdString();
        EXPECT_EQ(rows("TTVid4.db", "KortEil, Kiekis, Suma, DTipas, PKodas, MatAts", "ORDER BY Fiktiv"),
                  (QStringList{"1|3.00|30.00|2|2|7", "2|1.00|12.00|2|2|7"}));
        EXPECT_EQ(rows("ttkort.db",
                       "KortEil, Kiekis, Suma, Pkodas, MatAts, DTipas, DNum, Klase, Tsask, Fondas",
                       "WHERE KortEil > 2 ORDER BY KortEil"),
                  c.received);
        // The received batch takes TPkodas 501 from sending batch 1, but its date is that of the
        // transfer.
        EXPECT_EQ(rows("ttkort.db", "KoNr, TPkodas, Data", "WHERE KortEil = 3"), QStringList{"25|501|2024.04.10"});
        EXPECT_EQ(rows("buh2.db", "Sapoz, Bsask, ifnull(Tekstas, ''), Pkodas, Suma", "ORDER BY Sapoz, Bsask"),
                  c.lines);
        EXPECT_EQ(rows("Buh1.db", "Dtip, Dnum, Koment, Pkodas, Iskur"),
                  QStringList{"17|1|TT.Vidinis.Padalinys 2->5|2|5"});
        EXPECT_EQ(rows("TTVid1.db", "DokNr, TPoz, Suma, Pkodas, MatAts, GPKodas, GMatats"),
                  QStringList{"1|T|42.00|2|7|5|8"});
        EXPECT_EQ(rows("TTVid2.db", "KortNr, Kiekis, Pkodas, MatAts, TPoz"), QStringList{"25|4.00|5|8|T"});
        expectTurnoversAgree();
        // The ledger's deletion takes it all back.
        prompter_.answers.push_back(core::Answer::Yes);
        // 17 and 1 are the Dtip and Dnum found in Buh1 above.
        ASSERT_EQ(ledger::deleteOperation(dataFolder(), 17, 1), ledger::DeleteResult::Deleted);
        // The list has no WHERE, so it also shows that received batches 3 and 4 are gone and not
        // merely emptied.
        EXPECT_EQ(rows("ttkort.db", "KortEil, PardKie, PardSum", "ORDER BY KortEil"),
                  (QStringList{"1|0.00|0.00", "2|0.00|0.00"}));
        EXPECT_EQ(count("TTVid4.db"), 0);
        expectTurnoversAgree();
        // These five tables are emptied by hand, so the final comparison says nothing about what
        // the deletion leaves in them. For ttkort, TTVid4, Buh1 and buh2 it does show that the
        // deletion alone restored them.
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "TTVid1.db"));
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "TTVid2.db"));
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "bh1.db"));
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "bh2.db"));
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "dkapm.db"));
        EXPECT_EQ(snapshot(tables), before);
    }
}

// A confirmed transfer dated before the ledger's closing date is refused
// as every posting document is, nothing written; dated on it, it posts.
TEST_F(TransferTest, ADateBeforeTheClosingDateIsRefused) {
    // One day after the document's own date of 2024.04.10.
    core::companySettings().company.Uzdata = QStringLiteral("2024.04.11");
    auto d = transfer(1, QString(), true);
    const QStringList before = snapshot(tables);
    EXPECT_FALSE(d->save());
    EXPECT_EQ(script_.texts().last(), "Operacijų žurnalas uždarytas iki: 2024.04.11");
    EXPECT_EQ(d->focus.field, "Data");
    EXPECT_EQ(snapshot(tables), before);
    // The refused document is corrected and saved again, which also shows that a refusal leaves it
    // usable.
    d->date = "2024.04.11";
    ASSERT_TRUE(d->save()) << script_.texts().join('\n').toStdString();
    EXPECT_EQ(rows("Buh1.db", "Dtip, Rdata"), QStringList{"17|2024.04.11"});
}

TEST_F(TransferTest, AShortageLeavesEveryTableAsItWas) {
    const QStringList before = snapshot(tables);
    // Nine are asked for where 3 + 5 = 8 are held, so the shortage appears only once both batches
    // are counted.
    auto d = transfer(9, "", true);
    EXPECT_FALSE(d->save());
    EXPECT_EQ(script_.texts().last(), "Likučio nėra! Prekės kodas 25");
    EXPECT_EQ(snapshot(tables), before);
    // The document still counts as unsaved, so the entered data is not taken for stored.
    EXPECT_TRUE(d->modified);
}

TEST_F(TransferTest, UndoIsRefusedWhileAReceivedBatchWasTakenFrom) {
    auto d = transfer(4, "", true);
    ASSERT_TRUE(d->save());
    // Stands in for a later document that took one unit at 10.00 from received batch 3. Undoing
    // the transfer would remove a batch that has already been drawn on.
    db::Query(dataFolder()).exec("UPDATE " + db::Folder::sqlName(dataFolder(), "ttkort.db") +
                                 " SET PardKie = 1, PardSum = 10 WHERE KortEil = 3");
    const QStringList before = snapshot(tables);
    // The question is answered with Yes, so the refusal comes from the check on the batch and not
    // from the user.
    prompter_.answers.push_back(core::Answer::Yes);
    EXPECT_EQ(ledger::deleteOperation(dataFolder(), 17, 1), ledger::DeleteResult::Refused);
    EXPECT_EQ(snapshot(tables), before);
}

TEST_F(TransferTest, HoldersAndLineCodesAreCheckedBeforeTheSave) {
    // Each case spoils one value of a fresh, otherwise valid document, so the focus and the
    // message can only come from that value. An empty department is refused like an unknown one,
    // while a person that is no number gets the conversion message.
    const struct {
        const char *field;
        QString value;
        QString text;
    } cases[] = {
        {"GPadalinys", "", "Tokio kodo nėra !!!"},
        {"GPadalinys", "9", "Tokio kodo nėra !!!"},
        {"GAsmuo", "x", "Neteisingai įvedėte duomenis. Taisykite !!! "},
        {"GKlase", "K7", "Tokio kodo nėra !!!"},
        {"GRusys", "3", "Tokio kodo nėra !!!"},
    };
    for (const auto &c : cases) {
        auto d = transfer(1, "", true);
        if (QLatin1String(c.field) == "GPadalinys") d->receivingDepartmentText = c.value;
        if (QLatin1String(c.field) == "GAsmuo") d->receivingPersonText = c.value;
        lowvalue::AssetLine l = d->lines().first();
        if (QLatin1String(c.field) == "GKlase") l.GKlase = c.value;
        if (QLatin1String(c.field) == "GRusys") l.GRusys = c.value.toInt();
        d->setLine(l);
        EXPECT_FALSE(d->save()) << c.field;
        EXPECT_EQ(d->focus.field, QString::fromLatin1(c.field));
        EXPECT_EQ(script_.texts().last(), c.text);
    }
    EXPECT_EQ(count("TTVid1.db"), 0);
}

// The receiving department deleted by another station after the checks
// looked it up, while the save waits to begin its write: the write looks the
// holders up again, refuses as the field does, the focus there, and every
// table stays as it was.
TEST_F(TransferTest, AHolderAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    const QStringList before = snapshot(tables);
    testsupport::OtherStation other(dataFolder());
    auto d = transfer(1, "", true);
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM padal WHERE Kodas = 5"));
    // Cleared so that the comparison below sees the messages of this save alone.
    script_.met.clear();
    EXPECT_FALSE(d->save());
    EXPECT_EQ(script_.texts(), QStringList{QStringLiteral("Tokio kodo nėra !!!")});
    // Shows that the deletion was committed during the wait; without this the refusal could have
    // come from the earlier checks.
    EXPECT_EQ(other.committedOnWait(), 1);
    EXPECT_EQ(d->focus.field, QStringLiteral("GPadalinys"));
    EXPECT_EQ(snapshot(tables), before);
    EXPECT_TRUE(d->modified);
}

TEST_F(TransferTest, ACopyDropsTheReceiversOfItsLines) {
    auto d = transfer(1, "", false);
    lowvalue::AssetLine l = d->lines().first();
    // Receivers on the line that differ from the heading's 5 and 8, so the zeros after copying
    // cannot be mistaken for values taken from the heading.
    l.GPkodas = 3;
    l.GMatAts = 7;
    d->setLine(l);
    ASSERT_TRUE(d->save());
    ASSERT_TRUE(d->copyDocument());
    EXPECT_EQ(d->number, 2);
    EXPECT_EQ(d->lines().first().GPkodas, 0);
    EXPECT_EQ(d->lines().first().GMatAts, 0);
    EXPECT_EQ(d->receivingDepartmentText, "5");
}

TEST_F(TransferTest, TheCardViewShowsTheTransfer) {
    auto d = transfer(4, "", true);
    ASSERT_TRUE(d->save());
    lowvalue::CardView view(dataFolder());
    ASSERT_TRUE(view.show("25"));
    EXPECT_EQ(view.Pavad, "Lempa");
    EXPECT_EQ(view.supplierName, "Tiekėjas");
    QStringList shown;
    for (const lowvalue::CardMovement &m : view.movements())
        shown << QStringLiteral("%1|%2|%3|%4|%5").arg(m.pavad).arg(m.Pkodas).arg(m.GPkodas).arg(m.Kiekis).arg(m.Suma, 0, 'f', 2);
    EXPECT_EQ(shown, (QStringList{"P|0|2|3|30.00", "V|2|5|4|48.00"}));
    QStringList left;
    for (const lowvalue::CardLeft &b : view.balances())
        left << QStringLiteral("%1|%2|%3").arg(b.Pkodas).arg(b.Kiekis).arg(b.Suma, 0, 'f', 2);
    // Batch 1 is used up and drops out, and batch 2 keeps 4 at 12.00. With the 30.00 and 12.00
    // received in department 5 the value is still 90, as a transfer only moves it.
    EXPECT_EQ(left, (QStringList{"2|4|48.00", "5|3|30.00", "5|1|12.00"}));
    EXPECT_DOUBLE_EQ(view.leftValue, 90);
}

}  // namespace
