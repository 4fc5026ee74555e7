// The receipt's save, re-save, delete and the undo of its operation: what
// the documents it pays are raised by, taken back by exactly the same rules,
// and always what the debt recalculation derives from the stored documents.
#include "support/blank_check.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/paid_derivation.h"
#include "payments/payments_fixture.h"
#include "support/recalc_check.h"

#include "core/ledger/undo_steps.h"
#include "core/messages.h"
#include "ledger/operation_delete.h"
#include "payments/paid_amounts.h"
#include "payments/payment_errors.h"
#include "payments/payment_numbers.h"
#include "payments/receipt_model.h"
#include "platform/db/transaction.h"
#include "sales/prepayment/prepayment_model.h"

#include <gtest/gtest.h>

namespace {

using paytest::kBank;
using paytest::kClient;
using payments::ReceiptModel;

// The tests drive a ReceiptModel the way its window does and then read the tables back. newReceipt
// brings a model to the point where an amount can be typed, pay types it, confirms and saves, and
// expectDerived compares the stored paid amounts with what the documents give. The save's
// questions go through script, those of an operation's deletion through prompter. The readers
// return plain text lists, so a whole posting is compared in one EXPECT_EQ.
class ReceiptSaveTest : public paytest::PaymentsFixture {
protected:
    // The check comes before the base class's TearDown so that it reads the tables exactly as the
    // test left them; on failure the message lists the columns found.
    void TearDown() override {
        // An empty text or date is NULL in every table the invoice journals read.
        EXPECT_TRUE(testsupport::EmptyTextColumns(dataFolder()).isEmpty())
            << testsupport::EmptyTextColumns(dataFolder()).join(u'\n').toStdString();
        PaymentsFixture::TearDown();
    }
    // A new receipt of the bank method for the client, dated 2025.03.05.
    std::unique_ptr<ReceiptModel> newReceipt(const QString &client = QString::number(kClient)) {
        // The helper returns a value, so it can use only EXPECT here: gtest's ASSERT needs a void
        // function. An empty client skips Edit6Exit, for tests that have no client or must first
        // choose the receipt's kind. Both dates are set before the method is entered, because
        // entering a method in foreign currency already fetches the rate, as the dollar tests
        // show.
        auto m = std::make_unique<ReceiptModel>(dataFolder(), work_.path());
        m->StartNewReceipt(false);
        m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
        if (!client.isEmpty()) EXPECT_TRUE(m->Edit6Exit(client));
        return m;
    }
    // The amount is entered before the confirmation and the save comes last. The result is the
    // save's own, so callers wrap it in ASSERT_TRUE when later checks depend on the stored
    // receipt.
    bool pay(ReceiptModel &m, const QString &amount, bool confirm = true) {
        m.Edit10Exit(amount);
        if (confirm) m.Box1Click(true);
        return m.Uzrasyti(script.answering());
    }
    // One call makes two checks: the save stored what the documents give, and the debt
    // recalculation then leaves it alone. The step's name goes into the trace, since a test calls
    // this several times and the failing line would be the same for each.
    void expectDerived(const char *step) {
        SCOPED_TRACE(step);
        // The derived map decides which keys are looked up. A key that is missing from the stored
        // map reads as a default value there, so it fails the comparison unless the derived value
        // is that default too.
        paytest::PaidDerivation d(dataFolder());
        const paytest::PaidMap want = d.derive();
        const paytest::PaidMap got = d.stored(want);
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
        // The debt recalculation of both sides finds nothing to change.
        for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
            EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(side)).cancelled);
        // The stored values must be read a second time, as got dates from before the
        // recalculation. Comparing with got and not with want keeps a change made by the
        // recalculation apart from a wrong save.
        const paytest::PaidMap again = d.stored(want);
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            EXPECT_EQ(again.value(it.key()), it.value()) << "recalculated: " << it.key().toStdString();
    }
    // The operation's lines as "side account amount".
    QStringList operationLines(int dtip, int dnum) {
        // Type and number together select one operation; a receipt's operation has type 3 and the
        // receipt's own number. A receipt of 60.00 gives "1 2710 60.00" for the method's account
        // and "2 2410 60.00" for the client's.
        return sideSums(QStringLiteral("buh2.db"), db::Condition::all({db::Condition::eq(QStringLiteral("Dtip"), dtip),
                                                                       db::Condition::eq(QStringLiteral("Dnum"), dnum)}));
    }
    // These are the account rows kept with the receipt itself, in the same form as operationLines.
    // The two lists are equal for a posted receipt, but a confirmed one that was not posted has
    // rows here and no operation lines.
    QStringList accountRows(int receipt) { return sideSums(QStringLiteral("ipl3.db"), db::Condition::eq("Mnum", receipt)); }
    // The months' turnovers that are not zero, for the round trips.
    QStringList turnovers() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("dkapm.db"))) {
            const double debit = t.number(QStringLiteral("Dsuma"));
            const double credit = t.number(QStringLiteral("Ksuma"));
            // A month brought back to 0.00 on both sides counts as no row at all. Otherwise a row
            // created by a save and emptied by its undo would make the lists differ although the
            // turnovers are the same.
            if (std::fabs(debit) < 0.005 && std::fabs(credit) < 0.005) continue;
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t.text(QStringLiteral("Bsask")), t.text(QStringLiteral("Data")))
                       .arg(debit, 0, 'f', 2)
                       .arg(credit, 0, 'f', 2);
        }
        return out;
    }
    // The call is qualified because the member has the same name: unqualified, it would find this
    // method and not the free function.
    qint64 lastSettingsNumber() { return payments::lastSettingsNumber(dataFolder(), payments::NumberedKind::Receipt); }
    // The Yes is queued before the call, as the deletion asks through prompter and takes no
    // callback. Results other than Deleted give false.
    bool deleteOperation(int dtip, int dnum) {
        prompter.answers.push_back(core::Answer::Yes);
        return ledger::deleteOperation(dataFolder(), dtip, dnum) == ledger::DeleteResult::Deleted;
    }
};

