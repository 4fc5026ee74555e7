// Deleting the operation of a receipt or payment: what the settlement
// document paid is taken back, and a revaluation's document goes with its rows.
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "core/ledger/undo_steps.h"
#include "payments/undo_steps.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using Values = QList<QPair<QString, QVariant>>;

// Runs the undo steps registered for receipts (type 3) and payments (type 5) against rows of a
// company data folder and checks what the tables hold afterwards. A test adds a header, its lines
// and the documents those lines settled, calls undo(), then reads single fields back through
// value(). A step can return true and be committed, return false after telling the prompter why,
// or throw a DbError; the last two leave the transaction uncommitted. The prompter and the lock
// probe interval live outside the fixture, so SetUp installs them and TearDown puts them back
// before the base fixture is taken down.
class UndoPaymentsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The installed pointer refers to a member of this fixture, so the prompter that was in
        // force is kept and must be put back before the fixture is destroyed.
        previous_ = core::setPrompter(&prompter);
        core::setLockProbeIntervalMs(0);
        // undoStepFor() in undo() looks a step up by operation type, so the steps have to be
        // registered before a test body runs.
        payments::registerPaymentUndoSteps();
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        core::setPrompter(previous_);
        CompanyFixture::TearDown();
    }

    void add(const char *table, const Values &values) {
        testsupport::AppendRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // A field of the record found by its primary key; invalid when missing.
    QVariant value(const char *table, const QVariantList &key, const char *field) {
        const auto t = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        // A missing record gives a valid string, while an empty field of an existing record gives
        // an invalid variant. A check that isValid() is false therefore proves two things: the row
        // is still there and the field was cleared.
        if (!t)
            return QVariant(QStringLiteral("<missing>"));
        return t->value(QString::fromLatin1(field));
    }
    qint64 rows(const char *table) {
        return testsupport::RowCount(dataFolder(), QString::fromLatin1(table));
    }
    // Runs the registered step inside a transaction committed only when it
    // does not refuse.
    bool undo(int dtip, int dnum) {
        const core::UndoStep *step = core::undoStepFor(dtip);
        EXPECT_NE(step, nullptr);
        core::UndoContext ctx{dataFolder(), dtip, dnum};
        // Refusals and exceptions both leave this scope without commit(). The tests on refusals
        // and held rows rely on the destructor then discarding whatever the step had already
        // written.
        db::Transaction tx;
        const bool done = (*step)(ctx);
        if (done)
            tx.commit();
        return done;
    }

    // The avans value decides which table the lines settle: 0 goes to invoices in pard1, 1 to
    // prepayment invoices in parduz1, 2 to payments in mok1. Both marks start as "T" so that a
    // test can tell which of them the undo clears.
    void receipt(int mnum, int avans, const QString &date, int currency = 0) {
        add(ddf::ipl1::table_, {{"Mnum", mnum}, {"Mdata", date}, {"Tpkodas", 7}, {"Vkodas", currency},
                                {"Avans", avans}, {"Tpoz", "T"}, {"Ipoz", "T"}});
    }
    // Here mokNr is the Mnum of the document the revaluation made, which is how the undo of that
    // document finds its rows. The number is the invoice number on the receipts' side (tipas 2)
    // and the supplier's own number on the suppliers' side (tipas 1).
    void revaluationRow(int tipas, const QString &number, const QString &date, int mokNr, double rate,
                        int avansas = 0) {
        add(ddf::kursoitaka2::table_, {{"Tipas", tipas}, {"Nr", 1}, {"Tpkodas", 7}, {"Faktnr", number},
                                        {"Data", date}, {"MokNr", mokNr}, {"Kursas", rate}, {"Avansas", avansas}});
    }

    // ScriptedPrompter records what was asked, so a test can check the exact refusal text, or that
    // nothing was asked at all.
    core::ScriptedPrompter prompter;

private:
    core::Prompter *previous_ = nullptr;
};

