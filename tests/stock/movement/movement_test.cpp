// The internal movement: the worked example's rows, receiver lots, account
// lines and operation 9; a shortfall storing nothing; the round trip through
// the ledger's deletion and the re-confirmation; the accounts of a line; new
// numbers, copies, the carry-over sender and the delete.
#include "stock/documents_fixture.h"
#include "stock/movement_model.h"

#include "core/ledger/ledger_posting.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "stock/lot_engine.h"
#include "stock/undo_steps.h"
#include "stock/write_off_model.h"
#include "support/bad_inputs.h"
#include "support/other_station.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using stocktest::LotState;
using stock::MovementLine;
using stock::MovementModel;

// Every field a window shows of its lines (the row identity aside), in line
// order, with the totals and the account preview.
QStringList shownMovement(const MovementModel &m) {
    // The list is a copy, so sorting it leaves the model's own order alone. The sort lets two
    // windows that hold the same lines in a different order compare equal.
    QList<MovementLine> lines = m.lines();
    // Stable, so lines that share an EilNr keep the order the model gave them and a repeated
    // number cannot make the comparison flicker.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const MovementLine &a, const MovementLine &b) { return a.EilNr < b.EilNr; });
    QStringList out;
    // Twelve significant digits are enough to tell any two amounts used here apart, and they hide
    // a last-bit difference between a sum worked out in memory and the same sum read back.
    for (const MovementLine &l : std::as_const(lines))
        out << QStringList{QString::number(l.EilNr), QString::number(l.Kodas), QString::number(l.Kain, 'g', 12),
                           l.Pavadinimas, QString::number(l.Kaina, 'g', 12), QString::number(l.PardKaina, 'g', 12),
                           QString::number(l.Likutis, 'g', 12), QString::number(l.Kiekis, 'g', 12),
                           QString::number(l.Suma, 'g', 12), QString::number(l.PardSuma, 'g', 12), l.Bsask, l.Ksask,
                           l.Sand ? QStringLiteral("1") : QStringLiteral("0"), QString::number(l.Nur_Kiek, 'g', 12),
                           l.Mvnt, QString::number(l.Nur_Sum, 'g', 12), l.GaliojaIki, l.Pastaba,
                           QString::number(l.TekstoNr), QString::number(l.PardKainaBePVM, 'g', 12),
                           QString::number(l.Projekt), QString::number(l.Objekt),
                           QString::number(l.FizinisKiekis, 'g', 12), QString::number(l.Priezastis), l.Artikulas}
                   .join(u'|');
    out << QStringLiteral("totals %1 %2 %3").arg(m.costTotal).arg(m.saleTotal).arg(m.quantityTotal);
    for (const stock::MovementAccountRow &a : m.accountRows())
        out << QStringLiteral("account %1 %2 %3 %4 %5").arg(a.Bsask).arg(a.Projekt).arg(a.Objekt).arg(a.Dsuma).arg(a.Ksuma);
    // One arg() call fills %1 to %5 together, which leaves %6 and %7 for the two flags that
    // follow. A new text field belongs in that call, with the flag markers moved up.
    out << QStringLiteral("header %1 %2 %3 %4 %5 %6 %7")
               .arg(m.numberText, m.date, m.senderName, m.receiverName, m.comment)
               .arg(m.confirmed)
               .arg(m.printEnabled);
    return out;
}

