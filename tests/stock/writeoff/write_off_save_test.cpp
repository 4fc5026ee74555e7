// The stock write-off: what the form shows from the lots, what a confirmed
// save stores, issues and posts, and what stays when it cannot.
#include "stock/documents_fixture.h"
#include "stock/write_off_model.h"

#include "core/ledger/ledger_posting.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/undo_steps.h"

#include <gtest/gtest.h>

namespace {

using stocktest::LotState;
using stock::WriteOffModel;

// Tests here put lots in place, fill a WriteOffModel through entered(), act on it and then read
// the tables themselves besides what the model shows. Document rows, lots, ledger and counter are
// checked apart, because a failed save has to leave all of them as they were.
class WriteOffSaveTest : public stocktest::StockDocumentsFixture {
protected:
    // B1 (2024.03.01, 4 at 2.40, 9.62) and B2 (2024.03.03, 10 at 2.40, 24.00).
    void twoLots() {
        // 4 x 2.40 is 9.60, so the 0.02 over shows whether a cost came from the lot's own sum or
        // from its price: taking all of B1 must give 9.62.
        putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
        putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    }
    // Write-off 7 of 2024.03.05, kind 1, department 1, one line of
    // `quantity` of goods 10 at 2.40, entered as the user enters it.
    std::unique_ptr<WriteOffModel> entered(double quantity, bool confirm = true) {
        // The model comes back filled but not saved, so a test can change the stock in between and
        // then call Uzrasyti.
        auto m = std::make_unique<WriteOffModel>();
        m->answers = script_.answering();
        m->ClearForNew();
        m->numberText = QStringLiteral("7");
        // The text is set first and the handler called after it, in the order typing and leaving a
        // field would give; the department below goes the same way.
        m->numberExit();
        m->date = QStringLiteral("2024.03.05");
        m->departmentText = QStringLiteral("1");
        m->EnterDepartment();
        const int nr = m->appendLine();
        m->goodsChanged(nr, 10);
        m->quantityChanged(nr, quantity);
        m->confirmBox = confirm;
        m->SetChanged();
        return m;
    }
    QStringList storedLines() {
        // Fields are joined by one blank, so an empty FaktNr shows as two blanks in a row and an
        // empty Tpoz as a blank at the end, as in "7 1  10 24.02 ".
        return rows(ddf::atsnur2::table_, {"Nr", "EilNr", "FaktNr", "Prkiekis", "PrSuma", "Tpoz"});
    }
};

TEST_F(WriteOffSaveTest, TheWorkedExampleShowsTheLotsCostAndStoresOneRowPerLotPortion) {
    twoLots();
    auto m = entered(10);
    const auto line = m->lines().first();
    EXPECT_DOUBLE_EQ(line.Likutis, 14);
    EXPECT_DOUBLE_EQ(line.Suma, 24.02) << "9.62 + 6 x 2.40";
    EXPECT_EQ(m->totalAmountText, QString(20, u' ') + QStringLiteral("24.02")) << "two blanks a missing place";

    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(m->lastSave, stock::WriteOffSaved::Saved);
    // The third value tells the lot. B1 gives its 4 for the whole 9.62, B2 the other 6 at 2.40 for
    // 14.40, and T marks both rows as confirmed.
    EXPECT_EQ(storedLines(), (QStringList{"7 1 1 4 9.62 T", "7 1 2 6 14.4 T"}));
    // LotState holds the quantity issued, its sum and whether the lot is used up: B1 gave 4 of 4,
    // B2 only 6 of 10.
    EXPECT_EQ(lot("B1"), (LotState{4, 9.62, true}));
    EXPECT_EQ(lot("B2"), (LotState{6, 14.40, false}));
    EXPECT_DOUBLE_EQ(value(ddf::Atsnur1::table_, {7}, "Suma").toDouble(), 24.02);
    EXPECT_EQ(value(ddf::Atsnur1::table_, {7}, "Tpoz").toString(), QStringLiteral("T"));
    // Document type 8, number 7: both rows carry 24.02, one on account 6000 and one on 2040, so
    // the operation balances.
    EXPECT_EQ(ledger(8, 7), (QStringList{"1 6000 24.02 1 2040", "2 2040 24.02 1 "}));
    EXPECT_TRUE(turnoversAgree());
    EXPECT_EQ(script_.texts(), QStringList());
    // Shown again: one buffer line of the two portions, read-only.
    EXPECT_TRUE(m->confirmed);
    EXPECT_FALSE(m->editable());
    ASSERT_EQ(m->lines().size(), 1);
    EXPECT_DOUBLE_EQ(m->lines().first().Kiekis, 10);
    EXPECT_DOUBLE_EQ(m->lines().first().Suma, 24.02);
}

// Line and lot together pick the row. The B1 portion meets the one left behind and is added into
// it, so the save neither fails on that row nor stores a second one; the B2 portion finds none and
// is stored as it is.
TEST_F(WriteOffSaveTest, ARowLeftBehindUnderTheNewNumberTakesThePortionOfItsLineAndLot) {
    twoLots();
    // A row of write-off 7 whose header is gone: line 1, lot B1, 1 for 2.40.
    put(ddf::atsnur2::table_, {{"Nr", 7}, {"Data", QStringLiteral("2024.03.05")}, {"EilNr", 1}, {"Prkodas", 10},
                               {"FaktNr", 1}, {"FaktEilNr", 1}, {"Dtipas", 1}, {"Prkiekis", 1}, {"PrSuma", 2.40},
                               {"Tpoz", QStringLiteral("T")}});
    auto m = entered(10);
    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(storedLines(), (QStringList{"7 1 1 5 12.02 T", "7 1 2 6 14.4 T"})) << "1 + 4 of B1, 2.40 + 9.62";
}

// The form worked out 24.02 when the quantity was entered. The save issues from the lots as they
// stand by then: B1 is used up, so all 10 come from B2 for 10 x 2.40 = 24.00, and rows, header,
// ledger and form must follow that figure.
TEST_F(WriteOffSaveTest, ALotTakenByAnotherStationBeforeTheSaveGivesTheIssuedCostNotTheForms) {
    twoLots();
    auto m = entered(10);
    ASSERT_DOUBLE_EQ(m->lines().first().Suma, 24.02);
    {
        // Another station's sale takes all 4 of B1.
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        lots.issue({stock::IssueKind::Sale, 1, 10, 4, QStringLiteral("2024.03.05"), 0});
        tx.commit();
    }
    ASSERT_TRUE(m->Uzrasyti());
    EXPECT_EQ(storedLines(), (QStringList{"7 1 2 10 24 T"}));
    EXPECT_EQ(lot("B2"), (LotState{10, 24.00, true}));
    EXPECT_DOUBLE_EQ(value(ddf::Atsnur1::table_, {7}, "Suma").toDouble(), 24.00);
    EXPECT_EQ(ledger(8, 7), (QStringList{"1 6000 24.00 1 2040", "2 2040 24.00 1 "}));
    EXPECT_EQ(m->totalAmountText.trimmed(), QStringLiteral("24.00"));
    ASSERT_EQ(m->accountRows().size(), 2);
    // Adding the Dsuma of both rows gives the same figure whichever of them holds the amount.
    EXPECT_DOUBLE_EQ(m->accountRows().at(1).Dsuma + m->accountRows().at(0).Dsuma, 24.00);
    EXPECT_TRUE(turnoversAgree());
}

TEST_F(WriteOffSaveTest, AShortfallRollsEverythingBackAndKeepsTheEdits) {
    twoLots();
    // After the sum come the quantity and sum already issued, then the goods: nothing of B3 is
    // issued yet, and it belongs to goods 11.
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    auto m = entered(10);
    const int second = m->appendLine();
    m->goodsChanged(second, 11);
    m->quantityChanged(second, 3);
    // Another station takes the goods 11 lot meanwhile.
    {
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        // B3 had 5 when 3 were entered; the sale of 4 leaves 1, so the second line falls short
        // while the first, of goods 10, could still be met.
        lots.issue({stock::IssueKind::Sale, 1, 11, 4, QStringLiteral("2024.03.05"), 0});
        tx.commit();
    }
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), (QStringList{"Nėra likučio prekės 11"}));
    EXPECT_EQ(count(ddf::atsnur2::table_), 0);
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    // Goods 10 had enough, so an untouched B1 shows that one failing line takes back the whole
    // document and not just itself.
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // The counter stays as well, so a failed save does not use up number 7.
    EXPECT_EQ(stock::readCounter(dataFolder(), stock::kWriteOffCounter), 0);
    EXPECT_TRUE(m->confirmBox) << "a shortfall leaves the box as it was";
    EXPECT_TRUE(m->changed);
    EXPECT_EQ(m->lines().size(), 2);
    EXPECT_TRUE(m->isNew);
}