// Two stations list invoice 501 (100.00) open at once; the other one pays
// 60.00 first. The second save re-reads the open amount inside its
// transaction and asks before paying 100.00 on the 40.00 left: "Ne" stores
// nothing; "Taip" over-pays knowingly, and the invoice is then open by
// -60.00, not marked paid, as the debt recalculation makes it.
TEST_F(ReceiptSaveTest, PayingWhatAnotherStationPaidMeanwhileIsAskedFirst) {
    salesInvoice(501, 100.00);
    // This receipt is listed and filled while the invoice is still open by 100.00, and saved only
    // after the other one. That order makes its view of the invoice out of date.
    auto late = newReceipt();
    late->Edit10Exit(QStringLiteral("100"));
    late->Box1Click(true);
    auto early = newReceipt();
    ASSERT_TRUE(pay(*early, QStringLiteral("60")));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    // Counted after the first station's save, so the refused save is measured against one stored
    // receipt and not against an empty table.
    const qint64 receipts = count("ipl1.db");

    const QString question = QStringLiteral("Dokumentas 501 kitoje darbo vietoje jau apmokėtas: liko mokėti 40.00, "
                                            "mokama 100.00. Ar vis tiek išsaugoti?");
    // Clearing the messages first means that the question found below was asked by this save.
    script.met.clear();
    script.answers = {core::Answer::No};
    EXPECT_FALSE(late->Uzrasyti(script.answering()));
    EXPECT_TRUE(script.texts().contains(question)) << script.texts().join('\n').toStdString();
    EXPECT_EQ(count("ipl1.db"), receipts);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    // The refused receipt still counts as changed and keeps its values; the same object is saved
    // again below without typing anything anew.
    EXPECT_TRUE(late->modified);

    script.met.clear();
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(late->Uzrasyti(script.answering())) << script.texts().join('\n').toStdString();
    EXPECT_TRUE(script.texts().contains(question)) << script.texts().join('\n').toStdString();
    // The full 100.00 is added to the 60.00 already paid; the payment is not cut down to the 40.00
    // that was left.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 160.00);
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QString());
    expectDerived("over-paid knowingly");
}

// Two stations list the buyer's credit 500 (30.00 under a return term) and
// invoice 501 (100.00) at once and type 20.00: the walk
// sets the return off whole and puts 50.00 on the invoice. The first save
// uses the credit up; the second finds it gone before it writes and
// refuses, nothing stored; the recalculations agree.
TEST_F(ReceiptSaveTest, AReturnIsSetOffOnceWhateverTwoStationsList) {
    // The return term makes a credit of invoice 500: it is stored as a plain 30.00, yet the
    // receipt lists it with -30.00 open.
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    salesInvoice(500, 30.00, {{"MTerm", "GR"}});
    salesInvoice(501, 100.00);
    auto early = newReceipt(), late = newReceipt();
    // Both models are filled before either is saved, so each one counts on the same 30.00 of
    // credit.
    for (ReceiptModel *m : {early.get(), late.get()}) {
        m->Edit10Exit(QStringLiteral("20"));
        QStringList rows;
        for (const payments::PaidRow &r : m->documents().rows())
            rows << QStringLiteral("%1:%2:%3").arg(r.Faktnr).arg(r.Skola, 0, 'f', 2).arg(r.MokSuma, 0, 'f', 2);
        // Each text is document:open:paid. The paid parts add up to the amount typed: -30.00 +
        // 50.00 = 20.00.
        EXPECT_EQ(rows, (QStringList{"500:-30.00:-30.00", "501:100.00:50.00"}));
        m->Box1Click(true);
    }
    ASSERT_TRUE(early->Uzrasyti(script.answering())) << script.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(amount("pard1.db", {500}, "ASuma"), -30.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 50.00);
    const qint64 receipts = count("ipl1.db");
    script.met.clear();
    // No answer is queued, because this is a refusal and not a question. An over-paid invoice can
    // be accepted knowingly, but a credit that is used up cannot be set off a second time.
    EXPECT_FALSE(late->Uzrasyti(script.answering()));
    // Refused before the write: no number is taken.
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Dokumentas 500 kitoje darbo vietoje jau įskaitytas: liko "
                                                          "įskaityti 0.00, įskaitoma 30.00. Išsaugoti negalima: "
                                                          "parinkite dokumentus iš naujo.")}));
    EXPECT_EQ(count("ipl1.db"), receipts);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {500}, "ASuma"), -30.00);
    // The line on invoice 501 is refused along with the return, although 50.00 is still open
    // there. It was worked out with the credit, and stored alone it would no longer match the
    // 20.00 received.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 50.00);
    EXPECT_TRUE(late->modified);
    expectDerived("the second refused");
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