// Department 1 sends and department 2 receives throughout these helpers, and goods 10 is what
// putLot stores when no goods code is given. A test reads the outcome from the tables through
// rows, lot and ledger and from the model's fields, so both the stored and the shown side are
// checked.
class MovementTest : public stocktest::StockDocumentsFixture {
protected:
    // The base SetUp has to come first, as the UPDATE needs the department table and its row 2.
    // With 2041 there, debit and credit of a movement fall on different accounts; with the field
    // blank both would be the goods group's 2040.
    void SetUp() override {
        StockDocumentsFixture::SetUp();
        // The receiver keeps its stock on an account of its own.
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Bsask = '2041' WHERE Kodas = 2")
                                         .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Padal.db"))));
    }
    // Fourteen pieces in all. B1's sum is 9.62 and not 4 x 2.40 = 9.60 on purpose: the odd 0.02
    // shows whether a lot used up gives away its whole stored sum or just quantity times price.
    void twoLots() {
        putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
        putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    }
    // Takes a new movement through the same steps as the window: a blank form, the number, the
    // date, then both departments. The number is a wish: CheckNumber moves on when it is already
    // stored, so tests that call this repeatedly must read the number from the model. The date
    // comes after Nforma, which sets one itself.
    std::unique_ptr<MovementModel> newMovement(int number = 12) {
        auto m = std::make_unique<MovementModel>();
        // Set before the first step that may speak, so that messages and questions land in script_
        // and can be compared.
        m->answers = script_.answering();
        m->Nforma();
        m->numberText = QString::number(number);
        m->CheckNumber();
        m->date = QStringLiteral("2024.03.05");
        m->senderText = QStringLiteral("1");
        // The exit handler is what turns the typed code into the department; setting the text
        // alone would leave the movement without a sender.
        m->senderExit();
        m->receiverText = QStringLiteral("2");
        m->receiverExit();
        return m;
    }
    // The good line in `firstRow`, the line under test below it, each cell
    // as Excel's Value puts a text typed in.
    QString linesWorkbook(int index, int firstRow, const QStringList &good, const QStringList &tested) {
        // The index keeps the workbook of each case in a file of its own, so no case can read what
        // an earlier one left.
        const QString path = work_.filePath(QStringLiteral("eilutes%1.xlsx").arg(index));
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas"));
        // Sheet columns count from 1 and the list from 0, hence c + 1.
        for (int c = 0; c < good.size(); ++c)
            s.setValue(firstRow, c + 1, good.at(c));
        for (int c = 0; c < tested.size(); ++c)
            s.setValue(firstRow + 1, c + 1, tested.at(c));
        wb.save(path);
        return path;
    }
    // The order matters. Entering the goods fills in a cost, the price then replaces it, and the
    // quantity is checked last against the sender's lots at that price; a quantity entered before
    // the price would be measured against the wrong lots. The result is the identity that line()
    // takes, which is not the line's EilNr.
    int addLine(MovementModel &m, int goods, double quantity, double price = 2.40) {
        const int enr = m.appendLine();
        m.goodsEntered(enr, goods);
        m.priceExit(enr, price);
        m.quantityExit(enr, quantity);
        return enr;
    }
    // One line issued from several lots is stored as several rows with the same Eilnr, told apart
    // by FaktNr. Tpoz is "T" while the movement is confirmed and blank otherwise, so the rows of
    // an unconfirmed one end in a space.
    QStringList movementRows() {
        return rows(ddf::pvid2::table_, {"Eilnr", "FaktNr", "Prkiekis", "Prsuma", "Tpoz"}, QStringLiteral("Nr;Eilnr;Prkodas"));
    }
    // Finds the lots the movement made, by the key prefix of document type 2 and its number. Each
    // text starts with the department that holds the lot.
    QStringList receiverLots(int number) {
        QStringList out;
        for (const testsupport::StoredRow &r :
             testsupport::ReadKeyRows(dataFolder(), stock::LotTable(), QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"), {2, number}))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.text("Pkodas"), r.text("Eilnr"), r.text("Kiekis"), r.text("Suma"), r.text("FaktNr"),
                            r.text("Dtipas2"));
        // Sorted as text, so the expected lists do not depend on the key order of the table. Text
        // order puts "12" before "4", which matters when writing a new expectation.
        out.sort();
        return out;
    }
};

// Follows one confirmed line of 12 through everything a save touches: the document's rows, the
// receiver's new lots, the sender's used ones, the ledger, the account lines, the header and the
// counter.
TEST_F(MovementTest, TheWorkedExampleIssuesReceivesAndPosts) {
    twoLots();
    auto m = newMovement();
    addLine(*m, 10, 12);
    EXPECT_DOUBLE_EQ(m->lines().first().Suma, 28.82) << "9.62 + 8 x 2.40";
    m->confirmClicked(true);
    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(m->lastSave, stock::MovementSaved::Saved);
    // The oldest lot goes first: B1 gives its 4 for the full 9.62, then B2 gives 8 x 2.40 = 19.20.
    // Together they make the 28.82 the line showed before the save.
    EXPECT_EQ(movementRows(), (QStringList{"1 1 4 9.62 T", "1 2 8 19.2 T"}));
    // Each portion becomes a lot of department 2 at the cost it left with, so the two are not
    // merged or averaged.
    EXPECT_EQ(receiverLots(12), (QStringList{"2 1 4 9.62 1 1", "2 1 8 19.2 2 1"}));
    // The state is the quantity issued, the sum issued and whether the lot is used up. B1 is
    // closed with its odd 0.02 gone too; B2 still has 2 pieces and stays open.
    EXPECT_EQ(lot("B1"), (LotState{4, 9.62, true}));
    EXPECT_EQ(lot("B2"), (LotState{8, 19.20, false}));
    EXPECT_EQ(ledger(9, 12), (QStringList{"1 2041 28.82 2 ", "2 2040 28.82 1 2040"}));
    // Sapoz 1 is the debit side and 2 the credit side. Both carry the same 28.82, as a movement
    // changes where stock lies and not what it is worth.
    EXPECT_EQ(rows(ddf::pvid3::table_, {"Bsask", "Sapoz", "Suma"}), (QStringList{"2040 2 28.82", "2041 1 28.82"}));
    EXPECT_DOUBLE_EQ(value(ddf::Pvid1::table_, {12}, "Suma").toDouble(), 28.82);
    EXPECT_EQ(value(ddf::Pvid1::table_, {12}, "Tpoz").toString(), QStringLiteral("T"));
    EXPECT_EQ(stock::readCounter(dataFolder(), stock::kMovementCounter), 12);
    EXPECT_TRUE(turnoversAgree());
    EXPECT_TRUE(m->confirmed);
    EXPECT_FALSE(m->editable());
    EXPECT_FALSE(m->changed);
    ASSERT_EQ(m->lines().size(), 1) << "two portions show as one line";
    EXPECT_DOUBLE_EQ(m->lines().first().Kiekis, 12);
}

// The receiver deleted by another station after the checks looked it up,
// while the save waits to begin its write: the write looks it up again,
// stores and issues nothing, says what the receiver's edit says and keeps
// the box ticked.
TEST_F(MovementTest, AReceiverAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    // The movement is filled in while department 2 still exists, so the exit handlers and the line
    // checks pass and the refusal can come from nothing but the write.
    twoLots();
    testsupport::OtherStation other(dataFolder());
    auto m = newMovement();
    addLine(*m, 10, 12);
    m->confirmClicked(true);
    // Armed last, just before the save. Any earlier, the deletion could fall into one of the steps
    // above and the test would meet the ordinary check instead.
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM padal WHERE Kodas = 2"));
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), QStringList{QStringLiteral("Kodo 2 nėra žodynuose!")});
    // Proves that the deletion was really committed during the wait; without it the test could
    // pass for another reason.
    EXPECT_EQ(other.committedOnWait(), 1);
    EXPECT_EQ(m->refusedCode.field, QStringLiteral("Gavejas"));
    EXPECT_EQ(movementRows(), QStringList());
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_TRUE(m->confirmBox);
    EXPECT_TRUE(m->changed);
}

// The client of 0 is none: left without a word, the movement saved.
TEST_F(MovementTest, AClientOfZeroIsNone) {
    // The box stays unticked, so this is a plain save without posting. What counts is that
    // clientExit raises no unknown-code message for 0 and the save does not stop on it.
    twoLots();
    auto m = newMovement();
    m->movementKind = 1;
    m->clientText = QStringLiteral("0");
    m->clientExit();
    addLine(*m, 10, 2);
    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(m->lastSave, stock::MovementSaved::Saved);
    EXPECT_EQ(script_.texts(), QStringList());
}

// With its own account blanked the receiver falls back to the goods group's 2040, which is the
// sender's account too. The table still keeps a row for each side, while the preview groups by
// account and so shows both sums on one row.
TEST_F(MovementTest, BetweenDepartmentsOfOneAccountBothSidesShowOnOnePreviewRow) {
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Bsask = '' WHERE Kodas = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Padal.db"))));
    twoLots();
    auto m = newMovement();
    addLine(*m, 10, 2);
    m->confirmClicked(true);
    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), QStringList());
    // Part of a lot costs quantity times price, 2 x 2.40 = 4.80. B1's odd 0.02 stays with the
    // pieces left in it.
    EXPECT_EQ(rows(ddf::pvid3::table_, {"Bsask", "Sapoz", "Suma"}), (QStringList{"2040 1 4.8", "2040 2 4.8"}));
    ASSERT_EQ(m->accountRows().size(), 1);
    EXPECT_DOUBLE_EQ(m->accountRows().first().Dsuma, 4.80);
    EXPECT_DOUBLE_EQ(m->accountRows().first().Ksuma, 4.80);
}