TEST_F(WriteOffSaveTest, AConfirmThatWouldIssueNothingIsRefusedStoresNothingAndKeepsTheEdits) {
    struct Case {
        const char *what;
        // A function and not a ready model, because it has to run after the loop has set up a
        // fresh database for its case.
        std::function<std::unique_ptr<WriteOffModel>()> enter;
        // Messages from the entry count as well as those from the save, since the list is emptied
        // before `enter` runs.
        QStringList said;
        int lines, fifoLines;
    };
    const QList<Case> cases = {
        {"the only line cut to the balance of 0 (B1 issued in full)",
         [this] {
             // The last two values mark all 4 as issued for 9.62, leaving a balance of 0. The 3
             // entered is more than that, hence the first message; nothing is left to issue, hence
             // the second.
             putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62, 4, 9.62});
             return entered(3);
         },
         {"Negalima nurašyti daugiau už likutį: kaina 2.40, likutis 0.00", "Nėra likučio prekės 10"}, 1, 0},
        {"a line with a balance of 14 but no quantity typed",
         [this] {
             twoLots();
             return entered(0);
         },
         {"Dokumentas tuščias.Negalima tvirtinti!"}, 1, 0},
        {"only a FIFO row whose goods has no lot at all: found inside the transaction",
         [this] {
             twoLots();
             auto m = entered(0);
             // The ordinary line is removed so that the FIFO row is all the document has to issue.
             m->removeLine(m->lines().first().Nr);
             const int nr = m->appendFifoLine();
             m->fifoGoodsChanged(nr, 11);
             m->fifoQuantityChanged(nr, 2);
             return m;
         },
         {"Nėra likučio prekės 11"}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // gtest sets the fixture up once for the whole test, so the loop does it again by hand;
        // otherwise the lots of one case would still be there in the next.
        TearDown();
        SetUp();
        script_.met.clear();
        auto m = c.enter();
        ASSERT_TRUE(m->confirmBox);
        // Read before the save and compared after it: the refusal must not change the value,
        // whatever it was.
        const bool editable = m->editable();
        EXPECT_FALSE(m->Uzrasyti());
        EXPECT_NE(m->lastSave, stock::WriteOffSaved::Saved);
        EXPECT_EQ(script_.texts(), c.said);
        EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
        EXPECT_EQ(count(ddf::atsnur2::table_), 0);
        EXPECT_EQ(count(ddf::buh2::table_), 0);
        EXPECT_EQ(stock::readCounter(dataFolder(), stock::kWriteOffCounter), 0);
        EXPECT_TRUE(m->confirmBox) << "the box as it was: the next save does not store it unconfirmed";
        EXPECT_EQ(m->editable(), editable);
        EXPECT_TRUE(m->changed);
        EXPECT_TRUE(m->isNew);
        EXPECT_EQ(m->lines().size(), c.lines);
        ASSERT_EQ(m->fifoLines().size(), c.fifoLines);
        // first() needs a list that is not empty, so the quantity is looked at only where a FIFO
        // line is expected.
        if (c.fifoLines)
            EXPECT_DOUBLE_EQ(m->fifoLines().first().Kiekis, 2);
    }
}

