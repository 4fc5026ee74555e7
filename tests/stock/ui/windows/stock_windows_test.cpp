// The stock document windows as a person uses them: the write-off and the
// movement typed and confirmed by keyboard and mouse, their lists, the lot
// chooser and the sale-price chooser handing their choice back.
#include "stock/documents_fixture.h"
#include "support/recalc_check.h"

#include "core/commands.h"
#include "core/company_settings.h"
#include "core/ui/program_settings_window.h"
#include "core/ui/record_toolbar.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"
#include "printforms/ui/print_entries.h"
#include "stock/stock_containers.h"
#include "core/ui/form_registry.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "stock/ui/buffer_grid.h"
#include "stock/ui/chooser_windows.h"
#include "stock/ui/movement_window.h"
#include "stock/ui/stock_module.h"
#include "stock/ui/stock_correction_window.h"
#include "stock/ui/stock_printing.h"
#include "stock/ui/write_off_window.h"
#include "refdata/open_requests.h"
#include "sales/ui/waybill_windows.h"
#include "sales/waybills/waybill_model.h"
#include "stock/open_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using stocktest::LotState;

// Drives the stock windows as a user does, by key presses and mouse clicks in a real main window,
// and checks what then stands in the tables and on the screen. The registry opens a window inside
// the MDI area, the helpers type into its fields and grid cells, the toolbar saves, and the tests
// read the stored rows, the lot balances and the messages collected by prompter_. The main window
// must be active before typing starts, since keys follow the focus. Registry, choosers, printing
// hooks and commands outlive a test, so what a test puts there has to be taken out again.
class StockWindowsTest : public stocktest::StockDocumentsFixture {
protected:
    void SetUp() override {
        StockDocumentsFixture::SetUp();
        core::registerStandardFormNames();
        stock::StockModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1200, 900);
        host->show();
        host->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and typeInCell() sends its
        // later keys to that widget. A failed wait also ends the test here, where the cause shows,
        // instead of in some later check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *w = s->widget())
                w->setAttribute(Qt::WA_DeleteOnClose, true);
        // The main window owns the area and the toolbar, so both raw pointers are dead after this
        // line until SetUp() fills them again.
        host.reset();
        // The choosers are not owned by the main window: their functions hand out windows that
        // outlive it, so one left open by a failed test would still be there for the next.
        stock::lotChooser().hide();
        stock::salePriceChooser().hide();
        // Factories go too: a test may have registered one that captures its own local variables
        // by reference, as the goods picker test does, and those variables no longer exist here.
        core::FormRegistry::instance().clearFactories();
        StockDocumentsFixture::TearDown();
    }

    // Opens a window through the registry and lets its pending events run before a test types into
    // it. The cast gives null when the registry opened nothing or a window of another class, so
    // callers assert the result before use. W may be a base class: the unknown code test asks for
    // StockDocumentWindow and gets either kind.
    template <class W>
    W *open(const char *cls, int document, bool isNew = false) {
        core::OpenRequest r(QString::fromLatin1(cls));
        r.DocumentToOpen = document;
        r.NewRecordRequested = isNew ? 1 : 0;
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(r, area));
        QCoreApplication::processEvents();
        return w;
    }
    // Replaces an edit's text by typing and leaves it with Enter.
    static void typeAndEnter(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        // Enter leaves the field, and it is the leaving that looks a code up and fills the label
        // beside it, as Label6 after the department of a write-off.
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Types into the current cell of a grid and ends with the key.
    static void typeInCell(stock::BufferGridView *g, const QString &text, Qt::Key end = Qt::Key_Return) {
        g->setFocus();
        // The first character goes to the grid, which opens the cell's editor; the editor then has
        // the focus, so the rest and the closing key go to whatever widget is focused. The text
        // must not be empty, as its first character is read unchecked, and must fit Latin-1: other
        // letters would be sent as 0.
        QTest::keyClick(g, text.at(0).toLatin1());
        for (int i = 1; i < text.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), text.at(i).toLatin1());
        QTest::keyClick(QApplication::focusWidget(), end);
        QCoreApplication::processEvents();
    }
    // A click on the box itself (the widget is wider than its text).
    static void clickBox(QCheckBox *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCoreApplication::processEvents();
    }
    void pressToolbar(core::RecordAction a) {
        // A real click on the button, so a disabled action stays without effect, as it does for
        // the user.
        QTest::mouseClick(toolbar->button(a), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(StockWindowsTest, AWriteOffIsTypedAndConfirmedByKeyboardAndMouse) {
    // B1 holds 4 for 9.62, two cents more than 4 x 2.40. A lot used up gives its whole sum, a part
    // is priced: 10 pieces take 9.62 from B1 and 6 x 2.40 = 14.40 from B2, together 24.02, where
    // 10 x 2.40 would be 24.00. A change in the order of the lots or in the rounding shows in
    // these cents.
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų nurašymas - naujas"));
    typeAndEnter(w->Edit1, QStringLiteral("7"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("Sandėlis"));
    // Enter in the empty grid begins a line; the goods code goes on to the price.
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    EXPECT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cKaina));
    // The balance covers both lots at 2.40, 4 + 10 = 14, and is there before a quantity is typed.
    EXPECT_EQ(w->Grid->buffer()->data(w->Grid->buffer()->index(0, stock::TNurasymas::cLikutis), Qt::DisplayRole).toString(),
              QStringLiteral("14.00"));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    EXPECT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cKiekis));
    typeInCell(w->Grid, QStringLiteral("10"));
    EXPECT_EQ(w->Edit4->text().trimmed(), QStringLiteral("24.02"));
    EXPECT_TRUE(w->SBtn5->isVisible());
    clickBox(w->Box1);
    pressToolbar(core::ActionGerai);
    // One typed line is stored as two rows, one for each purchase it draws on. Both keep line
    // number 1 and differ in FaktNr, so the line number alone does not identify a stored row.
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"EilNr", "FaktNr", "Prkiekis", "PrSuma"}),
              (QStringList{"1 1 4 9.62", "1 2 6 14.4"}));
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_TRUE(w->Box1->isChecked());
    // The confirmed save locks the document: the quantity cell loses its editable flag, the title
    // drops "naujas" and "Gerai" is disabled.
    EXPECT_FALSE(w->Grid->buffer()->flags(w->Grid->buffer()->index(0, stock::TNurasymas::cKiekis)) &
                 Qt::ItemIsEditable);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų nurašymas"));
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
}