// Goods 11 has 5 pieces when the line of 3 is entered, so the check at entry passes. A sale then
// takes 4, and with 1 left the save itself runs short at the second line, after the first line
// could already be issued.
TEST_F(MovementTest, AShortfallInTheSecondLineStoresNothing) {
    twoLots();
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    auto m = newMovement();
    addLine(*m, 10, 12);
    addLine(*m, 11, 3, 1.00);
    {
        // The sale is committed in a transaction of its own, which the block ends before the save
        // begins, so the save sees it as finished work of someone else.
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        lots.issue({stock::IssueKind::Sale, 1, 11, 4, QStringLiteral("2024.03.05"), 0});
        tx.commit();
    }
    m->confirmClicked(true);
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), (QStringList{"Nėra likučio prekės 11"}));
    EXPECT_EQ(count(ddf::Pvid1::table_), 0);
    EXPECT_EQ(count(ddf::pvid2::table_), 0);
    EXPECT_EQ(count(ddf::pvid3::table_), 0);
    EXPECT_TRUE(receiverLots(12).isEmpty());
    // The first line had its full 12 on hand, yet its issue is undone as well: the document is
    // stored whole or not at all.
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // The number was not used, so the counter stays where it was and the next new movement can be
    // given the same one.
    EXPECT_EQ(stock::readCounter(dataFolder(), stock::kMovementCounter), 0);
    EXPECT_FALSE(m->confirmBox) << "a shortfall unticks the box: the movement's own rule";
    EXPECT_TRUE(m->changed) << "the edits stay to be saved";
    EXPECT_EQ(m->lines().size(), 2);
}

// An engine error inside the save (a record another station holds, just
// before the commit): message 40, then the lock wait's own words, as every
// document says it; nothing stored, the box and the edits as they were.
TEST_F(MovementTest, AnEngineErrorSaysItInTheDocumentsWordsAndKeepsTheBox) {
    twoLots();
    auto m = newMovement();
    addLine(*m, 10, 2);
    m->confirmClicked(true);
    // The function passed in runs inside the save's transaction, when all the rows are written.
    // Throwing there shows that the rollback takes back every table and not just the last one.
    EXPECT_FALSE(m->Uzrasyti([] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("Įrašas užblokuotas")); }));
    EXPECT_EQ(script_.texts(), (QStringList{"Dokumento nepavyko išsaugoti. Bandykite dar kartą!", "Įrašas užblokuotas"}));
    EXPECT_EQ(count(ddf::Pvid1::table_), 0);
    EXPECT_EQ(count(ddf::pvid2::table_), 0);
    EXPECT_TRUE(receiverLots(12).isEmpty());
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // Unlike a shortfall, which unticks the box, a lock goes away by itself, so the user can press
    // save again without touching anything.
    EXPECT_TRUE(m->confirmBox);
    EXPECT_TRUE(m->changed);
    EXPECT_EQ(m->lines().size(), 1);
}

// Confirms once, then undoes and confirms again by both ways a movement can be undone. The second
// pass starts from what the first re-confirmation stored, so it also shows that such a movement
// can be undone like a freshly saved one.
TEST_F(MovementTest, TheRoundTripThroughTheLedgersDeletionAndTheReconfirm) {
    twoLots();
    auto m = newMovement();
    addLine(*m, 10, 12);
    m->confirmClicked(true);
    ASSERT_TRUE(m->Uzrasyti());
    // Taken with the "T" marks in place, so the comparison after each re-confirmation covers the
    // portions, their sums and the confirmed state.
    const QStringList confirmedRows = movementRows();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "the ledger's deletion of operation 9" : "unconfirm");
        if (pass == 0) {
            // The undo of the stock side and the removal of the ledger operation share one
            // transaction. Done apart, a failure between them would leave lots and ledger telling
            // different stories.
            db::Transaction tx;
            core::UndoContext ctx;
            ctx.dataFolder = dataFolder();
            ctx.Dtip = 9;
            ctx.Dnum = 12;
            ASSERT_TRUE(stock::UndoStockMovement(ctx));
            core::LedgerPosting(dataFolder()).RemoveOperation(9, 12);
            tx.commit();
        } else {
            // A new model with nothing loaded: unconfirm works from the stored number alone, not
            // from what some window shows.
            MovementModel u;
            ASSERT_TRUE(u.unconfirm(12));
        }
        // Back to nothing issued, with the flag cleared. A lot left marked as used up would be
        // missed by the re-confirmation below.
        EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
        EXPECT_EQ(lot("B2"), (LotState{0, 0, false}));
        EXPECT_TRUE(receiverLots(12).isEmpty());
        EXPECT_EQ(value(ddf::Pvid1::table_, {12}, "Tpoz").toString(), QString());
        EXPECT_EQ(count(ddf::buh2::table_), 0);
        EXPECT_TRUE(turnoversAgree());

        MovementModel r;
        r.answers = script_.answering();
        // Gives no result to test; a failure comes as an exception, which would end this test
        // here.
        r.reconfirm(12);
        EXPECT_EQ(movementRows(), confirmedRows);
        EXPECT_EQ(receiverLots(12), (QStringList{"2 1 4 9.62 1 1", "2 1 8 19.2 2 1"}));
        EXPECT_EQ(ledger(9, 12), (QStringList{"1 2041 28.82 2 ", "2 2040 28.82 1 2040"}));
        EXPECT_TRUE(turnoversAgree());
    }
}

