// A sales invoice's paid amounts through its re-saves and the undo of its
// ledger operation: the invoice replaces only its own part (paid at the
// sale, or the advances it uses), what receipts paid on it stays, and the
// stored amounts are always what the debt recalculation derives.
#include "payments/paid_derivation.h"
#include "payments/payments_fixture.h"

#include "ledger/operation_delete.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/paid_amounts.h"
#include "payments/receipt_model.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/db/transaction.h"
#include "sales/invoice/invoice_delete.h"
#include "sales/invoice/invoice_model.h"
#include "sales/undo_steps.h"

#include <gtest/gtest.h>

namespace {

using paytest::kBank;
using paytest::kClient;
using sales::InvoiceModel;

constexpr int kOtherPayer = 8;

// The tables a sales invoice's delete may write and the receipts, row by row.
QStringList snapshot(const QString &folder) {
    return testsupport::TableSnapshot(
        folder, {"pard1.db", "pard2.db", "pard3.db", "pard5.db", "PrekJud.db", "ipl1.db", "ipl2.db", "Buh1.db", "buh2.db"});
}

class InvoicePaidTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        sales::registerSalesUndoSteps();
        for (const char *a : {"2010", "4492"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}, {"SATIP", 1}});
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Pirktiek.db"), {kClient},
                                           {{"Ksask1", QStringLiteral("2410")}}));
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                           {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        // 16.00 a unit with 25 % VAT: 5 units make 100.00, 6 units 120.00.
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                          {"RKaina", 16.0}});
        db::Folder::emptyTable(dataFolder(), QStringLiteral("pvm.db"));
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 25}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        add("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2025.02.01"}, {"Dtipas", 1}, {"Dnum", 1},
                           {"Eilnr", 1}, {"Kiekis", 100.0}, {"Kaina", 2.0}, {"Suma", 200.0}, {"PardKie", 0.0},
                           {"PardSum", 0.0}, {"PardPoz", false}});
        if (count(QStringLiteral("Padal.db"), db::Condition::eq(QStringLiteral("Kodas"), 1)) == 0)
            add("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        add("Mter.db", {{"Kodas", "K1"}, {"Tipas", "K"}, {"Bsask", "2711"}});
        add("asmenys.db", {{"Kodas", 3}, {"Pava", "Petras Petraitis"}, {"Bsask", "2450"}});
    }

    // A new confirmed invoice of the client dated 2025.03.01 with one line
    // of `quantity` units, saved; its number.
    int newInvoice(double quantity, const QString &term = QString(), int person = 0, double advance = 0) {
        InvoiceModel m;
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.PKodas = 1;
        m.header.TpKodas = kClient;
        m.header.FaktD = m.header.OData = QStringLiteral("2025.03.01");
        m.header.MTerm = term;
        m.header.MatAts = person;
        EXPECT_TRUE(m.SetDueDate());
        sales::LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = quantity;
        typed.Pkodas = 1;
        m.EnterLine(m.appendLine(typed), true);
        if (advance > 0) {
            QList<sales::AdvanceRow> offered = m.services.loadClientAdvances(m.header);
            EXPECT_EQ(offered.size(), 1);
            if (offered.isEmpty()) return 0;
            offered[0].MokSuma = offered[0].MokSuma2 = offered[0].SumMokVal = offered[0].SumDokVal = advance;
            m.setAdvances(offered);
            m.RecalcTotals();
        }
        m.confirmed = true;
        m.changed = true;
        EXPECT_TRUE(m.Uzrasyti()) << prompter.texts().join('\n').toStdString();
        return m.header.FaktNr;
    }
    // The stored invoice shown, given `quantity` units when not 0, confirmed
    // and saved again (as the stock correction re-saves every confirmed one).
    void resave(int invoice, double quantity = 0) {
        InvoiceModel m;
        m.services = sales::ProgramInvoiceServices(m);
        m.header.FaktNr = invoice;
        ASSERT_TRUE(m.ShowInvoice());
        if (quantity != 0) {
            // A posted invoice's grid is read-only: the line is put as
            // another subsystem would hand it over.
            sales::LineRow l = m.lines().first();
            l.Kiekis = quantity;
            l.Suma = quantity * 16.0;
            m.updateLine(l);
            m.RecalcTotals();
        }
        m.confirmed = true;
        m.changed = true;
        ASSERT_TRUE(m.Uzrasyti()) << prompter.texts().join('\n').toStdString();
    }
    // A receipt of the bank method paying `amount` of the client's open
    // invoices, saved confirmed.
    void receipt(const QString &amount) {
        payments::ReceiptModel m(dataFolder(), work_.path());
        m.StartNewReceipt(false);
        m.paymentDate = m.operationDate = QStringLiteral("2025.03.05");
        ASSERT_TRUE(m.Edit4Exit(QString::number(kBank)));
        ASSERT_TRUE(m.Edit6Exit(QString::number(kClient)));
        m.Edit10Exit(amount);
        m.Box1Click(true);
        ASSERT_TRUE(m.Uzrasyti(script.answering())) << script.texts().join('\n').toStdString();
    }
    // A confirmed receipt of another payer naming the invoice, written as
    // the receipt's save writes it.
    void receiptOfAnotherPayer(int number, int invoice, double amount) {
        add("ipl1.db", {{"Mnum", number}, {"Mdata", "2025.03.05"}, {"Tpkodas", kOtherPayer}, {"Tpoz", "T"},
                        {"Avans", 0}, {"Vkodas", 0}, {"Suma", amount}, {"VSuma", amount}});
        testsupport::FieldValues line{{"Mnum", number}, {"Mbud", kBank},   {"Gkodas", kOtherPayer},
                                      {"FaktNr", invoice}, {"Tpoz", "T"},   {"Avans", 0},
                                      {"Mdata", "2025.03.05"}, {"Suma", amount}, {"VSuma", amount},
                                      {"SumDokVal", amount}, {"Bsask", "2410"}};
        add("ipl2.db", line);
        payments::PaidLine l;
        l.FaktNr = invoice;
        l.Tpoz = QStringLiteral("T");
        l.Suma = l.VSuma = l.SumDokVal = amount;
        db::Transaction tr;
        payments::addPaid(dataFolder(), {payments::PaidSide::Receipt, number, 0, kOtherPayer, 0, false}, l);
        tr.commit();
    }
    // An advance receipt of the client of `amount`, nothing of it used.
    void advanceReceipt(int number, double amount) {
        add("ipl1.db", {{"Mnum", number}, {"Tpkodas", kClient}, {"Tpoz", "T"}, {"Avans", 1}, {"Mdata", "2025.02.20"},
                        {"Suma", amount}, {"VSuma", amount}, {"ASuma", 0.0}, {"AVsuma", 0.0}, {"Vkodas", 0}});
        add("ipl2.db", {{"Mnum", number}, {"Gkodas", kClient}, {"Bsask", "4490"}, {"Avans", 1}, {"Suma", amount},
                        {"VSuma", amount}});
    }
    bool undoOperation(int invoice) {
        prompter.answers.push_back(core::Answer::Yes);
        return ledger::deleteOperation(dataFolder(), 2, invoice) == ledger::DeleteResult::Deleted;
    }
    // ASuma, Vapsuma and APoz of the invoice.
    paytest::Paid paid(int invoice) {
        return {amount("pard1.db", {invoice}, "ASuma"), amount("pard1.db", {invoice}, "Vapsuma"),
                text("pard1.db", {invoice}, "APoz").trimmed()};
    }
    void expectDerived(const char *step) {
        SCOPED_TRACE(step);
        paytest::ExpectStoredAsDerived(dataFolder());
    }
};