// The last two figures of the lot are what was issued from it, 4 for 9.62, so nothing is left. The
// code still begins a line at 2.40, the typed 3 is cut to 0 with a message, and the save then
// finds a line without stock and stops with a second message.
TEST_F(StockWindowsTest, AWriteOffWhoseOnlyLineWasCutToNothingIsNotConfirmed) {
    // The only lot at 2.40 is issued in full: the balance is 0.
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62, 4, 9.62});
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit1, QStringLiteral("7"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    ASSERT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cKiekis));
    typeInCell(w->Grid, QStringLiteral("3"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima nurašyti daugiau už likutį: kaina 2.40, likutis 0.00"});
    clickBox(w->Box1);
    ASSERT_TRUE(w->Box1->isChecked());
    pressToolbar(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), (QStringList{"Negalima nurašyti daugiau už likutį: kaina 2.40, likutis 0.00", "Nėra likučio prekės 10"}));
    // Three tables are checked because a save stopped halfway could leave a header without lines,
    // or entries without either.
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    EXPECT_EQ(count(ddf::atsnur2::table_), 0);
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // Still the new write-off as it was, ticked, its line kept: a stopped
    // save does not untick the box, so the next "Gerai" cannot store it
    // unconfirmed unseen. Unticked by hand, the line is editable again.
    EXPECT_TRUE(w->Box1->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų nurašymas - naujas"));
    EXPECT_EQ(w->Grid->buffer()->rowCount(), 1);
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    clickBox(w->Box1);
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_TRUE(w->Grid->buffer()->flags(w->Grid->buffer()->index(0, stock::TNurasymas::cKiekis)) &
                Qt::ItemIsEditable);
}

TEST_F(StockWindowsTest, TheWriteOffListMarksProductionAndOpensTheChosenOne) {
    // Npoz tells the write-offs apart: 3 gives the mark G in the list's column 5 and checks the
    // third button, RG1[2], in the window; 1 gives an empty mark. Document 3 stands in row 0, the
    // row chosen below.
    put(ddf::Atsnur1::table_, {{"Nr", 3}, {"Data", "2024.03.01"}, {"Npoz", 3}, {"Pkodas", 1}, {"Tpoz", "T"}});
    put(ddf::Atsnur1::table_, {{"Nr", 4}, {"Data", "2024.03.02"}, {"Npoz", 1}, {"Pkodas", 1}});
    auto *list = open<core::DocumentListWindow>("TNurasym", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->index(0, 5).data().toString(), QStringLiteral("G"));
    EXPECT_EQ(list->model()->index(1, 5).data().toString(), QString());
    list->grid()->setFocus();
    list->grid()->selectRow(0);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The list opens the document without returning it, so the window is looked up as the active
    // one. The null check turns a missing window into a failed assertion instead of a crash.
    auto *w = qobject_cast<stock::TNurasymas *>(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("3"));
    EXPECT_TRUE(w->RG1[2]->isChecked());
    EXPECT_TRUE(w->Edit2->isReadOnly()) << "production's write-off is read-only";
}

TEST_F(StockWindowsTest, TheLotChoosersQuantityIsSpreadOverTheLotsOfTheLine) {
    // Two lots at 2.00 in May, 2 + 3 = 5 pieces, and one of 5 at 2.50 in June. The chooser should
    // therefore show two rows with the total 10.00, and the choice at 2.00 should bring a balance
    // of 5, not 10.
    putLot({"B1", 1, "2004.05.03", 2, 2.00, 4.00});
    putLot({"B2", 1, "2004.05.28", 3, 2.00, 6.00});
    putLot({"B3", 1, "2004.06.01", 5, 2.50, 12.50});
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit2, QStringLiteral("2004.06.30"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    ASSERT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cKaina));
    // Plus in the price column opens the lot chooser, a window of its own. The test waits until it
    // is active, because the focus set inside it takes effect only then.
    QTest::keyClick(w->Grid, Qt::Key_Plus);
    QCoreApplication::processEvents();
    stock::TfPasKain &c = stock::lotChooser();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    // Two lots of May at one price share a row.
    ASSERT_EQ(c.grid()->model()->rowCount(), 2);
    EXPECT_EQ(c.TotalLabel->text(), QStringLiteral("10.00"));
    c.EditKiekis->setFocus();
    QTest::keyClicks(c.EditKiekis, QStringLiteral("2.3456"));
    // Enter in the quantity field takes the choice and closes the chooser. The test picks no row
    // itself, so the price 2.00 that comes back is that of the row current when the chooser
    // opened.
    QTest::keyClick(c.EditKiekis, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.isVisible());
    const QList<stock::WriteOffLine> lines = w->model().lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines.first().Kiekis, 2.35) << "2.3456 read with 2 decimals";
    EXPECT_DOUBLE_EQ(lines.first().Kaina, 2.00);
    EXPECT_DOUBLE_EQ(lines.first().Likutis, 5);
}