// Re-confirming must bring back exactly the stored document. Where entry by hand cuts a line to
// what is left, this path has to refuse, since nobody is there to see the smaller quantity.
TEST_F(MovementTest, AReconfirmThatCannotTakeTheWholeStoredQuantityFailsAndChangesNothing) {
    // The movement of 12 at 2.40, un-confirmed; a sale then takes 3 (11 left:
    // the line would be cut to 11) or all 14 (nothing left) of its lots.
    for (const double sold : {3.0, 14.0}) {
        SCOPED_TRACE(sold);
        // Each quantity sold needs untouched tables. The framework has already called SetUp once
        // and will call TearDown once at the end, so this order keeps the calls paired.
        TearDown();
        SetUp();
        // The script is cleared by hand so that messages of the previous pass are not counted in
        // this one.
        script_.met.clear();
        twoLots();
        auto m = newMovement();
        addLine(*m, 10, 12);
        m->confirmClicked(true);
        ASSERT_TRUE(m->Uzrasyti());
        ASSERT_TRUE(MovementModel().unconfirm(12));
        {
            db::Transaction tx;
            stock::LotEngine lots(dataFolder(), stock::Formats::company());
            // Of the 14 pieces, a sale of 3 leaves 11, one short of the 12 stored; a sale of 14
            // leaves none. The two cases cover a partial and a complete lack.
            lots.issue({stock::IssueKind::Sale, 1, 10, sold, QStringLiteral("2024.03.05"), 0});
            tx.commit();
        }
        // Taken after the sale, so that the sale's own issues are part of the expected state and
        // just the re-confirmation's effect is measured.
        const QStringList lotsBefore = rows(ddf::PrekJud::table_, {"Dtipas", "Dnum", "PardKie", "PardSum", "PardPoz"});
        // Un-confirming clears the "T" and keeps the two portions with their sums; they are the 12
        // pieces the re-confirmation has to find again.
        ASSERT_EQ(movementRows(), (QStringList{"1 1 4 9.62 ", "1 2 8 19.2 "}));
        const QStringList accountsBefore = rows(ddf::pvid3::table_, {"Bsask", "Sapoz", "Suma"});
        MovementModel r;
        r.answers = script_.answering();
        // Cleared once more, so the check below sees nothing but what reconfirm says.
        script_.met.clear();
        try {
            r.reconfirm(12);
            ADD_FAILURE() << "11 or 0 left cannot give 12";
        } catch (const stock::ENeraLikucio &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Nėra likučio prekės 10"));
        }
        EXPECT_EQ(script_.texts(), QStringList()) << "no line was cut on the way";
        EXPECT_EQ(movementRows(), (QStringList{"1 1 4 9.62 ", "1 2 8 19.2 "}));
        EXPECT_EQ(rows(ddf::pvid3::table_, {"Bsask", "Sapoz", "Suma"}), accountsBefore);
        EXPECT_EQ(value(ddf::Pvid1::table_, {12}, "Tpoz").toString(), QString());
        // The header keeps the sum of the full 12, which shows that no reduced total was written
        // before the exception.
        EXPECT_DOUBLE_EQ(value(ddf::Pvid1::table_, {12}, "Suma").toDouble(), 28.82);
        EXPECT_EQ(rows(ddf::PrekJud::table_, {"Dtipas", "Dnum", "PardKie", "PardSum", "PardPoz"}), lotsBefore);
        EXPECT_TRUE(receiverLots(12).isEmpty());
        EXPECT_EQ(count(ddf::buh2::table_), 0);
        EXPECT_TRUE(turnoversAgree());
    }
}

// The sale comes out of department 2, from the lot the movement made there. Taking the movement
// back would remove goods that are already sold at that lot's cost, so unconfirm has to refuse.
TEST_F(MovementTest, AReceiverLotIssuedFromKeepsTheMovementConfirmed) {
    twoLots();
    auto m = newMovement();
    addLine(*m, 10, 4);
    m->confirmClicked(true);
    ASSERT_TRUE(m->Uzrasyti());
    {
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        lots.issue({stock::IssueKind::Sale, 2, 10, 1, QStringLiteral("2024.03.06"), 0});
        tx.commit();
    }
    // No answers are attached to this model, so its message arrives at the fixture's prompter_ and
    // not in script_.
    MovementModel u;
    EXPECT_FALSE(u.unconfirm(12));
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Negalima pašalinti iš šio pirkimo jau nurašyta savikaina. Prekė: 10"});
    EXPECT_EQ(value(ddf::Pvid1::table_, {12}, "Tpoz").toString(), QStringLiteral("T"));
    EXPECT_EQ(ledger(9, 12).size(), 2);
}

// Department 2 has an account of its own, while 3 and 4 have just a suffix for the goods group's
// 2040. The table walks through the order of choice for the debit and the credit side.
TEST_F(MovementTest, TheAccountsOfALine) {
    put(ddf::NurasPriez::table_, {{"kodas", 3}, {"pavad", "Nuostoliai"}, {"Bsask", "6900"}});
    put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Filialas"}, {"Subsask", "1"}});
    put(ddf::Padal::table_, {{"Kodas", 4}, {"Pava", "Kiti"}, {"Subsask", "9"}});
    struct Case {
        const char *what;
        int sender, receiver, reason;
        QString debit, credit;
    };
    // Only 2040 with suffix 1 gets an account in the chart. Suffix 9 would give 20409, which this
    // test does not add, so department 4 has to settle for plain 2040.
    put(ddf::SASK::table_, {{"BSASK", "20401"}});
    core::companySettings().purchaseAccounts[0] = QStringLiteral("6000");  // Poz1 101
    // The credit follows the sender by the same rules as the debit follows the receiver: sender 2
    // gives its own 2041, sender 3 gives 20401. A reason replaces the debit alone, which is why
    // the last case still credits 2040.
    const QList<Case> cases = {
        {"the receiver's own account", 1, 2, 0, "2041", "2040"},
        {"the group's account with the suffix when it exists", 2, 3, 0, "20401", "2041"},
        {"the group's alone when the suffix one does not", 3, 4, 0, "2040", "20401"},
        {"a reason's account, whatever the departments", 1, 2, 3, "6900", "2040"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MovementModel m;
        m.answers = script_.answering();
        m.senderText = QString::number(c.sender);
        m.senderExit();
        m.receiverText = QString::number(c.receiver);
        m.receiverExit();
        const auto a = m.accountsFor(10, c.reason);
        EXPECT_EQ(a.debit, c.debit);
        EXPECT_EQ(a.credit, c.credit);
    }
    // A group account missing from the chart falls back to the 101 one.
    db::Query(dataFolder()).exec(QStringLiteral("DELETE FROM %1 WHERE BSASK = '2040'")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("SASK.DB"))));
    // Receiver 4 again, whose suffixed account does not exist. With 2040 gone as well, both steps
    // before the fallback fail and the debit ends at 6000.
    MovementModel m;
    m.senderText = QStringLiteral("3");
    m.senderExit();
    m.receiverText = QStringLiteral("4");
    m.receiverExit();
    EXPECT_EQ(m.accountsFor(10, 0).debit, QStringLiteral("6000"));
}