// Invoice of 100.00 paid 60.00 by a receipt: the re-saves keep the 60.00,
// whatever the total becomes; paid in full, the mark follows the total.
TEST_F(InvoicePaidTest, ReceiptsPartStaysThroughResaves) {
    const int n = newInvoice(5);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {n}, "Suma"), 100.00);
    EXPECT_EQ(paid(n), (paytest::Paid{0, 0, ""}));
    receipt(QStringLiteral("60"));
    EXPECT_EQ(paid(n), (paytest::Paid{60.00, 60.00, ""}));
    expectDerived("paid 60.00");

    resave(n);
    EXPECT_EQ(paid(n), (paytest::Paid{60.00, 60.00, ""}));
    expectDerived("saved again unchanged");

    resave(n, 6);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {n}, "Suma"), 120.00);
    EXPECT_EQ(paid(n), (paytest::Paid{60.00, 60.00, ""}));
    expectDerived("total 120.00");

    receipt(QStringLiteral("60"));
    EXPECT_EQ(paid(n), (paytest::Paid{120.00, 120.00, "A"}));
    resave(n);
    EXPECT_EQ(paid(n), (paytest::Paid{120.00, 120.00, "A"}));
    expectDerived("paid in full, saved again");

    resave(n, 5);
    EXPECT_EQ(paid(n), (paytest::Paid{120.00, 120.00, ""}));
    expectDerived("overpaid");
}

