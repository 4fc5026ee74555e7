// "Mokėjimo pavedimų spausdinimas": which payments print, the purpose from
// the comment and the invoices, and the one print job of all the orders.
#include "bank/ui/batch_print_window.h"

#include "payments/payments_fixture.h"
#include "payments/ui/payment_order_window.h"
#include "support/printing_windows.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Payments and their invoice lines are written straight to the tables. The first two tests look at
// the order values built from them, the last one drives the window up to the print job.
class BatchPrintTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // Seven payments whose fields follow from the number: 101 is dated 2025.03.11, has the sum
        // 1101.00 and prints as KO101. Number 103 is paid in cash, so a range over all of them
        // shows the filter by method.
        for (int n = 100; n <= 106; ++n) {
            add("mok1.db", {{"Mnum", n}, {"Mbud", n == 103 ? paytest::kCash : paytest::kBank},
                            {"Mdata", QStringLiteral("2025.03.%1").arg(n - 90)}, {"Tpkodas", paytest::kClient},
                            {"Suma", 1000.0 + n}, {"VSuma", 1000.0 + n}, {"Pnum", QStringLiteral("KO%1").arg(n)}});
        }
        // Three invoices on payment 101, enough for their text to run over into a second purpose
        // row.
        for (int i = 0; i < 3; ++i)
            add("mok2.db", {{"Mnum", 101}, {"Mbud", 1}, {"FaktNr", 700 + i}, {"TfaktNr", QStringLiteral("PVM-000%1").arg(i)},
                            {"Faktd", "2025.02.01"}, {"Suma", 333.67}, {"Bsask", "4430"}});
    }
};

TEST_F(BatchPrintTest, NumbersAndPeriodChooseThePayments) {
    bank::BatchPrintSettings s;
    bank::BatchPrintRequest r;
    r.methodText = QStringLiteral("1");
    // Both ends of the range count, so 100 and 105 are in and 106 is out.
    r.numbersText = QStringLiteral("100-105");
    QStringList numbers;
    for (const auto &v : bank::BatchPaymentOrders(dataFolder(), r, s).orders) numbers << v.Edit8;
    EXPECT_EQ(numbers, (QStringList{"KO100", "KO101", "KO102", "KO104", "KO105"}));  // 103 is of another method
    // The period narrows the number range and does not replace it. Payment 106, dated 2025.03.16,
    // lies within the period but stays out because of its number, while 102 on the first day is
    // in.
    r.byDate = true;
    r.from = QStringLiteral("2025.03.12");
    r.to = QStringLiteral("2025.03.20");
    numbers.clear();
    for (const auto &v : bank::BatchPaymentOrders(dataFolder(), r, s).orders) numbers << v.Edit8;
    EXPECT_EQ(numbers, (QStringList{"KO102", "KO104", "KO105"}));
}

TEST_F(BatchPrintTest, PurposeFromTheCommentAndTheInvoices) {
    const QString text = QStringLiteral("Sąsk.Nr.PVM-0000-2025.02.01 - 333.67 ; Sąsk.Nr.PVM-0001-2025.02.01 - 333.67 ; "
                                        "Sąsk.Nr.PVM-0002-2025.02.01 - 333.67 ; ");
    // There are always three parts, empty ones included. The cut comes after a whole invoice: each
    // takes 39 characters, so the first part holds two and ends at 77, before the space. That
    // space opens the next part, and the parts joined give the text back unchanged.
    EXPECT_EQ(bank::SplitInvoiceLines(text),
              (QStringList{"Sąsk.Nr.PVM-0000-2025.02.01 - 333.67 ; Sąsk.Nr.PVM-0001-2025.02.01 - 333.67 ;",
                           " Sąsk.Nr.PVM-0002-2025.02.01 - 333.67 ; ", ""}));
    EXPECT_EQ(bank::SplitInvoiceLines(QStringLiteral("short")), (QStringList{"short", "", ""}));
    bank::BatchPrintSettings s;
    // With the numbers switched on, the comment takes the first purpose row and the invoices the
    // two after it.
    s.invoiceNumbers = true;
    s.comment = QStringLiteral("Už prekes");
    bank::BatchPrintRequest r;
    r.methodText = QStringLiteral("1");
    r.numbersText = QStringLiteral("101");
    const bank::BatchOrders out = bank::BatchPaymentOrders(dataFolder(), r, s);
    ASSERT_EQ(out.orders.size(), 1);
    const payments::PaymentOrderValues &v = out.orders.first();
    EXPECT_EQ(v.Edit14, QStringLiteral("Už prekes"));
    EXPECT_EQ(v.Edit15, QStringLiteral("Sąsk.Nr.PVM-0000-2025.02.01 - 333.67 ; Sąsk.Nr.PVM-0001-2025.02.01 - 333.67 ;"));
    EXPECT_EQ(v.Edit16, QStringLiteral(" Sąsk.Nr.PVM-0002-2025.02.01 - 333.67 ; "));
    EXPECT_EQ(v.Edit19, QStringLiteral("1101.00"));
    EXPECT_EQ(v.Edit20, QStringLiteral("EUR"));
    EXPECT_EQ(v.RichEdit3, QStringLiteral("Vienas tūkstantis vienas šimtas vienas euras 00 ct"));
    EXPECT_EQ(v.Edit18, QStringLiteral("UAB Klientas"));
    EXPECT_EQ(v.Edit12, QStringLiteral("123456"));
    // The debt account's name as the comment: the client has none, the first line's account names it.
    s.debtAccountName = true;
    // The account's name takes the place of the comment "Už prekes", which is still set.
    EXPECT_EQ(bank::BatchPaymentOrders(dataFolder(), r, s).orders.first().Edit14, QStringLiteral("Sąskaita 4430"));
}

TEST_F(BatchPrintTest, TheWindowPrintsAllInOneJob) {
    // The printer is shared by the whole program, so it is emptied again at the end of the test.
    payments::SetPaymentOrdersPrinter(&payments::PrintPaymentOrders);
    const QString pdf = work_.filePath(QStringLiteral("orders.pdf"));
    bank::TfEkstraSpausd w(dataFolder(), pdbPath());
    core::PageDescription pages;
    int jobs = 0;
    // Stands in for the window's own printing, to count the jobs and keep the page description of
    // the last one.
    w.print = [&](const QList<payments::PaymentOrderValues> &orders) {
        ++jobs;
        pages = payments::PrintPaymentOrdersJob(orders, true, pdf);
    };
    w.show();
    // Typed keys are added to the text already in the field, so it is emptied first.
    w.methodEdit()->clear();
    QTest::keyClicks(w.methodEdit(), QStringLiteral("1"));
    QTest::keyClick(w.methodEdit(), Qt::Key_Return);  // Enter moves on
    // With no date given, the numbers 104-105 alone choose the payments.
    w.dateEdit()->clear();
    QTest::keyClicks(w.numbersEdit(), QStringLiteral("104-105"));
    // Three copies at two a sheet take two sheets, so two orders take four. Run together, the six
    // copies would fit on three.
    w.copiesEdit()->setValue(3);
    w.recordPrint();
    EXPECT_EQ(jobs, 1);
    // Two orders of three copies: two a sheet, each order from a new sheet.
    EXPECT_EQ(pages.pageCount(), 4);
    EXPECT_THAT(pages.dump().toStdString(), testing::HasSubstr("KO104"));
    EXPECT_THAT(pages.dump().toStdString(), testing::HasSubstr("eur"));
    payments::SetPaymentOrdersPrinter({});
}

}  // namespace
