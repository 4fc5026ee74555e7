/*
 * Prints one stored sales invoice through a small text form, to PDF files and to a page
 * description that can be compared as text. The setup stores the form and invoice 7 before a test
 * runs, and pages() turns an invoice source into the text of its printed pages. The tests compare
 * that text with a golden file, or the text from the open model with the text from the stored
 * rows. The PDF printers live from setup to teardown and count the jobs sent to them.
 */
#include "sales/container/container_fixture.h"

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/ui/print_entries.h"
#include "printforms/ui/print_job.h"
#include "sales/container/model_source.h"
#include "sales/invoice/invoice_model.h"
#include "sales/ui/sales_module.h"
#include "support/golden.h"
#include "support/pdf_printers.h"
#include "support/text_form.h"
#include "support/printing_windows.h"

#include <QFileInfo>

using namespace printforms;

namespace {

// A small sales-invoice form: number, dates and buyer on top, a row per
// line, the totals below.
void storeInvoiceForm(const QString &folder) {
    // An entry starts with the number of the slot it prints: 32 is the payment text and 69 the
    // total, as in the slot checks of the model tests. Moving or adding an entry changes the page
    // text and with it the golden file.
    testsupport::storeTextForm(folder, sales::kInvoiceDocumentType, 1, QStringLiteral("Sąskaita faktūra"),
                               {{BandDocumentHeader,
                                 100,
                                 {{2, "Pardavėjas", 0, 0, 400},
                                  {117, "Nr.", 0, 20, 100},
                                  {83, "Data", 120, 20, 120},
                                  {1, "Pilna data", 260, 20, 300},
                                  {15, "Pirkėjas", 0, 40, 400},
                                  {32, "Mokėjimo sąlygos", 0, 60, 500}}},
                                {BandRows,
                                 20,
                                 {{40, "Kodas", 0, 0, 60},
                                  {41, "Pavadinimas", 70, 0, 200},
                                  {86, "Kiekis", 280, 0, 80, 2},
                                  {87, "Kaina", 370, 0, 80, 2},
                                  {92, "Suma", 460, 0, 90, 2},
                                  {90, "PVM", 560, 0, 80, 2}}},
                                {BandDocumentFooter,
                                 80,
                                 {{84, "Suma be PVM", 460, 0, 90, 2},
                                  {30, "PVM", 460, 20, 90, 2},
                                  {69, "Iš viso", 460, 40, 90, 2},
                                  {71, "Žodžiais", 0, 60, 600}}}});
}

class InvoicePrint : public containertest::ContainerFixture {
protected:
    // The base setup comes first because the form and the rows are written into its data folder.
    // The header adds up: 20 + 10 for the lines and 4.20 + 2.10 of VAT make 36.30.
    void SetUp() override {
        ContainerFixture::SetUp();
        storeInvoiceForm(dataFolder());
        storeInvoice(7, 36.3, 6.3, {{"TPav", "UAB Pirkėjas"}, {"MTerm", "30"}});
        storeLine(7, 1, 10, 2, 10, 20, 1, 4.2);
        // 1.5 x 6.6667 is 10.00005, stored as 10. The fractional quantity lets a test see the two
        // decimals of the form, printed as 1.50.
        storeLine(7, 2, 11, 1.5, 6.6667, 10, 1, 2.1);
        printers = std::make_unique<testsupport::PdfPrinters>();
    }
    void TearDown() override {
        printers.reset();
        ContainerFixture::TearDown();
    }
    QString pages(int kind, const sales::InvoiceDocumentSource *source) {
        auto c = CreateContainer(sales::kInvoiceDocumentType);
        const sales::InvoicePrintRequest request(kind, source);
        // EXPECT is used because an ASSERT returns without a value and does not compile in a
        // function that returns a QString. After a failure the recording still goes on.
        EXPECT_TRUE(c->Create(dataFolder(), sales::kInvoiceDocumentType, 1, 1, &request));
        // A fixed date and time keep the page text the same from run to run. They are set after
        // Create so that they replace what it may have put there.
        c->setSlot(kPrintDateSlot, "2024.03.05");
        c->setSlot(kPrintTimeSlot, "09:00");
        core::PageDescription out;
        RecordPrinterPages(*c, out);
        return out.dump();
    }
    std::unique_ptr<testsupport::PdfPrinters> printers;
};

TEST_F(InvoicePrint, TheSalesModuleRegistersTheType) {
    // Cleared first, since a type that was already registered would let the test pass without the
    // module doing its part.
    ClearRegistrations();
    EXPECT_FALSE(HasContainer(sales::kInvoiceDocumentType));
    sales::SalesModule module;
    module.registerWindows(core::FormRegistry::instance());
    EXPECT_TRUE(HasContainer(sales::kInvoiceDocumentType));
    EXPECT_FALSE(VariablesMenusOf(sales::kInvoiceDocumentType).header.isEmpty());
}

TEST_F(InvoicePrint, AStoredInvoicePrintsToPdfThroughThePrintEntry) {
    const sales::StoredInvoiceSource stored(dataFolder(), 7);
    const sales::InvoicePrintRequest request(int(sales::InvoiceSourceKind::StoredInvoice), &stored);
    ASSERT_TRUE(PrintDocument(sales::kInvoiceDocumentType, 1, 1, 1, &request));
    EXPECT_EQ(printers->jobs, 1);
    // The size rules out an empty file; what is on the page is checked through the page text, not
    // through the PDF.
    EXPECT_GT(QFileInfo(printers->file(1)).size(), 1000);
    // With the variable set, the PDF is kept for viewing at the path it names. QFile::copy does
    // not overwrite, so a file already there stays as it is.
    if (!qEnvironmentVariableIsEmpty("KEEP_INVOICE_PDF"))
        QFile::copy(printers->file(1), qEnvironmentVariable("KEEP_INVOICE_PDF"));
    testsupport::expectMatchesGolden(pages(14, &stored), "sales/stored_invoice_print.txt");
}

TEST_F(InvoicePrint, TheModelAndTheStoredRowsPrintTheSameInvoice) {
    sales::InvoiceModel model(dataFolder(), work_.path(), pdbPath());
    model.header.FaktNr = 7;
    ASSERT_TRUE(model.ShowInvoice());
    const sales::InvoiceModelSource open(model);
    const sales::StoredInvoiceSource stored(dataFolder(), 7);
    const QString fromModel = pages(0, &open);
    const QString fromRows = pages(14, &stored);
    // Split into lines so that a difference is reported by line instead of as two long texts.
    EXPECT_EQ(fromModel.split('\n'), fromRows.split('\n'));
    // Fixed texts are looked for as well, because two equally empty outputs would also be equal.
    // The date is 30 days after 2024.03.01.
    EXPECT_TRUE(fromModel.contains("Mokėjimo sąlygos:     Apmokėti iki 2024.03.31")) << fromModel.toStdString();
    EXPECT_TRUE(fromModel.contains("\"36.30\"")) << fromModel.toStdString();
    EXPECT_TRUE(fromModel.contains("\"1.50\""));
}

}  // namespace
