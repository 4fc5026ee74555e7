// The sales return window and the sales prepayment invoice window as a
// person uses them: keys into the edits and the grid, a click on the confirm
// box, the record toolbar's "Gerai", the window opened again on the stored
// document and "Pašalinti"; the invoice picker listing only what qualifies.
#include "sales/returns/return_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "sales/ui/return_windows.h"
#include "support/printing_windows.h"
#include "support/window_lookup.h"
#include "support/xlsx_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

// Drives the return and prepayment windows with key presses, clicks and toolbar actions, then
// checks the widgets, the models and the stored tables. SetUp builds an active main window holding
// an MDI area and the record toolbar. A test puts a window into that area and makes it the active
// one, because trigger names no window and goes through the shared toolbar. The usual path is to
// type, save with ActionGerai, take the number from the model and open a second window on it, so
// the second reading comes from the stored document. Keys follow the focus, so the host must be
// active and the focus set before typing.
class ReturnWindows : public salestest::ReturnFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so what it prepares outlives the
        // windows built on it.
        ReturnFixture::SetUp();
        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        toolbar_ = new core::RecordToolbar(host_.get(), area_);
        host_->show();
        host_->activateWindow();
        // Widgets take keyboard focus only in an active window. A fatal failure here skips the
        // test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        sales::registerReturnWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        // The registry is one instance for the whole process, so the factories are removed here or
        // the next test would start with them.
        core::FormRegistry::instance().clearFactories();
        // The host is the parent of the area and the toolbar, and the document windows sit inside
        // the area, so this one reset destroys them all. It has to come before the base TearDown.
        host_.reset();
        ReturnFixture::TearDown();
    }
    // Builds the window directly, without the registry. addSubWindow takes it over, so the
    // returned pointer is not the caller's to delete, and the events are run so that showing and
    // activation are done before the first key.
    template <typename W>
    W *open(const core::OpenRequest &r) {
        auto *w = new W(r);
        QMdiSubWindow *sub = area_->addSubWindow(w);
        sub->show();
        area_->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }
    // Return finishes the entry, and the event pass runs whatever the edit has queued, so a caller
    // may check the results on the next line.
    static void type(QWidget *w, const QString &text) {
        w->setFocus();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Types into the grid's cell (row, column) and presses Enter.
    static void typeCell(core::RowsGridView *grid, int row, int column, const QString &text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClicks(grid, text.left(1));
        // The focus has moved from the grid to the editor, so the focus widget is asked for again.
        // For a text of one character mid(1) is empty and only Return follows.
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A click on a box's indicator.
    static void click(QCheckBox *box) {
        // By default QTest clicks the centre of the widget, which in a box wider than its caption
        // can miss the part that reacts. The left edge at half height hits the indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCoreApplication::processEvents();
    }
    void trigger(core::RecordAction a) {
        // Triggering a disabled action does nothing, so that case is reported here. The assertion
        // leaves this helper only; the calling test goes on, already marked as failed.
        ASSERT_TRUE(toolbar_->action(a)->isEnabled()) << a;
        toolbar_->action(a)->trigger();
        QCoreApplication::processEvents();
    }

    // The one owning pointer. The two below point to children of this window and are not valid
    // after it is reset.
    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
    core::RecordToolbar *toolbar_ = nullptr;
};

// Follows one return from typing to deletion, watching the paid amount of invoice 501 along the
// way: 14.52 after the save and 0 again after the delete.
TEST_F(ReturnWindows, AReturnTypedSavedShownAgainAndDeleted) {
    core::OpenRequest request(QStringLiteral("TfPardGraz"));
    request.NewRecordRequested = 1;
    auto *w = open<sales::TfPardGraz>(request);
    type(w->EditPirk, "5");
    EXPECT_EQ(w->LabelPirk->text(), "UAB Pirkėjas");
    type(w->EditFakt, "501");
    // The invoice number brought the invoice's two lines into the grid. This is fatal because the
    // next step types into row 0, which has to exist.
    ASSERT_EQ(w->Grid->model()->rowCount(), 2);
    // Graž.kiekis of the first row.
    typeCell(w->Grid, 0, 6, "4");
    // 4 units at 3.63 each make 14.52.
    EXPECT_EQ(w->EditBendra->text().trimmed(), "14.52");
    click(w->Box1);
    EXPECT_TRUE(w->model().confirmed);
    trigger(core::ActionGerai);
    // isNew turns false once the document is stored. If the save was refused, the messages shown
    // to the user are printed with the failure.
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(invoicePaid(501), 14.52);
    EXPECT_TRUE(w->EditPirk->isReadOnly());
    // Read after the save, since the reopening and the row counts below need the number the
    // document was stored under.
    const int number = w->model().number;

    core::OpenRequest again(QStringLiteral("TfPardGraz"));
    again.DocumentToOpen = number;
    auto *shown = open<sales::TfPardGraz>(again);
    EXPECT_TRUE(shown->Box1->isChecked());
    EXPECT_EQ(shown->EditBendra->text().trimmed(), "14.52");
    EXPECT_EQ(shown->AccountsGrid->model()->rowCount() > 0, true);
    // The answer is queued before the action, because the question is asked and answered inside
    // trigger.
    prompter_.answers.push_back(core::Answer::Yes);
    trigger(core::ActionPasalinti);
    EXPECT_DOUBLE_EQ(invoicePaid(501), 0);
    // Deleting takes the return's lines out of pard1.db as well as undoing the payment above.
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", number)), 0);
}

// Each of the five added invoices misses the list for one reason and meets the other conditions,
// so a filter that stopped working would show up as an extra row.
TEST_F(ReturnWindows, ThePickerListsTheBuyersConfirmedInvoicesOnly) {
    addInvoice(600, {{"TpKodas", 5}, {"TPoz", ""}});                       // not confirmed
    addInvoice(601, {{"TpKodas", 5}, {"TPoz", "T"}, {"Tipas", "G"}});     // a return
    addInvoice(602, {{"TpKodas", 5}, {"TPoz", "T"}, {"MTerm", "GR"}});    // a return term
    addInvoice(603, {{"TpKodas", 5}, {"TPoz", "T"}, {"FaktD", "2024.04.01"}});  // later
    addInvoice(604, {{"TpKodas", 6}, {"TPoz", "T"}});                     // another buyer
    core::OpenRequest request(QStringLiteral("TfPardGraz"));
    request.NewRecordRequested = 1;
    auto *w = open<sales::TfPardGraz>(request);
    type(w->EditPirk, "5");
    w->EditFakt->setFocus();
    // In this edit the plus key opens the picker instead of being typed into the number.
    QTest::keyClick(w->EditFakt, Qt::Key_Plus);
    QCoreApplication::processEvents();
    const QList<sales::TfPasirinkGrazFaktura *> pickers = testsupport::windowsOf<sales::TfPasirinkGrazFaktura>();
    ASSERT_EQ(pickers.size(), 1);
    sales::TfPasirinkGrazFaktura *picker = pickers.front();
    QTableWidget *grid = picker->grid();
    // Row 0 holds the column titles as ordinary items, so two rows mean one invoice, and the data
    // starts at row 1.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), " Fakt.Nr.");
    EXPECT_EQ(grid->item(1, 1)->text(), "501");
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Choosing a row does the whole entry: the number is written and the invoice's two lines are
    // loaded without Return in the edit.
    EXPECT_EQ(w->EditFakt->text(), "501");
    EXPECT_EQ(w->Grid->model()->rowCount(), 2);

    // Shown again, Enter on the title row writes the number chosen last.
    w->EditFakt->setFocus();
    QTest::keyClick(w->EditFakt, Qt::Key_Plus);
    QCoreApplication::processEvents();
    // The picker is hidden after a choice, not destroyed, so the pointers to it and to its grid
    // are used again here.
    ASSERT_TRUE(picker->isVisible());
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(w->EditFakt->text(), "501");
}

TEST_F(ReturnWindows, APrepaymentInvoiceTypedSavedShownAgainAndDeleted) {
    core::companySettings().AVANS_PVM_E1 = true;
    core::OpenRequest request(QStringLiteral("TPardUzsa"));
    request.NewRecordRequested = 1;
    auto *w = open<sales::TPardUzsa>(request);
    type(w->Edit3, "5");
    EXPECT_EQ(w->Label4->text().trimmed(), "UAB Pirkėjas");
    w->Grid->setFocus();
    // A cell can be made current only if its row exists, so a line is appended and the model
    // reloaded before typeCell addresses row 0.
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    typeCell(w->Grid, 0, 0, "10");
    typeCell(w->Grid, 0, 3, "2");
    // 2 × 3.00 = 6.00, and with 21 % VAT 7.26.
    EXPECT_EQ(w->Edit14->text().trimmed(), "7.26");
    click(w->Box1);
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join('\n').toStdString();
    EXPECT_TRUE(w->FBtn->isVisible());
    const int number = w->model().number;
    // One line was typed, so one row is expected in parduz2.db; the check after the delete looks
    // at parduz1.db.
    EXPECT_EQ(count("parduz2.db", db::Condition::eq("Faktnr", number)), 1);

    core::OpenRequest again(QStringLiteral("TPardUzsa"));
    again.DocumentToOpen = number;
    auto *shown = open<sales::TPardUzsa>(again);
    EXPECT_EQ(shown->Edit14->text().trimmed(), "7.26");
    EXPECT_TRUE(shown->Edit3->isReadOnly());
    prompter_.answers.push_back(core::Answer::Yes);
    trigger(core::ActionPasalinti);
    EXPECT_EQ(count("parduz1.db", db::Condition::eq("Faktnr", number)), 0);
}


// Enter in the last cell of the last line starts a new line; what was typed
// into that cell is written first, not lost with the editor.
TEST_F(ReturnWindows, APrepaymentLinesLastCellTypedWithEnterIsKeptAsANewLineStarts) {
    core::companySettings().AVANS_PVM_E1 = true;
    // Gives VAT code 2 a rate of 9 %, the code typed into the last cell below.
    addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 9}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
    core::OpenRequest request(QStringLiteral("TPardUzsa"));
    request.NewRecordRequested = 1;
    auto *w = open<sales::TPardUzsa>(request);
    type(w->Edit3, "5");
    w->Grid->setFocus();
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    typeCell(w->Grid, 0, 0, "10");
    typeCell(w->Grid, 0, 3, "2");
    // The total before the VAT code changes. Starting from 7.26, the later 6.54 can come only from
    // the newly typed code being applied.
    ASSERT_EQ(w->Edit14->text().trimmed(), "7.26");
    // The VAT code is taken to be the last column. The test depends on that, as Enter starts a new
    // line from the last cell.
    const int vat = w->Grid->model()->columnCount() - 1;
    typeCell(w->Grid, 0, vat, "2");  // 2 x 3.00 at 9 %
    EXPECT_EQ(w->Grid->model()->index(0, vat).data().toString().trimmed(), "2");
    EXPECT_EQ(w->Edit14->text().trimmed(), "6.54");
    EXPECT_EQ(w->Grid->model()->rowCount(), 2);
    // The cursor waits in the first cell of the new row, while the typed code and its total belong
    // to row 0.
    EXPECT_EQ(w->Grid->currentIndex(), w->Grid->model()->index(1, 0));
}

