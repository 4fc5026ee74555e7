/*
 * Follows a document from form layout to finished print job. Helpers build an invoice form and its
 * model, a container is prepared from both, and its pages are recorded for comparison with golden
 * files or sent to a PDF printer. The later tests go through stored forms, the chooser and the
 * print and preview entry points. These rely on process-wide state: container registrations,
 * default forms, the printer factory, the preview opener, the prompter and the session folders.
 * What a test sets there has to be put back, or a later test in the same process would meet it.
 */
#include "core/page_description.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "printforms/container.h"
#include "printforms/default_forms.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "printforms/ui/print_entries.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/qt_canvas.h"
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/printing_windows.h"
#include "platform/process/launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

// The values of a small invoice: a buyer and its lines.
struct InvoiceModel : PrintSource {
    QString buyer;
    QList<QPair<QString, QString>> lines;  // goods, amount
};

class InvoiceContainer : public Container {
public:
    InvoiceContainer() : Container(Kind::Detail) {}

protected:
    // Moves the model's values into the slots that invoiceForm's elements name by number: 15 and
    // 238 in the header, 20 and 21 in each row. A number changed here needs the same change in the
    // form. A null source, or one of another type, fails the cast and nothing is filled in.
    void Kopijuoti(const PrintSource *source) override {
        const auto *m = dynamic_cast<const InvoiceModel *>(source);
        if (!m)
            return;
        setSlot(15, m->buyer);
        setSlot(238, QStringLiteral("*A-12*"));
        for (const auto &l : m->lines) {
            TEilute &row = rows().AddRow();
            row.AddValue(20, l.first);
            row.AddValue(21, l.second);
        }
    }
};

// The sort links an element to its value: one made with 15 shows what InvoiceContainer puts in
// slot 15. The element is returned so that the caller can go on to set its alignment or font.
Element *text(Element &parent, int sort, const QString &t, int left, int top, int width, int height) {
    Element *e = parent.Naujas(KindText, sort);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = height;
    e->text = t;
    return e;
}

// A4 page: header with a title, the buyer and a bar code; rows of goods
// and amounts; a footer with a frame and the page number.
std::unique_ptr<Form> invoiceForm(int rowsBandHeight = 20) {
    auto form = std::make_unique<Form>();
    form->type = 3;
    form->number = 1;
    Element *head = form->addBand(BandDocumentHeader);
    head->height = 160;
    Element *title = text(*head, kLiteralText, "PVM SĄSKAITA FAKTŪRA", 0, 10, 755, 30);
    title->alignment = 1;
    title->font.size = 14;
    title->font.style = StyleBold;
    text(*head, 15, "Pirkėjo pavadinimas", 0, 60, 300, 40);
    Element *code = text(*head, 238, "Brūkšninis kodas", 450, 60, 300, 60);
    code->font.name = "Free 3 of 9";
    code->font.size = 24;
    Element *rowsBand = form->addBand(BandRows);
    rowsBand->height = 20;
    text(*rowsBand, kRowNumberSlot, "Eil. nr.", 0, 0, 60, 18);
    text(*rowsBand, 20, "Prekė", 60, 0, 500, 18);
    text(*rowsBand, 21, "Suma", 600, 0, 150, 18)->alignment = 2;
    Element *foot = form->addBand(BandDocumentFooter);
    foot->height = 80;
    Element *frame = foot->Naujas(KindLine, LineRectangle);
    frame->width = 755;
    frame->height = 60;
    frame->font.size = 3;
    text(*foot, kLiteralText, "Iš viso mokėti", 10, 20, 300, 18);
    // Hangs on the root and not in a band, so its top of 1140 is a place on the page, not within
    // the footer.
    Element *page = text(form->root, kPageNumberSlot, "Lapas [Psl]", 700, 1140, 120, 18);
    page->alignment = 2;
    // Runs while the rows band still has its normal height of 20. The caller's height is set
    // afterwards, so a value such as 1150 reaches the container unaltered by this call.
    form->Islyginti();
    // Stored forms of other origins may hold any height.
    rowsBand->height = rowsBandHeight;
    return form;
}

