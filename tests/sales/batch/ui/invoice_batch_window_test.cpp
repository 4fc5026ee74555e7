/*
 * Drives the invoice batch window as a real widget against a small company folder. The fixture
 * stores three invoices of two buyers and one print form, and replaces the printer factory so that
 * jobs land in PDF files that can be counted. A test opens the window in one of its modes, lists a
 * period, acts on the widgets, and then reads the grid, the files or the saved settings. Form
 * registrations, printer factory and e-mail hooks are shared state outside the window, so whatever
 * fills them has to empty them again.
 */
#include "sales/invoice_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "printforms/container.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "sales/container/fakt_container.h"
#include "sales/email/ui/batch_email.h"
#include "sales/ui/invoice_batch_window.h"
#include "sales/ui/sales_module.h"
#include "sales/open_requests.h"
#include "support/printing_windows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

// The parent creates the element and the pointer is just handed back, so callers do not delete it.
// Width is the sole size a caller picks; the height of 18 has to fit the band.
Element *text(Element &parent, int slot, int left, int top, int width) {
    Element *e = parent.Naujas(KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QStringLiteral("x");
    return e;
}

// Builds the smallest form the window can offer: a header band and a row band. The two header
// texts end at 20 + 18 = 38 of 60, and the row texts stand side by side, 0 to 300 and 320 to 420.
// The header record and the form body are written separately and must share type and number.
void storeForm(const QString &folder, int number, const QString &name) {
    Form form;
    form.type = sales::kInvoiceDocumentType;
    form.number = number;
    Element *head = form.addBand(BandDocumentHeader);
    head->height = 60;
    text(*head, 117, 0, 0, 200);
    text(*head, 15, 0, 20, 400);
    Element *rows = form.addBand(BandRows);
    rows->height = 20;
    text(*rows, 41, 0, 0, 300);
    text(*rows, 92, 320, 0, 100);
    form.Islyginti();
    AddFormHeader(folder, form.type, form.number, name);
    SaveForm(folder, form);
}

// Owns the PDF folder and the job counter that the printer factory writes to.
class InvoiceBatchWindowTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        sales::registerInvoicePrinting();
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Epastas", "a@example.lt"}});
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "Be pašto"}});
        // Invoices 1 and 3 go to buyer 5, who has an e-mail address, and invoice 2 to buyer 6, who
        // has none. That split gives 3 rows in mode 0 and 2 rows in mode 1. The amounts agree: 10
        // net plus 2.1 VAT is 12.1.
        for (int n = 1; n <= 3; ++n) {
            addInvoice(n, {{"TpKodas", n == 2 ? 6 : 5}, {"TPoz", "T"}, {"Suma", 12.1}, {"PVMSu", 2.1},
                           {"DokumentoNr", QStringLiteral("AB%1").arg(n)}});
            addRow("pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 1}, {"Kaina", 10},
                                {"PrSuma", 10}, {"PVM", 1}, {"PVMsuma", 2.1}});
        }
        storeForm(dataFolder(), 2, QStringLiteral("Sąskaita"));
        // Runs once per print job and counts up before naming the file, so the first job is
        // job1.pdf. The lambda keeps this, so it must not outlive the fixture.
        SetPrinterFactory([this] {
            ++jobs;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdfs.filePath(QStringLiteral("job%1.pdf").arg(jobs)));
            return p;
        });
    }
    // The factory is emptied before the members it refers to are destroyed.
    void TearDown() override {
        SetPrinterFactory({});
        ClearRegistrations();
        InvoiceFixture::TearDown();
    }
    // The mode travels in the request, as it does when the program opens the window.
    // Delete-on-close is switched off because the unique_ptr owns the window; otherwise close()
    // would delete it and the pointer would delete it again.
    std::unique_ptr<sales::TfFakturuSpausd> open(int mode) {
        core::OpenRequest r(QStringLiteral("TfFakturuSpausd"));
        sales::InvoiceBatchRequest values;
        values.InvoicePrintMode = mode;
        r.carry(values);
        auto w = std::make_unique<sales::TfFakturuSpausd>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Setting the text from code does not count as finished editing in Qt, so the period is passed
    // to the batch by hand and PeriodLeft is called in place of the focus leaving the field.
    void load(sales::TfFakturuSpausd &w) {
        w.EditLaikotarpis->setText(QStringLiteral("2024.03.01-2024.03.31"));
        w.batch().setPeriodText(w.EditLaikotarpis->text());
        w.PeriodLeft();
    }
    QTemporaryDir pdfs;
    int jobs = 0;
};