TEST_F(StockWindowsTest, AMovementIsTypedAndConfirmedAndItsListOpensIt) {
    // The same two lots as in the write-off: 12 pieces empty B1 for 9.62 and take 8 x 2.40 = 19.20
    // from B2, in sum 28.82.
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    auto *w = open<stock::TVidinis>("TVidinis", 1, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų judėjimas - naujas"));
    typeAndEnter(w->Edit1, QStringLiteral("12"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit3, QStringLiteral("1"));
    typeAndEnter(w->Edit4, QStringLiteral("2"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("Sandėlis"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("Parduotuvė"));
    stock::BufferGridView *g = w->Grids[0];
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("10"));
    EXPECT_EQ(g->currentIndex().column(), 3) << "the goods code goes on to the cost price";
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("12"));
    EXPECT_EQ(w->TotalLabel->text().trimmed(), QStringLiteral("28.82"));
    clickBox(w->Box1);
    pressToolbar(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_EQ(rows(ddf::pvid2::table_, {"Eilnr", "FaktNr", "Prkiekis", "Prsuma"}, QStringLiteral("Nr;Eilnr;Prkodas")),
              (QStringList{"1 1 4 9.62", "1 2 8 19.2"}));
    // The state is the quantity issued, the sum issued and whether the lot is used up: 8 of 10 for
    // 19.20, so false. Where a whole lot is issued the mark is true, as for B3 with 10 of 10
    // further down.
    EXPECT_EQ(lot("B2"), (LotState{8, 19.20, false}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų judėjimas"));
    EXPECT_TRUE(w->Edit3->isReadOnly());

    // Opened only after the confirmed save, so that its first row can show document 12 with the
    // mark T in column 2.
    auto *list = open<core::DocumentListWindow>("TVidSar", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("12"));
    EXPECT_EQ(list->model()->index(0, 2).data().toString(), QStringLiteral("T"));
}

TEST_F(StockWindowsTest, TheSalePriceChooserReturnsTheChosenPriceOrNothingOnEscape) {
    // Three prices that cannot be mistaken for one another: 3.10 in Kaina, 3.75 in KainaSuPVM and
    // 4.20 as the basic price of the goods. The figure found on the line then tells which field
    // the chooser took it from.
    put(ddf::kainrst::table_, {{"Kodas", 1}, {"Pavadinimas", "Mažmena"}});
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 1}, {"Kaina", 3.10}, {"KainaSuPVM", 3.75}});
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET RKaina = 4.2 WHERE PrKodas = 10")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    auto *w = open<stock::TVidinis>("TVidinis", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit3, QStringLiteral("1"));
    typeAndEnter(w->Edit4, QStringLiteral("2"));
    w->Pages->setCurrentIndex(1);
    stock::BufferGridView *g = w->Grids[1];
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("10"));
    // Column 3 of this page's grid is the sale price, the cell that '+' acts on here. It is chosen
    // outright, so the test does not depend on where the cursor went after the goods code.
    g->setCurrentIndex(g->buffer()->index(0, 3));
    // Escape after moving in the list returns nothing.
    QTest::keyClick(g, Qt::Key_Plus);
    QCoreApplication::processEvents();
    stock::TPoFPasir &p = stock::salePriceChooser();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    ASSERT_EQ(p.grid()->model()->rowCount(), 1);
    EXPECT_EQ(p.EditBasic->text(), QStringLiteral("4.20"));
    QTest::keyClick(p.grid(), Qt::Key_Down);
    QTest::keyClick(p.grid(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.isVisible());
    // Kept for a later comparison: if the line already carried 3.10 before the choice, the check
    // after Enter would prove nothing.
    const double before = w->model().lines().first().PardKaina;
    // Enter in the list takes the row's price.
    g->setFocus();
    g->setCurrentIndex(g->buffer()->index(0, 3));
    QTest::keyClick(g, Qt::Key_Plus);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.grid()->setFocus();
    QTest::keyClick(p.grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NE(before, 3.10);
    EXPECT_DOUBLE_EQ(w->model().lines().first().PardKaina, 3.10);
    // Enter in the basic price field takes the goods item's basic price.
    g->setFocus();
    // The current cell is still the price cell of the choice before, so only the focus is set
    // again. The line carries 3.10 at this point, so 4.20 afterwards shows that a new choice was
    // taken.
    QTest::keyClick(g, Qt::Key_Plus);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.EditBasic->setFocus();
    QTest::keyClick(p.EditBasic, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(w->model().lines().first().PardKaina, 4.20);
}

TEST_F(StockWindowsTest, ClosingAChangedWriteOffAsksAndCancelKeepsItOpen) {
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    // The answer has to be waiting before the close, which asks at once. Cancel must stop both
    // halves of it: the window stays in the area and nothing is stored.
    prompter_.answers = {core::Answer::Cancel};
    QMdiSubWindow *sub = area->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    sub->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList{"Dokumentas buvo pakeistas. Ar išsaugoti?"});
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
}

// "Dokumentai" prints type 14 from what the window shows: a comment typed
// but not yet left, and the page "Pagal FIFO" without lot lines, which
// prints the document's lines and total.
TEST_F(StockWindowsTest, TheDocumentsButtonPrintsTheActAsTheWindowShowsIt) {
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    stock::registerStockContainers();
    int type = 0;
    QStringList printed;
    printforms::PrintingWindows p;
    // This hook takes the place of the form list window. It builds and fills the container while
    // the call lasts and keeps only strings, since the source behind the pointer belongs to the
    // caller. An ASSERT in here leaves the lambda, not the test, so the size of printed is
    // asserted again afterwards.
    p.showFormList = [&](int t, int copies, const printforms::PrintSource *source) {
        type = t;
        auto c = printforms::CreateContainer(t);
        ASSERT_TRUE(c);
        c->prepare(copies, source);
        // Slots 33, 32, 24 and 27 give the number, the comment, the total and the department's
        // name, followed by the row count. Values 101 and 116 are added only when there is a row
        // to read them from.
        printed << c->slot(33) << c->slot(32) << c->slot(24) << c->slot(27) << QString::number(c->rows().count());
        if (c->rows().count() > 0)
            printed << c->rows().at(0).GetValue(101) << c->rows().at(0).GetValue(116);
    };
    printforms::SetPrintingWindows(p);
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit1, QStringLiteral("7"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("3"));
    w->Edit9->setFocus();
    // No Enter follows, so the comment reaches the print only if the window takes over a text that
    // was never ended by a key.
    QTest::keyClicks(w->Edit9, QStringLiteral("Sugadinta"));
    w->TabbedNotebook1->setCurrentIndex(1);  // "Pagal FIFO", empty
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(type, 14);
    // 3 x 2.40 from lot B1.
    ASSERT_GE(printed.size(), 5);
    EXPECT_EQ(printed.mid(0, 6), (QStringList{"7", "Sugadinta", "7.20", "Sandėlis", "1", "3.00"}));
    // The hook refers to type and printed, which are local, so it is removed before they go out of
    // scope. The line after it makes the unsaved document count as unchanged again.
    printforms::SetPrintingWindows({});
    w->model().changed = false;
}

TEST_F(StockWindowsTest, TheActAndTheWaybillGoToAPdfWithoutAPrinter) {
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("3"));
    printforms::installPrintingWindows();
    const QString pdf = work_.filePath(QStringLiteral("aktas.pdf"));
    // The path sends the act to a file, and the returned pages describe the print. The file is
    // checked only for being there and not empty; the figures are read from the pages, where the
    // line's 3 x 2.40 must appear as 7.20.
    const core::PageDescription pages = stock::PrintWriteOffAct(w->model(), w, pdf);
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    bool total = false;
    for (const core::PageItem &i : pages.page(0))
        total = total || i.text.trimmed() == QLatin1String("7.20");
    EXPECT_TRUE(total) << "3 x 2.40";
}

TEST_F(StockWindowsTest, TheSettingsWindowsRepairButtonRunsTheStockRepair) {
    // The button finds the repair through the shared command table, so the table is emptied and
    // filled with the stock module's commands alone. It is emptied again at the end, so the next
    // test does not meet them.
    core::commands().clear();
    stock::StockModule().registerCommands(core::commands());
    // The header has no NuolaidSuma while a row of 3.00 on account 502 belongs to the same number
    // 5. The repair carries that sum into the header, which shows that it ran and not merely that
    // its message came.
    put(ddf::pard1::table_, {{"FaktNr", 5}, {"PKodas", 1}});
    put(ddf::pard3::table_, {{"FaktNr", 5}, {"Bsask", "502"}, {"Suma", 3.0}});
    auto *w = new core::TPoFProgramosParam;
    w->show();
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList{"Taisymas baigtas."});
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {5}, "NuolaidSuma").toDouble(), 3.00);
    // The window was made without a parent and is not in the MDI area, so TearDown() would not
    // delete it.
    delete w;
    core::commands().clear();
}