// Gives the amounts 10.00, 20.00, 30.00 and so on, so rows can be told apart in a golden file and
// the same count yields the same text.
InvoiceModel invoice(int lines) {
    InvoiceModel m;
    m.buyer = QStringLiteral("UAB Rytas, Vilniaus g. 1, Kaunas");
    for (int i = 0; i < lines; ++i)
        m.lines.append({QStringLiteral("Prekė Nr. %1 su ilgesniu pavadinimu").arg(i + 1),
                        QStringLiteral("%1.00").arg((i + 1) * 10)});
    return m;
}

// Returns a container ready for recording or printing. The model is a local that ends with this
// call, so whatever the pages need has to be taken from it during prepare().
std::unique_ptr<Container> builtInvoice(int lines, int rowsBandHeight = 20) {
    auto c = std::make_unique<InvoiceContainer>();
    c->setForm(invoiceForm(rowsBandHeight));
    const InvoiceModel m = invoice(lines);
    c->prepare(1, &m);
    // The print date and time change from run to run.
    c->setSlot(kPrintDateSlot, "2026.01.31");
    // Both slots are set after prepare(), so nothing that call fills in can replace the fixed
    // values.
    c->setSlot(kPrintTimeSlot, "12:00");
    return c;
}

// The default ElementFont has to come out as Liberation Serif, so this fails on a machine without
// that family. A made-up font name must still give some usable family.
TEST(Fonts, TimesNewRomanResolvesToMetricCompatibleLiberationSerif) {
    const QFont f = MakeFont(ElementFont(), 40);
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Serif");
    ElementFont unknown;
    unknown.name = "Nėra tokio šrifto";
    EXPECT_FALSE(QFontInfo(MakeFont(unknown, 40)).family().isEmpty());
}

TEST(PageDescriptions, PreviewOfAnInvoiceOverTwoPages) {
    auto c = builtInvoice(48);
    // Checked before the golden file, so a wrong page break shows as a plain number first.
    ASSERT_EQ(c->pageCount(), 2);
    core::PageDescription pages;
    RecordPreviewPages(*c, pages);
    testsupport::expectMatchesGolden(pages.dump(), "printforms/invoice_preview.txt");
}

TEST(PageDescriptions, PrinterPathScalesToMillimetresAndKeepsTheBarCode) {
    auto c = builtInvoice(3);
    core::PageDescription pages;
    // 300 is the resolution in dots per inch, as the conversion below uses it: the frame's 188.75
    // mm is 188.75 / 25.4 × 300, about 2229 dots, and the allowance of 0.5 mm is about 6 dots.
    RecordPrinterPages(*c, pages, 300);
    testsupport::expectMatchesGolden(pages.dump(), "printforms/invoice_printer.txt");
    // One design unit prints as 0.25 mm: 755 units of the frame are 188.75 mm.
    bool sawFrame = false;
    for (const core::PageItem &item : pages.page(0))
        if (item.kind == core::PageItem::Kind::Rect) {
            sawFrame = true;
            EXPECT_NEAR(item.rect.width() / 300.0 * 25.4, 188.75, 0.5);
        }
    // Without this the loop would also pass on a page that holds no rectangle.
    EXPECT_TRUE(sawFrame);
}

// A detail form whose rows area is 1000 units: bands 100 and 104 of 100,
// rows of 20.
std::unique_ptr<Container> thousandUnitRows(int rows) {
    auto form = std::make_unique<Form>();
    form->root.height = 1083;
    for (int kind : {BandDocumentHeader, BandRows, BandDocumentFooter}) {
        Element *b = form->addBand(kind);
        b->height = kind == BandRows ? 20 : 100;
        text(*b, kind == BandRows ? kRowNumberSlot : kLiteralText, QStringLiteral("Juosta %1").arg(kind), 0, 0,
             200, 18);
    }
    form->Islyginti();
    auto c = std::make_unique<InvoiceContainer>();
    c->setForm(std::move(form));
    // The form has no elements for slots 20 and 21, so the lines can be empty; their number is
    // what matters here.
    InvoiceModel m;
    for (int i = 0; i < rows; ++i)
        m.lines.append({QString(), QString()});
    c->prepare(1, &m);
    return c;
}

