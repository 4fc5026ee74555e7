// A confirmed document in another currency keeps its VAT total (PVMSu) in the
// base currency. Opened again, printed and exported, the VAT of the
// document's currency is that VAT divided by the rate and multiplied by the
// units (the rate is the base amount of that many units), and the base
// figures are the stored ones, never converted there and back.
#include "sales/container/container_fixture.h"

#include "core/open_request.h"
#include "documents/amounts.h"
#include "documents/prepayment_layout.h"
#include "platform/excel/workbook.h"
#include "sales/container/model_source.h"
#include "sales/email/invoice_report.h"
#include "sales/email/report_source.h"
#include "sales/email/ubl_source.h"
#include "sales/invoice/invoice_layout.h"
#include "sales/prepayment/prepayment_print_source.h"
#include "sales/returns/return_print_source.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/return_windows.h"
#include "support/xlsx_reader.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using documents::amountText;

// Every document of the table is worth 50.00 net, 10.00 VAT (20 %) and 60.00
// in the base currency; in its own currency, each figure / rate x units:
//   0.8 for 1:      62.50 +   12.50 =   75.00
//   0.8 for 100:  6250.00 + 1250.00 = 7500.00
//   3.4528 for 1:   14.48 +    2.90 =   17.38 (10 / 3.4528 = 2.8962)
//   3.4528 for 100: 1448.10 + 289.62 = 1737.72
struct Rate {
    double rate;
    int units;
    const char *net, *vat, *gross;
};
const Rate kRates[] = {
    {0.8, 1, "62.50", "12.50", "75.00"},
    {0.8, 100, "6250.00", "1250.00", "7500.00"},
    {3.4528, 1, "14.48", "2.90", "17.38"},
    {3.4528, 100, "1448.10", "289.62", "1737.72"},
    {3.4528, 0, "14.48", "2.90", "17.38"},  // no units stored: one
};