TEST_F(UndoPaymentsTest, AnOrdinaryReceiptGivesBackItsAmountLessTheExchangeDifference) {
    receipt(10, 0, "2025.02.01");
    add(ddf::ipl2::table_, {{"Mnum", 10}, {"FaktNr", 100}, {"TfaktNr", "100"}, {"Suma", 100.00},
                            {"KursoPasikeit", 2.00}, {"VSuma", 40.00}, {"SumDokVal", 40.00}, {"Tpoz", "T"}});
    add(ddf::pard1::table_, {{"FaktNr", 100}, {"TpKodas", 7}, {"ASuma", 150.00}, {"Vapsuma", 60.00}, {"APoz", "T"}});

    ASSERT_TRUE(undo(3, 10));
    // The line took 100.00 - 2.00 = 98.00 off the debt, so 150.00 - 98.00 leaves 52.00. The
    // currency amount goes down by the line's 40.00, from 60.00 to 20.00, with no difference
    // applied.
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "ASuma").toDouble(), 52.00);
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "Vapsuma").toDouble(), 20.00);
    EXPECT_FALSE(value(ddf::pard1::table_, {100}, "APoz").isValid());
    EXPECT_FALSE(value(ddf::ipl1::table_, {10}, "Tpoz").isValid());
    // Undoing a receipt clears Tpoz but leaves Ipoz on the header; the payment test below expects
    // both marks to go.
    EXPECT_EQ(value(ddf::ipl1::table_, {10}, "Ipoz").toString(), QStringLiteral("T"));
    EXPECT_FALSE(value(ddf::ipl2::table_, {10}, "Tpoz").isValid());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(UndoPaymentsTest, APaymentAddsTheExchangeDifferenceAndPaysOnlyTheBookEntryOfItsDate) {
    add(ddf::mok1::table_, {{"Mnum", 20}, {"Mdata", "2025.02.01"}, {"Tpkodas", 7}, {"Avans", 0},
                            {"Tpoz", "T"}, {"Ipoz", "T"}});
    // This line has no FaktNr, so the entry has to be found by supplier, supplier's number and
    // date. The two entries added next differ in FaktD, and a search that ignored the date could
    // hit the wrong one.
    add(ddf::mok2::table_, {{"Mnum", 20}, {"TfaktNr", "A-1"}, {"Faktd", "2025.01.10"}, {"Suma", 100.00},
                            {"KursoPasikeit", 2.00}, {"Tpoz", "T"}});
    add(ddf::pirknyg1::table_, {{"FaktNr", 1}, {"TpKodas", 7}, {"TFaktNr", "A-1"}, {"FaktD", "2025.01.10"},
                                {"ASuma", 150.00}, {"APoz", "T"}});
    add(ddf::pirknyg1::table_, {{"FaktNr", 2}, {"TpKodas", 7}, {"TFaktNr", "A-1"}, {"FaktD", "2024.01.10"},
                                {"ASuma", 150.00}, {"APoz", "T"}});

    ASSERT_TRUE(undo(5, 20));
    // On the payment side the difference is added: 100.00 + 2.00 = 102.00, and 150.00 - 102.00 =
    // 48.00. With the receipts' sign the result would be 52.00.
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {1}, "ASuma").toDouble(), 48.00);
    EXPECT_FALSE(value(ddf::pirknyg1::table_, {1}, "APoz").isValid());
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {2}, "ASuma").toDouble(), 150.00);
    EXPECT_EQ(value(ddf::pirknyg1::table_, {2}, "APoz").toString(), QStringLiteral("T"));
    EXPECT_FALSE(value(ddf::mok1::table_, {20}, "Tpoz").isValid());
    EXPECT_FALSE(value(ddf::mok1::table_, {20}, "Ipoz").isValid());
}