TEST(PageDescriptions, RowsOverPagesOfAThousandUnitRowsArea) {
    // At 20 units a row these take 600, 900 and 2400 units. With one header and one footer of 100
    // that makes 800, 1100 and 2600, so the counts lie below, just above and far above a thousand.
    for (int rows : {30, 45, 120}) {
        auto c = thousandUnitRows(rows);
        core::PageDescription pages;
        RecordPreviewPages(*c, pages);
        testsupport::expectMatchesGolden(pages.dump(), QStringLiteral("printforms/rows_%1.txt").arg(rows));
    }
}

TEST(PageDescriptions, ThePreviewFollowsTheZoom) {
    auto c = builtInvoice(1);
    core::PageDescription normal, doubled;
    RecordPreviewPages(*c, normal);
    // The same container is recorded again without another prepare(), so a change of zoom alone
    // must be enough to move the items.
    c->SetZoom(2.0);
    RecordPreviewPages(*c, doubled);
    const core::PageItem &a = normal.page(0).at(1);  // the buyer
    const core::PageItem &b = doubled.page(0).at(1);
    EXPECT_EQ(a.text, b.text);
    // The 1 pixel inset does not grow with the zoom, so it is taken off both sides before
    // comparing: a text at x = 1 + k moves to 1 + 2k.
    EXPECT_EQ(b.rect.x() - 1, 2 * (a.rect.x() - 1));  // a text starts 1 pixel in
    EXPECT_EQ(b.rect.y(), 2 * a.rect.y());
    // Text height comes from the font and need not double exactly, hence the allowance of 2
    // pixels.
    EXPECT_NEAR(b.rect.height(), 2 * a.rect.height(), 2);
}

TEST(PageDescriptions, PicturesAreKnownByContentAndOthersPrintEmpty) {
    QTemporaryDir dir;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath("logo.jpg"), "PNG"));  // a PNG under another name
    QFile junk(dir.filePath("sugadintas.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("ne paveikslas");
    // Closed before the container looks at the file, so the junk bytes are really on disk by then.
    junk.close();
    auto form = std::make_unique<Form>();
    // All three pictures share one place and size. The first is a valid image despite its
    // extension, the second is not an image and the third does not exist.
    for (const char *name : {"logo.jpg", "sugadintas.png", "nera.bmp"}) {
        Element *p = form->root.Naujas(KindPicture, 1);
        p->left = 100;
        p->top = 200;
        p->width = 80;
        p->height = 40;
        p->text = QString::fromLatin1(name);
    }
    Container c(Container::Kind::Static);
    c.setDataFolder(dir.path());
    c.setForm(std::move(form));
    c.prepare(1, nullptr);
    core::PageDescription pages;
    RecordPreviewPages(c, pages);
    ASSERT_EQ(pages.pageCount(), 1);
    ASSERT_EQ(pages.page(0).size(), 1);
    // The recorded size is the element's box of 80x40, not the 20x10 of the image file.
    EXPECT_EQ(core::PageDescription::dumpItem(pages.page(0).at(0)), "picture 100,200 80x40 \"logo.jpg\"");
}

TEST(PrintAll, WritesAPdfAndRestoresZoomOrientationAndPage) {
    QTemporaryDir dir;
    auto c = builtInvoice(60);
    auto form = std::make_unique<Form>();
    // The form is portrait while the printer is set to landscape below, so the job has an
    // orientation to change and then put back.
    c->form().landscape = false;
    c->SetZoom(1.5);
    c->setCurrentPage(2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("saskaita.pdf");
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    PrintJobTitle() = "Sąskaita AB-1";
    core::PageDescription record;
    // Page 0 stands for all pages, so two copies record twice the container's page count.
    ASSERT_TRUE(PrintAll(*c, printer, 2, 0, &record));
    EXPECT_EQ(record.pageCount(), 2 * c->pageCount());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(printer.docName(), "Sąskaita AB-1");
    // The title is used up by the job it named, so the next job does not inherit it.
    EXPECT_TRUE(PrintJobTitle().isEmpty());
    EXPECT_DOUBLE_EQ(c->zoom(), 1.5);
    EXPECT_EQ(c->currentPage(), 2);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // One page only, once.
    core::PageDescription one;
    // A page above 0 prints just that page, and the copy count of 2 does not double it: the record
    // ends with one page.
    ASSERT_TRUE(PrintAll(*c, printer, 2, 2, &one));
    EXPECT_EQ(one.pageCount(), 1);
}

// Gives each test a company folder with an empty registry, no default forms and a printer factory
// that writes PDFs. The base class is set up first because dataFolder() comes from it, and torn
// down last.
class PrintEntries : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        ClearRegistrations();
        for (int t = 1; t <= kDocumentTypeCount; ++t)
            SetDefaultForm(t, 0);
        jobs = 0;
        // Each call of the factory stands for one print job, so jobs counts them and also numbers
        // the files: the third job writes job3.pdf.
        SetPrinterFactory([this] {
            ++jobs;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(jobs)));
            return p;
        });
    }
    void TearDown() override {
        // The factory captured this fixture, so it must go before the fixture does.
        SetPrinterFactory({});
        ClearRegistrations();
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    // Writes both parts of a stored form, the header the chooser lists and the form itself. Type
    // and number are copied into the form so that the two parts agree, whatever the caller's form
    // held.
    void storeForm(int type, int number, const QString &name, std::unique_ptr<Form> form) {
        AddFormHeader(dataFolder(), type, number, name);
        form->type = type;
        form->number = number;
        SaveForm(dataFolder(), *form);
    }
    QTemporaryDir dir;
    int jobs = 0;
};