// The paid mark follows the paid amount both ways: paid in full it is "A";
// a further payment over-pays and clears it, its undo sets it again.
TEST_F(ReceiptSaveTest, ThePaidMarkIsSetAndClearedByOneRule) {
    salesInvoice(501, 100.00);
    auto full = newReceipt();
    ASSERT_TRUE(pay(*full, QStringLiteral("100")));
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QStringLiteral("A"));
    // The further payment does not go through a model. One line is handed to addPaid and later to
    // takeOffPaid, so the two functions are tested as exact opposites.
    payments::PaidLine extra;
    extra.FaktNr = 501;
    extra.Tpoz = QStringLiteral("T");
    extra.Suma = extra.VSuma = extra.SumDokVal = 30.00;
    // The receipt's rows are stored by hand because addPaid raises only the paid document. Without
    // them the derivation would find 100.00 paid where the invoice holds 130.00.
    add("ipl1.db", {{"Mnum", 77}, {"Mdata", "2025.03.06"}, {"Tpkodas", kClient}, {"Tpoz", "T"}, {"Avans", 0},
                    {"Vkodas", 0}, {"Suma", 30.0}, {"VSuma", 30.0}});
    add("ipl2.db", {{"Mnum", 77}, {"Mbud", kBank}, {"Gkodas", kClient}, {"FaktNr", 501}, {"Tpoz", "T"}, {"Avans", 0},
                    {"Mdata", "2025.03.06"}, {"Suma", 30.0}, {"VSuma", 30.0}, {"SumDokVal", 30.0}, {"Bsask", "2410"}});
    const payments::PaidDocument doc{payments::PaidSide::Receipt, 77, 0, kClient, 0, false};
    {
        // The block closes the transaction before the amounts are read back.
        db::Transaction tr;
        payments::addPaid(dataFolder(), doc, extra);
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 130.00);
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QString());
    expectDerived("over-paid");
    {
        db::Transaction tr;
        payments::takeOffPaid(dataFolder(), doc, extra);
        tr.commit();
    }
    // 130.00 - 30.00 is again the whole 100.00, so the mark returns. The rows of receipt 77 are
    // still stored at this point, so a derivation would still give 130.00 and is not compared.
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QStringLiteral("A"));
}

// The worked example: invoice 501 of 100.00 paid 60.00 and then 40.00.
TEST_F(ReceiptSaveTest, PaidAmountsFollowSaveResaveUndoAndDelete) {
    salesInvoice(501, 100.00);
    auto first = newReceipt();
    ASSERT_TRUE(pay(*first, QStringLiteral("60")));
    const int n1 = int(first->number);
    EXPECT_EQ(n1, 1);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QString());
    EXPECT_EQ(text("ipl1.db", {n1}, "Tpoz"), QStringLiteral("T"));
    EXPECT_TRUE(value("ipl1.db", {n1}, "BuhPoz").toBool());
    EXPECT_EQ(count("ipl2.db"), 1);
    // The receipt's own account rows and the ledger operation must carry the same posting.
    EXPECT_EQ(accountRows(n1), (QStringList{"1 2710 60.00", "2 2410 60.00"}));
    EXPECT_EQ(operationLines(3, n1), (QStringList{"1 2710 60.00", "2 2410 60.00"}));
    expectDerived("saved");

    // Saved again unchanged.
    first->SetModified();
    // A second save of the same receipt has to replace its first payment. If the earlier 60.00
    // were not taken back, the invoice would stand at 120.00 and the operation would hold its
    // lines twice.
    ASSERT_TRUE(first->Uzrasyti(script.answering()));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    EXPECT_EQ(operationLines(3, n1), (QStringList{"1 2710 60.00", "2 2410 60.00"}));
    expectDerived("saved again");

    auto second = newReceipt();
    ASSERT_TRUE(pay(*second, QStringLiteral("40")));
    EXPECT_EQ(second->number, 2);
    // 60.00 + 40.00 reaches the invoice's 100.00, which sets the mark.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 100.00);
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QStringLiteral("A"));
    expectDerived("second receipt");

    // Deleting the operation takes off only this receipt's 60.00 and leaves the other's 40.00. The
    // receipt itself stays stored, but its Tpoz is emptied: it is no longer confirmed.
    ASSERT_TRUE(deleteOperation(3, n1));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 40.00);
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QString());
    EXPECT_EQ(text("ipl1.db", {n1}, "Tpoz"), QString());
    expectDerived("operation deleted");

    // Confirmed again, before the journal's start: not posted.
    setSettings("PARDSASK.DB", {{"Mdata", "2025.04.01"}});
    // The model still holds the values from before the deletion, so the receipt is loaded again.
    // It comes back unconfirmed and has to be confirmed anew.
    ASSERT_TRUE(first->ShowReceipt(n1));
    EXPECT_FALSE(first->confirmed);
    first->Box1Click(true);
    first->SetModified();
    script.answers = {core::Answer::Yes};  // question 8
    // The receipt's date of 2025.03.05 lies before the journal's start of 2025.04.01, hence the
    // question. With Yes the receipt is stored confirmed and pays the invoice, but no operation is
    // written and BuhPoz stays false.
    ASSERT_TRUE(first->Uzrasyti(script.answering()));
    EXPECT_EQ(script.texts().last(), QStringLiteral("Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?"));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 100.00);
    EXPECT_FALSE(value("ipl1.db", {n1}, "BuhPoz").toBool());
    EXPECT_EQ(operationLines(3, n1), QStringList());
    EXPECT_EQ(accountRows(n1), (QStringList{"1 2710 60.00", "2 2410 60.00"}));
    expectDerived("confirmed again");

    script.answers = {core::Answer::Yes};  // question 3
    // A confirmed receipt without an operation must give back its payment as well: 100.00 - 60.00
    // = 40.00. Its rows in all three receipt tables go with it.
    ASSERT_TRUE(first->Pasalinti(script.answering()));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 40.00);
    // The reader gives this text when the row does not exist, which tells a deleted row from an
    // empty field.
    EXPECT_EQ(text("ipl1.db", {n1}, "Mnum"), QStringLiteral("<missing>"));
    EXPECT_EQ(count("ipl2.db", db::Condition::eq("Mnum", n1)), 0);
    EXPECT_EQ(count("ipl3.db", db::Condition::eq("Mnum", n1)), 0);
    EXPECT_EQ(first->number, 2);  // the window shows the receipt the table stands on
    expectDerived("deleted");
}

