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

#include <QFileInfo>
#include <QPrinter>

using namespace printforms;

namespace {

Element *text(Element &parent, int slot, const char *t, int left, int top, int width) {
    Element *e = parent.Naujas(KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QString::fromUtf8(t);
    return e;
}

// A small sales-invoice form: number, dates and buyer on top, a row per
// line, the totals below.
void storeInvoiceForm(const QString &folder) {
    Form form;
    form.type = sales::kInvoiceDocumentType;
    form.number = 1;
    Element *head = form.addBand(BandDocumentHeader);
    head->height = 100;
    text(*head, 2, "Pardavėjas", 0, 0, 400);
    text(*head, 117, "Nr.", 0, 20, 100);
    text(*head, 83, "Data", 120, 20, 120);
    text(*head, 1, "Pilna data", 260, 20, 300);
    text(*head, 15, "Pirkėjas", 0, 40, 400);
    text(*head, 32, "Mokėjimo sąlygos", 0, 60, 500);
    Element *rows = form.addBand(BandRows);
    rows->height = 20;
    text(*rows, 40, "Kodas", 0, 0, 60);
    text(*rows, 41, "Pavadinimas", 70, 0, 200);
    text(*rows, 86, "Kiekis", 280, 0, 80)->alignment = 2;
    text(*rows, 87, "Kaina", 370, 0, 80)->alignment = 2;
    text(*rows, 92, "Suma", 460, 0, 90)->alignment = 2;
    text(*rows, 90, "PVM", 560, 0, 80)->alignment = 2;
    Element *foot = form.addBand(BandDocumentFooter);
    foot->height = 80;
    text(*foot, 84, "Suma be PVM", 460, 0, 90)->alignment = 2;
    text(*foot, 30, "PVM", 460, 20, 90)->alignment = 2;
    text(*foot, 69, "Iš viso", 460, 40, 90)->alignment = 2;
    text(*foot, 71, "Žodžiais", 0, 60, 600);
    form.Islyginti();
    AddFormHeader(folder, form.type, form.number, QStringLiteral("Sąskaita faktūra"));
    SaveForm(folder, form);
}

class InvoicePrint : public containertest::ContainerFixture {
protected:
    void SetUp() override {
        ContainerFixture::SetUp();
        storeInvoiceForm(dataFolder());
        storeInvoice(7, 36.3, 6.3, {{"TPav", "UAB Pirkėjas"}, {"MTerm", "30"}});
        storeLine(7, 1, 10, 2, 10, 20, 1, 4.2);
        storeLine(7, 2, 11, 1.5, 6.6667, 10, 1, 2.1);
        SetPrinterFactory([this] {
            ++jobs;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdfs.filePath(QStringLiteral("job%1.pdf").arg(jobs)));
            return p;
        });
    }
    void TearDown() override {
        SetPrinterFactory({});
        ContainerFixture::TearDown();
    }
    QString pages(int kind, const sales::InvoiceDocumentSource *source) {
        auto c = CreateContainer(sales::kInvoiceDocumentType);
        const sales::InvoicePrintRequest request(kind, source);
        EXPECT_TRUE(c->Create(dataFolder(), sales::kInvoiceDocumentType, 1, 1, &request));
        c->setSlot(kPrintDateSlot, "2024.03.05");
        c->setSlot(kPrintTimeSlot, "09:00");
        core::PageDescription out;
        RecordPrinterPages(*c, out);
        return out.dump();
    }
    QTemporaryDir pdfs;
    int jobs = 0;
};

TEST_F(InvoicePrint, TheSalesModuleRegistersTheType) {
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
    EXPECT_EQ(jobs, 1);
    EXPECT_GT(QFileInfo(pdfs.filePath("job1.pdf")).size(), 1000);
    if (!qEnvironmentVariableIsEmpty("KEEP_INVOICE_PDF"))
        QFile::copy(pdfs.filePath("job1.pdf"), qEnvironmentVariable("KEEP_INVOICE_PDF"));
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
    EXPECT_EQ(fromModel.split('\n'), fromRows.split('\n'));
    EXPECT_TRUE(fromModel.contains("Mokėjimo sąlygos:     Apmokėti iki 2024.03.31")) << fromModel.toStdString();
    EXPECT_TRUE(fromModel.contains("\"36.30\"")) << fromModel.toStdString();
    EXPECT_TRUE(fromModel.contains("\"1.50\""));
}

}  // namespace
