/*
 * Opens the preview window on a small multi-page container and checks zoom, paging, fitting,
 * printing and dragging. linesContainer builds the form, and prepare hands a Lines source to
 * LinesContainer, which turns its count into rows; the window then takes ownership of the
 * container. Tests act on the window and compare its labels and sheet size with the container's
 * own page and zoom. Printed pages are recorded in a page description, so they can be compared as
 * text.
 */
#include "core/page_description.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "printforms/registry.h"
#include "printforms/container.h"
#include "printforms/ui/preview_window.h"
#include "printforms/ui/print_entries.h"
#include "printforms/ui/print_job.h"
#include "support/golden.h"
#include "support/printing_windows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

// The only input of the test container: how many rows to make.
struct Lines : PrintSource {
    int count = 0;
};

class LinesContainer : public Container {
public:
    LinesContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const PrintSource *source) override {
        // A source of another type, or none, gives a null pointer and so no rows, because the loop
        // tests m first.
        const auto *m = dynamic_cast<const Lines *>(source);
        for (int i = 0; m && i < m->count; ++i)
            rows().AddRow().AddValue(20, QStringLiteral("Eilutė %1").arg(i + 1));
    }
};

// Rows of 100 units under a header: several pages for a few dozen rows.
std::unique_ptr<Container> linesContainer(int rows) {
    auto form = std::make_unique<Form>();
    form->addBand(BandDocumentHeader)->height = 100;
    Element *band = form->addBand(BandRows);
    band->height = 100;
    // Slot 20 ties this text to the value LinesContainer adds to each row, so the rows print as
    // "Eilutė 1", "Eilutė 2" and so on.
    Element *t = band->Naujas(KindText, 20);
    t->width = 400;
    form->addBand(BandDocumentFooter)->height = 100;
    // Placed on the root and not in a band, so its position belongs to the page and does not shift
    // with the rows. The marker in its text becomes the page number, as in "Lapas 2".
    Element *page = form->root.Naujas(KindText, kPageNumberSlot);
    page->text = QStringLiteral("Lapas [Psl]");
    page->left = 600;
    page->top = 1100;
    page->width = 150;
    form->Islyginti();
    auto c = std::make_unique<LinesContainer>();
    c->setForm(std::move(form));
    // The source lives only until the return, so the container has to hold its own rows once
    // prepare is done.
    Lines m;
    m.count = rows;
    c->prepare(1, &m);
    return c;
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<PreviewWindow>(linesContainer(20));
        // Paging and printing page 2 need a second page. A fatal failure here keeps the test body
        // from running.
        ASSERT_GE(window->container().pageCount(), 2);
    }
    // Stands for typing a zoom and confirming it: the text is set first, then read and applied.
    void typeZoom(const QString &text) {
        window->zoomEdit()->setText(text);
        window->applyZoomText();
    }
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
    std::unique_ptr<PreviewWindow> window;
};

TEST_F(Preview, ZoomIsKeptBetweenTenAndFiveHundredPerCent) {
    struct Case {
        QString typed;
        int percent;
        QString message;
    };
    // The cases share one window and run in order: the last expects 150 because the case before it
    // left that zoom. An out-of-range number is moved to the nearest limit with a message, so 600
    // gives 500 and 5 gives 10.
    const Case cases[] = {
        {"600", 500, "Procentas negali būti didesnis už 500."},
        {"5", 10, "Procentas negali būti mažesnis už 10."},
        {"500", 500, ""},
        {"10", 10, ""},
        {"150", 150, ""},
        // Not a number: refused, the zoom stays at the last one.
        {"1x0", 150, "Klaidingas numeris ( gali būti tik skaičiai ): 1x0"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the count below covers only this case's message.
        prompter.asked.clear();
        typeZoom(c.typed);
        EXPECT_EQ(window->zoomPercent(), c.percent) << c.typed.toStdString();
        EXPECT_EQ(window->zoomEdit()->text(), QString::number(c.percent));
        EXPECT_DOUBLE_EQ(window->container().zoom(), c.percent / 100.0);
        // The sheet is three pixels larger than the page at its current zoom, in both directions.
        EXPECT_EQ(window->sheet()->width(), window->container().currentWidth() + 3);
        EXPECT_EQ(window->sheet()->height(), window->container().currentHeight() + 3);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter.asked.empty()) << c.typed.toStdString();
        } else {
            ASSERT_EQ(prompter.asked.size(), 1u) << c.typed.toStdString();
            EXPECT_EQ(prompter.asked[0].text, c.message);
        }
    }
    // The last case was refused, so exactly one message is left to look at.
    EXPECT_EQ(prompter.asked[0].caption.isEmpty(), false);
}