// A receipt in dollars at 1.00 pays in full an invoice booked at 0.98: the
// difference of +2.00 is kept on the line, the invoice rises by 98.00 and
// the undo takes off the same.
TEST_F(ReceiptSaveTest, ARateDifferenceRaisesTheInvoiceByTheAmountAtItsRate) {
    // Method 3 is kept in dollars, and the rate is stored for the receipt's own date, where
    // entering the method finds it.
    add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"asask", "LT002"}, {"Vkodas", paytest::kDollars}});
    add("vkursas.db", {{"Kodas", paytest::kDollars}, {"Data", "2025.03.05"}, {"Kursas", 1.0}});
    // The invoice is 100.00 in dollars and 98.00 in the books, that is 100.00 at its rate of 0.98.
    salesInvoice(601, 98.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 100.00}, {"Vkursas", 0.98}});
    // The model is set up by hand because newReceipt would enter the bank method, and this case
    // needs method 3.
    ReceiptModel m(dataFolder(), work_.path());
    m.StartNewReceipt(false);
    m.paymentDate = m.operationDate = QStringLiteral("2025.03.05");
    ASSERT_TRUE(m.Edit4Exit(QStringLiteral("3")));
    EXPECT_DOUBLE_EQ(m.rate, 1.0);
    ASSERT_TRUE(m.Edit6Exit(QString::number(kClient)));
    ASSERT_TRUE(pay(m, QStringLiteral("100")));
    // The line is found by receipt number, method, ordinal, client and document, then two zeros.
    // The difference is what the dollars are worth now less what they were booked at: 100.00 x
    // 1.00 - 100.00 x 0.98 = 2.00.
    EXPECT_DOUBLE_EQ(amount("ipl2.db", {int(m.number), 3, "0", kClient, 601, 0, 0}, "KursoPasikeit"), 2.00);
    EXPECT_EQ(text("ipl2.db", {int(m.number), 3, "0", kClient, 601, 0, 0}, "KursoSask"), QStringLiteral("5800"));
    EXPECT_DOUBLE_EQ(amount("ipl2.db", {int(m.number), 3, "0", kClient, 601, 0, 0}, "Suma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {601}, "ASuma"), 98.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {601}, "Vapsuma"), 100.00);
    // Both sides must balance: the 100.00 received equals 98.00 off the client's debt plus 2.00 on
    // the difference account.
    EXPECT_EQ(operationLines(3, int(m.number)), (QStringList{"1 2710 100.00", "2 2410 98.00", "2 5800 2.00"}));
    expectDerived("saved");

    ASSERT_TRUE(deleteOperation(3, int(m.number)));
    // Both paid amounts must return to zero, the book amount by 98.00 and the dollar amount by
    // 100.00. Taking off the line's full 100.00 in the books would leave -2.00.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {601}, "ASuma"), 0.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {601}, "Vapsuma"), 0.00);
    expectDerived("undone");
}

// An advance receipt listed at 1.00 and saved at 1.01: the prepayment
// invoice rises by the amount less the difference, and its undo takes off
// the same (one sign for every receipt line).
TEST_F(ReceiptSaveTest, AnAdvanceLinesRateDifferenceCancelsInItsUndo) {
    add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"asask", "LT002"}, {"Vkodas", paytest::kDollars}});
    add("vkursas.db", {{"Kodas", paytest::kDollars}, {"Data", "2025.03.05"}, {"Kursas", 1.0}});
    add("parduz1.db", {{"Faktnr", 71}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient}, {"Suma", 100.00},
                       {"VSuma", 100.00}, {"Vkodas", paytest::kDollars}, {"Vkursas", 1.0}, {"Tpoz", "T"}});
    ReceiptModel m(dataFolder(), work_.path());
    m.StartNewReceipt(false);
    m.paymentDate = m.operationDate = QStringLiteral("2025.03.05");
    ASSERT_TRUE(m.Edit4Exit(QStringLiteral("3")));
    // The kind is chosen before the client is entered, because entering the client lists the
    // documents and an advance receipt lists prepayment invoices.
    m.Box3Click(true);
    ASSERT_TRUE(m.Edit6Exit(QString::number(kClient)));
    ASSERT_EQ(m.documents().count(), 1);
    // The rate is changed only after the documents were listed at 1.00, which gives the line a
    // difference although the prepayment invoice has the same rate as the list.
    m.rate = 1.01;
    ASSERT_TRUE(pay(m, QStringLiteral("100")));
    const QVariantList line{int(m.number), 3, "0", kClient, 71, 0, 0};
    // 100.00 x 1.01 = 101.00 received, of which 1.00 is the difference. The prepayment invoice
    // rises by 101.00 - 1.00 = 100.00 and so is paid in full.
    EXPECT_DOUBLE_EQ(amount("ipl2.db", line, "Suma"), 101.00);
    EXPECT_DOUBLE_EQ(amount("ipl2.db", line, "KursoPasikeit"), 1.00);
    EXPECT_DOUBLE_EQ(amount("parduz1.db", {71}, "Asuma"), 100.00);
    EXPECT_EQ(text("parduz1.db", {71}, "Apoz"), QStringLiteral("A"));
    expectDerived("saved");

    ASSERT_TRUE(deleteOperation(3, int(m.number)));
    // If the undo used the difference with the other sign, it would take off 101.00 + 1.00 =
    // 102.00 and leave -2.00 here.
    EXPECT_DOUBLE_EQ(amount("parduz1.db", {71}, "Asuma"), 0.00);
    EXPECT_EQ(text("parduz1.db", {71}, "Apoz"), QString());
    expectDerived("undone");
}