// Modes 1 and 2 share the e-mail controls, but mode 2 lists none of these invoices.
TEST_F(InvoiceBatchWindowTest, EachModeShowsItsControls) {
    const struct {
        int mode;
        bool email;
        int rows;
    } cases[] = {{0, false, 3}, {1, true, 2}, {2, true, 0}};
    for (const auto &c : cases) {
        auto w = open(c.mode);
        // isVisibleTo asks whether the widget would show if the window did, so the window need not
        // be shown.
        EXPECT_EQ(w->EmailButton->isVisibleTo(w.get()), c.email) << c.mode;
        EXPECT_EQ(w->SpinEgz->isVisibleTo(w.get()), !c.email) << c.mode;
        EXPECT_EQ(w->EditKatalogas->isVisibleTo(w.get()), c.email) << c.mode;
        EXPECT_EQ(w->Pages->count(), c.email ? 1 : 2) << c.mode;
        EXPECT_EQ(w->windowTitle(), c.email ? "Pardavimo faktūrų paruošimas siuntimui elektroniniu paštu"
                                            : "Pardavimo faktūrų spausdinimas");
        load(*w);
        EXPECT_EQ(w->Grid->model()->rowCount(), c.rows) << c.mode;
        EXPECT_EQ(w->CountLabel->text(), QString::number(c.rows)) << c.mode;
        // The condition reads as (rows and not e-mail) ? 1 : 0, so printing is enabled in mode 0
        // alone.
        EXPECT_EQ(w->toolbarState()[core::ActionSpausdinti], c.rows && !c.email ? 1 : 0) << c.mode;
    }
}

// Two invoices left marked, times three copies, make six jobs.
TEST_F(InvoiceBatchWindowTest, SpausdintiPrintsOneJobPerCopyToPdf) {
    auto w = open(0);
    ASSERT_EQ(w->chosenForm(), 2);
    load(*w);
    // Column 5 holds the check box; clearing it in the second row takes the count from 3 to 2.
    w->Grid->model()->setData(w->Grid->model()->index(1, 5), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(w->CountLabel->text(), "2");
    w->SpinEgz->setValue(3);
    w->recordPrint();
    EXPECT_EQ(jobs, 6);
    EXPECT_GT(QFileInfo(pdfs.filePath("job6.pdf")).size(), 500);
}

// Invoice 2 is unmarked but still listed in the first pass, so buyer 6 appears there and
// disappears in the second. The marks and the total stay at 2 in both passes.
TEST_F(InvoiceBatchWindowTest, TheListPrintsAllOrMarkedRowsWithTheMarkedCount) {
    auto w = open(0);
    load(*w);
    w->batch().setMarked(1, false);  // invoice 2, the only one of buyer 6
    for (bool onlyMarked : {false, true}) {
        // The flag in the file name keeps the two passes from writing the same PDF.
        const QString dump = core::PrintTextList(w->batch().listLayout(), w->batch().listRows(onlyMarked),
                                                 pdfs.filePath(QStringLiteral("list%1.pdf").arg(onlyMarked)))
                                 .dump();
        EXPECT_TRUE(dump.contains("\"Pardavimo faktūrų spausdinimas\"")) << onlyMarked;
        EXPECT_TRUE(dump.contains("\"2024.03.01-2024.03.31\"")) << onlyMarked;
        EXPECT_EQ(dump.contains("\"       6\""), !onlyMarked) << dump.toStdString();
        EXPECT_EQ(dump.count("\"***\""), 2) << onlyMarked;
        EXPECT_TRUE(dump.contains("\"Iš viso faktūrų sk. 2\"")) << onlyMarked;
    }
}

// The window is closed and destroyed before a fresh batch of the same mode and folders reads the
// settings, so the values must have come from storage. The double blank in the name has to
// survive.
TEST_F(InvoiceBatchWindowTest, SettingsAreWrittenAtClose) {
    {
        auto w = open(1);
        w->EditKatalogas->setText(QStringLiteral("/tmp/laiskai/"));
        w->CheckSkola->setChecked(true);
        w->EditIsrase->setText(QStringLiteral("Vadovas  Jonas"));
        w->close();
    }
    sales::InvoiceBatch b(1, dataFolder(), work_.path(), pdbPath());
    EXPECT_EQ(b.settings.Adresas, "/tmp/laiskai/");
    EXPECT_TRUE(b.settings.SkolosSuma);
    EXPECT_EQ(b.settings.SaskaitaIsrase, "Vadovas  Jonas");
}

// Factories are cleared first so that the window can come from the module's own registration
// alone.
TEST_F(InvoiceBatchWindowTest, TheSalesModuleRegistersTheWindow) {
    core::FormRegistry::instance().clearFactories();
    sales::SalesModule module;
    module.registerWindows(core::FormRegistry::instance());
    core::OpenRequest r(QStringLiteral("TfFakturuSpausd"));
    sales::InvoiceBatchRequest email;
    email.InvoicePrintMode = 1;
    r.carry(email);
    QWidget *w = core::FormRegistry::instance().create(r, nullptr);
    ASSERT_NE(w, nullptr);
    auto *batch = dynamic_cast<sales::TfFakturuSpausd *>(w);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->batch().mode(), 1);
    // The e-mail buttons are plugged in with the window.
    EXPECT_TRUE(bool(sales::InvoiceBatch::emailRunHook()));
    EXPECT_TRUE(bool(sales::InvoiceBatch::emailPreviewHook()));
    w->close();
    core::FormRegistry::instance().clearFactories();
    // The hooks are static and would stay set for later tests.
    sales::InvoiceBatch::emailRunHook() = {};
    sales::InvoiceBatch::emailPreviewHook() = {};
}

