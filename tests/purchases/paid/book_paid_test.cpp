// A purchase-book entry's paid amounts through the re-saves of its purchase
// invoice and the undo of its ledger operation: the invoice replaces only its
// own part (paid at the purchase, or the advances it covers), what payments
// paid on the entry stays, and the stored amounts are always what the debt
// recalculation derives. An invoice whose entries others paid on is neither
// deleted nor left out of the book.
#include "payments/paid_derivation.h"
#include "purchases/purchase_fixture.h"

#include "ledger/operation_delete.h"
#include "payments/paid_amounts.h"
#include "payments/payment_model.h"
#include "support/table_rows.h"
#include "platform/db/transaction.h"
#include "purchases/invoice/invoice_save.h"
#include "purchases/undo_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using purchases::PurchaseInvoiceModel;

constexpr int kBank = 1;
constexpr int kSupplier = 100;
constexpr int kOtherPayer = 8;

// Every table a save, a delete or an undo here may write, row by row.
QStringList snapshot(const QString &folder) {
    return testsupport::TableSnapshot(folder, {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirkim5.db", "pirkim6.db",
                                               "pirkim7.db", "pirknyg1.db", "pirknyg2.db", "PrekJud.db", "mok1.db",
                                               "mok2.db", "Buh1.db", "buh2.db"});
}

class BookPaidTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        purchases::registerPurchaseUndoSteps();
        addRow("mokejim.db", {{"mkod", kBank}, {"bsask", "2710"}, {"asask", "LT001"}, {"Vkodas", 0}, {"Serija", "KO"},
                              {"IplNumeris", 41}, {"Ilgis", 7}, {"LastNum", 41}, {"BankoKodas", "70440"}});
        addRow("Mter.db", {{"Kodas", "KA"}, {"Tipas", "K"}});
        addRow("asmenys.db", {{"Kodas", 3}, {"Pava", "Petras Petraitis"}, {"Bsask", "2450"}});
    }

    // The worked example (10 x 2.00 + 21 % VAT = 24.20) confirmed to the
    // book, set up further by `more` before the save; its model.
    std::unique_ptr<PurchaseInvoiceModel> newInvoice(const std::function<void(PurchaseInvoiceModel &)> &more = {}) {
        auto m = std::make_unique<PurchaseInvoiceModel>();
        typeWorkedExample(*m);
        if (more) more(*m);
        m->ClickBookBox(true);
        EXPECT_TRUE(save(*m)) << answers_.texts().join(u'\n').toStdString();
        return m;
    }
    bool save(PurchaseInvoiceModel &m) {
        answers_.met.clear();
        m.answers = answers_.answering();
        return m.Uzrasyti(m.answers);
    }
    // The stored invoice shown, given `quantity` units when not 0, confirmed
    // to the book and saved again.
    void resave(int invoice, double quantity = 0) {
        PurchaseInvoiceModel m;
        m.header.FaktNr = invoice;
        ASSERT_TRUE(m.ShowInvoice());
        if (quantity != 0) {
            // A posted invoice's grid is read-only: the line is put as
            // another subsystem would hand it over.
            purchases::LineRow l = m.lines().first();
            l.Kiekis = quantity;
            l.Suma = quantity * 2.00;
            m.updateLine(l);
        }
        m.modified = true;
        m.ClickQuantitiesBox(false);
        m.ClickBookBox(true);
        ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    }
    // A confirmed payment of the bank method to the supplier paying `amount`
    // of its open book entries.
    void pay(int supplier, const QString &amount) {
        payments::PaymentModel m(dataFolder(), work_.path());
        m.StartNewPayment(false);
        m.paymentDate = m.operationDate = QStringLiteral("2024.03.05");
        ASSERT_TRUE(m.Edit4Exit(QString::number(kBank)));
        ASSERT_TRUE(m.Edit6Exit(QString::number(supplier)));
        m.Edit10Exit(amount);
        m.Box2Click(true);
        m.Box1Click(true);
        answers_.met.clear();
        ASSERT_TRUE(m.Uzrasyti(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    }
    // A confirmed payment of another payer naming the book entry, written as
    // the payment's save writes it.
    void paymentOfAnotherPayer(int number, int book, double amount) {
        addRow("mok1.db", {{"Mnum", number}, {"Mdata", "2024.03.05"}, {"Tpkodas", kOtherPayer}, {"Tpoz", "T"},
                           {"Avans", 0}, {"Vkodas", 0}, {"Suma", amount}, {"VSuma", amount}});
        addRow("mok2.db", {{"Mnum", number}, {"Mbud", kBank}, {"Pnum", "1"}, {"Gkodas", kOtherPayer}, {"FaktNr", book},
                           {"TfaktNr", "K-8"}, {"Tpoz", "T"}, {"Avans", 0}, {"Mdata", "2024.03.05"}, {"Suma", amount},
                           {"VSuma", amount}, {"SumDokVal", amount}, {"Bsask", "4430"}});
        payments::PaidLine l;
        l.FaktNr = book;
        l.Tpoz = QStringLiteral("T");
        l.Suma = l.VSuma = l.SumDokVal = amount;
        db::Transaction tr;
        payments::addPaid(dataFolder(), {payments::PaidSide::Payment, number, 0, kOtherPayer, 0, false}, l);
        tr.commit();
    }
    // An advance payment of the supplier of `amount`, nothing of it used.
    void advancePayment(int number, double amount) {
        addRow("mok1.db", {{"Mnum", number}, {"Tpkodas", kSupplier}, {"Mdata", "2024.02.01"}, {"Suma", amount},
                           {"VSuma", amount}, {"Avans", 1}, {"Tpoz", "T"}});
        addRow("mok2.db", {{"Mnum", number}, {"Gkodas", kSupplier}, {"Suma", amount}, {"VSuma", amount}, {"Avans", 1}});
    }
    // Covers the invoice with the supplier's advances.
    static void coverWithAdvances(PurchaseInvoiceModel &m) {
        m.LoadAdvances();
        m.CoverAdvances();
    }
    bool undoOperation(int book) {
        prompter_.answers.push_back(core::Answer::Yes);
        return ledger::deleteOperation(dataFolder(), 4, book) == ledger::DeleteResult::Deleted;
    }
    // ASuma, Vapsuma and APoz of the book entry.
    paytest::Paid paid(int book) {
        const db::Condition c = eq("FaktNr", book);
        return {number("pirknyg1.db", c, "ASuma"), number("pirknyg1.db", c, "Vapsuma"), text("pirknyg1.db", c, "APoz")};
    }
    void expectDerived(const char *step) {
        SCOPED_TRACE(step);
        paytest::ExpectStoredAsDerived(dataFolder());
    }
};

// Entry of 24.20 paid 10.00 by a payment: the re-saves keep the 10.00,
// whatever the total becomes; paid in full, the mark follows the total.
TEST_F(BookPaidTest, PaymentsPartStaysThroughResaves) {
    const auto m = newInvoice();
    const int invoice = m->header.FaktNr, book = m->header.PKnyga;
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "Suma"), 24.20);
    EXPECT_EQ(paid(book), (paytest::Paid{0, 0, ""}));
    pay(kSupplier, QStringLiteral("10"));
    EXPECT_EQ(paid(book), (paytest::Paid{10.00, 10.00, ""}));
    expectDerived("paid 10.00");

    resave(invoice);
    EXPECT_EQ(paid(book), (paytest::Paid{10.00, 10.00, ""}));
    expectDerived("saved again unchanged");

    // 8 x 2.00 = 16.00 + 3.36 VAT.
    resave(invoice, 8);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "Suma"), 19.36);
    EXPECT_EQ(paid(book), (paytest::Paid{10.00, 10.00, ""}));
    expectDerived("total 19.36");

    pay(kSupplier, QStringLiteral("9.36"));
    EXPECT_EQ(paid(book), (paytest::Paid{19.36, 19.36, "A"}));
    resave(invoice);
    EXPECT_EQ(paid(book), (paytest::Paid{19.36, 19.36, "A"}));
    expectDerived("paid in full, saved again");

    resave(invoice, 10);
    EXPECT_EQ(paid(book), (paytest::Paid{19.36, 19.36, ""}));
    expectDerived("total 24.20 again");

    // The supplier's own payment still stops the undo (message 14).
    const QStringList before = snapshot(dataFolder());
    EXPECT_FALSE(undoOperation(book));
    EXPECT_TRUE(prompter_.texts().join(u'\n').contains(QStringLiteral("Apmokėtos sąskaitos negalima išmesti.")))
        << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(snapshot(dataFolder()), before);
}