// An advance of 30.00 used by the invoice, then a receipt of 50.00: 80.00,
// kept by a re-save; the advance receipt stays charged once.
TEST_F(InvoicePaidTest, AdvanceUsedAndAReceiptAddUpThroughAResave) {
    advanceReceipt(900, 30.00);
    const int n = newInvoice(5, QString(), 0, 30.00);
    EXPECT_EQ(paid(n), (paytest::Paid{30.00, 30.00, ""}));
    receipt(QStringLiteral("50"));
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, ""}));
    expectDerived("advance and receipt");

    resave(n);
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, ""}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 30.00);
    expectDerived("saved again");
}

// An invoice of 100.00 that used an advance of 100.00, saved again lower
// (80.00): it keeps 80.00 of the advance, so its paid amount never exceeds
// its total; the other 20.00 stays an advance of the receipt, unused, and
// the recalculation agrees.
TEST_F(InvoicePaidTest, ASaveLowerThanTheAdvanceUsedKeepsOnlyTheTotal) {
    advanceReceipt(900, 100.00);
    const int n = newInvoice(5, QString(), 0, 100.00);
    EXPECT_EQ(paid(n), (paytest::Paid{100.00, 100.00, "A"}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 100.00);
    expectDerived("advance used in full");

    resave(n, 4);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {n}, "Suma"), 80.00);
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, "A"}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 80.00);
    expectDerived("saved lower");
    for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
        EXPECT_EQ(closing::RecalculateClientDebts(QString::fromLatin1(side)).documentsWritten, 0) << side;

    // Saved again unchanged, it takes no more of the advance.
    resave(n);
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, "A"}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 80.00);
    expectDerived("saved again");
}

// The ledger card's deletion of operation 2 un-confirms the invoice: it
// takes off the advance it used (30.00) and leaves what another payer's
// receipt paid (50.00); confirming it again adds the advance back.
TEST_F(InvoicePaidTest, UnconfirmAndConfirmAgainKeepTheReceiptsPart) {
    advanceReceipt(900, 30.00);
    const int n = newInvoice(5, QString(), 0, 30.00);
    receiptOfAnotherPayer(950, n, 50.00);
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, ""}));
    expectDerived("paid");

    ASSERT_TRUE(undoOperation(n));
    EXPECT_EQ(text("pard1.db", {n}, "TPoz").trimmed(), QString());
    EXPECT_EQ(paid(n), (paytest::Paid{50.00, 50.00, ""}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 0.00);

    resave(n);
    EXPECT_EQ(text("pard1.db", {n}, "TPoz"), QStringLiteral("T"));
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, ""}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 30.00);
    expectDerived("confirmed again");
}