// "Bankas" chosen with the keyboard, "Faktūrą į EXCEL" clicked (the company's
// automatic save writes the workbook into the data folder), and "Spausdinti"
// of 60 lines drawing 45 + 15 into a PDF (no printer here).
TEST_F(ReturnWindows, APrepaymentInvoiceExportedAndPrintedFromItsWindow) {
    core::companySettings().AVANS_PVM_E1 = true;
    core::companySettings().XLS_AUTOSAVE = 1;
    core::CompanyRecord &c = core::companySettings().company;
    // Three parallel lists, where the same index describes one bank account. Index 1 is chosen
    // below, so the second entry of each must come out together in cell A5.
    c.Asask = {QStringLiteral("LT01"), QStringLiteral("LT02")};
    c.Bkod = {QStringLiteral("70440"), QStringLiteral("73000")};
    c.Bpav = {QStringLiteral("SEB"), QStringLiteral("Swedbank")};
    core::OpenRequest request(QStringLiteral("TPardUzsa"));
    request.NewRecordRequested = 1;
    auto *w = new sales::TPardUzsa(request);
    QMdiSubWindow *sub = area_->addSubWindow(w);
    sub->show();
    area_->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->CBox1->count(), 5);
    EXPECT_EQ(w->CBox1->itemText(1), "Swedbank");
    type(w->Edit3, "5");
    w->CBox1->setFocus();
    // One step down from the first entry gives index 1, which the model has to take over without
    // Return.
    QTest::keyClick(w->CBox1, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->model().bank, 1);
    w->Grid->setFocus();
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    typeCell(w->Grid, 0, 0, "10");
    typeCell(w->Grid, 0, 3, "2");
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join('\n').toStdString();

    QTest::mouseClick(w->ExcelBtn, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->lastWorkbook.isEmpty()) << prompter_.texts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(w->lastWorkbook).fileName().startsWith("ISANKSTPARDFAKT"));
    const testsupport::XlsxFile f(w->lastWorkbook);
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    EXPECT_EQ(f.sheet(0).name, "IsankstPardavimas");
    EXPECT_EQ(f.sheet(0).cell("A5").text, "A.s.Nr.: LT02    Banko kodas: 73000    BankasSwedbank");
    // This buyer has no company code, and the caption is written all the same with nothing after
    // it.
    EXPECT_EQ(f.sheet(0).cell("A7").text, "Pirkėjas: UAB Pirkėjas    Įmonės kodas: ");
    EXPECT_EQ(f.sheet(0).cell("B11").text, w->model().lines().first().Pavadinimas);
    EXPECT_DOUBLE_EQ(f.sheet(0).cell("F14").number, 7.26);

    QList<sales::SalesPrepaymentRow> rows;
    for (int i = 1; i <= 60; ++i) {
        sales::SalesPrepaymentRow r = w->model().lines().first();
        // The rows are copies of the saved line, so its number is cleared and each gets a name of
        // its own, by which the drawn lines can be counted.
        r.Nr = 0;
        r.Pavadinimas = QStringLiteral("Prekė %1").arg(i);
        rows << r;
    }
    // The lines go straight into the model; typing 60 of them through the grid would add nothing
    // to a test of page breaks.
    w->model().setLines(rows);
    trigger(core::ActionSpausdinti);
    ASSERT_TRUE(w->lastPrint.drawn) << prompter_.texts().join('\n').toStdString();
    ASSERT_EQ(w->lastPrint.pages.pageCount(), 2);
    // Counts the goods lines on a page, numbered from 0, by the start of their text, so titles and
    // totals stay out. 45 and 15 together account for all 60.
    auto goods = [&](int page) {
        int n = 0;
        for (const core::PageItem &i : w->lastPrint.pages.page(page))
            if (i.text.startsWith(QStringLiteral("Prekė "))) ++n;
        return n;
    };
    EXPECT_EQ(goods(0), 45);
    EXPECT_EQ(goods(1), 15);
    EXPECT_TRUE(QFileInfo::exists(w->lastPrint.pdfPath));
    // The settings are shared through a global accessor, so the automatic save is switched off
    // again.
    core::companySettings().XLS_AUTOSAVE = 0;
}
}  // namespace