// A receipt of any kind raised its document by Suma less the rate
// difference; its undo takes off the same.
TEST_F(UndoPaymentsTest, AnAdvanceReceiptGivesBackItsPrepaymentInvoiceInTheDocumentCurrency) {
    // The receipt is in currency 2 and the prepayment invoice in currency 3, so the line's two
    // currency amounts differ and the test shows which one is used.
    receipt(30, 1, "2025.02.01", 2);
    add(ddf::ipl2::table_, {{"Mnum", 30}, {"FaktNr", 5}, {"Suma", 100.00}, {"KursoPasikeit", 2.00},
                            {"VSuma", 110.00}, {"SumDokVal", 35.00}, {"Tpoz", "T"}});
    add(ddf::parduz1::table_, {{"Faktnr", 5}, {"Tpkodas", 7}, {"Vkodas", 3}, {"Asuma", 102.00},
                               {"Vapsuma", 50.00}, {"Apoz", "T"}});

    ASSERT_TRUE(undo(3, 30));
    // The base amount is 102.00 - (100.00 - 2.00) = 4.00. The currency amount falls by SumDokVal,
    // 50.00 - 35.00 = 15.00; taking VSuma instead would give 50.00 - 110.00 = -60.00.
    EXPECT_DOUBLE_EQ(value(ddf::parduz1::table_, {5}, "Asuma").toDouble(), 4.00);
    EXPECT_DOUBLE_EQ(value(ddf::parduz1::table_, {5}, "Vapsuma").toDouble(), 15.00);
    EXPECT_FALSE(value(ddf::parduz1::table_, {5}, "Apoz").isValid());
}

TEST_F(UndoPaymentsTest, AReceiptSettlingPaymentsGivesBackThePaymentNamedByItsLine) {
    receipt(40, 2, "2025.02.01", 2);
    // With avans 2 the payment's Mnum is read from the text field TfaktNr, here "77", and FaktNr
    // is not needed.
    add(ddf::ipl2::table_, {{"Mnum", 40}, {"TfaktNr", "77"}, {"Suma", 50.00}, {"KursoPasikeit", 1.00},
                            {"VSuma", 20.00}, {"SumDokVal", 9.00}, {"Tpoz", "T"}});
    // "7a" is not a number and so names no payment. The line must be passed over without making
    // the whole undo fail.
    add(ddf::ipl2::table_, {{"Mnum", 40}, {"FaktNr", 1}, {"TfaktNr", "7a"}, {"Suma", 5.00}, {"Tpoz", "T"}});
    add(ddf::mok1::table_, {{"Mnum", 77}, {"Tpkodas", 7}, {"Vkodas", 3}, {"ASuma", 60.00}, {"AVsuma", 25.00}});

    ASSERT_TRUE(undo(3, 40));
    // 50.00 less the difference of 1.00; in the payment's own currency (3,
    // not the receipt's 2) the amount in the document's currency.
    EXPECT_DOUBLE_EQ(value(ddf::mok1::table_, {77}, "ASuma").toDouble(), 11.00);
    // SumDokVal is the amount taken: 25.00 - 9.00 = 16.00. VSuma, in the receipt's currency, would
    // leave 5.00.
    EXPECT_DOUBLE_EQ(value(ddf::mok1::table_, {77}, "AVsuma").toDouble(), 16.00);
    EXPECT_FALSE(value(ddf::ipl1::table_, {40}, "Tpoz").isValid());
}

