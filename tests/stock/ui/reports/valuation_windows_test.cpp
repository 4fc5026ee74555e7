// The stock valuation windows as a person uses them: the balances at cost
// by keys through the registry, its act typed into by Enter, the outputs of
// the lot balance (CSV, collector file, workbook) and of the balances at
// cost (CSV, export dialog), two windows keeping their own tables.
#include "stock/reports/report_fixture.h"

#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "printforms/elements.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/report_preview_window.h"
#include "stock/reports/cost_balance_outputs.h"
#include "stock/reports/lot_balance_outputs.h"
#include "stock/stocktaking_act_model.h"
#include "stock/ui/reports/cost_balance_windows.h"
#include "stock/ui/reports/internal_movement_windows.h"
#include "stock/ui/reports/lot_balance_windows.h"
#include "stock/ui/reports/purchase_price_window.h"
#include "stock/ui/stock_module.h"
#include "stock/ui/stocktaking_act_window.h"
#include "support/filter_buttons.h"
#include "support/golden.h"
#include "support/printing_windows.h"
#include "support/text_form.h"
#include "support/xlsx_reader.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Focus is only reported inside an active window, so every test that reads
// QApplication::focusWidget() passes its window through here first. The ASSERT returns from this
// helper alone: a caller goes on after a failure, though the test is already marked failed.
void valShowActive(QWidget &w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

class ValuationWindows : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        core::companySettings().company.Imkod = QStringLiteral("123");
        // Three decimals for quantities: this is why the outputs show 1.000 and 3.000 beside
        // prices with two.
        core::companySettings().company.Pr_Kiek = 3;
        // The printform registry is shared by the whole process, so it is emptied before the stock
        // module registers its windows again for this test.
        printforms::ClearRegistrations();
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        // The purchases and write-offs are the dated documents, and the putLot rows below are the
        // lots themselves. The two must agree: 9 used from the first lot matches the write-off of
        // 9, and 2 used from the second matches the write-off of 2.
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);
        purchase(2, "2024.01.20", 10, 5, 3.00, 15.00, 0);
        writeOff(1, "2024.02.10", 10, 9, 2.00, 18.00);
        writeOff(2, "2024.03.01", 10, 2, 3.00, 6.00);
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 9, 18.00});
        putLot({"B2", 1, "2024.01.20", 5, 3.00, 15.00, 2, 6.00});
        // The selling price 3.50 differs from both lot prices, so it would show if it slipped in
        // where a cost belongs. The article '0010' has leading zeros that a conversion to a number
        // would drop.
        db::Query(dataFolder()).exec(
            QStringLiteral("UPDATE %1 SET RKaina = 3.50, Artikulas = '0010' WHERE PrKodas = 10")
                .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    }
    void TearDown() override {
        // Windows left open by a test go before the base class takes its company down. Windows
        // that a test made on its stack are gone by now, since the test body has returned. The
        // loop runs over a copy of the list, so deleting does not disturb it.
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
    // Parameters of the balances at cost for the data of SetUp; the date alone differs between the
    // tests that use this.
    stock::CostBalanceParams costParams(const char *date) const {
        stock::CostBalanceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.date = QString::fromLatin1(date);
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    QStringList lines(const QString &path) {
        QFile f(path);
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. If the
        // file can't be opened, the result is an empty list and the caller's comparison fails too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList out = text::fromCp1257(f.readAll()).split(QStringLiteral("\r\n"));
        // The text must end with CR LF: the split then gives an empty last piece, which is dropped
        // here. Two written lines split into three pieces and come back as two; an empty file
        // comes back as an empty list.
        out.removeLast();
        return out;
    }
};

TEST_F(ValuationWindows, BalancesAtCostByKeysThenTheActTypedInto) {
    QMdiArea area;
    area.resize(1000, 700);
    valShowActive(area);
    // A QPointer, because the frame's window may be deleted by others; the window is then reached
    // by its own class to get at its fields.
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfAtsargKaina"), &area);
    auto *q = qobject_cast<stock::TfAtsargKaina *>(opened.data());
    ASSERT_NE(q, nullptr);
    // Opened again by its class: the same window comes to the front.
    EXPECT_EQ(core::FormRegistry::instance().open(QStringLiteral("TfAtsargKaina"), &area), opened.data());
    QWidget *report = nullptr;
    // The window hands the report it opens to this callback, which is how the test gets hold of it
    // after the last Enter.
    q->reportShown = [&report](QWidget *w) { report = w; };
    q->DataEdit->setFocus();
    // With everything selected, the typed digits replace the date already in the field instead of
    // being added to it.
    q->DataEdit->selectAll();
    // Six digits without separators: Enter turns 240331 into 2024.03.31 and moves the focus to the
    // next field.
    QTest::keyClicks(q->DataEdit, QStringLiteral("240331"));
    QTest::keyClick(q->DataEdit, Qt::Key_Return);
    EXPECT_EQ(q->DataEdit->text(), QStringLiteral("2024.03.31"));
    ASSERT_EQ(QApplication::focusWidget(), q->PrekeEdit);
    // Down moves on as Enter does. QTest sends a key to the widget it is given, whatever has the
    // focus, so the focus is checked separately where the order of the fields matters.
    QTest::keyClick(q->PrekeEdit, Qt::Key_Down);
    QTest::keyClick(q->GrupeEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->PadalEdit);
    QTest::keyClicks(q->PadalEdit, QStringLiteral("1"));
    QTest::keyClick(q->PadalEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->ComboBoxGrupavimas);
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_Up);  // back to the department
    ASSERT_EQ(QApplication::focusWidget(), q->PadalEdit);
    QTest::keyClick(q->PadalEdit, Qt::Key_Return);
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->ArtikulasEdit);
    QTest::keyClick(q->ArtikulasEdit, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfAtsargKainaAtask *>(report);
    ASSERT_NE(w, nullptr);
    valShowActive(*w);
    // The tester watches the model as long as it lives and checks that its signals and indexes are
    // consistent. In Warning mode a violation is written to the log and does not fail the test.
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų likučiai pagal savikainą - 2024.03.31"));
    ASSERT_EQ(w->model()->rowCount(), 2);
    // The grid shows the numbers without the report's padding, right-aligned.
    EXPECT_EQ(w->model()->index(1, 3).data().toString(), QStringLiteral("3.00"));
    EXPECT_EQ(w->model()->index(1, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // 1 x 2.00 + 3 x 3.00 = 11.00. The field's text is padded, hence the trimming.
    EXPECT_EQ(w->Edit1->text().trimmed(), QStringLiteral("11.00"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Padalinys:  1  Sandėlis"));

    // "Suformuoti inventorizacijos aprašą": the act, its grid typed into.
    QTest::mouseClick(w->SpeedButton6, Qt::LeftButton);
    QCoreApplication::processEvents();
    stock::TfAtsargInventAktas *act = nullptr;
    // The click returns nothing, so the act is looked for among all widgets, not just the
    // top-level ones, as it may sit inside the frame. The last match is taken; there is one act
    // here.
    for (QWidget *x : QApplication::allWidgets())
        if (auto *a = qobject_cast<stock::TfAtsargInventAktas *>(x))
            act = a;
    ASSERT_NE(act, nullptr);
    valShowActive(*act);
    QAbstractItemModelTester actTester(act->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(act->PageControl->currentIndex(), 1);
    EXPECT_EQ(act->EditData->text(), QStringLiteral("2024.03.31"));
    // The total by the books is carried over from the report, so both windows show the same 11.00.
    EXPECT_EQ(act->Edit1->text().trimmed(), QStringLiteral("11.00"));
    act->DBGrid1->setFocus();
    act->DBGrid1->setCurrentIndex(act->model()->index(0, stock::StocktakingActModel::FaktKiekis));
    // The first key opens the cell editor, which takes the focus. Enter therefore goes to the
    // focused widget below and not to the grid.
    QTest::keyClicks(act->DBGrid1, QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the cell editor commits after its key
    // Enter in the count leads to the amount of the same row; two more pass the amount and the
    // note and reach the count of the next row.
    EXPECT_EQ(act->DBGrid1->currentIndex().column(), int(stock::StocktakingActModel::FaktSuma));
    QTest::keyClick(act->DBGrid1, Qt::Key_Return);  // past the amount
    QTest::keyClick(act->DBGrid1, Qt::Key_Return);  // past the note: the next row's count
    EXPECT_EQ(act->DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(act->DBGrid1->currentIndex().column(), int(stock::StocktakingActModel::FaktKiekis));
    QTest::keyClicks(act->DBGrid1, QStringLiteral("2"));  // opens the cell editor
    // The decimal comma goes to the editor opened by the 2, so the cell reads 2,5 and is stored as
    // 2.5.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(",5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The amounts were never typed: they come from the count and the row's price, 1 x 2.00 = 2.00
    // and 2.5 x 3.00 = 7.50. The -1 makes a value that was left unset fail, and keeps it apart
    // from a counted zero.
    EXPECT_EQ(act->act().rows()[0].FaktSuma.value_or(-1), 2.0);
    EXPECT_EQ(act->act().rows()[1].FaktKiekis.value_or(-1), 2.5);
    EXPECT_EQ(act->act().rows()[1].FaktSuma.value_or(-1), 7.5);
    QTest::mouseClick(act->sbMaz, Qt::LeftButton);
    // The counted amounts together: 2.00 + 7.50 = 9.50, against 11.00 by the books.
    EXPECT_EQ(act->Edit2->text().trimmed(), QStringLiteral("9.50"));
    // The list previewed through the record toolbar's "Spausdinti".
    act->recordPrint();
    printforms::ReportPreviewWindow *preview = nullptr;
    // The preview is a window of its own, so the search among the top-level widgets is enough.
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<printforms::ReportPreviewWindow *>(x))
            preview = p;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Ataskaita"));
    EXPECT_EQ(preview->pageCount(), 3);  // title, rows with the summary, closing page
}

// The act keeps no counts: closed with counts typed it asks first
// ("Atsisakyti" keeps it, "Ne" closes it). Its reconciliation sheet, a
// landscape page, opens in a preview as wide as the page.
TEST_F(ValuationWindows, TheActAsksBeforeTypedCountsAreLostAndItsSheetPreviewShowsTheWholePage) {
    core::ScriptedPrompter said;
    // The prompter is declared before the scope that installs it and so outlives it. The frame
    // comes after both and is destroyed first, while the scripted answers are still in place.
    core::ScopedPrompter scope(&said);
    QMdiArea area;
    area.resize(1000, 700);
    valShowActive(area);
    auto *q = qobject_cast<stock::TfAtsargKaina *>(core::FormRegistry::instance().open(QStringLiteral("TfAtsargKaina"), &area));
    ASSERT_NE(q, nullptr);
    QWidget *report = nullptr;
    q->reportShown = [&report](QWidget *w) { report = w; };
    q->DataEdit->setFocus();
    q->DataEdit->selectAll();
    QTest::keyClicks(q->DataEdit, QStringLiteral("240331"));
    // Enter is sent straight to the last field, skipping the ones between. The date has been typed
    // but not confirmed with its own Enter.
    QTest::keyClick(q->ArtikulasEdit, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfAtsargKainaAtask *>(report);
    ASSERT_NE(w, nullptr);
    valShowActive(*w);
    QTest::mouseClick(w->SpeedButton6, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Closing may delete the act, and the pointer then turns null instead of dangling. The checks
    // after close() depend on this.
    QPointer<stock::TfAtsargInventAktas> act;
    for (QWidget *x : QApplication::allWidgets())
        if (auto *a = qobject_cast<stock::TfAtsargInventAktas *>(x)) act = a;
    ASSERT_TRUE(act);
    valShowActive(*act);

    // The sheet's preview: the whole width of its page in view.
    QTest::mouseClick(act->SpeedButton3, Qt::LeftButton);
    printforms::ReportPreviewWindow *preview = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<printforms::ReportPreviewWindow *>(x)) preview = p;
    ASSERT_NE(preview, nullptr);
    // Lets the preview finish its layout; the scroll bar's range is not settled before that.
    QApplication::processEvents();
    auto *view = preview->findChild<QScrollArea *>();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(preview->report().width(), preview->report().height());  // landscape
    // A maximum of 0 means there is nothing to scroll to sideways: the page fits the view's width.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    preview->close();

    // A count typed, then the act closed.
    valShowActive(*act);
    act->DBGrid1->setFocus();
    act->DBGrid1->setCurrentIndex(act->model()->index(0, stock::StocktakingActModel::FaktKiekis));
    QTest::keyClicks(act->DBGrid1, QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The answer has to be in place before close(), which asks its question while it runs.
    said.answers = {core::Answer::Cancel};
    act->close();
    EXPECT_TRUE(act && act->isVisible());
    // Comparing with a list of one text checks the wording and also that the question was asked
    // just once.
    EXPECT_EQ(said.texts(), QStringList{QStringLiteral("Aprašas neįsimena įvestų faktinių kiekių. Ar išsaugoti juos "
                                                       "EXCEL byloje (ją vėliau įkelsite mygtuku „Importuoti iš EXCEL "
                                                       "bylos“)?")});
    said.answers = {core::Answer::No};
    act->close();
    // Accepts both outcomes of closing, a hidden window and a deleted one.
    EXPECT_FALSE(act && act->isVisible());
    // The texts add up over the test: one question from the cancelled closing and one from this
    // one.
    EXPECT_EQ(said.texts().size(), 2);
}

TEST_F(ValuationWindows, TheLotBalanceOutputsAreItsRowsInTheirFormats) {
    stock::LotBalanceParams p;
    p.dataFolder = dataFolder();
    p.workFolder = work_.path();
    p.heading = QStringLiteral("UAB Bandymas - 123");
    p.today = QStringLiteral("2024.03.20");
    p.decimals = stock::ReportDecimals::company();
    p.priceKind = 1;
    // The window is built on the stack and never shown; its model, totals and outputs work without
    // that.
    stock::TfAtsarguLikutis w(p);
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.Edit1->text().trimmed(), QStringLiteral("11.00"));
    // isVisible() would be false for any child of a window that is not shown. isVisibleTo() tells
    // whether the button would appear if the window were.
    EXPECT_TRUE(w.SpeedButton3->isVisibleTo(&w));
    const QString folder = work_.filePath(QStringLiteral("csv"));
    QDir().mkpath(folder);
    // Takes the place of the folder dialog, which would otherwise wait for a person.
    w.folderChooser = [folder](const QString &) { return folder; };
    process::RecordingLauncher launcher;
    // While this scope lasts, programs are recorded by the launcher and not started. The launcher
    // is declared first so that it outlives the scope.
    process::ScopedLauncher scoped(&launcher);
    const QString csv = w.SpeedButton4Click();
    // Each line holds the code, name, quantity, price and amount, and ends with a semicolon. The
    // quantities are what is left of the lots: 10 - 9 = 1.000 and 5 - 2 = 3.000.
    EXPECT_EQ(lines(csv), (QStringList{"10;Varžtai;1.000;2.00;2.00;", "10;Varžtai;3.000;3.00;9.00;"}));
    EXPECT_TRUE(launcher.calls.empty());  // no upload program here: message 41
    // The collector file into the folder of KaupiklisASPA.
    const QString aspa = work_.filePath(QStringLiteral("kaup"));
    QDir().mkpath(aspa);
    ini::IniFile pdb(pdbPath());
    // The setting names a program, and the file is written beside it. The program itself does not
    // exist here; its folder must.
    ASSERT_TRUE(pdb.writeString(QStringLiteral("SYSTEM"), QStringLiteral("KaupiklisASPA"), aspa + QStringLiteral("/aspa.exe")));
    ASSERT_TRUE(pdb.writeBool(QStringLiteral("SYSTEM"), QStringLiteral("Kaup_Artikulas"), true));
    const QString txt = w.SpeedButton3Click();
    EXPECT_EQ(txt, aspa + QStringLiteral("/likuciai.txt"));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both lots are of the same product, so their lines share this beginning. The columns have
    // fixed widths: the seven letters of the name are filled with 23 spaces up to 30, and the
    // article is aligned to the right.
    const QString line = QStringLiteral("         0010,") + QStringLiteral("Varžtai") + QString(23, u' ') + u',';
    EXPECT_EQ(text::fromCp1257(f.readAll()),
              line + QStringLiteral("         1.000,          2.00,\r\n") + line + QStringLiteral("         3.000,          3.00,\r\n"));
    // The workbook by article keeps the leading zeros.
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargų likučiai"));
    stock::writeLotBalanceSheet(s, w.report(), true);
    EXPECT_EQ(s.cell(5, 1).kind, excel::CellKind::Text);
    EXPECT_EQ(s.cell(5, 1).text, QStringLiteral("0010"));
    // The lots begin at row 5, so row 6 is the second lot with its quantity 3. Its format has
    // three decimals, as set by Pr_Kiek in SetUp, and the total follows directly in row 7.
    EXPECT_EQ(s.cell(6, 4).number, 3.0);
    EXPECT_EQ(s.format(6, 4).numberFormat, QStringLiteral("0.000"));
    EXPECT_EQ(s.cell(7, 5).text, QStringLiteral("Iš viso :"));
    EXPECT_EQ(s.cell(7, 6).number, 11.0);
}

// "Filtras" on the lot balance leaves the lot at 3.00: the grid, the total's
// recomputation, the CSV, the collector file, the workbook and the text print
// take only it; a right click gives both back; "Paieška" goes to a row. The
// detailed form has neither button.
TEST_F(ValuationWindows, TheLotBalanceFilterLeavesTheRowsItsOutputsTake) {
    stock::LotBalanceParams p;
    p.dataFolder = dataFolder();
    p.workFolder = work_.path();
    p.heading = QStringLiteral("UAB Bandymas - 123");
    p.today = QStringLiteral("2024.03.20");
    p.decimals = stock::ReportDecimals::company();
    p.priceKind = 1;
    // A child of the frame, as the report opens: the filter and search windows stay beside it.
    QMdiArea area;
    area.resize(1000, 700);
    valShowActive(area);
    auto *lots = new stock::TfAtsarguLikutis(p);
    // The area's subwindow takes ownership, so the window made with new is destroyed together with
    // the area.
    area.addSubWindow(lots)->show();
    QApplication::processEvents();
    stock::TfAtsarguLikutis &w = *lots;
    ASSERT_EQ(w.model()->rowCount(), 2);
    ASSERT_NE(w.FilterButton1, nullptr);
    ASSERT_NE(w.FindButton1, nullptr);
    // The helper's own fatal failures return only from the helper. This wrapper stops the test as
    // well, before it checks a filter that was never set.
    ASSERT_NO_FATAL_FAILURE(testsupport::filterBy(w.FilterButton1, "Kaina", "3"));
    // Filtering hides rows of the grid and leaves the model whole, so the remaining lot keeps its
    // row number 1.
    EXPECT_TRUE(w.Grid->isRowHidden(0));
    EXPECT_FALSE(w.Grid->isRowHidden(1));
    EXPECT_EQ(w.Grid->currentIndex().row(), 1);
    // "=": 3 x 3.00 = 9.00 of the row shown.
    QTest::mouseClick(w.SBLygu, Qt::LeftButton);
    EXPECT_EQ(w.Edit1->text().trimmed(), QStringLiteral("9.00"));
    const QString folder = work_.filePath(QStringLiteral("csv"));
    QDir().mkpath(folder);
    w.folderChooser = [folder](const QString &) { return folder; };
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    // Compare with the two lines of the unfiltered window: the lot of 1.000 at 2.00 is missing.
    EXPECT_EQ(lines(w.SpeedButton4Click()), QStringList{"10;Varžtai;3.000;3.00;9.00;"});
    ini::IniFile pdb(pdbPath());
    ASSERT_TRUE(pdb.writeString(QStringLiteral("SYSTEM"), QStringLiteral("KaupiklisASPA"), folder + QStringLiteral("/a.exe")));
    EXPECT_EQ(lines(w.SpeedButton3Click()).size(), 1);
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargų likučiai"));
    stock::writeLotBalanceSheet(s, w.report(), false);
    // The row left out leaves no gap: the lot at 3.00 moves up to row 5 and the total to row 6,
    // with 9.00 and not 11.00.
    EXPECT_EQ(s.cell(5, 4).number, 3.0);
    EXPECT_EQ(s.cell(5, 6).number, 9.0);
    EXPECT_EQ(s.cell(6, 5).text, QStringLiteral("Iš viso :"));
    EXPECT_EQ(s.cell(6, 6).number, 9.0);
    const QString printed = w.PrintReport(work_.filePath(QStringLiteral("f.pdf"))).dump();
    // The space before and the quote after pin down a whole number at the end of a printed text,
    // so 13.000 would not match. The hidden lot would show itself by its quantity 1.000 or by
    // 2.00, which is both its price and its amount. The dump is added to the message on failure.
    EXPECT_TRUE(printed.contains(QStringLiteral(" 3.000\""))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral(" 1.000\""))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral(" 9.00\""))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral(" 2.00\""))) << printed.toStdString();

    // A right click: both rows, both in the CSV.
    QTest::mouseClick(w.FilterButton1, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_FALSE(w.Grid->isRowHidden(0));
    EXPECT_EQ(lines(w.SpeedButton4Click()).size(), 2);
    // "Paieška": the quantity 3 from the first row.
    w.Grid->setCurrentIndex(w.model()->index(0, 0));
    ASSERT_NO_FATAL_FAILURE(testsupport::findBy(w.FindButton1, "Kiekis", "3"));
    EXPECT_EQ(w.Grid->currentIndex().row(), 1);

    // The parameters are changed only after the first window was built from them; the second one
    // opens in the detailed form, where both button pointers stay null.
    p.form = 1;
    stock::TfAtsarguLikutis detailed(p);
    EXPECT_EQ(detailed.FilterButton1, nullptr);
    EXPECT_EQ(detailed.FindButton1, nullptr);
}

// The stocktaking act's "Filtras" leaves the row at 3.00: Enter steps over
// the hidden row, the workbook copy and both printouts take only the row
// shown.
TEST_F(ValuationWindows, TheActsPrintoutsAndWorkbookFollowTheFilter) {
    stock::CostBalanceParams p = costParams("2024.03.31");
    stock::TfAtsargKainaAtask cost(p);
    // The click handler returns the act it opens, so no search among the widgets is needed here.
    auto *act = qobject_cast<stock::TfAtsargInventAktas *>(cost.SpeedButton6Click());
    ASSERT_NE(act, nullptr);
    QMdiArea area;
    area.resize(1000, 700);
    valShowActive(area);
    // The act now belongs to the area. As the area is declared after the report window, the act is
    // destroyed before the report it came from.
    area.addSubWindow(act)->show();
    QApplication::processEvents();
    ASSERT_EQ(act->model()->rowCount(), 2);
    ASSERT_NO_FATAL_FAILURE(testsupport::filterBy(act->FilterButton1, "Kaina", "3"));
    EXPECT_TRUE(act->DBGrid1->isRowHidden(0));
    ASSERT_EQ(act->DBGrid1->currentIndex().row(), 1);
    // The frame active again after the filter's window.
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // Activating the frame is not enough for typing: the act's subwindow must be the active one
    // too, and then the grid must have the focus.
    area.setActiveSubWindow(area.subWindowList().first());
    act->DBGrid1->setFocus();
    QApplication::processEvents();
    // The filter has already put the current cell in row 1, so the typed count lands there without
    // choosing a cell.
    QTest::keyClicks(act->DBGrid1, QStringLiteral("2"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The act's rows keep their numbers under a filter: the shown row is still rows()[1]. Its
    // amount is 2 x 3.00 = 6.00.
    EXPECT_EQ(act->act().rows()[1].FaktKiekis.value_or(-1), 2.0);
    EXPECT_EQ(act->act().rows()[1].FaktSuma.value_or(-1), 6.0);

    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Aprašas"));
    act->act().writeSheet(s, act->windowTitle());
    // Row 4 is the first row of goods, here the one at 3.00: 3 by the books in column 4 and 2
    // counted in column 7. The summary follows at once in row 5.
    EXPECT_EQ(s.cell(4, 4).number, 3.0);
    EXPECT_EQ(s.cell(4, 7).number, 2.0);
    EXPECT_EQ(s.cell(5, 5).text, QStringLiteral("Iš viso:"));
    for (stock::StocktakingForm form : {stock::StocktakingForm::List, stock::StocktakingForm::Sheet}) {
        const printforms::BandedReport r = act->report(form);
        EXPECT_EQ(r.rowCount, 1);
    }
    // A right click gives both rows back to the printouts.
    QTest::mouseClick(act->FilterButton1, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_FALSE(act->DBGrid1->isRowHidden(0));
    EXPECT_EQ(act->report(stock::StocktakingForm::List).rowCount, 2);
}

TEST_F(ValuationWindows, TwoWindowsKeepTheirOwnTablesAndTheExportTakesTheLastRaised) {
    stock::CostBalanceParams p = costParams("2024.03.31");
    stock::TfAtsargKainaAtask all(p);
    // On this date only the first purchase has happened: 10 at 2.00, one row. The second purchase
    // and both write-offs come later.
    p.date = QStringLiteral("2024.01.10");
    stock::TfAtsargKainaAtask early(p);
    EXPECT_EQ(all.model()->rowCount(), 2);
    EXPECT_EQ(early.model()->rowCount(), 1);
    // Counted again after the second window has built its table: a shared table would now give 1
    // here.
    EXPECT_EQ(all.model()->rowCount(), 2);
    QPointer<QWidget> dialog = all.SpeedButton2Click();
    auto *e = qobject_cast<stock::TfAtsargLikEksportas *>(dialog.data());
    ASSERT_NE(e, nullptr);
    // There is one export dialog for both windows. The second click hands it the data of its own
    // window, so the export that follows is of the early balance.
    EXPECT_EQ(early.SpeedButton2Click(), dialog.data());  // the open one, raised
    const QString path = work_.filePath(QStringLiteral("astera.txt"));
    e->EditFailas->setText(path);
    ASSERT_TRUE(e->Button2Click());
    // One line with 10.000 at 2.00 belongs to the early report; the other window would have given
    // two lines.
    EXPECT_EQ(lines(path), QStringList{"10;Varžtai;vnt;2.00;0;10.000"});
    // Read through a new IniFile, so the path has really been written to the settings and will be
    // there when the dialog is next opened.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("AtsarguLikEksportas"), QStringLiteral("Astera")), path);
    // Two act windows of two reports: two work tables.
    QWidget *a1 = all.SpeedButton6Click();
    QWidget *a2 = early.SpeedButton6Click();
    auto *act1 = qobject_cast<stock::TfAtsargInventAktas *>(a1);
    auto *act2 = qobject_cast<stock::TfAtsargInventAktas *>(a2);
    ASSERT_TRUE(act1 && act2);
    EXPECT_NE(act1->act().tableName(), act2->act().tableName());
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), act1->act().tableName()));
    // The name is copied before the act is deleted, as it can't be asked for afterwards.
    const QString gone = act2->act().tableName();
    delete act2;
    // An act drops its own work table when it is destroyed, and the other act's rows stay
    // untouched.
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), gone));
    EXPECT_EQ(act1->act().rows().size(), 2u);
}

TEST_F(ValuationWindows, TheTextPrintsAsPageDescriptions) {
    // An internal movement of 3 at 2.00 from department 1 to department 2. It gives the movement
    // report its content, and its date falls within the period asked for below.
    movement(2, "2024.02.15", 10, 3, 2.00, 6.00, 1, 2);
    stock::LotBalanceParams lp;
    lp.dataFolder = dataFolder();
    lp.workFolder = work_.path();
    lp.heading = QStringLiteral("UAB Bandymas - 123");
    lp.today = QStringLiteral("2024.03.20");
    lp.decimals = stock::ReportDecimals::company();
    lp.departments = QStringLiteral("1");
    stock::TfAtsarguLikutis lots(lp);
    // The golden file holds the whole page description as text. A change in layout, padding or
    // figures shows up here, as does any change to the data in SetUp.
    testsupport::expectMatchesGolden(lots.PrintReport(work_.filePath(QStringLiteral("a.pdf"))).dump(),
                                     QStringLiteral("stock/lot_balance_print.txt"));
    stock::CostBalanceParams cp;
    cp.dataFolder = dataFolder();
    cp.workFolder = work_.path();
    cp.heading = lp.heading;
    cp.date = QStringLiteral("2024.03.31");
    cp.decimals = lp.decimals;
    stock::TfAtsargKainaAtask cost(cp);
    testsupport::expectMatchesGolden(cost.PrintReport(work_.filePath(QStringLiteral("b.pdf"))).dump(),
                                     QStringLiteral("stock/cost_balance_print.txt"));
    stock::InternalMovementParams mp;
    mp.dataFolder = dataFolder();
    mp.workFolder = work_.path();
    mp.heading = lp.heading;
    mp.periodStart = QStringLiteral("2024.02.01");
    mp.periodEnd = QStringLiteral("2024.03.31");
    mp.decimals = lp.decimals;
    mp.grouping = stock::MovementGrouping::Sender;
    stock::TfVidJudAtask moved(mp);
    EXPECT_EQ(moved.model()->rowCount(), 5);  // heading, goods, subtotal, empty row, total
    testsupport::expectMatchesGolden(moved.PrintReport(work_.filePath(QStringLiteral("c.pdf"))).dump(),
                                     QStringLiteral("stock/internal_movement_print.txt"));
}

// The four containers laid out on stored forms, each filled from the window
// it is printed from, recorded at a printer's resolution.
TEST_F(ValuationWindows, TheContainersOnStoredFormsAsPageDescriptions) {
    using namespace printforms;
    movement(2, "2024.02.15", 10, 3, 2.00, 6.00, 1, 2);
    // The lot that the movement created in department 2: 3 at 2.00, none used. The first lot's
    // used quantity is still 9, so the lot balance and the balances at cost differ below.
    putLot({"B2", 2, "2024.02.15", 3, 2.00, 6.00, 0, 0, 10, stock::kMovementLots});
    // Lays one window's report out on the stored form of the given type and returns the pages as
    // text. The form must be stored before this is called.
    const auto pages = [this](int type, const PrintSource *source) {
        auto c = CreateContainer(type);
        EXPECT_TRUE(c->Create(dataFolder(), type, 1, 1, source));
        // Fixed values for the print date and time keep the recorded pages the same from one run
        // to the next.
        c->setSlot(kPrintDateSlot, QStringLiteral("2024.03.20"));
        c->setSlot(kPrintTimeSlot, QStringLiteral("09:00"));
        core::PageDescription out;
        RecordPrinterPages(*c, out);
        return out.dump();
    };
    // This form serves both the lot balance and the balances at cost below. The number at the
    // start of each field is the slot it prints: 18 and 19 are the totals of quantity and amount
    // checked directly before the pages are compared.
    testsupport::storeTextForm(dataFolder(), stock::kBalanceDocumentsType, 1, QStringLiteral("Likučiai"),
                               {{BandDocumentHeader,
                                 60,
                                 {{104, "Pavadinimas", 0, 0, 400}, {1, "Data", 400, 0, 120}, {15, "Padalinys", 0, 20, 300},
                                  {18, "Kiekis", 300, 20, 100, 2}, {19, "Suma", 400, 20, 100, 2}, {101, "Žodžiais", 0, 40, 500}}},
                                {BandRows,
                                 20,
                                 {{40, "Kodas", 0, 0, 60},
                                  {41, "Pavadinimas", 70, 0, 200},
                                  {86, "Kiekis", 280, 0, 80, 2},
                                  {87, "Kaina", 370, 0, 80, 2},
                                  {92, "Suma", 460, 0, 80, 2}}}});
    stock::LotBalanceParams lp;
    lp.dataFolder = dataFolder();
    lp.workFolder = work_.path();
    lp.heading = QStringLiteral("UAB Bandymas - 123");
    lp.today = QStringLiteral("2024.03.20");
    lp.decimals = stock::ReportDecimals::company();
    lp.form = 1;
    stock::TfAtsarguLikutis lots(lp);
    // The total quantity counts the three lots once, not their goods total again.
    {
        auto c = CreateContainer(stock::kBalanceDocumentsType);
        c->Create(dataFolder(), stock::kBalanceDocumentsType, 1, 1, &lots.report());
        // The lots left are 1 + 3 + 3 = 7.000, worth 2.00 + 9.00 + 6.00 = 17.00.
        EXPECT_EQ(c->slot(18), QStringLiteral("7.000"));
        EXPECT_EQ(c->slot(19), QStringLiteral("17.00"));
    }
    testsupport::expectMatchesGolden(pages(stock::kBalanceDocumentsType, &lots.report()),
                                     QStringLiteral("stock/lot_balance_8.txt"));
    stock::CostBalanceParams cp;
    cp.dataFolder = dataFolder();
    cp.workFolder = work_.path();
    cp.heading = lp.heading;
    cp.date = QStringLiteral("2024.03.31");
    cp.decimals = lp.decimals;
    // Keeps the departments apart, so the movement appears as a minus in the one and a plus in the
    // other instead of cancelling out.
    cp.departmentMode = true;
    stock::TfAtsargKainaAtask cost(cp);
    // Department 1: -2 at 2.00 (the lots less the write-off and the movement
    // sent) and 3 at 3.00; department 2: the movement's 3 at 2.00.
    {
        auto c = CreateContainer(stock::kBalanceDocumentsType);
        c->Create(dataFolder(), stock::kBalanceDocumentsType, 1, 1, &cost.report());
        // -2 + 3 + 3 = 4.000, worth -4.00 + 9.00 + 6.00 = 11.00. The movement adds nothing to the
        // company's total, which is the same as without it.
        EXPECT_EQ(c->slot(18), QStringLiteral("4.000"));
        EXPECT_EQ(c->slot(19), QStringLiteral("11.00"));
    }
    testsupport::expectMatchesGolden(pages(stock::kBalanceDocumentsType, &cost.report()),
                                     QStringLiteral("stock/cost_balance_8.txt"));

    // The purchase price balance has its own form type and its own slot numbers; 104 here is the
    // department, while on the form above it is the title.
    testsupport::storeTextForm(dataFolder(), stock::kPurchasePriceBalanceType, 1, QStringLiteral("Pirkimo kainomis"),
                               {{BandDocumentHeader,
                                 40,
                                 {{101, "Data", 0, 0, 120}, {104, "Padalinys", 130, 0, 300}, {105, "Iš viso", 430, 0, 100, 2}}},
                                {BandRows,
                                 20,
                                 {{121, "Kodas", 0, 0, 60},
                                  {122, "Pavadinimas", 70, 0, 200},
                                  {123, "Vnt", 280, 0, 40},
                                  {124, "Kiekis", 330, 0, 80, 2},
                                  {125, "Kaina", 420, 0, 80, 2},
                                  {126, "Suma", 510, 0, 80, 2}}}});
    stock::PurchasePriceParams pp;
    pp.dataFolder = dataFolder();
    pp.workFolder = work_.path();
    pp.heading = lp.heading;
    pp.date = QStringLiteral("2024.03.31");
    // Only department 1 is asked for, the one that sent the goods.
    pp.department = 1;
    pp.decimals = lp.decimals;
    stock::TfrmAtsrgLkD purchasePrices(pp);
    testsupport::expectMatchesGolden(pages(stock::kPurchasePriceBalanceType, &purchasePrices.report()),
                                     QStringLiteral("stock/purchase_price_40.txt"));

    // Slot numbers depend on the form type: 101 is a row's quantity here and the date on the form
    // before.
    testsupport::storeTextForm(dataFolder(), stock::kInternalMovementReportType, 1, QStringLiteral("Vidiniai judėjimai"),
                               {{BandDocumentHeader,
                                 40,
                                 {{130, "Nuo", 0, 0, 120}, {1, "Iki", 130, 0, 120}, {22, "Kiekis", 260, 0, 100, 2},
                                  {24, "Suma", 370, 0, 100, 2}}},
                                {BandRows,
                                 20,
                                 {{40, "Kodas", 0, 0, 60},
                                  {41, "Pavadinimas", 70, 0, 200},
                                  {100, "Kaina", 280, 0, 80, 2},
                                  {101, "Kiekis", 370, 0, 80, 2},
                                  {103, "Suma", 460, 0, 80, 2},
                                  {112, "Pard. kaina", 550, 0, 80, 2}}}});
    stock::InternalMovementParams mp;
    mp.dataFolder = dataFolder();
    mp.workFolder = work_.path();
    mp.heading = lp.heading;
    mp.periodStart = QStringLiteral("2024.02.01");
    mp.periodEnd = QStringLiteral("2024.03.31");
    mp.decimals = lp.decimals;
    // The grouping is left at its default here, unlike in the text print above, which groups by
    // sender.
    stock::TfVidJudAtask moved(mp);
    testsupport::expectMatchesGolden(pages(stock::kInternalMovementReportType, &moved.report()),
                                     QStringLiteral("stock/internal_movement_91.txt"));
}

}  // namespace