TEST_F(PrintEntries, TheChooserListsOnlyItsTypeAndOpensOnTheDefault) {
    storeForm(88, 1, "Operacija", std::make_unique<Form>());
    storeForm(88, 4, "Operacija su parašais", std::make_unique<Form>());
    storeForm(3, 2, "Sąskaita", std::make_unique<Form>());
    // Form 4 is second in the list, so a chooser that simply opened on the first entry would fail
    // here.
    SetDefaultForm(88, 4);
    PrintFormChooser chooser(88, 1, nullptr);
    EXPECT_EQ(chooser.windowTitle(), "Buhalterinė operacija");
    ASSERT_EQ(chooser.list()->topLevelItemCount(), 2);
    EXPECT_EQ(chooser.chosenForm(), 4);
    SetDefaultForm(88, 7);  // gone: the first form
    PrintFormChooser fallback(88, 1, nullptr);
    EXPECT_EQ(fallback.chosenForm(), 1);
    // 27 and 28 share a caption, not their forms.
    storeForm(27, 1, "Būdai", std::make_unique<Form>());
    storeForm(28, 3, "Kiti būdai", std::make_unique<Form>());
    PrintFormChooser t27(27, 1, nullptr), t28(28, 1, nullptr);
    EXPECT_EQ(t27.windowTitle(), t28.windowTitle());
    ASSERT_EQ(t28.list()->topLevelItemCount(), 1);
    EXPECT_EQ(t28.chosenForm(), 3);
    EXPECT_EQ(t27.chosenForm(), 1);
}

TEST_F(PrintEntries, CopiesFromTheChooserAreSeparateJobs) {
    RegisterContainer(3, [] { return std::make_unique<InvoiceContainer>(); });
    storeForm(3, 1, "Sąskaita", invoiceForm());
    const InvoiceModel m = invoice(5);
    PrintFormChooser chooser(3, 3, &m);
    chooser.printChosen();
    // Three copies ask the factory for a printer three times, rather than sending one job with
    // three copies in it.
    EXPECT_EQ(jobs, 3);
    EXPECT_TRUE(QFileInfo(dir.filePath("job3.pdf")).size() > 1000);
    // An empty list prints nothing and stays open.
    PrintFormChooser empty(5, 1, &m);
    empty.printChosen();
    EXPECT_EQ(jobs, 3);
    EXPECT_NE(empty.result(), QDialog::Accepted);
}

// SetUp cleared the registry and nothing is registered for type 16, so its form can be listed but
// not printed. The refusal comes before a printer is asked for, which is why jobs stays at 0.
TEST_F(PrintEntries, ATypeWithoutAContainerIsRefusedWithItsCaption) {
    storeForm(16, 1, "Nusidėvėjimas", std::make_unique<Form>());
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    PrintFormChooser chooser(16, 1, nullptr);
    EXPECT_EQ(chooser.list()->topLevelItemCount(), 1);
    chooser.printChosen();
    EXPECT_EQ(prompter.texts(), QStringList{"Ši programos dalis dar neparengta: IT Nusidevėjimas."});
    EXPECT_EQ(jobs, 0);
}