TEST_F(StockWindowsTest, TheTButtonOpensTheStockCorrectionWhoseButtonsRunTheirCommands) {
    auto *settings = new core::TPoFProgramosParam;
    area->addSubWindow(settings)->show();
    QTest::mouseClick(settings->SpeedButton2, Qt::LeftButton);
    stock::TfPardFaktPertvirt *w = nullptr;
    // The click returns no window, so the correction is searched for by its class among the area's
    // windows; settings is in the same list and the cast passes it over.
    for (QMdiSubWindow *s : area->subWindowList())
        if (auto *c = qobject_cast<stock::TfPardFaktPertvirt *>(s->widget()))
            w = c;
    ASSERT_NE(w, nullptr) << "T opens the stock correction";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų koregavimas"));
    EXPECT_EQ(w->SpeedButton[5]->text(), QStringLiteral("Patvirtinti viską"));

    // Two confirmed invoices, 1 of 4 March and 3 of 10 March. The period typed below, 1 to 5
    // March, covers only the first, so unconfirming must reach 1 and leave 3 alone.
    for (const auto &[nr, date] : {std::pair{1, "2024.03.04"}, std::pair{3, "2024.03.10"}}) {
        put(ddf::pard1::table_, {{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", 5}, {"TPoz", "T"}});
        put(ddf::pard4::table_, {{"Faktnr", nr}, {"Pirknr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Dtipas", 1}});
    }
    QList<int> unconfirmed;
    stock::InvoiceCorrectionSteps steps;
    // Only this step is given, and it records the number instead of changing an invoice. The steps
    // are shared and the lambda refers to a local list, so they are set back to empty before the
    // test ends.
    steps.unconfirm = [&](const QString &, int n) { unconfirmed << n; };
    stock::setInvoiceCorrectionSteps(steps);
    w->Edit2->setFocus();
    QTest::keyClicks(w->Edit2, "2024.03.01-2024.03.05");
    QTest::mouseClick(w->SpeedButton[7], Qt::LeftButton);
    EXPECT_EQ(unconfirmed, QList<int>{1});
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Pabaiga."));

    bool rebuilt = false;
    // The rebuild is replaced on the window itself, so the button can be checked without any lots
    // being rebuilt.
    w->rebuildLots = [&] { rebuilt = true; };
    QTest::mouseClick(w->SpeedButton[4], Qt::LeftButton);
    EXPECT_TRUE(rebuilt);
    stock::setInvoiceCorrectionSteps({});
}

// '+' in the goods code of a write-off line and of a movement line asks the
// goods picker for the stocked groups only; on the write-off's FIFO page it
// asks for every group.
TEST_F(StockWindowsTest, ThePlusKeyOfAGoodsCodeAsksForTheStockedGroups) {
    QList<bool> asked;  // stockedOnly of each request
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TPasGrPrek"), core::FormKind::F, [&](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
            const auto *p = r.payloadAs<refdata::GoodsPickerRequest>();
            // A request without this payload is recorded as false, the same as one for every
            // group. Returning null below means that no picker window comes between the keys.
            asked << (p && p->stockedOnly);
            EXPECT_NE(r.PickTarget.data(), nullptr);
            return nullptr;
        });
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    ASSERT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cKodas));
    QTest::keyClick(w->Grid, '+');
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, QList<bool>{true});
    w->TabbedNotebook1->setCurrentIndex(1);  // "Pagal FIFO"
    w->DBGrid1->setFocus();
    // Enter begins a line on the FIFO page as it does in the first grid, and '+' there adds false
    // to the list. The list is not cleared between the steps, so the later comparisons repeat the
    // earlier answers.
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    QTest::keyClick(w->DBGrid1, '+');
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, (QList<bool>{true, false}));

    auto *m = open<stock::TVidinis>("TVidinis", 1, true);
    ASSERT_NE(m, nullptr);
    typeAndEnter(m->Edit3, QStringLiteral("1"));
    typeAndEnter(m->Edit4, QStringLiteral("2"));
    stock::BufferGridView *g = m->Grids[0];
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClick(g, '+');
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, (QList<bool>{true, false, true}));
    EXPECT_EQ(prompter_.texts(), QStringList());
    w->model().changed = false;
    m->model().changed = false;
}

// A write-off line typed by code and quantity after a purchase whose price
// the goods card does not carry: the code typed into the empty grid begins
// the line, the oldest lot with stock gives the price, a quantity above the
// balance is cut with a message naming the price and the balance, and the
// confirmed save issues the lot.
TEST_F(StockWindowsTest, AGoodsCodeTypedIntoTheEmptyGridTakesTheOldestLotsPrice) {
    putLot({"B3", 1, "2024.03.02", 10, 5.00, 50.00, 0, 0, 11});  // the card says 1.00
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit1, QStringLiteral("7"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    // No Enter comes first here, unlike in the tests above: the first digit itself has to begin
    // the line and then go into its goods cell.
    typeInCell(w->Grid, QStringLiteral("11"));
    stock::BufferGridModel *b = w->Grid->buffer();
    ASSERT_EQ(b->rowCount(), 1);
    EXPECT_EQ(b->data(b->index(0, stock::TNurasymas::cKaina), Qt::DisplayRole).toString(), QStringLiteral("5.00"));
    EXPECT_EQ(b->data(b->index(0, stock::TNurasymas::cLikutis), Qt::DisplayRole).toString(), QStringLiteral("10.00"));
    EXPECT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cKaina));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    // 12 is above the 10 in stock, so the line is cut to 10 and costs 10 x 5.00 = 50.00; at the
    // card's 1.00 it would be 10.00. The count of one message after the save shows that the save
    // had nothing to add.
    typeInCell(w->Grid, QStringLiteral("12"));
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Negalima nurašyti daugiau už likutį: kaina 5.00, likutis 10.00")});
    EXPECT_EQ(w->Edit4->text().trimmed(), QStringLiteral("50.00"));
    clickBox(w->Box1);
    pressToolbar(core::ActionGerai);
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"EilNr", "Prkodas", "Prkiekis", "PrSuma"}), QStringList{"1 11 10 50"});
    EXPECT_EQ(lot("B3", 11), (LotState{10, 50.00, true}));
}