// Paid at the sale (a cash term, or an accountable person): the whole total,
// never twice; the undo takes it off and confirming again puts it back.
TEST_F(InvoicePaidTest, PaidAtTheSaleStaysPaidOnce) {
    struct Case {
        const char *name;
        QString term;
        int person;
    };
    for (const Case &c : {Case{"cash term", QStringLiteral("K1"), 0}, Case{"accountable person", QString(), 3}}) {
        SCOPED_TRACE(c.name);
        const int n = newInvoice(5, c.term, c.person);
        EXPECT_EQ(paid(n), (paytest::Paid{100.00, 100.00, "A"}));
        resave(n);
        EXPECT_EQ(paid(n), (paytest::Paid{100.00, 100.00, "A"}));
        expectDerived("saved again");

        resave(n, 6);
        EXPECT_EQ(paid(n), (paytest::Paid{120.00, 120.00, "A"}));
        expectDerived("total 120.00");

        ASSERT_TRUE(undoOperation(n));
        EXPECT_EQ(paid(n), (paytest::Paid{0, 0, ""}));
        resave(n);
        EXPECT_EQ(paid(n), (paytest::Paid{120.00, 120.00, "A"}));
        expectDerived("confirmed again");
    }
}

// A receipt of the buyer itself still stops the undo (message 14), and
// nothing changes.
TEST_F(InvoicePaidTest, TheBuyersOwnReceiptStillStopsTheUndo) {
    advanceReceipt(900, 30.00);
    const int n = newInvoice(5, QString(), 0, 30.00);
    receipt(QStringLiteral("50"));
    EXPECT_FALSE(undoOperation(n));
    EXPECT_TRUE(prompter.texts().join(u'\n').contains(QStringLiteral("Apmokėtos sąskaitos negalima išmesti.")))
        << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(text("pard1.db", {n}, "TPoz"), QStringLiteral("T"));
    EXPECT_EQ(paid(n), (paytest::Paid{80.00, 80.00, ""}));
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {900}, "ASuma"), 30.00);
    expectDerived("undo refused");
}

// Un-confirmed by the ledger card, the invoice is open to the window again;
// with another payer's receipt of 50.00 on it the delete is refused before
// its question and nothing changes, without one it is deleted.
TEST_F(InvoicePaidTest, DeletingAnInvoiceOthersPaidIsRefused) {
    for (const bool paidByReceipt : {true, false}) {
        SCOPED_TRACE(paidByReceipt ? "paid 50.00" : "not paid");
        const int n = newInvoice(5);
        if (paidByReceipt) receiptOfAnotherPayer(950, n, 50.00);
        ASSERT_TRUE(undoOperation(n));
        InvoiceModel m;
        m.services = sales::ProgramInvoiceServices(m);
        m.header.FaktNr = n;
        ASSERT_TRUE(m.ShowInvoice());
        EXPECT_FALSE(m.readOnly());

        const QStringList before = snapshot(dataFolder());
        script.met.clear();
        script.answers = {core::Answer::Yes};  // question 3
        EXPECT_EQ(m.Pasalinti(script.answering()), !paidByReceipt);
        if (paidByReceipt) {
            EXPECT_EQ(script.texts(), QStringList{sales::notDeletableText()});
            EXPECT_EQ(snapshot(dataFolder()), before);
            EXPECT_EQ(paid(n), (paytest::Paid{50.00, 50.00, ""}));
        } else {
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Ar tikrai pašalinti šį dokumentą ?")});
            EXPECT_EQ(count(QStringLiteral("pard1.db"), db::Condition::eq(QStringLiteral("FaktNr"), n)), 0);
        }
        script.answers.clear();
    }
}

}  // namespace