// The hooks must be installed before the click. Files appear for invoices 1 and 3, since buyer 6
// has no address, plus one information file.
TEST_F(InvoiceBatchWindowTest, TheEmailButtonRunsWithTheSettingsShown) {
    sales::email::InstallBatchEmailHooks();
    QTemporaryDir mail;
    auto w = open(1);
    // The two formats no library writes here cannot be chosen.
    EXPECT_FALSE(w->Formatas->button(5)->isEnabled());
    EXPECT_FALSE(w->Formatas->button(6)->isEnabled());
    load(*w);
    w->EditKatalogas->setText(mail.path());
    // The button ids of the format group are the enum's values.
    w->Formatas->button(int(sales::email::FileFormat::Xml))->setChecked(true);
    w->EmailButton->click();
    EXPECT_EQ(QDir(mail.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"INVOICE1.XML", "INVOICE3.XML", "KVD_INFO.XML"}));
    EXPECT_EQ(prompter_.texts(), QStringList{"Failai siuntimui elektroniniu paštu paruošti. Siųsti dabar?"});
    sales::InvoiceBatch::emailRunHook() = {};
    sales::InvoiceBatch::emailPreviewHook() = {};
}

}  // namespace

namespace {

// The period shown when the window opens (today) is listed at once, in the
// printing and in the e-mail mode, without the period being typed again.
TEST_F(InvoiceBatchWindowTest, ThePeriodShownOnOpeningIsListed) {
    // The stored invoices are dated 2024.03.01, so with this clock the one-day period contains
    // them. load() is deliberately not called here.
    core::setClock(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
    const struct {
        int mode;
        int rows;
    } cases[] = {{0, 3}, {1, 2}};
    for (const auto &c : cases) {
        auto w = open(c.mode);
        EXPECT_EQ(w->EditLaikotarpis->text(), "2024.03.01-2024.03.01") << c.mode;
        EXPECT_EQ(w->Grid->model()->rowCount(), c.rows) << c.mode;
        EXPECT_EQ(w->CountLabel->text(), QString::number(c.rows)) << c.mode;
    }
}

}  // namespace