// The model keeps its look-up cursors open between lines: a price, a reason
// and a lot written after the first line are read for the next one.
TEST_F(MovementTest, LookUpsKeptOpenReadWhatWasWrittenMeanwhile) {
    twoLots();
    // Price list 4 is tied to the receiver, so the sale price of a line is looked up there and not
    // under the sender.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Kainorastis = 4 WHERE Kodas = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Padal.db"))));
    core::companySettings().VidinioPardKainaSuPVM = 1;
    auto m = newMovement();
    const int first = addLine(*m, 10, 20);
    EXPECT_EQ(m->line(first)->Kiekis, 14) << "two lots of 4 and 10";
    // List 4 has no row for goods 10 yet, and a missing price gives 0, not an error.
    EXPECT_EQ(m->line(first)->PardKaina, 0);
    // An unknown reason is passed over and the receiver's account is used, so the later change to
    // 6900 can come from nothing but the new row.
    EXPECT_EQ(m->accountsFor(10, 3).debit, QStringLiteral("2041")) << "no reason 3 yet";

    putLot({"B3", 1, "2024.03.04", 6, 2.40, 14.40});
    // The two prices differ on purpose: the 3.00 expected below shows that PardKaina is filled
    // from Kaina and not from KainaSuPVM.
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 4}, {"Kaina", 3.00}, {"KainaSuPVM", 3.63}});
    put(ddf::NurasPriez::table_, {{"kodas", 3}, {"pavad", "Nuostoliai"}, {"Bsask", "6900"}});
    // The third lot brings the stock to 4 + 10 + 6 = 20, so the full quantity is accepted. The
    // check takes each line alone: the 14 on the first line are not deducted, though both lines
    // ask for the same goods.
    const int second = addLine(*m, 10, 20);
    EXPECT_EQ(m->line(second)->Kiekis, 20);
    EXPECT_EQ(m->line(second)->Likutis, 20);
    EXPECT_EQ(m->line(second)->PardKaina, 3.00);
    EXPECT_EQ(m->accountsFor(10, 3).debit, QStringLiteral("6900"));
}

TEST_F(MovementTest, WithoutTheFallbackAccountTheSaveIsRefusedBeforeAnythingIsWritten) {
    twoLots();
    // Removes the receiver's own account from the chart. This test sets no purchase account, so
    // the debit side has nothing to fall back on.
    db::Query(dataFolder()).exec(QStringLiteral("DELETE FROM %1 WHERE BSASK = '2041'")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("SASK.DB"))));
    auto m = newMovement();
    addLine(*m, 10, 2);
    m->confirmClicked(true);
    // Clears what entering the line may have said, leaving the save's own message.
    script_.met.clear();
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), QStringList{"Sąskaitos  nėra žodynuose!"});
    EXPECT_EQ(count(ddf::Pvid1::table_), 0);
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
}

TEST_F(MovementTest, LinesAreCheckedAgainstTheSendersLotsAtTheirPrice) {
    twoLots();
    putLot({"B3", 1, "2024.03.09", 5, 2.40, 12.00});  // later: the line check counts it
    auto m = newMovement();
    const int enr = addLine(*m, 10, 30);
    // All three lots count, 4 + 10 + 5 = 19, so the 30 asked for is cut to 19 with a message and
    // the line stays. The later date of B3 does not matter at this point.
    EXPECT_EQ(script_.texts(), QStringList{"Negalima perduoti daugiau už likutį: kaina 2.40, likutis 19.00"});
    EXPECT_DOUBLE_EQ(m->line(enr)->Kiekis, 19);
    // The whole of each lot is taken, so their stored sums add up: 9.62 + 24.00 + 12.00 = 45.62,
    // and not 19 x 2.40 = 45.60.
    EXPECT_DOUBLE_EQ(m->line(enr)->Suma, 45.62);
    // A price without lots covers nothing.
    script_.met.clear();
    const int other = addLine(*m, 10, 1, 3.00);
    EXPECT_DOUBLE_EQ(m->line(other)->Kiekis, 0);
}

TEST_F(MovementTest, OnTheSalePageALineWithoutCostIsSpreadOverTheOldestLotsAtTheSave) {
    twoLots();
    // Stored last but dated between the other two, which shows that the lots are taken by date and
    // not by the order they were entered.
    putLot({"B3", 1, "2024.03.02", 3, 1.00, 3.00});
    auto m = newMovement();
    // Set before the line is added, as the page decides how it is treated: on this one the user
    // gives the sale price, and the cost is left open until the lots are known.
    m->page = stock::MovementPage::Sale;
    const int enr = m->appendLine();
    m->goodsEntered(enr, 10);
    m->salePriceExit(enr, 5);
    m->quantityExit(enr, 5);
    m->confirmClicked(true);
    ASSERT_TRUE(m->Uzrasyti());
    // The 5 pieces split into 4 of B1 at 2.40 and 1 of B3 at 1.00, so one line ends up with two
    // costs. The sale price of 5 holds for both: 4 x 5 = 20 and 1 x 5 = 5.
    EXPECT_EQ(rows(ddf::pvid2::table_, {"Kaina", "Prkiekis", "Prsuma", "PardavimoSuma"}, QStringLiteral("Nr;Eilnr;Prkodas")),
              (QStringList{"2.4 4 9.62 20", "1 1 1 5"}));
}

TEST_F(MovementTest, NumbersCopiesAndTheCarryOverSender) {
    put(ddf::Pvid1::table_, {{"Nr", 58}, {"Siuntejas", -99}, {"Rpoz", -99}, {"Gavejas", 1}, {"Data", "2024.01.01"}});
    // The row of code 105 holds the movement counter. At 57 it proposes 58, which the row above
    // has already taken.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Pav2 = '57' WHERE Kodas = 105")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("param.db"))));
    MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    EXPECT_EQ(m.number, 58) << "the counter + 1 even when stored";
    // The proposal is not tested against the stored movements until here, where the clash is
    // reported and the number moves on to 59.
    m.CheckNumber();
    EXPECT_EQ(m.number, 59);
    EXPECT_EQ(script_.texts(), QStringList{"Numeris  58  jau yra!"});

    m.number = 58;
    // The stored sender is -99, which is no department; such a carry-over movement shows a fixed
    // name in its place.
    m.ShowDocument();
    EXPECT_EQ(m.senderName, QStringLiteral("Likutis"));

    // A new movement is dated today unless the period ends sooner. With today at 2024.03.20, an
    // end of 10 March wins, while an end of 10 April leaves today.
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.03.10");
    MovementModel n;
    n.Nforma();
    EXPECT_EQ(n.date, QStringLiteral("2024.03.10"));
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.04.10");
    n.Nforma();
    EXPECT_EQ(n.date, QStringLiteral("2024.03.20")) << "today";

    twoLots();
    auto c = newMovement(20);
    addLine(*c, 10, 2);
    ASSERT_TRUE(c->Uzrasyti());
    MovementModel copy;
    copy.answers = script_.answering();
    // The first flag pair asks for a copy; with both false, as another test here calls it, the
    // stored movement itself is opened.
    copy.takeHandOver(20, true, true);
    EXPECT_TRUE(copy.isNew);
    EXPECT_FALSE(copy.confirmed);
    // The copy keeps the date of the original and does not take today's, but it gets a number of
    // its own.
    EXPECT_EQ(copy.date, QStringLiteral("2024.03.05"));
    EXPECT_EQ(copy.lines().size(), 1);
    EXPECT_NE(copy.number, 20);
}