// An engine error inside the save (a record another station holds, just
// before the commit): message 40, then the lock wait's own words, as every
// document says it; nothing stored, the box and the edits as they were.
TEST_F(WriteOffSaveTest, AnEngineErrorSaysItInTheDocumentsWordsAndKeepsTheBox) {
    twoLots();
    auto m = entered(10);
    // Throwing from the callback fails the save at its last step, so the empty tables and the
    // untouched lot below show that its writes were rolled back.
    EXPECT_FALSE(m->Uzrasyti([] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("Įrašas užblokuotas")); }));
    EXPECT_EQ(script_.texts(), (QStringList{"Dokumento nepavyko išsaugoti. Bandykite dar kartą!", "Įrašas užblokuotas"}));
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    EXPECT_EQ(count(ddf::atsnur2::table_), 0);
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    EXPECT_TRUE(m->confirmBox);
    EXPECT_TRUE(m->changed);
    EXPECT_EQ(m->lines().size(), 1);
}

TEST_F(WriteOffSaveTest, AnUnconfirmedSaveStoresTheBufferLinesAndIssuesNothingAndASecondSaveReplacesThem) {
    twoLots();
    auto m = entered(10, false);
    ASSERT_TRUE(m->Uzrasyti());
    // One row and not one per lot: without a confirm no lot is picked and FaktNr stays blank. The
    // 24.02 is the cost the form had worked out.
    EXPECT_EQ(storedLines(), (QStringList{"7 1  10 24.02 "}));
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // An unconfirmed save takes its number too, so the counter moves to 7.
    EXPECT_EQ(stock::readCounter(dataFolder(), stock::kWriteOffCounter), 7);
    // Shown again with its balance computed at load: 14 - 10 counted.
    ASSERT_EQ(m->lines().size(), 1);
    EXPECT_DOUBLE_EQ(m->lines().first().Likutis, 14);
    EXPECT_DOUBLE_EQ(*m->lines().first().FaktKiekis, 4);

    const int nr = m->lines().first().Nr;
    m->quantityChanged(nr, 3);
    ASSERT_TRUE(m->Uzrasyti());
    // Part of a lot is costed at its price, 3 x 2.40 = 7.20, while taking all 4 of B1 would bring
    // in its 9.62. The single row shows that the first save's row was replaced, not added to.
    EXPECT_EQ(storedLines(), (QStringList{"7 1  3 7.2 "}));
    EXPECT_EQ(lot("B2"), (LotState{0, 0, false}));
}