namespace {

// The list of sales returns shows the return documents only; "Naujas" opens
// a new return.
TEST_F(ReturnWindows, TheReturnListShowsReturnsOnly) {
    // Both rows are confirmed and differ in the case of Tipas. One listed row shows that "G"
    // counts as a return and "g" does not.
    addInvoice(700, {{"TpKodas", 5}, {"TPoz", "T"}, {"Tipas", "G"}});
    addInvoice(701, {{"TpKodas", 5}, {"TPoz", "T"}, {"Tipas", "g"}});
    // Opened by name, so this also checks the registration made in SetUp.
    QWidget *w = core::FormRegistry::instance().open(QStringLiteral("TfPardGrazSar"), area_);
    auto *list = qobject_cast<core::DocumentListWindow *>(w);
    ASSERT_NE(list, nullptr);
    list->activateList();
    EXPECT_EQ(list->model()->rowCount(), 1);
    list->recordNew();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::windowsOf<sales::TfPardGraz>(area_).size(), 1);
}

// The prepayment invoices' list shows the rows of parduz1.db; "Naujas"
// opens a new prepayment invoice.
TEST_F(ReturnWindows, ThePrepaymentListShowsItsInvoices) {
    addRow("parduz1.db", {{"Faktnr", 3}, {"Tpkodas", 5}});
    // One row is confirmed and the other is not; the list shows both.
    addRow("parduz1.db", {{"Faktnr", 4}, {"Tpkodas", 5}, {"Tpoz", "T"}});
    QWidget *w = core::FormRegistry::instance().open(QStringLiteral("TParUzsSar"), area_);
    auto *list = qobject_cast<core::DocumentListWindow *>(w);
    ASSERT_NE(list, nullptr);
    list->activateList();
    EXPECT_EQ(list->model()->rowCount(), 2);
    list->recordNew();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::windowsOf<sales::TPardUzsa>(area_).size(), 1);
}

}  // namespace