TEST_F(MovementTest, DeletingAnUnconfirmedMovementLeavesNoRowOfIt) {
    twoLots();
    auto m = newMovement();
    addLine(*m, 10, 2);
    ASSERT_TRUE(m->Uzrasyti());
    // The account lines are stored with an unconfirmed movement too, though nothing is posted, so
    // the delete has three tables to empty.
    ASSERT_EQ(count(ddf::pvid3::table_), 2);
    script_.answers = {core::Answer::Yes};
    // Starts at the opposite of what is expected, so a delete that forgets to set it is noticed.
    // It becomes true here because no other movement is left to show.
    bool closes = false;
    ASSERT_TRUE(m->Pasalinti(&closes));
    EXPECT_TRUE(closes);
    EXPECT_EQ(count(ddf::Pvid1::table_), 0);
    EXPECT_EQ(count(ddf::pvid2::table_), 0);
    EXPECT_EQ(count(ddf::pvid3::table_), 0);
}

// After a delete the next stored movement is shown, after the last one the
// one before it; the window stays open.
TEST_F(MovementTest, AfterADeleteTheNextMovementOrTheLastIsShown) {
    twoLots();
    std::vector<std::unique_ptr<MovementModel>> saved;
    for (int i = 0; i < 3; ++i) {
        // Each call asks for 12; from the second on the number is taken and CheckNumber moves it
        // up, so the three get rising numbers.
        saved.push_back(newMovement());
        addLine(*saved.back(), 10, 1);
        ASSERT_TRUE(saved.back()->Uzrasyti());
    }
    // Read before the deletes, because a deleted movement's model goes on to show another one and
    // its number changes with it.
    const int first = saved[0]->number, third = saved[2]->number;
    ASSERT_LT(first, saved[1]->number);
    ASSERT_LT(saved[1]->number, third);
    bool closes = true;
    script_.answers = {core::Answer::Yes};
    // Deleting the middle one has a later neighbour to go to; deleting the last one below has none
    // and falls back to the earlier one, which by then is the first.
    ASSERT_TRUE(saved[1]->Pasalinti(&closes));
    EXPECT_FALSE(closes);
    EXPECT_EQ(saved[1]->number, third);
    script_.answers = {core::Answer::Yes};
    ASSERT_TRUE(saved[2]->Pasalinti(&closes));
    EXPECT_FALSE(closes);
    EXPECT_EQ(saved[2]->number, first);
}

// A line of goods entered without a cost (typed, or a workbook row without a
// price) takes the card's cost where the sender holds stock at it, else the
// price of the sender's oldest lot with stock up to the movement's date.
// Goods 10 (card 2.40): an older lot at 2.00, stock at 2.40 too: 2.40 stays.
// Goods 11 (card 1.00): nothing at 1.00; department 2's older lot at 7.00
// and a lot at 4.00 dated after the movement are passed over: 5.00; 2 of
// them cost 10.00.
TEST_F(MovementTest, ALineWithoutACostTakesTheCardsWhereStockIsHeldElseTheOldestLots) {
    putLot({"B1", 1, "2024.03.01", 3, 2.00, 6.00});
    putLot({"B2", 1, "2024.03.03", 4, 2.40, 9.60});
    putLot({"B3", 1, "2024.03.02", 5, 5.00, 25.00, 0, 0, 11});
    putLot({"B4", 2, "2024.03.01", 5, 7.00, 35.00, 0, 0, 11});
    putLot({"B5", 1, "2024.03.06", 5, 4.00, 20.00, 0, 0, 11});
    const QString path = work_.filePath(QStringLiteral("kainos.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas"));
        s.setNumber(1, 1, 10);
        s.setNumber(1, 2, 1);
        s.setNumber(2, 1, 11);
        s.setNumber(2, 2, 2);
        wb.save(path);
    }
    auto m = newMovement();
    // No priceExit here: the cost has to come from entering the goods, the same way as for the
    // workbook rows without a third column.
    for (const int goods : {10, 11}) {
        const int enr = m->appendLine();
        m->goodsEntered(enr, goods);
        m->quantityExit(enr, 2);
    }
    m->importWorkbook(path);
    QStringList got;
    for (const MovementLine &l : m->lines())
        got << QStringLiteral("%1 %2 %3 %4").arg(l.Kodas).arg(l.Kaina, 0, 'f', 2).arg(l.Kiekis).arg(l.Suma, 0, 'f', 2);
    // The two typed lines come first and the two imported ones are added after them. Goods 10
    // stays at 2.40, although the older lot at 2.00 could cover it, and goods 11 costs 5.00 by
    // either way in.
    EXPECT_EQ(got, (QStringList{"10 2.40 2 4.80", "11 5.00 2 10.00", "10 2.40 1 2.40", "11 5.00 2 10.00"}));
    EXPECT_EQ(script_.texts(), QStringList());
}