// A prepayment invoice a receipt paid keeps the paid amount when it is saved
// again in its own window, confirmed or not, and the derivation agrees.
TEST_F(ReceiptSaveTest, APrepaymentInvoiceSavedAgainKeepsWhatTheReceiptPaid) {
    // With this setting the prepayment's total is its line of 100.00 plus 21 % VAT. The saves
    // below work out the total again, so header, line and tax code have to agree on 121.00.
    core::companySettings().AVANS_PVM_E1 = true;  // VAT on prepayments: 100.00 + 21.00
    add("pvm.db", {{"PVMKod", 9}, {"PVMPr1", 21}, {"PVMPr2", 0}});
    add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Paslauga"}, {"Vienet", "vnt"}, {"PVMKodas", 9}});
    add("parduz1.db", {{"Faktnr", 72}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient}, {"Tpav", "UAB Klientas"},
                       {"Suma", 121.00}, {"VSuma", 121.00}, {"PVMSu", 21.00}, {"Vkursas", 1.0}, {"Vkiekis", 1},
                       {"Tpoz", "T"}});
    add("parduz2.db", {{"Faktnr", 72}, {"Eilnr", 1}, {"Prkodas", 10}, {"Faktd", "2025.03.01"}, {"Prkiekis", 1.0}, {"Prkaina", 100.00},
                       {"Prsuma", 100.00}, {"Pvm", 9}, {"Vkaina", 100.00}, {"Vsuma", 100.00}, {"Tpoz", "T"}});
    std::unique_ptr<ReceiptModel> r = newReceipt();
    r->Box3Click(true);
    // newReceipt has already entered the client once for an ordinary receipt. Entering it again
    // after the advance box is set replaces that list with the prepayment invoice.
    ASSERT_TRUE(r->Edit6Exit(QString::number(kClient)));
    ASSERT_EQ(r->documents().count(), 1);
    ASSERT_TRUE(pay(*r, QStringLiteral("50"))) << script.texts().join(u'\n').toStdString();
    ASSERT_DOUBLE_EQ(amount("parduz1.db", {72}, "Asuma"), 50.00);

    // The second pass loads what the first one saved, so the 50.00 has to survive two saves in a
    // row, the last of them unconfirmed.
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        sales::SalesPrepaymentModel m(dataFolder(), work_.path(), pdbPath());
        m.answers = script.answering();
        ASSERT_TRUE(m.LoadPrepayment(72));
        m.ClickConfirm(confirmed);
        m.SetChanged();
        ASSERT_TRUE(m.Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(amount("parduz1.db", {72}, "Asuma"), 50.00);
        // The total is checked too: losing the VAT in the second save would leave 100.00 here
        // while the paid amount still looked right.
        EXPECT_DOUBLE_EQ(amount("parduz1.db", {72}, "Suma"), 121.00);
        expectDerived("saved again");
    }
}

// Ordinary, advance and refund: saved confirmed and posted, the operation
// deleted from the ledger card, and every paid amount, advance use and
// turnover is as before the save.
TEST_F(ReceiptSaveTest, EachKindRoundTripsThroughTheLedgerCard) {
    // One document is prepared for each kind: an invoice of 100.00, a prepayment invoice of 80.00,
    // and an advance payment of 50.00 with 10.00 already used, which leaves 40.00 to refund.
    salesInvoice(501, 100.00);
    add("parduz1.db", {{"Faktnr", 71}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient}, {"Suma", 80.00},
                       {"VSuma", 80.00}, {"Tpoz", "T"}});
    add("mok1.db", {{"Mnum", 9}, {"Mdata", "2025.02.01"}, {"Tpkodas", kClient}, {"Avans", 1}, {"Suma", 50.00},
                    {"VSuma", 50.00}, {"Vkursas", 1.0}, {"ASuma", 10.00}, {"AVsuma", 10.00}, {"Tpoz", "T"}});
    add("mok2.db", {{"Mnum", 9}, {"Mbud", kBank}, {"Pnum", "1"}, {"Gkodas", kClient}, {"FaktNr", 1}, {"Bsask", "2440"},
                    {"Suma", 50.00}, {"VSuma", 50.00}, {"Avans", 1}, {"Tpoz", "T"}});
    // 10.00 of the advance payment went to a purchase invoice.
    bookEntry(800, QStringLiteral("P-800"), 10.00, {{"ASuma", 10.00}, {"Vapsuma", 10.00}, {"APoz", "A"}});
    // This row links the 10.00 used from payment 9 to entry 800. expectDerived needs it, since the
    // used amount must follow from a stored document and not only from the paid fields.
    add("pirkim5.db", {{"FaktNr", 345}, {"SaskNr", 800}, {"MokNr", 9}, {"Suma", 10.00}, {"VSuma", 10.00},
                       {"SumMokVal", 10.00}});
    // paidAfter is the stored total after the save, not the rise. For the refund that is the 10.00
    // used before plus 40.00, so 50.00.
    struct Case {
        const char *name;
        int kind;  // 0 ordinary, 1 advance, 2 refund
        const char *amount;
        const char *table;
        int document;
        double paidAfter;
    };
    // The cases run on the same tables, so each one has to undo itself completely. The values to
    // return to are read anew in every pass.
    for (const Case &c : {Case{"ordinary", 0, "30", "pard1.db", 501, 30.00},
                          Case{"advance", 1, "20", "parduz1.db", 71, 20.00},
                          Case{"refund", 2, "40", "mok1.db", 9, 50.00}}) {
        SCOPED_TRACE(c.name);
        const double before = amount(QString::fromLatin1(c.table), {c.document}, "Asuma");
        const QStringList turnoversBefore = turnovers();
        // The client is left out at first so that the box for the kind can be set before Edit6Exit
        // lists the documents. The single document expected below shows that the other kinds'
        // documents are not listed.
        auto m = newReceipt(QString());
        if (c.kind == 1) m->Box3Click(true);
        if (c.kind == 2) m->GrazinimasBoxClick(true);
        ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
        ASSERT_EQ(m->documents().count(), 1);
        ASSERT_TRUE(pay(*m, QString::fromLatin1(c.amount)));
        EXPECT_DOUBLE_EQ(amount(QString::fromLatin1(c.table), {c.document}, "Asuma"), c.paidAfter);
        // This shows that the save really moved the ledger; without it, the equal turnovers after
        // the undo would also hold for a receipt that was never posted.
        EXPECT_NE(turnovers(), turnoversBefore);
        expectDerived("saved");
        ASSERT_TRUE(deleteOperation(3, int(m->number)));
        EXPECT_DOUBLE_EQ(amount(QString::fromLatin1(c.table), {c.document}, "Asuma"), before);
        EXPECT_EQ(turnovers(), turnoversBefore);
        expectDerived("undone");
    }
}