// A movement line of goods whose card carries no cost, typed by keys (the
// code, Enter over the cost, the quantity, "Patvirtinti", "Gerai"): the
// sender's oldest lot with stock gives the price, as on the write-off. Goods
// 12, 13 and 14 each came in by a confirmed purchase (5, 6, 7) of 5 at 3.30
// for 16.52 into department 1. 2 of them take 2 x 3.30 = 6.60; 5 (what is
// held) take the lot's whole 16.52; 7 are cut to the 5 held, with a message
// naming the price and the balance, and take 16.52. Department 2 receives
// what left department 1; the debt and lot recalculations change nothing.
TEST_F(StockWindowsTest, AMovementLineOfACardWithoutCostTakesTheSendersLotPrice) {
    struct Case {
        int goods;
        const char *typed;
        QStringList messages;
        LotState sender;
    };
    const QList<Case> cases{
        {12, "2", {}, {2, 6.60, false}},
        {13, "5", {}, {5, 16.52, true}},
        {14, "7", {QStringLiteral("Negalima perduoti daugiau už likutį: kaina 3.30, likutis 5.00")}, {5, 16.52, true}},
    };
    for (const Case &c : cases) {
        // The purchase number follows from the goods code: 12, 13 and 14 give 5, 6 and 7. The
        // lot's name is built from the same number, and lot() below finds it by that name and the
        // goods.
        const int purchase = c.goods - 7;
        put(ddf::prekes::table_, {{"PrKodas", c.goods}, {"PrPav", "Kniedės"}, {"Vienet", "vnt"}, {"LNr", 5}});
        put(ddf::pirkim1::table_, {{"FaktNr", purchase}, {"FaktD", "2024.03.02"}, {"TpKodas", 1}, {"PKodas", 1}, {"TPoz", "T"}});
        put(ddf::pirkim2::table_, {{"FaktNr", purchase}, {"EilNr", 1}, {"PrKodas", c.goods}, {"FaktD", "2024.03.02"},
                                   {"PrKiekis", 5}, {"PrKaina", 3.30}, {"PrSuma", 16.52}, {"TPoz", "T"}});
        const std::string name = "B" + std::to_string(purchase);
        // 5 x 3.30 is 16.50, two cents less than the lot's 16.52, so the cases that take 5 tell a
        // whole lot from a priced part. Only the characters of name are passed, so it has to live
        // through the call.
        putLot({name.c_str(), 1, "2024.03.02", 5, 3.30, 16.52, 0, 0, c.goods});
    }
    auto *w = open<stock::TVidinis>("TVidinis", 1, true);
    ASSERT_NE(w, nullptr);
    stock::BufferGridView *g = w->Grids[0];
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE(c.typed);
        // The three movements are typed in one window. The first is already new; for the later
        // ones "Naujas" starts the next document, and the grid behind g stays the same.
        if (i > 0)
            pressToolbar(core::ActionNaujas);
        typeAndEnter(w->Edit1, QString::number(i + 1));
        typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
        typeAndEnter(w->Edit3, QStringLiteral("1"));
        typeAndEnter(w->Edit4, QStringLiteral("2"));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        typeInCell(g, QString::number(c.goods));
        stock::BufferGridModel *b = g->buffer();
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->data(b->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("3.30"));
        QTest::keyClick(g, Qt::Key_Return);
        typeInCell(g, QString::fromLatin1(c.typed));
        EXPECT_EQ(prompter_.texts(), c.messages);
        // The message of the cut is forgotten here, so an empty list after "Gerai" shows that the
        // save itself had nothing to say.
        prompter_.asked.clear();
        clickBox(w->Box1);
        pressToolbar(core::ActionGerai);
        EXPECT_EQ(prompter_.texts(), QStringList());
        EXPECT_EQ(lot(("B" + std::to_string(c.goods - 7)).c_str(), c.goods), c.sender);
    }
    EXPECT_EQ(rows(ddf::pvid2::table_, {"Nr", "Eilnr", "Prkodas", "Kaina", "Prkiekis", "Prsuma", "FaktNr", "Tpoz"},
                   QStringLiteral("Nr;Eilnr;Prkodas")),
              (QStringList{"1 1 12 3.3 2 6.6 5 T", "2 1 13 3.3 5 16.52 6 T", "3 1 14 3.3 5 16.52 7 T"}));
    QStringList received;
    // Only lots whose key begins with Dtipas 2 are read, those the movements made in department 2.
    // Their last figure is still the number of the purchase, 5 for goods 12, so the origin goes
    // along with the goods.
    for (const testsupport::StoredRow &r : testsupport::ReadKeyRows(dataFolder(), stock::LotTable(),
                                                                   QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"), {2}))
        received << QStringList{r.text("Dnum"), r.text("Pkodas"), r.text("PrKodas"), r.text("Kiekis"), r.text("Kaina"),
                                r.text("Suma"), r.text("FaktNr")}
                        .join(u' ');
    EXPECT_EQ(received, (QStringList{"1 2 12 2 3.3 6.6 5", "2 2 13 5 3.3 16.52 6", "3 2 14 5 3.3 16.52 7"}));
    EXPECT_EQ(ledger(9, 1), (QStringList{"1 2040 6.60 2 ", "2 2040 6.60 1 2040"}));
    EXPECT_EQ(ledger(9, 3), (QStringList{"1 2040 16.52 2 ", "2 2040 16.52 1 2040"}));
    EXPECT_TRUE(turnoversAgree());
    testsupport::ExpectRecalculationsChangeNothing(dataFolder());
}

// A code no dictionary holds, typed into a stock document's field: the field
// says so when it is left (by Tab or by the mouse), and "Gerai" (from the
// field or after) refuses the save with the same message, the focus back in
// the field, nothing stored: no header, no line, no lot of department 9 and
// B2 (10 x 2.40 in department 1) untouched. The recalculations change nothing.
enum class Leave { ByTab, ByMouse, NotLeft };

// How the wrong code is left, and whether Box1 is ticked before the save, decide how often the
// message comes. Leaving by Tab or mouse counts one, the click on the box another and the save one
// more: 0 + 1 for the first case, 2 + 1 for the other two.
struct UnknownCodeCase {
    const char *name;
    Leave leave;
    bool confirm;
};

// The last one is mended afterwards.
const UnknownCodeCase kUnknownCodeCases[] = {
    {"Gerai from the field", Leave::NotLeft, false},
    {"left by the mouse, confirmed", Leave::ByMouse, true},
    {"left by Tab, confirmed", Leave::ByTab, true},
};

class UnknownCodeTest : public StockWindowsTest {
protected:
    // Types the text into the edit and leaves it as the case says; the
    // message of each leaving is counted.
    int typeAndLeave(QLineEdit *e, const QString &text, Leave leave, QWidget *clicked) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        if (leave == Leave::ByTab)
            QTest::keyClick(e, Qt::Key_Tab);
        else if (leave == Leave::ByMouse)
            QTest::mouseClick(clicked, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Counts on one message for one leaving, which holds for a code not found. Where the code
        // is found the result means nothing and the callers drop it. The widget to click matters
        // only for ByMouse, so the others may pass null.
        return leave == Leave::NotLeft ? 0 : 1;
    }
    // B2: purchase 2 of 10 x 2.40 = 24.00 into department 1, confirmed.
    void putPurchasedLot() {
        put(ddf::pirkim1::table_, {{"FaktNr", 2}, {"FaktD", "2024.03.03"}, {"TpKodas", 1}, {"PKodas", 1}, {"TPoz", "T"}});
        put(ddf::pirkim2::table_, {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.03"},
                                   {"PrKiekis", 10}, {"PrKaina", 2.40}, {"PrSuma", 24.00}, {"TPoz", "T"}});
        putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    }
    // Lists the lots of one department as goods and quantity, such as "10 6", in the order the
    // table is read. An empty list for department 9 shows that the refused movement made no lot
    // there.
    QStringList lotsOfDepartment(int department) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), stock::LotTable()))
            if (r.number("Pkodas") == department) out << r.text("PrKodas") + u' ' + r.text("Kiekis");
        return out;
    }
};