// A payment line names the book entry by its number; the supplier's number
// and date are the way only for a line without one, so a return of the same
// day keeps its amounts.
TEST_F(UndoPaymentsTest, APaymentLineWithItsEntryNumberPaysThatEntryAlone) {
    add(ddf::mok1::table_, {{"Mnum", 21}, {"Mdata", "2025.02.01"}, {"Tpkodas", 7}, {"Avans", 0}, {"Tpoz", "T"}});
    add(ddf::mok2::table_, {{"Mnum", 21}, {"FaktNr", 3}, {"TfaktNr", "A-1"}, {"Faktd", "2025.01.10"},
                            {"Suma", 24.20}, {"VSuma", 24.20}, {"Tpoz", "T"}});
    // Entries 3 and 4 share supplier, number and date, so FaktNr 3 on the line is all that
    // separates them. Entry 3 goes from 24.20 to 0.00 and loses its mark; a match by number and
    // date could have reached entry 4 as well.
    add(ddf::pirknyg1::table_, {{"FaktNr", 3}, {"TpKodas", 7}, {"TFaktNr", "A-1"}, {"FaktD", "2025.01.10"},
                                {"ASuma", 24.20}, {"Vapsuma", 24.20}, {"APoz", "A"}});
    add(ddf::pirknyg1::table_, {{"FaktNr", 4}, {"TpKodas", 7}, {"TFaktNr", "A-1"}, {"FaktD", "2025.01.10"},
                                {"ASuma", 100.00}, {"APoz", "A"}});

    ASSERT_TRUE(undo(5, 21));
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {3}, "ASuma").toDouble(), 0.00);
    EXPECT_FALSE(value(ddf::pirknyg1::table_, {3}, "APoz").isValid());
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {4}, "ASuma").toDouble(), 100.00);
    EXPECT_EQ(value(ddf::pirknyg1::table_, {4}, "APoz").toString(), QStringLiteral("A"));
}

// A line typed by a standing receipt's code keeps its ordinal in FaktNr: it
// paid no invoice, so the invoice of that number keeps its amounts.
TEST_F(UndoPaymentsTest, ALineTypedByCodeTakesNothingOff) {
    receipt(11, 0, "2025.02.01");
    // The line carries Mpoz "M" and the code "K1", while its FaktNr of 1 happens to equal a real
    // invoice. Were the line treated as a settlement, that invoice would drop from 50.00 to 20.00.
    add(ddf::ipl2::table_, {{"Mnum", 11}, {"FaktNr", 1}, {"TfaktNr", "K1"}, {"Mpoz", "M"}, {"Suma", 30.00},
                            {"Tpoz", "T"}});
    add(ddf::pard1::table_, {{"FaktNr", 1}, {"TpKodas", 7}, {"ASuma", 50.00}, {"APoz", "T"}});

    ASSERT_TRUE(undo(3, 11));
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {1}, "ASuma").toDouble(), 50.00);
    // Although it gives nothing back, the line still loses its confirmation mark together with the
    // rest of the receipt.
    EXPECT_FALSE(value(ddf::ipl2::table_, {11}, "Tpoz").isValid());
}

TEST_F(UndoPaymentsTest, AnAdvanceAlreadyUsedByAnInvoiceIsKept) {
    add(ddf::mok1::table_, {{"Mnum", 80}, {"Mdata", "2025.02.01"}, {"Tpkodas", 7}, {"Avans", 1}, {"Tpoz", "T"}});
    // A pirkim5 row whose MokNr is the payment's Mnum means an invoice has used the advance. The
    // refusal names that row's FaktNr, 345, and not its SaskNr, 9.
    add(ddf::pirkim5::table_, {{"FaktNr", 345}, {"SaskNr", 9}, {"MokNr", 80}, {"Suma", 10.00}});

    EXPECT_FALSE(undo(5, 80));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Avansas panaudotas faktūroje: 345")});
    EXPECT_EQ(value(ddf::mok1::table_, {80}, "Tpoz").toString(), QStringLiteral("T"));
}