// An advance of 14.20 covered by the invoice, then a payment of the 10.00
// left: 24.20, kept by a re-save; the advance payment stays used once.
TEST_F(BookPaidTest, AdvanceCoveredAndAPaymentAddUpThroughAResave) {
    advancePayment(7, 14.20);
    const auto m = newInvoice(coverWithAdvances);
    const int invoice = m->header.FaktNr, book = m->header.PKnyga;
    EXPECT_FALSE(m->advanceFlag);
    EXPECT_EQ(paid(book), (paytest::Paid{14.20, 14.20, ""}));
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 14.20);
    pay(kSupplier, QStringLiteral("10"));
    EXPECT_EQ(paid(book), (paytest::Paid{24.20, 24.20, "A"}));
    expectDerived("advance and payment");

    resave(invoice);
    EXPECT_EQ(paid(book), (paytest::Paid{24.20, 24.20, "A"}));
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 14.20);
    expectDerived("saved again");
}

// The ledger card's deletion of operation 4 un-confirms the invoice: it
// takes off the advance it covered (14.20) and leaves what another payer paid
// (10.00). Left out of the book or deleted it would drop that entry: both are
// refused and nothing changes. Confirmed again it adds the advance back.
TEST_F(BookPaidTest, UnconfirmAndConfirmAgainKeepThePaymentsPart) {
    advancePayment(7, 14.20);
    const int invoice = newInvoice(coverWithAdvances)->header.FaktNr;
    const int book = 1;
    paymentOfAnotherPayer(950, book, 10.00);
    EXPECT_EQ(paid(book), (paytest::Paid{24.20, 24.20, "A"}));
    expectDerived("paid");

    ASSERT_TRUE(undoOperation(book)) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", book), "TPoz"), "");
    EXPECT_EQ(paid(book), (paytest::Paid{10.00, 10.00, ""}));
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 0.00);

    PurchaseInvoiceModel m;
    m.header.FaktNr = invoice;
    ASSERT_TRUE(m.ShowInvoice());
    ASSERT_TRUE(m.editable);
    ASSERT_TRUE(m.deleteAllowed);
    const QStringList before = snapshot(dataFolder());
    m.modified = true;
    EXPECT_FALSE(save(m));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Apmokėtos sąskaitos negalima išmesti. Sąsk.Nr.1")});
    EXPECT_EQ(snapshot(dataFolder()), before);
    EXPECT_TRUE(m.modified);

    answers_.met.clear();
    answers_.answers = {core::Answer::Yes};
    EXPECT_FALSE(m.Pasalinti(answers_.answering()));
    EXPECT_EQ(answers_.texts(), QStringList{purchases::NotDeletableText()});
    EXPECT_EQ(snapshot(dataFolder()), before);
    answers_.answers.clear();

    resave(invoice);
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", book), "TPoz"), "T");
    EXPECT_EQ(paid(book), (paytest::Paid{24.20, 24.20, "A"}));
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 14.20);
    expectDerived("confirmed again");
}

// Paid at the purchase (a cash term, a materially responsible person, paid
// in advance by advances covering it all): the whole total, never twice; the
// undo takes it off and confirming again puts it back.
TEST_F(BookPaidTest, PaidAtThePurchaseStaysPaidOnce) {
    advancePayment(7, 24.20);
    struct Case {
        const char *name;
        std::function<void(PurchaseInvoiceModel &)> set;
        bool changeTotal;  // the advances were taken for 24.20
    };
    const Case cases[] = {
        {"cash term",
         [](PurchaseInvoiceModel &m) {
             m.header.MTerm = QStringLiteral("KA");
             ASSERT_TRUE(m.LeaveTerm());
         },
         true},
        {"responsible person",
         [](PurchaseInvoiceModel &m) {
             m.header.Matats = 3;
             m.LeavePerson();
         },
         true},
        {"paid in advance", coverWithAdvances, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = newInvoice(c.set);
        const int invoice = m->header.FaktNr, book = m->header.PKnyga;
        EXPECT_EQ(paid(book), (paytest::Paid{24.20, 24.20, "A"}));
        resave(invoice);
        EXPECT_EQ(paid(book), (paytest::Paid{24.20, 24.20, "A"}));
        expectDerived("saved again");

        const double total = c.changeTotal ? 19.36 : 24.20;
        if (c.changeTotal) {
            resave(invoice, 8);
            EXPECT_EQ(paid(book), (paytest::Paid{19.36, 19.36, "A"}));
            expectDerived("total 19.36");
        }

        ASSERT_TRUE(undoOperation(book)) << prompter_.texts().join(u'\n').toStdString();
        EXPECT_EQ(paid(book), (paytest::Paid{0, 0, ""}));
        EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 0.00);
        resave(invoice);
        EXPECT_EQ(paid(book), (paytest::Paid{total, total, "A"}));
        expectDerived("confirmed again");
    }
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 24.20);
}