// The movement of 6 of goods 10 from department 1 to 9, and the write-off of
// 6 from department 9. The last case is mended to department 2 (the
// movement) or 1 (the write-off) and confirmed: B2 gives 6 x 2.40 = 14.40.
TEST_F(UnknownCodeTest, AStockDocumentOfADepartmentNoDictionaryHoldsIsNotStored) {
    // The two windows name their fields differently, so a side brings small functions that find
    // them. They cast without a check: window must name the very class they cast to, or the wrong
    // object is read. Being plain function pointers, they cannot capture anything.
    struct Side {
        const char *window, *title;
        QLineEdit *(*department)(stock::StockDocumentWindow *);  // the one typed wrong
        QLineEdit *(*other)(stock::StockDocumentWindow *);       // clicked to leave it
        stock::BufferGridView *(*grid)(stock::StockDocumentWindow *);
        const char *header, *lines;
        const char *mended;
        QStringList stored;  // the header stored once mended: number, department(s), mark
        QStringList storedFields;
        QStringList received;  // the lots of department 2 then
    };
    const Side sides[] = {
        {"TVidinis", "Atsargų judėjimas - naujas",
         [](stock::StockDocumentWindow *w) { return static_cast<stock::TVidinis *>(w)->Edit4; },
         [](stock::StockDocumentWindow *w) { return static_cast<stock::TVidinis *>(w)->Edit5; },
         [](stock::StockDocumentWindow *w) { return static_cast<stock::TVidinis *>(w)->Grids[0]; }, ddf::Pvid1::table_,
         ddf::pvid2::table_, "2", {"5 1 2 T"}, {"Nr", "Siuntejas", "Gavejas", "Tpoz"}, {"10 6"}},
        {"TNurasymas", "Atsargų nurašymas - naujas",
         [](stock::StockDocumentWindow *w) { return static_cast<stock::TNurasymas *>(w)->Edit7; },
         [](stock::StockDocumentWindow *w) { return static_cast<stock::TNurasymas *>(w)->Edit9; },
         [](stock::StockDocumentWindow *w) { return static_cast<stock::TNurasymas *>(w)->Grid; }, ddf::Atsnur1::table_,
         ddf::atsnur2::table_, "1", {"5 1 T"}, {"Nr", "Pkodas", "Tpoz"}, {}},
    };
    putPurchasedLot();
    const QString message = QStringLiteral("Kodo 9 nėra žodynuose!");
    for (const Side &side : sides) {
        for (const UnknownCodeCase &c : kUnknownCodeCases) {
            SCOPED_TRACE(std::string(side.window) + ", " + c.name);
            prompter_.asked.clear();
            auto *w = open<stock::StockDocumentWindow>(side.window, 1, true);
            ASSERT_NE(w, nullptr);
            QLineEdit *department = side.department(w);
            typeAndEnter(w->Edit1, QStringLiteral("5"));
            typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
            // The movement sends from 1; the write-off's lines take 1's lots first.
            typeAndEnter(side.window == QLatin1String("TVidinis") ? static_cast<stock::TVidinis *>(w)->Edit3 : department,
                         QStringLiteral("1"));
            stock::BufferGridView *g = side.grid(w);
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
            typeInCell(g, QStringLiteral("10"));
            QTest::keyClick(g, Qt::Key_Return);
            typeInCell(g, QStringLiteral("6"));
            // The department is spoiled only after the line is complete. The goods were taken up
            // while department 1 still stood there, so the refusal is due to the code and not to a
            // line without stock.
            int told = typeAndLeave(department, QStringLiteral("9"), c.leave, side.other(w));
            EXPECT_EQ(QApplication::focusWidget(), department) << "a code not found keeps the focus";
            if (c.confirm) {
                // The department is still unknown, so leaving it for the box brings the message
                // once more. The box must end up ticked all the same, as the save refused next is
                // to be that of a confirmed document.
                clickBox(w->Box1);  // leaves the department again
                ++told;
                EXPECT_TRUE(w->Box1->isChecked());
            }
            EXPECT_EQ(prompter_.texts(), QStringList(told, message));
            pressToolbar(core::ActionGerai);
            EXPECT_EQ(prompter_.texts(), QStringList(told + 1, message)) << "the save says it again";
            EXPECT_EQ(QApplication::focusWidget(), department);
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(side.title));
            EXPECT_EQ(g->buffer()->rowCount(), 1) << "the line typed stays";
            // A save refused too late could leave a trace in one place only, so the header, the
            // lines, the receiving lots and the sending lot are looked at separately.
            EXPECT_EQ(count(side.header), 0);
            EXPECT_EQ(count(side.lines), 0);
            EXPECT_EQ(lotsOfDepartment(9), QStringList());
            EXPECT_EQ(lot("B2"), (LotState{0, 0, false}));
            // The addresses tell which case is the last, the only one to be mended. The others are
            // abandoned here with nothing stored, so the next case starts from the same untouched
            // B2.
            if (&c != &kUnknownCodeCases[std::size(kUnknownCodeCases) - 1]) {
                w->Nutr();
                // Deferred deletions are carried out at once instead of waiting for an event loop,
                // so no window still due for deletion is left when the next case opens its own.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            // The box unticked, the department mended: the save goes through.
            clickBox(w->Box1);
            // Unticking comes first because a ticked document does not take changes. Once the
            // department is mended the box is ticked again, so the save is a confirmed one and
            // issues 6 x 2.40 = 14.40 from B2.
            typeAndLeave(department, QString::fromLatin1(side.mended), Leave::ByTab, nullptr);
            clickBox(w->Box1);
            pressToolbar(core::ActionGerai);
            EXPECT_EQ(prompter_.texts().size(), told + 1);
            EXPECT_EQ(rows(side.header, side.storedFields), side.stored);
            EXPECT_EQ(lot("B2"), (LotState{6, 14.40, false}));
            EXPECT_EQ(lotsOfDepartment(2), side.received);
            w->Nutr();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            testsupport::ExpectRecalculationsChangeNothing(dataFolder());
            // B2 whole again for the other side.
            TearDown();
            // The fixture is built anew, so host, area and toolbar point to new objects, while w,
            // g and department are dead and must not be used below. After the last side this also
            // leaves a complete fixture for the framework's own tear-down.
            SetUp();
            putPurchasedLot();
        }
    }
}