// The bad input of a save: each gets its message and leaves nothing.
TEST_F(ReceiptSaveTest, AWrongCodeOrPaidDocumentLeavesNothingWritten) {
    salesInvoice(501, 100.00);
    salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}});
    // Project 5 exists so that the case with a wrong object gets past the project and is stopped
    // by object 77.
    add("projekt.db", {{"Kodas", 5}, {"Pavadinimas", "P"}});
    // spoil runs after the amount is spread and the receipt confirmed, right before the save, so
    // the bad value is the only thing wrong with an otherwise complete receipt.
    struct Case {
        const char *name;
        std::function<void(ReceiptModel &)> spoil;
        QString message;
    };
    // In setRowDimensions the numbers after the line's Nr are department, project and object, as
    // the expected messages show. The last case changes the stored invoice and not the model, as
    // another station could do after the list was made.
    const Case cases[] = {
        {"project of the second line",
         [](ReceiptModel &m) {
             const QList<payments::PaidRow> rows = m.documents().rows();
             m.setRowDimensions(rows[1].Nr, 0, 99, 0, QString());
         },
         QStringLiteral("Klaidingas projekto kodas: 99")},
        {"object", [](ReceiptModel &m) { m.setRowDimensions(m.documents().rows()[0].Nr, 0, 5, 77, QString()); },
         QStringLiteral("Klaidingas objekto kodas: 77")},
        {"department", [](ReceiptModel &m) { m.setRowDimensions(m.documents().rows()[0].Nr, 12, 0, 0, QString()); },
         QStringLiteral("Klaidingas padalinio kodas: 12")},
        {"financial department", [](ReceiptModel &m) { m.financialDepartment = QStringLiteral("3"); },
         QStringLiteral("Klaidingas finans.padalinio kodas: 3")},
        {"paid invoice not confirmed",
         [this](ReceiptModel &) {
             ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pard1.db"), {502}, {{"TPoz", QVariant()}}));
         },
         QStringLiteral("Klaidingas nurodytas apmokamas dokumentas: 502")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = newReceipt();
        // 150.00 pays both invoices, 100.00 and 50.00, so there is a second line to spoil and a
        // fault there must also undo the first.
        m->Edit10Exit(QStringLiteral("150"));
        m->Box1Click(true);
        c.spoil(*m);
        script.met.clear();
        EXPECT_FALSE(m->Uzrasyti(script.answering()));
        EXPECT_EQ(script.texts(), (QStringList{c.message}));
        EXPECT_EQ(count("ipl1.db"), 0);
        EXPECT_EQ(count("ipl2.db"), 0);
        EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 0.00);
        EXPECT_EQ(count("buh1.db"), 0);
        EXPECT_TRUE(m->modified);
        // The receipt's number is not used up by a refused save.
        EXPECT_EQ(lastSettingsNumber(), 0);
        // Confirms invoice 502 again after the case that took its mark away; for the other cases
        // this writes the same value. Cases added later rely on it to find both invoices open for
        // payment.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pard1.db"), {502},
                                           {{"TPoz", QStringLiteral("T")}}));
    }
}

// A paid invoice that cannot be changed makes the whole save fail: the receipt must not be stored
// without the payment it stands for.
TEST_F(ReceiptSaveTest, APaidInvoiceHeldByAnotherStationRollsBack) {
    salesInvoice(501, 100.00);
    auto m = newReceipt();
    m->Edit10Exit(QStringLiteral("60"));
    m->Box1Click(true);
    // Invoice 501 is the table's first row: the other station edits it.
    const auto first = testsupport::FirstRow(dataFolder(), QStringLiteral("pard1.db"));
    // The helper can hold only the table's first row, so the test first makes sure that this row
    // is the paid invoice. Otherwise the save could succeed and prove nothing.
    ASSERT_TRUE(first && first->integer(QStringLiteral("FaktNr")) == 501);
    testsupport::HeldTable other(dataFolder(), QStringLiteral("pard1.db"));
    other.editFirstRow();
    EXPECT_FALSE(m->Uzrasyti(script.answering()));
    // The row is let go before the checks read the same table.
    other.release();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Dokumento nepavyko išsaugoti. Bandykite dar kartą!"),
                                           QStringLiteral("Įrašas užblokuotas")}));
    EXPECT_EQ(count("ipl1.db"), 0);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 0.00);
}