TEST_F(MovementTest, TheWorkbookImportAppendsLinesFromRowOne) {
    twoLots();
    putLot({"B3", 1, "2024.03.01", 9, 1.00, 9.00, 0, 0, 11});
    const QString path = work_.filePath(QStringLiteral("vid.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas"));
        s.setNumber(1, 1, 10);  // price 0: the goods item's cost price
        s.setNumber(1, 2, 3);
        s.setNumber(2, 1, 11);  // quantity 0: skipped
        s.setNumber(2, 2, 0);
        s.setNumber(3, 1, 11);
        s.setNumber(3, 2, 2);
        s.setNumber(3, 3, 1.00);
        s.setNumber(4, 2, 1);   // no code but a quantity: a line that fails the look-up, then the end
        // A good row placed after the one without a code. It must not show up among the lines,
        // which proves that reading ended there.
        s.setNumber(5, 1, 10);
        s.setNumber(5, 2, 1);
        wb.save(path);
    }
    auto m = newMovement();
    m->importWorkbook(path);
    QStringList got;
    for (const MovementLine &l : m->lines())
        got << QStringLiteral("%1 %2 %3").arg(l.Kodas).arg(l.Kiekis).arg(l.Kaina, 0, 'f', 2);
    // The goods-less line stays; on the cost page it covers nothing.
    EXPECT_EQ(got, (QStringList{"10 3 2.40", "11 2 1.00", "0 0 0.00"}));
    EXPECT_EQ(script_.texts(), (QStringList{"Kodo  nėra žodynuose!", "Negalima perduoti daugiau už likutį: kaina 0.00, likutis 0.00"}));
    script_.met.clear();
    // No such file exists in the work folder, so the import answers with one message and does not
    // throw.
    m->importWorkbook(work_.filePath(QStringLiteral("nera.xlsx")));
    EXPECT_EQ(script_.texts(), QStringList{"Duomenų perkėlimas neįmanomas!"});
}

// The workbooks of lines of the movement and the write-off, read by one
// path (each side's layout): every number through the file-number reader.
// A quantity or a price that no field keeps ("nan", "inf", 1e300, 20
// digits), or a price times a quantity past 1e12, refuses the workbook with
// its row and column named: the document takes none of its lines, the good
// one above included, so confirming it stores nothing. "-0", an empty cell
// (0), "1,5" typed as text (1.5) and a negative number read; a quantity of 0
// or less adds no line, a movement's price of 0 or less is the card's.
TEST_F(MovementTest, BadNumbersRefuseTheWorkbookWithTheRowNamed) {
    // A million pieces at 2.40, so a line is not cut for lack of stock and a refusal comes from
    // the number itself.
    putLot({"B1", 1, "2024.03.01", 1000000, 2.40, 2400000.00});
    // What differs between the two documents: where their lines start, which columns hold quantity
    // and price (counted from 1), which tables must stay as they were, and how a file is taken in.
    struct Side {
        const char *name;
        int firstRow;
        QStringList line;  // by column from A
        int quantity, price;
        QStringList tables;
        // Imports the workbook, confirms and saves: what was said, and whether it was stored.
        std::function<QStringList(const QString &path, int index, bool *saved)> run;
    };
    // The movement reads code, quantity and price from A, B and C starting at row 1. The write-off
    // starts at row 18 with the code in C, the price in E and the quantity in F, so 6 and 5 point
    // at "3" and "2.40" in its list.
    const QList<Side> sides = {
        {"movement", 1, {"10", "3", "2.40"}, 2, 3,
         {ddf::Pvid1::table_, ddf::pvid2::table_, ddf::pvid3::table_, ddf::PrekJud::table_, ddf::Buh1::table_},
         [&](const QString &path, int index, bool *saved) {
             // A number for each case, so one that does get stored does not stand in the way of
             // the next.
             auto m = newMovement(100 + index);
             m->importWorkbook(path);
             m->confirmClicked(true);
             m->Uzrasyti();
             *saved = m->lastSave == stock::StockSaved::Saved;
             return script_.texts();
         }},
        {"write-off", 18, {"", "", "10", "", "2.40", "3"}, 6, 5,
         {ddf::Atsnur1::table_, ddf::atsnur2::table_, ddf::PrekJud::table_, ddf::Buh1::table_},
         [&](const QString &path, int index, bool *saved) {
             stock::WriteOffModel m;
             m.answers = script_.answering();
             m.ClearForNew();
             m.numberText = QString::number(100 + index);
             m.numberExit();
             m.date = QStringLiteral("2024.03.05");
             m.departmentText = QStringLiteral("1");
             m.EnterDepartment();
             m.importExcel(path);
             m.confirmBox = true;
             m.Uzrasyti();
             *saved = m.lastSave == stock::StockSaved::Saved;
             // The write-off gathers what its import says in a list of its own, so both sources
             // are joined to get everything the user is told.
             return script_.texts() + m.importMessages;
         }},
    };
    const testsupport::NumberFieldKind cell{true, true, true};
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        struct Column {
            int at;
            QList<testsupport::BadInputCase> cases;
        };
        // Both columns get the same bad numbers. The price column also gets the cases where each
        // number is fine by itself and the product is too large.
        for (const Column &column :
             {Column{side.quantity, testsupport::BadNumberCases(side.quantity, cell)},
              Column{side.price, testsupport::BadNumberCases(side.price, cell) +
                                     testsupport::ComputedAmountCases(side.quantity, side.price)}}) {
            // The tested line lies one row below the good one, hence firstRow + 1; with the
            // column's letter this gives the place a refusal has to name.
            testsupport::ExpectBadInputs(
                {dataFolder(), side.tables, side.firstRow + 1, excel::columnName(column.at)}, column.cases,
                [&](const testsupport::BadInputCase &c, int i) {
                    // A fresh copy of the good line, in which the case changes its one cell, so
                    // that nothing else can be the cause of a refusal.
                    QStringList tested = side.line;
                    c.change(tested);
                    script_.met.clear();
                    bool saved = false;
                    const QStringList said = side.run(linesWorkbook(i, side.firstRow, side.line, tested), i, &saved);
                    // A line of nothing after the good one: that one stored.
                    if (column.at == side.quantity && c.label == QLatin1String("-0"))
                        EXPECT_TRUE(saved) << said.join(u'\n').toStdString();
                    return said;
                });
        }
    }
}