// A code found when its field was left but gone by "Gerai" (another
// workstation removed it), the focus elsewhere: the save refuses with the
// field's message and puts the focus in that field or line cell. So for the
// movement's receiving department and client (a consignment) and the
// write-off's debit account, which its column says of an unknown one too.
TEST_F(UnknownCodeTest, ACodeGoneBeforeTheSaveTakesTheFocusToItsField) {
    putPurchasedLot();
    put(ddf::Pirktiek::table_, {{"Tpkodas", 40}, {"TPav", "UAB Gavėjas"}});
    put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Filialas"}});
    auto *m = open<stock::TVidinis>("TVidinis", 1, true);
    ASSERT_NE(m, nullptr);
    typeAndEnter(m->Edit1, QStringLiteral("5"));
    typeAndEnter(m->Edit3, QStringLiteral("1"));
    typeAndEnter(m->Edit4, QStringLiteral("3"));
    stock::BufferGridView *g = m->Grids[0];
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("10"));
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("6"));
    EXPECT_EQ(prompter_.texts(), QStringList());
    // Department 3 was found when Edit4 was left, so no message has come yet; its row is now
    // removed behind the window's back. The focus then goes to the grid, so finding it in Edit4
    // after "Gerai" shows that the save moved it.
    testsupport::RemoveRows(dataFolder(), QString::fromLatin1(ddf::Padal::table_), {3});
    g->setFocus();
    pressToolbar(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Kodo 3 nėra žodynuose!")});
    EXPECT_EQ(QApplication::focusWidget(), m->Edit4);
    // A consignment's client: said when left, and again by the save.
    typeAndLeave(m->Edit4, QStringLiteral("2"), Leave::ByTab, nullptr);
    // Kind[1] turns the movement into a consignment, where a client is needed as well. Client 40
    // is stored, 41 is not: the message comes on leaving the field and again at the save, which
    // with the one for department 3 makes three.
    QTest::mouseClick(m->Kind[1], Qt::LeftButton);
    typeAndLeave(m->Edit7, QStringLiteral("41"), Leave::ByTab, nullptr);
    g->setFocus();
    pressToolbar(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), (QStringList{QStringLiteral("Kodo 3 nėra žodynuose!"), QStringLiteral("Kodo 41 nėra žodynuose!"),
                                              QStringLiteral("Kodo 41 nėra žodynuose!")}));
    EXPECT_EQ(QApplication::focusWidget(), m->Edit7);
    EXPECT_EQ(count(ddf::Pvid1::table_), 0);
    typeAndLeave(m->Edit7, QStringLiteral("40"), Leave::ByTab, nullptr);
    EXPECT_EQ(m->LabelKlientas->text(), QStringLiteral("UAB Gavėjas"));
    pressToolbar(core::ActionGerai);
    // Still three: the save with client 40 adds none. The stored row reads number 5, receiving
    // department 2, client 40.
    EXPECT_EQ(prompter_.texts().size(), 3);
    EXPECT_EQ(rows(ddf::Pvid1::table_, {"Nr", "Gavejas", "Tpkodas"}), QStringList{"5 2 40"});
    m->Nutr();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    prompter_.asked.clear();
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit1, QStringLiteral("7"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("6"));
    // The account stands in a grid cell and not in a field of its own, so the focused widget alone
    // would not show where the save went. The row and the column of the current cell are checked
    // as well: row 0, column cSasD.
    w->Grid->goTo(0, stock::TNurasymas::cSasD);
    typeInCell(w->Grid, QStringLiteral("6999"));
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Sąskaitos 6999 nėra žodynuose!")});
    // Takes the focus out of the grid, so that its return there after the refusal is the work of
    // the save.
    QTest::mouseClick(w->Edit9, Qt::LeftButton);
    pressToolbar(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList(2, QStringLiteral("Sąskaitos 6999 nėra žodynuose!")));
    EXPECT_EQ(QApplication::focusWidget(), w->Grid);
    EXPECT_EQ(w->Grid->currentIndex().row(), 0);
    EXPECT_EQ(w->Grid->currentIndex().column(), int(stock::TNurasymas::cSasD));
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    EXPECT_EQ(count(ddf::atsnur2::table_), 0);
}

