// The stock correction: movements and write-offs un-confirmed and confirmed
// again come back as they were; the re-confirm of everything goes in date
// order (movements, write-offs, then the invoices of each date); a command
// that stops at a document leaves nothing of itself.
#include "stock/documents_fixture.h"
#include "stock/movement_model.h"
#include "stock/stock_correction.h"
#include "stock/write_off_model.h"

#include "stock/lot_engine.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>

namespace {

using stock::StockCorrection;

// Takes confirmed documents apart and confirms them again, comparing lots, ledger lines and flags
// before and after. documents() saves a movement and a write-off that draw on the same two lots,
// and state() gathers what must come back. Invoices are only rows here: their correction steps are
// callbacks the tests install to record which invoice is reached and when.
class StockCorrectionTest : public stocktest::StockDocumentsFixture {
protected:
    void TearDown() override {
        // The steps are shared by the whole process and the tests' callbacks hold references to
        // their local variables, so they must not outlive the test.
        stock::setInvoiceCorrectionSteps({});
        StockDocumentsFixture::TearDown();
    }
    // Movement 12 of 12 units on 2024.03.05 (4 from B1, 8 from B2) and
    // write-off 7 of 2 units on 2024.03.06 (the rest of B2).
    void documents() {
        // The sum is 9.62 although 4 x 2.40 is 9.60, so a cost worked out from the price instead
        // of the lot's own sum would show up in the comparison.
        putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
        putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
        stock::MovementModel m;
        m.answers = script_.answering();
        m.Nforma();
        m.numberText = QStringLiteral("12");
        m.CheckNumber();
        m.date = QStringLiteral("2024.03.05");
        // Goods leave department 1, where both lots lie, for department 2.
        m.senderText = QStringLiteral("1");
        m.senderExit();
        m.receiverText = QStringLiteral("2");
        m.receiverExit();
        const int enr = m.appendLine();
        m.goodsEntered(enr, 10);
        m.priceExit(enr, 2.40);
        m.quantityExit(enr, 12);
        m.confirmClicked(true);
        ASSERT_TRUE(m.Uzrasyti());

        stock::WriteOffModel w;
        w.answers = script_.answering();
        w.ClearForNew();
        w.numberText = QStringLiteral("7");
        w.numberExit();
        w.date = QStringLiteral("2024.03.06");
        w.departmentText = QStringLiteral("1");
        w.EnterDepartment();
        const int nr = w.appendLine();
        w.goodsChanged(nr, 10);
        // The movement leaves 10 - 8 = 2 in B2, so this write-off uses the lot up.
        w.quantityChanged(nr, 2);
        w.confirmBox = true;
        w.SetChanged();
        ASSERT_TRUE(w.Uzrasyti());
    }
    // Ledger kind 9 with number 12 is the movement and kind 8 with number 7 the write-off. Both
    // documents' Tpoz flags are added because the three tables above do not hold them.
    QStringList state() {
        QStringList s = testsupport::TableSnapshot(dataFolder(), {"PrekJud.db", "pvid2.db", "atsnur2.db"});
        s << ledger(9, 12) << ledger(8, 7);
        s << value(ddf::Pvid1::table_, {12}, "Tpoz").toString() << value(ddf::Atsnur1::table_, {7}, "Tpoz").toString();
        return s;
    }
};

TEST_F(StockCorrectionTest, UnconfirmedAndConfirmedAgainTheDocumentsComeBackAsTheyWere) {
    documents();
    const QStringList before = state();
    // 8 units went to the movement for 19.20 and 2 to the write-off for 4.80, which together are
    // the lot's whole 24.00.
    ASSERT_EQ(lot("B2"), (stocktest::LotState{10, 24.00, true}));

    StockCorrection c;
    // The documents are undone in the reverse of the order they were made, the write-off before
    // the movement whose remainder it took.
    EXPECT_EQ(c.unconfirmWriteOffs(), 1);
    EXPECT_EQ(c.unconfirmMovements(), 1);
    EXPECT_EQ(lot("B1"), (stocktest::LotState{0, 0, false}));
    EXPECT_EQ(lot("B2"), (stocktest::LotState{0, 0, false}));
    EXPECT_TRUE(ledger(9, 12).isEmpty());
    EXPECT_TRUE(ledger(8, 7).isEmpty());
    // BuhPoz stays true while Tpoz is cleared. The invoices that the next test expects to be
    // confirmed again are stored in the same way, with BuhPoz true and no TPoz.
    EXPECT_TRUE(value(ddf::Atsnur1::table_, {7}, "BuhPoz").toBool());
    EXPECT_TRUE(turnoversAgree());

    // Up to the last unconfirmed movement's date only: the write-off of the
    // day after stays; "Patvirtinti tik nurašymus" takes it.
    EXPECT_EQ(c.reconfirmMovementsAndWriteOffs(), 1);
    EXPECT_EQ(value(ddf::Atsnur1::table_, {7}, "Tpoz").toString(), QString());
    EXPECT_TRUE(turnoversAgree());
    EXPECT_EQ(c.reconfirmWriteOffs(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(turnoversAgree());
}

TEST_F(StockCorrectionTest, EverythingIsConfirmedAgainInDateOrder) {
    documents();
    StockCorrection c;
    c.unconfirmWriteOffs();
    c.unconfirmMovements();
    for (const auto &[nr, date, client] :
         {std::tuple{1, "2024.03.04", 5}, std::tuple{3, "2024.03.05", 5}, std::tuple{2, "2024.03.05", 5},
          std::tuple{4, "2024.03.05", 0}})
        put(ddf::pard1::table_, {{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", client}, {"BuhPoz", true}});
    QStringList seen;
    stock::InvoiceCorrectionSteps steps;
    // Each call notes the invoice and both documents' Tpoz at that moment, which makes the order
    // visible: "1  " means that neither was confirmed yet, "2 T " that the movement was and the
    // write-off was not.
    steps.reconfirm = [&](const QString &, int n) {
        seen << QStringLiteral("%1 %2 %3").arg(n).arg(value(ddf::Pvid1::table_, {12}, "Tpoz").toString(),
                                               value(ddf::Atsnur1::table_, {7}, "Tpoz").toString());
    };
    stock::setInvoiceCorrectionSteps(steps);
    // The movement and invoices 1, 2 and 3. Invoice 3 is stored before 2 with the same date, yet 2
    // is expected first.
    EXPECT_EQ(c.reconfirmAll(), 4);
    // Invoice 4 has no client. The write-off of 2024.03.06 is after the last invoice.
    EXPECT_EQ(seen, (QStringList{"1  ", "2 T ", "3 T "}));
    EXPECT_EQ(value(ddf::Atsnur1::table_, {7}, "Tpoz").toString(), QString());
}

TEST_F(StockCorrectionTest, InvoicesWithLotLinksInThePeriodAreUnconfirmed) {
    for (const auto &[nr, date, linked] :
         {std::tuple{1, "2024.03.04", true}, std::tuple{2, "2024.03.05", false}, std::tuple{3, "2024.03.10", true}}) {
        put(ddf::pard1::table_, {{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", 5}, {"TPoz", "T"}});
        // Invoice 2 gets no lot link, so it is passed over although its date lies within the
        // period.
        if (linked)
            put(ddf::pard4::table_, {{"Faktnr", nr}, {"Pirknr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Dtipas", 1}});
    }
    QList<int> unconfirmed;
    stock::InvoiceCorrectionSteps steps;
    steps.unconfirm = [&](const QString &, int n) { unconfirmed << n; };
    stock::setInvoiceCorrectionSteps(steps);
    StockCorrection c;
    // Invoice 1 of the 4th falls inside. Invoice 3 of the 10th has a lot link but falls outside.
    c.unconfirmPeriod = {QDate(2024, 3, 1), QDate(2024, 3, 5)};
    EXPECT_EQ(c.unconfirmSales(), 1);
    EXPECT_EQ(unconfirmed, QList<int>{1});
    unconfirmed.clear();
    c.unconfirmPeriod = {};
    // An empty period sets no limit. Invoice 1 counts again because the step above only records
    // its number and leaves the row's TPoz as it was.
    EXPECT_EQ(c.unconfirmSales(), 2);
    EXPECT_EQ(unconfirmed, (QList<int>{1, 3}));
}

TEST_F(StockCorrectionTest, ACommandThatStopsAtADocumentLeavesNothingOfItself) {
    // The lots go to a sale meanwhile: the movement of 12 cannot take them
    // again, neither with nothing left nor with 1 left (its line would be
    // cut to 1: not the document it was).
    for (const double sold : {14.0, 13.0}) {
        SCOPED_TRACE(sold);
        // Lays out the same lots and document numbers in each round, which is why the tables are
        // emptied at the end of the loop.
        documents();
        StockCorrection c;
        c.unconfirmWriteOffs();
        c.unconfirmMovements();
        {
            // The engine works only inside a transaction, and the commit lets the correction find
            // the lots already sold.
            db::Transaction tx;
            stock::LotEngine lots(dataFolder(), stock::Formats::company());
            // The date lies after both lots' dates and before the movement's, so both lots can
            // serve. 14 is all of B1 and B2 (4 + 10), while 13 leaves 1 in B2.
            lots.issue({stock::IssueKind::Sale, 1, 10, sold, QStringLiteral("2024.03.04"), 0});
            tx.commit();
        }
        QStringList seen;
        stock::InvoiceCorrectionSteps steps;
        steps.reconfirm = [&](const QString &, int n) { seen << QString::number(n); };
        stock::setInvoiceCorrectionSteps(steps);
        // Dated after the movement, so its turn would come later. That the step is never called
        // shows the command ended at the movement.
        put(ddf::pard1::table_, {{"FaktNr", 1}, {"FaktD", "2024.03.06"}, {"TpKodas", 5}, {"BuhPoz", true}});
        // Taken after the sale, so the comparison covers only what the stopped command did.
        const QStringList before = state();
        try {
            c.reconfirmAll();
            ADD_FAILURE() << "the movement cannot be confirmed";
        } catch (const stock::CorrectionStopped &stop) {
            EXPECT_EQ(stop.kind(), stock::CorrectionDocument::Movement);
            EXPECT_EQ(stop.number(), 12);
            EXPECT_EQ(stop.text(), QStringLiteral("Vidinis judėjimas Nr. 12: Nėra likučio prekės 10"));
        }
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(seen.isEmpty());
        EXPECT_TRUE(turnoversAgree());
        // The next round starts from nothing.
        for (const char *table : {"PrekJud.db", "Pvid1.db", "pvid2.db", "pvid3.db", "Atsnur1.db", "atsnur2.db",
                                  "pard1.db", "Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db", "param.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(table));
    }
}

}  // namespace