// Warnings that store the receipt unconfirmed, questions and refusals that stop it.
TEST_F(ReceiptSaveTest, ChecksOfTheSave) {
    // The blocks share their tables, so a receipt stored in one is counted in the next.
    salesInvoice(501, 100.00);
    // The closing date is set to the date newReceipt uses, which puts the first block exactly on
    // the limit and the second one day before it.
    core::companySettings().company.Uzdata = QStringLiteral("2025.03.05");
    {
        SCOPED_TRACE("the closing date itself passes");
        auto m = newReceipt();
        ASSERT_TRUE(pay(*m, QStringLiteral("10")));
        EXPECT_TRUE(m->posted);
    }
    {
        SCOPED_TRACE("the day before: error 1, nothing written");
        auto m = newReceipt();
        // Only the operation date moves; the payment date stays on the 5th. The closing is
        // therefore checked against the operation date.
        m->operationDate = QStringLiteral("2025.03.04");
        script.met.clear();
        EXPECT_FALSE(pay(*m, QStringLiteral("10")));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Operacijų žurnalas uždarytas iki: 2025.03.05")});
        // The one receipt is that of the block above.
        EXPECT_EQ(count("ipl1.db"), 1);
        // The refusal also takes the confirmation off the window, while the receipt stays changed
        // and unsaved.
        EXPECT_FALSE(m->confirmBox);
        EXPECT_TRUE(m->modified);
    }
    {
        SCOPED_TRACE("no client and no employee: stored unconfirmed");
        auto m = newReceipt(QString());
        // Without a client there are no documents to pay, so the line is added by hand and its
        // amount is set on the line directly.
        const int row = m->appendCodeRow();
        m->setPaidAmount(row, 5.00);
        m->Box1Click(true);
        script.met.clear();
        // The save succeeds in spite of the message: the receipt is kept with an empty Tpoz and,
        // being unconfirmed, without account rows.
        ASSERT_TRUE(m->Uzrasyti(script.answering()));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Nurodykite klientą arba darbuotoją.")});
        EXPECT_EQ(text("ipl1.db", {int(m->number)}, "Tpoz"), QString());
        EXPECT_EQ(count("ipl3.db", db::Condition::eq("Mnum", int(m->number))), 0);
    }
    {
        SCOPED_TRACE("number 0: error 3");
        auto m = newReceipt();
        m->number = 0;
        script.met.clear();
        EXPECT_FALSE(pay(*m, QStringLiteral("10")));
        // The text ends after its colon because a number of 0 is shown as nothing.
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Klaidingas numeris ( gali būti tik skaičiai ): ")});
    }
}

// Lines: ordinals "0" and "1"; lines typed by code get FaktNr 1 and 2.
TEST_F(ReceiptSaveTest, LinesAreNumberedInTheirOrder) {
    salesInvoice(501, 100.00);
    salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}});
    add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "K1"}, {"Turinys", "Nuoma"}, {"Bsask", "5000"}});
    add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "K2"}, {"Turinys", "Kita"}, {"Bsask", "6000"}});
    auto invoices = newReceipt();
    // 100.00 and 50.00 are paid in full, so both invoices become lines, in the order they are
    // listed.
    ASSERT_TRUE(pay(*invoices, QStringLiteral("150")));
    const int n = int(invoices->number);
    EXPECT_EQ(text("ipl2.db", {n, kBank, "0", kClient, 501, 0, 0}, "TfaktNr"), QStringLiteral("501"));
    EXPECT_EQ(text("ipl2.db", {n, kBank, "1", kClient, 502, 0, 0}, "TfaktNr"), QStringLiteral("502"));

    auto codes = newReceipt(QString());
    for (const char *code : {"K1", "K2"}) {
        const int row = codes->appendCodeRow();
        ASSERT_TRUE(codes->setRowCode(row, QString::fromLatin1(code)));
        codes->setPaidAmount(row, 10.00);
    }
    codes->employeeText = QString();
    // This receipt is saved without being confirmed; its lines are numbered all the same.
    ASSERT_TRUE(codes->Uzrasyti(script.answering()));
    const int c = int(codes->number);
    // There is no client, so the key holds 0 in its place, and FaktNr 1 and 2 only count the
    // lines. The code itself is kept in TfaktNr, and Mpoz "M" marks the line as one entered by
    // code.
    EXPECT_EQ(text("ipl2.db", {c, kBank, "0", 0, 1, 0, 0}, "TfaktNr"), QStringLiteral("K1"));
    EXPECT_EQ(text("ipl2.db", {c, kBank, "1", 0, 2, 0, 0}, "TfaktNr"), QStringLiteral("K2"));
    EXPECT_EQ(text("ipl2.db", {c, kBank, "1", 0, 2, 0, 0}, "Mpoz"), QStringLiteral("M"));
}