// The waybill card opened from a stock window takes the window's header and
// lines as they stand, unsaved. Goods 10 weighs net 1.255 / gross 1.3, weight
// decimals 2. The movement of 12 from department 1 to 2 takes lot B1 (4 for
// 9.62) and 8 of B2 at 2.40 (19.20): sum 28.82; weights 12 x 1.255 = 15.06,
// 12 x 1.3 = 15.6.
class StockWaybillTest : public StockWindowsTest {
protected:
    void SetUp() override {
        StockWindowsTest::SetUp();
        core::companySettings().company.Svoris_Decm = 2;
        db::Query(dataFolder())
            .exec(QStringLiteral("UPDATE %1 SET Svoris = 1.255, SvorisBrutto = 1.3 WHERE PrKodas = 10")
                      .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
        putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
        putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    }
    void TearDown() override {
        // Comes before the base tear-down, which destroys the area that card() searches. Tests
        // that opened no card pass through, as card() then gives null.
        if (auto *c = card()) c->model().discard();
        StockWindowsTest::TearDown();
    }
    sales::TfVaztarastis *card() const {
        // The area is null until SetUp() has made it, so a tear-down after an early failure finds
        // no card instead of following a null pointer.
        if (!area) return nullptr;
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *c = dynamic_cast<sales::TfVaztarastis *>(s->widget())) return c;
        return nullptr;
    }
    void shoot(QWidget *w, const char *name) {
        // Saves a picture of the window only when the variable is set to a folder; in an ordinary
        // run nothing is written. It checks nothing, so a picture that could not be saved does not
        // fail the test.
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST_F(StockWaybillTest, AnUnsavedMovementsLinesAndWeightsGoToANewWaybill) {
    // No window here: the texts are put into the model and its exit methods called by hand, in the
    // order of typing. The sender comes before the quantity because its lots price the line: 4 for
    // 9.62 and 8 x 2.40.
    stock::MovementModel m;
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    const int enr = m.appendLine();
    m.goodsEntered(enr, 10);
    m.quantityExit(enr, 12);
    m.expiryExit(enr, QStringLiteral("2025.01.31"));
    m.noteChanged(enr, QStringLiteral("Į parduotuvę"));
    m.appendLine();  // the empty row being typed: no waybill line

    sales::WaybillModel w(dataFolder());
    ASSERT_TRUE(w.OpenFor(sales::kWaybillOfMovement, 12, stock::MovementWaybill(m)));
    const sales::WaybillValues &v = w.header();
    EXPECT_TRUE(w.isNew());
    // Dtipas 1 stands for a movement, with the receiving department in TpKodas; the waybill of a
    // write-off further down has 3 and the write-off's own department.
    EXPECT_EQ(v.Dtipas, 1);
    EXPECT_EQ(v.DokumentNr, "12");
    EXPECT_EQ(v.Data, "2024.03.05");
    EXPECT_EQ(v.TpKodas, 2);
    EXPECT_EQ(v.receiverName, "Parduotuvė");
    ASSERT_EQ(v.lines.size(), 1);
    EXPECT_EQ(v.lines[0].Kodas, 10);
    EXPECT_EQ(v.lines[0].Pavad, "Varžtai");
    EXPECT_DOUBLE_EQ(v.lines[0].Kiekis, 12);
    EXPECT_DOUBLE_EQ(v.lines[0].Suma, 28.82);
    EXPECT_EQ(v.lines[0].GaliojaIki, "2025.01.31");
    EXPECT_EQ(v.lines[0].Pastaba, "Į parduotuvę");
    EXPECT_DOUBLE_EQ(v.lines[0].Netto2, 15.06);
    EXPECT_DOUBLE_EQ(v.lines[0].Brutto2, 15.6);
    EXPECT_DOUBLE_EQ(v.Svoris, 15.06);
    EXPECT_DOUBLE_EQ(v.SvorisBrutto, 15.6);
    EXPECT_DOUBLE_EQ(v.Suma, 28.82);
    EXPECT_EQ(count(ddf::pvid2::table_), 0);  // the movement is still unsaved

    // A stored waybill of the movement keeps its header and shows the window's
    // lines, its weights recomputed from them (9.00 stored).
    put(ddf::Vaztar1::table_, {{"Nr", 4}, {"VaztarNr", "17"}, {"Dtipas", 1}, {"DokumentNr", 12}, {"TpKodas", 1},
                               {"Data", "2024.03.01"}, {"Svoris", 9.0}});
    sales::WaybillModel stored(dataFolder());
    ASSERT_TRUE(stored.OpenFor(sales::kWaybillOfMovement, 12, stock::MovementWaybill(m)));
    EXPECT_FALSE(stored.isNew());
    EXPECT_EQ(stored.header().VaztarNr, "17");
    // The stored waybill is dated 1 March and the movement 5 March, so the date shows whose header
    // was kept. The weight goes the other way: the stored 9.00 gives way to 12 x 1.255 = 15.06.
    EXPECT_EQ(stored.header().Data, "2024.03.01");
    ASSERT_EQ(stored.header().lines.size(), 1);
    EXPECT_DOUBLE_EQ(stored.header().Svoris, 15.06);
}

TEST_F(StockWaybillTest, TheMovementWindowsWaybillButtonShowsTheTypedLineOnTheCard) {
    // The fixture does not register the sales windows itself, so the waybill card has to be made
    // known to the registry before the button is pressed.
    sales::registerWaybillWindows(core::FormRegistry::instance());
    auto *w = open<stock::TVidinis>("TVidinis", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit1, QStringLiteral("12"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit3, QStringLiteral("1"));
    typeAndEnter(w->Edit4, QStringLiteral("2"));
    stock::BufferGridView *g = w->Grids[0];
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("10"));
    QTest::keyClick(g, Qt::Key_Return);
    typeInCell(g, QStringLiteral("12"));
    ASSERT_EQ(w->TotalLabel->text().trimmed(), QStringLiteral("28.82"));
    QTest::mouseClick(w->WaybillButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The button returns nothing, so the card is looked up in the area. The values read below are
    // a reference into the card's model and hold only while the card is open.
    sales::TfVaztarastis *c = card();
    ASSERT_NE(c, nullptr);
    shoot(c, "TfVaztarastis_movement.png");
    const sales::WaybillValues &v = c->model().header();
    EXPECT_EQ(v.Dtipas, 1);
    EXPECT_EQ(v.DokumentNr, "12");
    EXPECT_EQ(v.TpKodas, 2);
    EXPECT_EQ(v.receiverName, "Parduotuvė");
    ASSERT_EQ(v.lines.size(), 1);
    EXPECT_DOUBLE_EQ(v.lines[0].Kiekis, 12);
    EXPECT_DOUBLE_EQ(v.lines[0].Suma, 28.82);
    EXPECT_DOUBLE_EQ(v.Svoris, 15.06);
    EXPECT_DOUBLE_EQ(v.SvorisBrutto, 15.6);
    // The grid is checked besides the model: the line has to be shown on the card, not only held
    // by it.
    auto *grid = c->linesGrid();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(count(ddf::pvid2::table_), 0);  // nothing saved by it
}

// The write-off of 10 from department 1: 9.62 + 6 x 2.40 = 24.02; weights
// 10 x 1.255 = 12.55 and 10 x 1.3 = 13.
TEST_F(StockWaybillTest, TheWriteOffWindowsWaybillButtonShowsTheTypedLineOnTheCard) {
    sales::registerWaybillWindows(core::FormRegistry::instance());
    auto *w = open<stock::TNurasymas>("TNurasymas", 1, true);
    ASSERT_NE(w, nullptr);
    typeAndEnter(w->Edit1, QStringLiteral("7"));
    typeAndEnter(w->Edit2, QStringLiteral("2024.03.05"));
    typeAndEnter(w->Edit7, QStringLiteral("1"));
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    typeInCell(w->Grid, QStringLiteral("10"));
    // Stops here unless the line has its full sum. The waybill takes the line as it stands, so a
    // wrong sum further down would otherwise look like an error of the hand-over.
    ASSERT_EQ(w->Edit4->text().trimmed(), QStringLiteral("24.02"));
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    QCoreApplication::processEvents();
    sales::TfVaztarastis *c = card();
    ASSERT_NE(c, nullptr);
    shoot(c, "TfVaztarastis_writeoff.png");
    const sales::WaybillValues &v = c->model().header();
    EXPECT_EQ(v.Dtipas, 3);
    EXPECT_EQ(v.DokumentNr, "7");
    EXPECT_EQ(v.Data, "2024.03.05");
    // A write-off has a single department, and it is that one which fills the receiver's fields;
    // the movement filled them with the department that gets the goods.
    EXPECT_EQ(v.TpKodas, 1);
    EXPECT_EQ(v.receiverName, "Sandėlis");
    ASSERT_EQ(v.lines.size(), 1);
    EXPECT_EQ(v.lines[0].Kodas, 10);
    EXPECT_DOUBLE_EQ(v.lines[0].Kiekis, 10);
    EXPECT_DOUBLE_EQ(v.lines[0].Suma, 24.02);
    EXPECT_DOUBLE_EQ(v.lines[0].Netto2, 12.55);
    EXPECT_DOUBLE_EQ(v.Svoris, 12.55);
    EXPECT_DOUBLE_EQ(v.SvorisBrutto, 13);
    EXPECT_DOUBLE_EQ(v.Suma, 24.02);
    EXPECT_EQ(c->linesGrid()->model()->rowCount(), 1);
    EXPECT_EQ(count(ddf::atsnur2::table_), 0);  // nothing saved by it
}

}  // namespace