// A cost supplier's book entry paid by its payment: the purchase's re-save
// keeps it; the undo, which would drop the entry, is refused.
TEST_F(BookPaidTest, ACostSuppliersEntryKeepsItsPayment) {
    const auto m = newInvoice([](PurchaseInvoiceModel &m) {
        purchases::CostRow cost;
        cost.Kodas = QStringLiteral("TR");
        cost.Suma = 3.00;
        cost.Tiekejas = 200;
        cost.Tfaktnr = QStringLiteral("V-1");
        m.CostRowChanged(cost, QStringLiteral("Tiekejas"));
        m.appendCost(cost);
        m.DistributeCosts(0);
    });
    const int invoice = m->header.FaktNr, book = m->header.PKnyga;
    const int costBook = int(number("pirkim6.db", eq("FaktNr", invoice), "SaskNr"));
    ASSERT_NE(costBook, 0);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", costBook), "Suma"), 3.00);
    pay(200, QStringLiteral("3"));
    EXPECT_EQ(paid(costBook), (paytest::Paid{3.00, 3.00, "A"}));
    expectDerived("cost entry paid");

    PurchaseInvoiceModel again;
    again.header.FaktNr = invoice;
    ASSERT_TRUE(again.ShowInvoice());
    again.modified = true;
    ASSERT_TRUE(save(again)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(number("pirkim6.db", eq("FaktNr", invoice), "SaskNr"), costBook);
    EXPECT_EQ(paid(costBook), (paytest::Paid{3.00, 3.00, "A"}));
    EXPECT_EQ(paid(book), (paytest::Paid{0, 0, ""}));
    expectDerived("saved again");

    const QStringList before = snapshot(dataFolder());
    EXPECT_FALSE(undoOperation(book));
    EXPECT_TRUE(prompter_.texts().join(u'\n').contains(
        QStringLiteral("Apmokėtos sąskaitos negalima išmesti. Sąsk.Nr.") + QString::number(costBook)))
        << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(snapshot(dataFolder()), before);
}

// Confirmed before the journal's start and released for editing: with a
// payment on its entry the delete is refused before its question and
// nothing changes; without one it is deleted.
TEST_F(BookPaidTest, DeletingAnInvoiceWhoseEntryWasPaidIsRefused) {
    testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Fdata", QStringLiteral("2024.04.01")}},
                             testsupport::SetBy::Text);
    for (const bool paidByPayment : {true, false}) {
        SCOPED_TRACE(paidByPayment ? "paid 10.00" : "not paid");
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        answers_.answers = {core::Answer::Yes};  // not to the journal
        ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
        const int invoice = m.header.FaktNr, book = m.header.PKnyga;
        if (paidByPayment) pay(kSupplier, QStringLiteral("10"));
        ASSERT_TRUE(m.UnlockForEditing());
        m.SetModified();
        ASSERT_TRUE(m.deleteAllowed);

        const QStringList before = snapshot(dataFolder());
        answers_.met.clear();
        answers_.answers = {core::Answer::Yes};  // question 3
        EXPECT_EQ(m.Pasalinti(answers_.answering()), !paidByPayment);
        if (paidByPayment) {
            EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Šio dokumento pašalinti negalima.")});
            EXPECT_EQ(snapshot(dataFolder()), before);
            EXPECT_EQ(paid(book), (paytest::Paid{10.00, 10.00, ""}));
        } else {
            EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Ar tikrai pašalinti šį dokumentą ?")});
            EXPECT_EQ(count("pirkim1.db", eq("FaktNr", invoice)), 0);
            EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", book)), 0);
        }
        answers_.answers.clear();
    }
}

}  // namespace