TEST_F(WriteOffSaveTest, ASaveOfAWriteOffConfirmedMeanwhileByAnotherStationIssuesNothingTwice) {
    twoLots();
    auto m = entered(3, false);
    ASSERT_TRUE(m->Uzrasyti());
    auto other = std::make_unique<WriteOffModel>();
    other->answers = script_.answering();
    // The second model loads the stored document by its number, so both hold it as unconfirmed
    // until this one confirms it.
    other->number = 7;
    other->ShowDocument();
    other->confirmBox = true;
    other->SetChanged();
    ASSERT_TRUE(other->Uzrasyti());
    ASSERT_EQ(lot("B1"), (LotState{3, 7.20, false}));

    // This model still has the state of its own earlier save, so the other's confirm can only be
    // found in the stored document.
    m->confirmBox = true;
    m->SetChanged();
    script_.met.clear();
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), QStringList{"Dokumento nepavyko išsaugoti. Bandykite dar kartą!"});
    // Issuing again would take the last 1 of B1 and 2 of B2, and B1 would then read as used up.
    EXPECT_EQ(lot("B1"), (LotState{3, 7.20, false}));
    EXPECT_TRUE(turnoversAgree());
}

TEST_F(WriteOffSaveTest, DeletingOneConfirmedMeanwhileIsRefusedAndDeletesNothing) {
    twoLots();
    auto m = entered(3, false);
    ASSERT_TRUE(m->Uzrasyti());
    // The flag is set straight in the table, so the model still takes the document for unconfirmed
    // and asks its question; the refusal comes only after the Yes.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Tpoz = 'T'")
                                     .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::Atsnur1::table_))));
    script_.met.clear();
    script_.answers = {core::Answer::Yes};
    EXPECT_FALSE(m->Pasalinti());
    EXPECT_EQ(script_.texts(), (QStringList{"Ar tikrai pašalinti šį dokumentą ?",
                                            "Dokumentas patvirtintas.Pašalinti negalima!"}));
    EXPECT_EQ(count(ddf::atsnur2::table_), 1);
    EXPECT_EQ(count(ddf::Atsnur1::table_), 1);
}