// The order is stored in two versions, and Paskutinis marks the second as the one in force. Its
// lines must come in, and the 9 pieces of goods 11 from the first must stay out.
TEST_F(MovementTest, ASalesOrdersLinesComeOnTheSalePricePage) {
    put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 44}, {"Pakeitimas", "1"}, {"Paskutinis", false}});
    put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 44}, {"Pakeitimas", "2"}, {"Paskutinis", true}});
    put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 44}, {"Pakeitimas", "1"}, {"EilNr", 1}, {"PrKodas", 11},
                               {"Kiekis", 9.0}, {"Kaina", 1.0}, {"Suma", 9.0}});
    put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 44}, {"Pakeitimas", "2"}, {"EilNr", 1}, {"PrKodas", 10},
                               {"Kiekis", 2.0}, {"Kaina", 5.0}, {"Proc", 10.0}, {"Suma", 11.0}});
    auto m = newMovement();
    // A line that is already there makes the import ask before it replaces anything; its quantity
    // of 0 is enough for that.
    addLine(*m, 11, 0, 1.00);
    script_.answers = {core::Answer::Yes};  // the lines there go first
    m->orderText = QStringLiteral("44");
    m->orderExit();
    // The import switches the page itself, because an order brings sale prices and no costs.
    EXPECT_EQ(m->page, stock::MovementPage::Sale);
    EXPECT_EQ(script_.texts(), QStringList{"Ar prieš įrašant užsakymo prekes, ištrinti esančias prekes?"});
    ASSERT_EQ(m->lines().size(), 1);
    const MovementLine l = m->lines().first();
    EXPECT_EQ(l.Kodas, 10);
    EXPECT_DOUBLE_EQ(l.Kiekis, 2);
    EXPECT_DOUBLE_EQ(l.PardKaina, 5.50) << "5 + 10 %";
    EXPECT_DOUBLE_EQ(l.PardSuma, 11.0);
}

// The counter marks the highest number given out. Storing 120 by hand while it stands at 150 must
// not pull it back, or numbers already used would be proposed again.
TEST_F(MovementTest, ANewMovementBelowTheCounterLeavesTheCounter) {
    twoLots();
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Pav2 = '150' WHERE Kodas = 105")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("param.db"))));
    auto m = newMovement(120);
    addLine(*m, 10, 1);
    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(value(ddf::Pvid1::table_, {120}, "Nr").toInt(), 120);
    EXPECT_EQ(stock::readCounter(dataFolder(), stock::kMovementCounter), 150);
}

}  // namespace

// The window that has just saved must not differ from one that reads the movement afresh. Both are
// written out as text by shownMovement, so a difference shows the line and the field.
TEST_F(MovementTest, AfterItsSaveTheWindowShowsWhatAWindowOpeningTheStoredMovementShows) {
    twoLots();
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    // The confirmed pass issues 8 of goods 10 and 2 of goods 11, which leaves 6 and 3. The second
    // pass adds the same lines, each still within what is left: 3 and 5, and 2.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "not confirmed");
        const int number = confirm ? 12 : 13;
        auto m = newMovement(number);
        // Lines entered out of their order; the second of goods 10 takes the
        // end of one lot and the start of the next.
        const int third = addLine(*m, 11, 2, 1.00);
        addLine(*m, 10, 3);
        addLine(*m, 10, 5);
        auto row = m->line(third);
        ASSERT_TRUE(row);
        // Moves the line entered first to the end of the order. The change is made on the fetched
        // row and reaches the model through updateLine.
        row->EilNr = 7;
        m->updateLine(*row);
        m->confirmClicked(confirm);
        ASSERT_TRUE(m->Uzrasyti()) << script_.texts().join(u';').toStdString();
        ASSERT_EQ(m->lastSave, stock::MovementSaved::Saved);
        // A separate model without any state of the saving one, so all it shows has been read from
        // the tables.
        MovementModel fresh;
        fresh.answers = script_.answering();
        fresh.takeHandOver(number, false, false);
        const QStringList shown = shownMovement(*m);
        EXPECT_EQ(shown, shownMovement(fresh));
        // Three lines, one row of totals, two accounts and the header. Without this count, two
        // equally incomplete windows would also compare equal.
        EXPECT_EQ(shown.size(), 3 + 1 + 2 + 1);
        EXPECT_EQ(m->confirmed, confirm);
        EXPECT_FALSE(m->changed);
        EXPECT_EQ(fresh.toolbarState(), m->toolbarState());
    }
}

// Every stored field of the window's line rows (blanks apart from zeros,
// numbers at full precision), in row order.
QStringList storedLineRows(const QString &workFolder) {
    QStringList out;
    for (const QString &table : db::Folder::listTables(workFolder)) {
        // The line table is found by the start of its name, whatever the case; other tables in the
        // folder are passed over.
        if (!table.startsWith(QLatin1String("Pvidp"), Qt::CaseInsensitive))
            continue;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(workFolder, table)) {
            QStringList row;
            for (const testsupport::StoredRow::Cell &c : r.cells) {
                const QVariant &v = c.value;
                // A blank becomes "-" so that it cannot be mistaken for 0. Seventeen digits give a
                // double exactly, which is why 2.40 appears as 2.3999999999999999 in the
                // expectation.
                row << (v.isNull()                          ? QStringLiteral("-")
                        : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                          : v.toString());
            }
            out << row.join(u'|');
        }
    }
    return out;
}

TEST_F(MovementTest, ASaveStoppedByItsQuestionLeavesTheLinesItWorkedOutInTheBuffer) {
    twoLots();
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    auto m = newMovement();
    addLine(*m, 10, 12);
    addLine(*m, 11, 2, 1.00);
    // A line with no quantity, there to be dropped: the save clears it away before it asks
    // anything.
    addLine(*m, 10, 0);
    m->confirmClicked(true);
    // The movement is dated 5 March and the window allows April alone, so the save stops to ask,
    // and the answer No ends it. By then the lots, accounts and sums of the lines have been worked
    // out.
    core::companySettings().dateWindow = true;
    core::companySettings().TIK_DATA_E1 = QStringLiteral("2024.04.01");
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.04.30");
    script_.answers = {core::Answer::No};
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(m->lastSave, stock::MovementSaved::Stopped);
    // The empty line gone; goods 10: all of B1 (9.62) and 8 of B2 at 2.40
    // (19.20), 28.82 for 12 on hand; goods 11: 2 x 1.00 of B3. Debit the
    // receiver's account 2041, credit the goods group's 2040.
    EXPECT_EQ(storedLineRows(work_.path()),
              (QStringList{"1|10|2.3999999999999999|Varžtai|2.3999999999999999|0|12|12|28.82|0|2041|2040|1|12|vnt|0|-|-|0|0|1|0|0|0|0|V-10",
                           "2|11|1|Veržlės|1|0|2|2|2|0|2041|2040|1|2|vnt|0|-|-|0|0|2|0|0|0|0|V-11"}));
    // The two lines together, 28.82 + 2.00. The total shown follows the worked-out lines even
    // though the save did not go through.
    EXPECT_EQ(m->costTotal, 30.82);
    EXPECT_FALSE(script_.texts().isEmpty());
}