// Numbers: the settings' last + 1, probed; the method's counter.
TEST_F(ReceiptSaveTest, NumbersAreProbedAndTakenInsideTheSave) {
    // The invoice is large enough for both payments of 10.00. The second save therefore has
    // nothing to ask about the paid amount, and the message about the number stands alone.
    salesInvoice(501, 1000.00);
    setSettings("PARDSASK.DB", {{"Moknr", 10}});
    for (int n = 11; n <= 20; ++n)
        add("ipl1.db", {{"Mnum", n}, {"Mbud", 2}, {"Mdata", "2025.01.01"}});
    add("ipl1.db", {{"Mnum", 30}, {"Mbud", 2}, {"Mdata", "2025.01.01"}});
    auto a = newReceipt();
    // The settings would give 11, but 11 to 20 are taken, and so is 30. The number goes past the
    // highest one stored and does not fill the gap from 21 to 29.
    EXPECT_EQ(a->number, 31);
    // The method's counter stands at 41, so the next document is 42. Opening a receipt only
    // proposes the number; the counter moves with the save.
    EXPECT_EQ(a->documentNumber, QStringLiteral("KO0000042"));
    auto b = newReceipt();
    EXPECT_EQ(b->number, 31);  // a second station proposes the same
    ASSERT_TRUE(pay(*a, QStringLiteral("10")));
    EXPECT_EQ(text("mokejim.db", {kBank}, "IplNumeris"), QStringLiteral("42"));
    EXPECT_EQ(lastSettingsNumber(), 31);
    script.met.clear();
    // Number 31 was taken by the other receipt in the meantime. The save reports it and goes on
    // with the next free number, 32, and with the next document number, so both end up different
    // from what the window proposed.
    ASSERT_TRUE(pay(*b, QStringLiteral("10")));
    EXPECT_EQ(b->number, 32);
    EXPECT_EQ(b->documentNumber, QStringLiteral("KO0000043"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Toks mokėjimo dokumento Nr. jau yra.")});
    EXPECT_EQ(text("ipl1.db", {32}, "Pnum"), QStringLiteral("KO0000043"));
    EXPECT_EQ(text("mokejim.db", {kBank}, "IplNumeris"), QStringLiteral("43"));
    EXPECT_EQ(lastSettingsNumber(), 32);

    auto c = newReceipt();
    EXPECT_EQ(c->number, 33);
    EXPECT_EQ(c->documentNumber, QStringLiteral("KO0000044"));
    // The cash method has no number series, so the document number stays empty for the user to
    // fill in.
    ReceiptModel noSeries(dataFolder(), work_.path());
    noSeries.StartNewReceipt(false);
    ASSERT_TRUE(noSeries.Edit4Exit(QString::number(paytest::kCash)));
    EXPECT_EQ(noSeries.documentNumber, QString());
}

// A save that dies before its commit leaves nothing, the window's values
// kept; an amount that is no number is message 5 and counts as 0.
TEST_F(ReceiptSaveTest, ASaveFailingBeforeItsCommitLeavesNothing) {
    salesInvoice(501, 100.00);
    auto m = newReceipt();
    m->Edit10Exit(QStringLiteral("60"));
    m->Box1Click(true);
    // The callback is run by the save before its commit. Throwing there fails the save after its
    // writes, which have to be rolled back together.
    EXPECT_FALSE(m->Uzrasyti(script.answering(), [] {
        throw db::DbError(db::ErrorCode::IoError, QStringLiteral("Diskas pilnas"));
    }));
    EXPECT_EQ(script.texts().first(), QStringLiteral("Dokumento nepavyko išsaugoti. Bandykite dar kartą!"));
    EXPECT_EQ(count("ipl1.db"), 0);
    EXPECT_EQ(count("buh1.db"), 0);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 0.00);
    // Both numbers are part of the same transaction, so the failed save leaves no gap in the
    // series.
    EXPECT_EQ(text("mokejim.db", {kBank}, "IplNumeris"), QStringLiteral("41"));
    EXPECT_EQ(lastSettingsNumber(), 0);
    EXPECT_TRUE(m->modified);
    EXPECT_DOUBLE_EQ(m->amount, 60.00);
    // The same model is saved again with nothing typed anew, which works only because the failed
    // save kept the amount and the confirmation.
    ASSERT_TRUE(m->Uzrasyti(script.answering()));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);

    auto n = newReceipt();
    // The last character is a letter. The whole entry is rejected, so the amount is 0.00 and not
    // the 6 that could be read from its start.
    EXPECT_FALSE(n->Edit10Exit(QStringLiteral("6o")));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Klaidinga suma ( gali būti tik skaičiai ): 6o"));
    EXPECT_DOUBLE_EQ(n->amount, 0.00);
}

// A receipt of the payroll import: lines by code marked as advance lines,
// which pay no invoice. Saved again they keep their mark, and invoice 1 of
// the client stays unpaid.
TEST_F(ReceiptSaveTest, AReceiptByCodeSavedAgainKeepsItsLinesMarks) {
    // The invoice's number is 1 on purpose, the same as the FaktNr of the first line entered by
    // code. Only the line's marks tell that the line does not pay this invoice.
    salesInvoice(1, 100.00);
    add("ipl1.db", {{"Mnum", 1}, {"Mbud", kBank}, {"Mdata", "2025.03.05"}, {"Odata", "2025.03.05"}, {"Tpoz", "T"},
                    {"Tpkodas", kClient}, {"Tpav", "UAB Klientas"}, {"Suma", 20.0}, {"VSuma", 20.0}, {"Vkursas", 1.0},
                    {"Vkiekis", 1}, {"Rpoz", 15}, {"Pnum", "8"}});
    add("ipl2.db", {{"Mnum", 1}, {"Mbud", kBank}, {"Pnum", "8"}, {"Gkodas", kClient}, {"FaktNr", 1}, {"Avans", 1},
                    {"Mdata", "2025.03.05"}, {"Suma", 20.0}, {"VSuma", 20.0}, {"SumDokVal", 20.0}, {"Tpoz", "T"},
                    {"Rpoz", 15}, {"TfaktNr", "IP"}, {"Bsask", "2410"}, {"Mpoz", "M"}});
    auto m = std::make_unique<ReceiptModel>(dataFolder(), work_.path());
    ASSERT_TRUE(m->ShowReceipt(1));
    m->SetModified();
    ASSERT_TRUE(m->Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
    // The whole table is read, so this also shows that the second save replaced the line and did
    // not add another.
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), QStringLiteral("ipl2.db"), {"FaktNr", "Avans", "Mpoz"}),
              QStringList{QStringLiteral("1|1|M")});
    // Had the line lost its advance mark, its 20.00 could have been put on invoice 1.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 0.00);
}

}  // namespace