TEST_F(WriteOffSaveTest, AReconfirmThatCannotTakeTheWholeStoredQuantityFailsAndChangesNothing) {
    // The write-off of 10 at 2.40, un-confirmed; a sale then takes 5 (9 left)
    // or all 14 (nothing left) of the lots it had.
    for (const double sold : {5.0, 14.0}) {
        SCOPED_TRACE(sold);
        TearDown();
        SetUp();
        twoLots();
        ASSERT_TRUE(entered(10)->Uzrasyti());
        // Unconfirming gives the lots back but keeps the rows with their lots and sums, only
        // without the T.
        WriteOffModel().unconfirm(7);
        {
            db::Transaction tx;
            stock::LotEngine lots(dataFolder(), stock::Formats::company());
            lots.issue({stock::IssueKind::Sale, 1, 10, sold, QStringLiteral("2024.03.05"), 0});
            tx.commit();
        }
        // Taken after the sale, which changes the lots itself, so that a later difference could
        // come only from reconfirm.
        const QStringList lotsBefore = rows(ddf::PrekJud::table_, {"Dnum", "PardKie", "PardSum", "PardPoz"});
        ASSERT_EQ(storedLines(), (QStringList{"7 1 1 4 9.62 ", "7 1 2 6 14.4 "}));
        WriteOffModel r;
        r.answers = script_.answering();
        try {
            // A shortfall leaves reconfirm as an exception, where Uzrasyti shows the message and
            // returns false, so callers have to catch it.
            r.reconfirm(7);
            ADD_FAILURE() << "9 or 0 left cannot give 10";
        } catch (const stock::ENeraLikucio &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Nėra likučio prekės 10"));
        }
        EXPECT_EQ(storedLines(), (QStringList{"7 1 1 4 9.62 ", "7 1 2 6 14.4 "}));
        EXPECT_EQ(value(ddf::Atsnur1::table_, {7}, "Tpoz").toString(), QString());
        EXPECT_TRUE(value(ddf::Atsnur1::table_, {7}, "BuhPoz").toBool()) << "still waits to be confirmed";
        EXPECT_EQ(rows(ddf::PrekJud::table_, {"Dnum", "PardKie", "PardSum", "PardPoz"}), lotsBefore);
        EXPECT_EQ(count(ddf::buh2::table_), 0);
        EXPECT_TRUE(turnoversAgree());
    }
}

TEST_F(WriteOffSaveTest, TheRoundTripOfTheLedgerDeletionAndTheReconfirmGivesTheSameRows) {
    twoLots();
    auto m = entered(10);
    ASSERT_TRUE(m->Uzrasyti());
    const QStringList confirmedRows = storedLines();
    // The second pass starts from what the first one's reconfirm left, with no reset between, so a
    // wrong lot or sum would carry over into it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "the ledger's deletion of operation 8" : "unconfirm");
        if (pass == 0) {
            db::Transaction tx;
            core::UndoContext ctx;
            ctx.dataFolder = dataFolder();
            ctx.Dtip = 8;
            ctx.Dnum = 7;
            // In this pass the undo of the stock and the removal of the ledger rows are two calls
            // that share one transaction; unconfirm in the other pass has to reach the same state
            // by itself.
            ASSERT_TRUE(stock::UndoStockWriteOff(ctx));
            core::LedgerPosting(dataFolder()).RemoveOperation(8, 7);
            tx.commit();
        } else {
            WriteOffModel u;
            u.unconfirm(7);
            EXPECT_TRUE(value(ddf::Atsnur1::table_, {7}, "BuhPoz").toBool());
        }
        EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
        EXPECT_EQ(lot("B2"), (LotState{0, 0, false}));
        EXPECT_EQ(value(ddf::Atsnur1::table_, {7}, "Tpoz").toString(), QString());
        EXPECT_EQ(count(ddf::buh2::table_), 0);
        EXPECT_TRUE(turnoversAgree());

        WriteOffModel r;
        r.answers = script_.answering();
        r.reconfirm(7);
        // Equal rows mean the same split over the lots as well, 4 for 9.62 and 6 for 14.40, and
        // not just the same total.
        EXPECT_EQ(storedLines(), confirmedRows);
        EXPECT_EQ(lot("B1"), (LotState{4, 9.62, true}));
        EXPECT_EQ(lot("B2"), (LotState{6, 14.40, false}));
        EXPECT_EQ(ledger(8, 7), (QStringList{"1 6000 24.02 1 2040", "2 2040 24.02 1 "}));
        EXPECT_FALSE(value(ddf::Atsnur1::table_, {7}, "BuhPoz").toBool());
        EXPECT_TRUE(turnoversAgree());
    }
}

}  // namespace
