// Supplier 100 of the purchase fixture, bank method 1 (2710): its invoices
// (goods 10 at 5.00 + 21 %), its FIFO purchase returns, payments to it, the
// purchase book after them and what the next payment lists; in a company as
// the database creation made it (no payment term typed), or with the payment
// terms "GR" (a return) and "K".
#pragma once

#include "purchases/purchase_fixture.h"

#include "payments/payment_model.h"
#include "purchases/returns/return_model.h"
#include "support/recalc_check.h"

namespace paytest {

class SupplierFixture : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        addRow("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}, {"asask", "LT001"}, {"Vkodas", 0}});
    }
    void invoice(const QString &number, const QString &date, double quantity, const QString &term = QString()) {
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m, quantity);
        m.header.FaktD = date;
        m.LeaveInvoiceDate(true);
        if (!term.isEmpty()) {
            m.header.MTerm = term;
            ASSERT_TRUE(m.LeaveTerm());
        }
        m.header.TFaktNr = number;
        purchases::LineRow l = m.lines().first();
        l.Kaina = 5.00;
        m.updateLine(l);
        m.LeaveLineColumn(l.Nr, QStringLiteral("Kiekis"));
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers)) << answers_.texts().join(u'\n').toStdString();
    }
    void fifoReturn(const QString &date, const QString &supplierDocument = QStringLiteral("GR-1"),
                    double quantity = 5) {
        purchases::PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        r.answers = answers_.answering();
        r.NewReturn();
        r.date = date;
        ASSERT_TRUE(r.LeaveSupplier(100));
        r.SetMode(purchases::ReturnMode::Fifo);
        ASSERT_TRUE(r.LeaveDepartment(1));
        r.supplierDocument = supplierDocument;
        const int nr = r.AppendLine();
        ASSERT_TRUE(r.EnterGoodsCode(nr, 10));
        ASSERT_TRUE(r.SetPrice(nr, 5.00));
        ASSERT_TRUE(r.SetReturnedQuantity(nr, quantity));
        r.ClickConfirm(true);
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    }
    // By invoice: `quantity` of the goods of the first stored purchase back.
    void invoiceReturn(const QString &date, double quantity) {
        purchases::PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        r.answers = answers_.answering();
        r.NewReturn();
        r.date = date;
        ASSERT_TRUE(r.LeaveSupplier(100));
        r.SetMode(purchases::ReturnMode::ByInvoice);
        const testsupport::StoredRow bought = testsupport::ReadRows(dataFolder(), QStringLiteral("pirkim1.db")).first();
        r.LeaveInvoice(QString::number(bought.integer(QStringLiteral("FaktNr"))));
        ASSERT_TRUE(r.SetReturnedQuantity(r.lines().first().Nr, quantity));
        r.ClickConfirm(true);
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    }
    QStringList rows(payments::PaymentModel &m) {
        QStringList out;
        for (const payments::PaidRow &r : m.documents().rows())
            out << QStringLiteral("%1:%2:%3").arg(r.Tfaktnr).arg(r.Skola, 0, 'f', 2).arg(r.MokSuma, 0, 'f', 2);
        return out;
    }
    QStringList opened() {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QStringLiteral("pirknyg1.db")))
            out << QStringLiteral("%1:%2:%3")
                       .arg(r.text(QStringLiteral("TFaktNr")).trimmed())
                       .arg(r.number(QStringLiteral("Suma")) - r.number(QStringLiteral("ASuma")), 0, 'f', 2)
                       .arg(r.text(QStringLiteral("APoz")).trimmed());
        out.sort();
        return out;
    }
    // A payment of 2024.03.10 to supplier 100, its grid as listed.
    void startPayment(payments::PaymentModel &m, bool split) {
        core::companySettings().MokPagalProjektus = split;
        m.StartNewPayment(false);
        m.paymentDate = m.operationDate = QStringLiteral("2024.03.10");
        ASSERT_TRUE(m.Edit4Exit(QStringLiteral("1")));
        ASSERT_TRUE(m.Edit6Exit(QStringLiteral("100")));
    }
    // The payment confirmed, sent and saved without a question; then the
    // book as `book` ("number:open:APoz"), the recalculations agreeing, and
    // the next payment listing `relisted`.
    void saveAndListAgain(payments::PaymentModel &m, bool split, const QStringList &book,
                          const QStringList &relisted) {
        m.Box2Click(true);
        m.Box1Click(true);
        answers_.met.clear();
        ASSERT_TRUE(m.Uzrasyti(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
        EXPECT_EQ(answers_.texts(), QStringList());
        EXPECT_EQ(opened(), book);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

        payments::PaymentModel next(dataFolder(), work_.path());
        ASSERT_NO_FATAL_FAILURE(startPayment(next, split));
        EXPECT_EQ(rows(next), relisted);
    }
    // Credits only left open: invoice A-15 (16 x 5.00 + 21 % = 96.80) paid
    // whole, then the FIFO return GR-1 of 2024.03.05 (5 of its goods, 30.25).
    void creditsOnly(bool split) {
        ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
        payments::PaymentModel first(dataFolder(), work_.path());
        ASSERT_NO_FATAL_FAILURE(startPayment(first, split));
        first.Edit10Exit(QStringLiteral("96.80"));
        ASSERT_NO_FATAL_FAILURE(saveAndListAgain(first, split, {"A-15:0.00:A"}, QStringList()));
        ASSERT_NO_FATAL_FAILURE(fifoReturn(QStringLiteral("2024.03.05")));
    }
};

class SupplierWithReturnFixture : public SupplierFixture {
protected:
    void SetUp() override {
        SupplierFixture::SetUp();
        addRow("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
        addRow("Mter.db", {{"Kodas", "K"}, {"Pavad", "Kasa"}, {"Tipas", "K"}});
    }
};

}  // namespace paytest