TEST_F(PrintEntries, ARowsBandTallerThanThePageIsRefusedForPrintAndPreview) {
    RegisterContainer(3, [] { return std::make_unique<InvoiceContainer>(); });
    // A rows band of 1150 units cannot hold even one row on a page. Both entry points have to stop
    // with the same message, which is why the text is expected twice.
    storeForm(3, 1, "Per aukšta", invoiceForm(1150));
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    bool opened = false;
    SetPreviewOpener([&](std::unique_ptr<Container>) { opened = true; });
    const InvoiceModel m = invoice(2);
    EXPECT_FALSE(PrintDocument(3, 1, 1, 1, &m));
    ShowPrintPreview(3, 1, 1, &m);
    // The opener refers to the local flag, so it is removed before the test ends.
    SetPreviewOpener({});
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompter.texts(),
              QStringList(2, "Detalizacijos juosta per aukšta: puslapyje netelpa nė viena eilutė."));
    EXPECT_EQ(jobs, 0);
}

TEST(Registry, NinetySixTypesWithSharedEntryOfTwentySevenAndTwentyEight) {
    EXPECT_EQ(DocumentType(0), nullptr);
    EXPECT_EQ(DocumentType(97), nullptr);
    // An assertion and not an expectation: the lines below dereference the entries and would crash
    // on a missing one.
    for (int t = 1; t <= kTypeCount; ++t)
        ASSERT_NE(DocumentType(t), nullptr) << t;
    EXPECT_EQ(DocumentType(27)->caption, DocumentType(28)->caption);
    EXPECT_EQ(DocumentType(3)->caption, "Pardavimo faktūra");
    EXPECT_EQ(DocumentType(3)->module, core::Module::Sales);
    EXPECT_EQ(DocumentType(94)->module, core::Module::Production);
    int statics = 0;
    for (int t = 1; t <= kTypeCount; ++t)
        if (DocumentType(t)->documentClass == DocumentClass::Static)
            ++statics;
    EXPECT_EQ(statics, 5);
    EXPECT_EQ(DocumentType(95)->documentClass, DocumentClass::Static);
    ClearRegistrations();
    // Registered under 28 and found under 27, since the two types share one entry; 26 shows that
    // other neighbours are not affected.
    RegisterContainer(28, [] { return std::make_unique<Container>(Container::Kind::Detail); });
    EXPECT_TRUE(HasContainer(27));
    EXPECT_FALSE(HasContainer(26));
    EXPECT_EQ(CreateContainer(26), nullptr);
    ClearRegistrations();
}

}  // namespace

// Runs the path taken when no factory is set and the machine has no printer; with a default
// printer present the test is skipped, as it would print on it.
TEST_F(PrintEntries, WithoutAPrinterEachPrintIsANewPdfInTheWorkFolder) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    // Takes out the counting factory from SetUp, which would otherwise supply the printer and hide
    // the path under test.
    SetPrinterFactory({});
    QTemporaryDir work;
    const QString before = core::session().workFolder;
    core::session().workFolder = work.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    RegisterContainer(3, [] { return std::make_unique<InvoiceContainer>(); });
    storeForm(3, 1, "Sąskaita", invoiceForm());
    const InvoiceModel m = invoice(5);
    PrintFormChooser first(3, 1, &m);
    first.printChosen();
    PrintFormChooser second(3, 1, &m);
    second.printChosen();
    // Put back before the assertions, because a failed ASSERT leaves the test at once and would
    // keep the session on a deleted folder.
    core::session().workFolder = before;
    // Two files of their own in the work folder, none left half-written,
    // each announced and opened.
    const QStringList pdfs = QDir(work.path()).entryList({"Rozarera*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 2) << QDir(work.path()).entryList().join(',').toStdString();
    // Counts files of every name, so a temporary file left beside the two PDFs would be noticed.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files).size(), 2);
    for (const QString &f : pdfs) EXPECT_GT(QFileInfo(work.filePath(f)).size(), 1000);
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_TRUE(pdfs.contains(QFileInfo(launcher.calls[0].path).fileName()));
    ASSERT_EQ(prompter.texts().size(), 2);
    EXPECT_TRUE(prompter.texts().at(0).startsWith("PDF failas įrašytas:"));
}