// When revaluation rows carry the document's number in MokNr, the undo deletes the document
// outright, header and lines, instead of just clearing its marks. Each invoice then needs a rate
// from the revaluations that remain.
TEST_F(UndoPaymentsTest, DeletingARevaluationsDocumentLeavesEachInvoiceTheLatestRemainingRate) {
    receipt(50, 0, "2025.03.31");
    for (const int invoice : {100, 101}) {
        add(ddf::ipl2::table_, {{"Mnum", 50}, {"FaktNr", invoice}, {"TfaktNr", QString::number(invoice)},
                                {"Suma", 30.00}, {"Tpoz", "T"}});
        add(ddf::pard1::table_, {{"FaktNr", invoice}, {"TpKodas", 7}, {"ASuma", 130.00}, {"PerskaicKursas", 0.93},
                                 {"APoz", "T"}});
        revaluationRow(2, QString::number(invoice), "2025.03.31", 50, 0.93);
    }
    // Invoice 100 keeps two older revaluations on its own side, and the later one, 0.91, must win
    // over 0.89. The 0.97 row is later still but belongs to the other side, so it must not be
    // picked. Invoice 101 has no other row.
    revaluationRow(2, "100", "2025.01.31", 40, 0.91);
    revaluationRow(2, "100", "2024.12.31", 30, 0.89);
    revaluationRow(1, "100", "2025.02.28", 45, 0.97);  // the suppliers' side

    ASSERT_TRUE(undo(3, 50));
    EXPECT_EQ(value(ddf::ipl1::table_, {50}, "Mnum").toString(), QStringLiteral("<missing>"));
    EXPECT_EQ(rows(ddf::ipl2::table_), 0);
    // Five rows were added and the two with MokNr 50 went with the document, leaving 40, 30 and
    // 45.
    EXPECT_EQ(rows(ddf::kursoitaka2::table_), 3);
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "PerskaicKursas").toDouble(), 0.91);
    // With no revaluation left the rate is cleared, not set to zero. The settled amount is still
    // taken back as for an ordinary receipt: 130.00 - 30.00 = 100.00.
    EXPECT_FALSE(value(ddf::pard1::table_, {101}, "PerskaicKursas").isValid());
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {101}, "ASuma").toDouble(), 100.00);
}

TEST_F(UndoPaymentsTest, OnTheSuppliersSideTheRateIsWrittenAsText) {
    add(ddf::mok1::table_, {{"Mnum", 60}, {"Mdata", "2025.03.31"}, {"Tpkodas", 7}, {"Avans", 0}, {"Tpoz", "T"}});
    // A negative line is undone by the same subtraction: -30.00 - (-30.00) = 0.00. The line has no
    // Tpoz mark, and its amount is given back all the same.
    add(ddf::mok2::table_, {{"Mnum", 60}, {"TfaktNr", "A-1"}, {"Faktd", "2025.01.10"}, {"Suma", -30.00}});
    add(ddf::pirknyg1::table_, {{"FaktNr", 1}, {"TpKodas", 7}, {"TFaktNr", "A-1"}, {"FaktD", "2025.01.10"},
                                {"ASuma", -30.00}, {"PerskaicKursas", "0.9300"}});
    revaluationRow(1, "A-1", "2025.03.31", 60, 0.93);
    revaluationRow(1, "A-1", "2025.01.31", 40, 0.9);

    ASSERT_TRUE(undo(5, 60));
    // PerskaicKursas holds text in pirknyg1, so the remaining rate 0.9 must be written with four
    // decimals, as "0.9000"; the receipts' side compares the field as a number.
    EXPECT_EQ(value(ddf::pirknyg1::table_, {1}, "PerskaicKursas").toString(), QStringLiteral("0.9000"));
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {1}, "ASuma").toDouble(), 0.00);
    EXPECT_EQ(rows(ddf::mok1::table_), 0);
    EXPECT_EQ(rows(ddf::kursoitaka2::table_), 1);
}