class ForeignCurrencyVat : public containertest::ContainerFixture {
protected:
    void SetUp() override {
        ContainerFixture::SetUp();
        core::companySettings().AVANS_PVM_E1 = true;
        addRow("pvm.db", {{"PVMKod", 4}, {"PVMPr1", 20}, {"PVMPr2", 0}, {"Koment", "PVM 20%"}});
        addRow("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}, {"Centai", "ct"}});
        // The table's rate of the documents' date, 0.8 dollars for a euro (a
        // rate of 1.25), is none of theirs: each keeps the rate it was saved
        // with (at 1.25 a VAT of 10.00 would show 8.00).
        addRow("vkursas.db", {{"Kodas", 2}, {"Data", "2024.03.01"}, {"Kursas", 0.8}});
    }
    QList<QPair<QString, QVariant>> currency(const Rate &r) {
        return {{"VKodas", 2}, {"Vkursas", r.rate}, {"Vkiekis", r.units}, {"Vsuma", QString::fromLatin1(r.gross).toDouble()}};
    }
    // A confirmed invoice (or, with "G", a return) of one line of goods 10.
    void storeDocument(int number, const Rate &r, const char *kind = "") {
        storeInvoice(number, 60.00, 10.00, currency(r) + QList<QPair<QString, QVariant>>{{"Tipas", kind}});
        const double net = QString::fromLatin1(r.net).toDouble();
        storeLine(number, 1, 10, 1, 50.00, 50.00, 4, 10.00, {{"Vkaina", net}, {"Vsuma", net}});
    }
    void storePrepayment(int number, const Rate &r) {
        const double net = QString::fromLatin1(r.net).toDouble();
        addRow("parduz1.db", {{"Faktnr", number}, {"Faktd", "2024.03.01"}, {"Tpkodas", 5}, {"Tpav", "UAB Pirkėjas"},
                              {"Tpoz", "T"}, {"Suma", 60.00}, {"PVMSu", 10.00}, {"Vkodas", 2}, {"Vkursas", r.rate},
                              {"Vkiekis", r.units}, {"VSuma", QString::fromLatin1(r.gross).toDouble()}});
        addRow("parduz2.db", {{"Faktnr", number}, {"Eilnr", 1}, {"Prkodas", 10}, {"Faktd", "2024.03.01"},
                              {"Prkiekis", 1}, {"Prkaina", 50.00}, {"Prsuma", 50.00}, {"Pvm", 4}, {"Vkaina", net},
                              {"Vsuma", net}});
    }
    static core::OpenRequest opening(const char *windowClass, int number) {
        core::OpenRequest r(QString::fromLatin1(windowClass));
        r.DocumentToOpen = number;
        r.ListIndexFields = "FaktNr";
        return r;
    }
    static QString shown(const QLineEdit *e) { return e->text().trimmed(); }
};

// The invoice: the window's totals, the built-in layout's and the form's
// figures, the e-mail report's and the UBL file's VAT.
TEST_F(ForeignCurrencyVat, TheInvoiceShowsPrintsAndExportsItsVatInItsCurrency) {
    int number = 0;
    for (const Rate &r : kRates) {
        SCOPED_TRACE(QStringLiteral("%1 for %2").arg(r.rate).arg(r.units).toStdString());
        storeDocument(++number, r);
        sales::TPardavimas w(opening(sales::kInvoiceWindowClass, number));
        EXPECT_EQ(shown(w.EditPVM), r.vat);

        const sales::InvoicePrintData d = sales::CollectInvoicePrintData(w.model(), w.printValues(), 4, pdbPath());
        EXPECT_EQ(amountText(d.vat), r.vat);
        EXPECT_EQ(amountText(d.gross), r.gross);
        EXPECT_EQ(amountText(d.baseVat), "10.00");
        EXPECT_EQ(amountText(d.baseNet), "50.00");
        EXPECT_EQ(amountText(d.grandTotal), "60.00");

        const sales::InvoiceModelSource source(w.model());
        const auto c = print(0, &source);
        EXPECT_EQ(c->slot(30), r.vat);
        EXPECT_EQ(c->slot(84), r.net);
        EXPECT_EQ((QStringList{c->slot(132), c->slot(133), c->slot(134)}),
                  (QStringList{"50.00", "10.00", "60.00"}));

        sales::email::UblRequest request;
        request.dataFolder = dataFolder();
        request.invoiceNumber = number;
        request.rowDate = QStringLiteral("2024.03.01");
        const sales::email::InvoiceReportInput report = sales::email::LoadInvoiceReport(request, {});
        EXPECT_EQ(amountText(sales::email::ComputeInvoiceReport(report).vat), r.vat);
        const sales::email::UblInvoice ubl = sales::email::LoadUblInvoice(request);
        EXPECT_EQ(amountText(sales::email::SumUblVat(ubl).total), r.vat);
    }
}

// A return kept in the sales invoices shows its VAT in its currency in the
// invoice window. The return's own window keeps every figure in the base
// currency (its lines are the base amounts): its VAT and print are the
// stored 10.00, under the base currency's sign.
TEST_F(ForeignCurrencyVat, AReturnShowsItsVatInItsCurrencyAsAnInvoiceAndInTheBaseInItsOwnWindow) {
    int number = 0;
    for (const Rate &r : kRates) {
        SCOPED_TRACE(QStringLiteral("%1 for %2").arg(r.rate).arg(r.units).toStdString());
        storeDocument(++number, r, "G");
        sales::TPardavimas invoiceWindow(opening(sales::kInvoiceWindowClass, number));
        EXPECT_EQ(shown(invoiceWindow.EditPVM), r.vat);

        sales::TfPardGraz w(opening("TfPardGraz", number));
        EXPECT_EQ(shown(w.EditPVM), "10.00");
        EXPECT_EQ(shown(w.EditBendra), "60.00");
        const sales::SalesReturnModelSource source(w.model());
        const auto c = print(10, &source);
        EXPECT_EQ(c->slot(30), "-10.00");  // returns print with a minus
        EXPECT_EQ(c->slot(31), "EUR");
        EXPECT_EQ(c->slot(34), QStringLiteral("Šešiasdešimt EUR 00 ct"));
    }
}

// The prepayment invoice: the window, the form, the built-in layout's
// figures and its sheet.
TEST_F(ForeignCurrencyVat, ThePrepaymentInvoiceShowsPrintsAndExportsItsVatInItsCurrency) {
    int number = 0;
    for (const Rate &r : kRates) {
        SCOPED_TRACE(QStringLiteral("%1 for %2").arg(r.rate).arg(r.units).toStdString());
        storePrepayment(++number, r);
        sales::TPardUzsa w(opening("TPardUzsa", number));
        EXPECT_EQ(shown(w.Edit11), r.vat);
        EXPECT_EQ(shown(w.Edit14), r.gross);

        const sales::SalesPrepaymentModelSource source(w.model());
        const auto c = print(1, &source);
        EXPECT_EQ(c->slot(30), r.vat);
        EXPECT_EQ((QStringList{c->slot(132), c->slot(133), c->slot(134)}),
                  (QStringList{"50.00", "10.00", "60.00"}));

        const documents::PrepaymentPrintData d = documents::CollectPrepaymentPrintData(w.model(), pdbPath());
        EXPECT_EQ(amountText(d.vat), r.vat);
        EXPECT_EQ(amountText(d.baseVat), "10.00");
        QTemporaryDir dir;
        {
            excel::Workbook book;
            documents::FillPrepaymentSheet(book.activeSheet(), d);
            book.save(dir.filePath("s.xlsx"));
        }
        const testsupport::XlsxFile f(dir.filePath("s.xlsx"));
        ASSERT_TRUE(f.ok()) << f.error().toStdString();
        // One line at row 11: "PVM:" on row 13, the currency's VAT in F, the base's in H.
        EXPECT_EQ(f.sheet(0).cell("E13").text, "PVM:");
        EXPECT_EQ(amountText(f.sheet(0).cell("F13").number), r.vat);
        EXPECT_EQ(amountText(f.sheet(0).cell("H13").number), "10.00");
    }
}

}  // namespace