TEST_F(Preview, PagingStopsAtBothEnds) {
    const int pages = window->container().pageCount();
    // Both markers carry the same number, so one arg call fills both: with three pages it gives "3
    // iš 3 psl.".
    const QString last = QStringLiteral("%1 iš %1 psl.    ").arg(pages);
    EXPECT_EQ(window->pageLabel()->text(), QStringLiteral("1 iš %1 psl.    ").arg(pages));
    // Already on the first page, so this must change nothing; nextPage on the last page is checked
    // in the same way.
    window->previousPage();
    EXPECT_EQ(window->container().currentPage(), 1);
    window->nextPage();
    EXPECT_EQ(window->container().currentPage(), 2);
    window->lastPage();
    EXPECT_EQ(window->pageLabel()->text(), last);
    window->nextPage();
    EXPECT_EQ(window->container().currentPage(), pages);
    EXPECT_EQ(window->pageLabel()->text(), last);
    window->firstPage();
    EXPECT_EQ(window->container().currentPage(), 1);
}

TEST_F(Preview, FittingTheWholePageFollowsTheWindowSize) {
    window->show();
    window->resize(900, 900);
    // The new size reaches the viewport only once the events are handled, and the fit is measured
    // from the viewport.
    QApplication::processEvents();
    window->fitWholePage();
    EXPECT_TRUE(window->fitButton()->isChecked());
    // The smaller of the two fits, in whole per cent.
    auto expected = [this] {
        const QSize client = window->view()->viewport()->size();
        const Form &f = window->container().form();
        // A viewport 500 wide over a page 804 wide gives 62.5, rounded to 63. If the height gives
        // 40, the result is 40, since a larger zoom would cut the page off.
        return qMin(qRound(client.width() * 100.0 / (f.width() - 4)), qRound(client.height() * 100.0 / (f.height() - 4)));
    };
    const int wide = window->zoomPercent();
    EXPECT_EQ(wide, expected());
    // fitWholePage is not called again: while the fit is on, resizing alone must recompute the
    // zoom.
    window->resize(500, 400);
    QApplication::processEvents();
    EXPECT_LT(window->zoomPercent(), wide);
    EXPECT_EQ(window->zoomPercent(), expected());
    // Another zoom releases the fit.
    window->showEnlarged();
    EXPECT_EQ(window->zoomPercent(), 100);
    EXPECT_FALSE(window->fitButton()->isChecked());
    window->resize(450, 350);
    QApplication::processEvents();
    EXPECT_EQ(window->zoomPercent(), 100);
}

TEST_F(Preview, PrintingTheCurrentPagePrintsItOnceWithItsNumber) {
    QTemporaryDir dir;
    // Prints to a PDF file, so the test needs no real printer. The factory captures dir by
    // reference and is removed at the end, before dir is destroyed.
    SetPrinterFactory([&dir] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath("lapas.pdf"));
        return p;
    });
    core::PageDescription record;
    window->recordPrintsInto(&record);
    // An unusual zoom, so the checks below can tell whether printing gave the preview back its own
    // zoom and page.
    window->zoomEdit()->setText("250");
    window->applyZoomText();
    window->nextPage();
    window->printCurrentPage();
    ASSERT_EQ(record.pageCount(), 1);
    const QString dump = record.dump();
    EXPECT_TRUE(dump.contains("Lapas 2")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Lapas 1")) << dump.toStdString();
    testsupport::expectMatchesGolden(dump, "printforms/preview/current_page_2.txt");
    // The preview stays where it was.
    EXPECT_EQ(window->container().currentPage(), 2);
    EXPECT_DOUBLE_EQ(window->container().zoom(), 2.5);

    // Emptied so that the second count does not include the page printed above.
    record.clear();
    window->printAll();
    EXPECT_EQ(record.pageCount(), window->container().pageCount());
    SetPrinterFactory({});
}

TEST_F(Preview, ThePreviewEntryOpensTheWindowOnTheBuiltContainer) {
    QTemporaryDir folder;
    core::session().dataFolder = folder.path();
    RegisterContainer(3, [] { return std::make_unique<LinesContainer>(); });
    InstallPreviewWindow();
    Lines m;
    m.count = 5;
    // Type 3, form 1 and two copies: the last number must arrive in the form's count.
    ShowPrintPreview(3, 1, 2, &m);
    SetPreviewOpener({});
    ClearRegistrations();
    // The entry returns no window, so it is looked for among the top-level widgets, leaving out
    // the one made by SetUp.
    PreviewWindow *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<PreviewWindow *>(w); p && p != window.get())
            opened = p;
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->windowTitle(), "Spausdinimo peržiūra");
    EXPECT_EQ(opened->container().rows().count(), 5);
    EXPECT_EQ(opened->container().form().count, 2);
    EXPECT_EQ(opened->zoomPercent(), 100);
    opened->close();
}

TEST_F(Preview, DraggingTheSheetScrollsTheView) {
    window->show();
    window->resize(400, 300);
    // At 300 per cent the sheet is larger than the 400 by 300 window, so there is something to
    // scroll.
    typeZoom("300");
    QApplication::processEvents();
    QWidget *sheet = window->sheet();
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(200, 200));
    // The pointer goes 50 left and 30 up. The sheet follows it, so both scroll bars must move away
    // from zero.
    QTest::mouseMove(sheet, QPoint(150, 170));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(150, 170));
    EXPECT_GT(window->view()->horizontalScrollBar()->value(), 0);
    EXPECT_GT(window->view()->verticalScrollBar()->value(), 0);
}

}  // namespace