// Only a later revaluation of the receipt's own side and kind refuses.
TEST_F(UndoPaymentsTest, ALaterRevaluationOfAPaidInvoiceRefusesAndChangesNothing) {
    struct Case {
        int tipas;
        int avansas;
        const char *date;
        bool refused;
    };
    // The receipt is dated 2025.02.01. The first case is later, on the same side and of the same
    // kind, and refuses. The others each change one thing: the same date, which does not count as
    // later, the other side, or the other avansas.
    for (const Case &c : {Case{2, 0, "2025.03.31", true}, Case{2, 0, "2025.02.01", false},
                          Case{1, 0, "2025.03.31", false}, Case{2, 1, "2025.03.31", false}}) {
        SCOPED_TRACE(testing::Message() << c.tipas << " " << c.avansas << " " << c.date);
        // All cases run inside one test and share its data folder, so the tables and the recorded
        // questions are cleared to keep one case from affecting the next.
        for (const char *t : {ddf::ipl1::table_, ddf::ipl2::table_, ddf::pard1::table_, ddf::kursoitaka2::table_})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        prompter.asked.clear();
        receipt(10, 0, "2025.02.01");
        add(ddf::ipl2::table_, {{"Mnum", 10}, {"FaktNr", 100}, {"TfaktNr", "100"}, {"Suma", 100.00}, {"Tpoz", "T"}});
        add(ddf::pard1::table_, {{"FaktNr", 100}, {"TpKodas", 7}, {"ASuma", 100.00}, {"APoz", "T"}});
        revaluationRow(c.tipas, "100", QString::fromLatin1(c.date), 70, 0.93, c.avansas);

        EXPECT_EQ(undo(3, 10), !c.refused);
        EXPECT_EQ(prompter.texts(), c.refused ? QStringList{QStringLiteral(
                                                    "Yra vėliau darytų kurso įtakos perskaičiavimų. Nr.70")}
                                              : QStringList{});
        EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "ASuma").toDouble(), c.refused ? 100.00 : 0.00);
        EXPECT_EQ(value(ddf::ipl1::table_, {10}, "Tpoz").toString(), c.refused ? QStringLiteral("T") : QString());
        // The revaluation row belongs to document 70, so undoing receipt 10 must not delete it,
        // whether or not the undo was refused.
        EXPECT_EQ(rows(ddf::kursoitaka2::table_), 1);
    }
}

TEST_F(UndoPaymentsTest, AHeldInvoiceRefusesTheWholeUndoAndAMissingOneIsSkipped) {
    receipt(10, 0, "2025.02.01");
    for (const int invoice : {100, 101, 102})
        add(ddf::ipl2::table_, {{"Mnum", 10}, {"FaktNr", invoice}, {"Suma", 10.00}, {"Tpoz", "T"}});
    add(ddf::pard1::table_, {{"FaktNr", 100}, {"TpKodas", 7}, {"ASuma", 10.00}, {"APoz", "T"}});
    add(ddf::pard1::table_, {{"FaktNr", 102}, {"TpKodas", 7}, {"ASuma", 10.00}, {"APoz", "T"}});

    {
        // Holding invoice 102 makes the step fail on a row other than 100, so the checks below can
        // show that no part of the undo was kept. The lock is given up before the second attempt,
        // which has to succeed.
        testsupport::HeldRow other(dataFolder(), QString::fromLatin1(ddf::pard1::table_), {102});
        ASSERT_TRUE(other.found());
        try {
            undo(3, 10);
            ADD_FAILURE() << "no error";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
            EXPECT_EQ(e.message(), QStringLiteral("Įrašas užblokuotas"));
        }
        other.release();
    }
    // Invoice 100 was free to change, yet it must still read 10.00: the exception left undo()
    // before commit().
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "ASuma").toDouble(), 10.00);
    EXPECT_EQ(value(ddf::ipl1::table_, {10}, "Tpoz").toString(), QStringLiteral("T"));

    ASSERT_TRUE(undo(3, 10));  // 101 no longer exists
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "ASuma").toDouble(), 0.00);
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {102}, "ASuma").toDouble(), 0.00);
    EXPECT_FALSE(value(ddf::ipl1::table_, {10}, "Tpoz").isValid());
}

}  // namespace
