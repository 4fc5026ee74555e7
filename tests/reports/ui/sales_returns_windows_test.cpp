// The sales returns windows as a person uses them: the registered query
// window driven by keys (both periods, '+' opening the buyers list, Enter
// through the edits, a bad value list refused, the grouping by arrows, Enter
// in "Grupavimas" running the report), the report window with its labels,
// grid, printout and workbook.
#include "reports/trade/journal_fixture.h"

#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "reports/ui/profit_windows.h"
#include "reports/ui/sales_returns_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

using journaltest::JournalCompany;

// Follows one returned sale from the table rows through the query window to the grid, the PDF page
// and the workbook. The fixture writes a February sale and a March return pointing at it, so both
// typed periods have something to match. The single long test shares one query window throughout:
// each run from the grouping combo adds a top-level report window, which reports() finds by type,
// since the query window hands nothing back. The outputs are taken from the first report after the
// second one has opened. TearDown deletes the reports, as the test does not own them.
class SalesReturnsWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"prekes.db", "Lentyna.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        // The 21 percent rate behind PVM code 1 of the returned line. It splits the line's 121.00
        // into 100.00 net and 21.00 VAT.
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Tvirtinimo"}});
        // The name is longer than 40 characters on purpose: the page cuts it while the workbook
        // keeps it whole.
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", QStringLiteral("Varžtas cinkuotas su šešiakampe galvute M8x40 DIN")},
                          {"Vienet", "vnt"}, {"LNr", 1}});
        client(5, "Pirkėjas");
        sale(1, "2024.02.10", 5, 0, 0);
        // The return itself, dated in March, while sale 1 above lies in February. The two dates
        // fall in different periods of the query, so swapping the periods would leave the report
        // without its row.
        sale(20, "2024.03.05", 5, 0, 0, true, "G");
        // GrazFaktura 1 ties the returned line to sale 1. The price includes VAT, 2 x 60.50 =
        // 121.00, and PVMsuma is 0 here, so the 21.00 expected in the grid cannot be a copy of
        // this field.
        put("pard2.db", {{"FaktNr", 20}, {"EilNr", 1}, {"PrKodas", 10}, {"PKodas", 1}, {"FaktD", "2024.03.05"},
                         {"Kaina", 60.50}, {"PrKiekis", 2}, {"PrSuma", 121.00}, {"PVMsuma", 0}, {"PVM", 1},
                         {"GrazFaktura", 1}, {"TPoz", "T"}});
    }
    void TearDown() override {
        // topLevelWidgets() returns a list by value, so deleting a window inside the loop does not
        // disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPardGrazAtask *>(w)) delete w;
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    // Looks through the application's top-level windows, hidden ones included, so a report counts
    // even before it is shown. The order of that list is not defined, so front() names a certain
    // report only while there is just one.
    static std::vector<trade::TfPardGrazAtask *> reports() {
        std::vector<trade::TfPardGrazAtask *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPardGrazAtask *>(w)) out.push_back(r);
        return out;
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(SalesReturnsWindows, QueryByKeysOpensTheReportWithItsOutputs) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kSalesReturnsQueryClass)), nullptr);
    std::unique_ptr<trade::TfPardGrazUzkl> w(qobject_cast<trade::TfPardGrazUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // The unique_ptr owns the window. With delete on close left on, closing it would free it a
    // second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Parduotų prekių grąžinimai");
    EXPECT_EQ(w->property("helpContext").toInt(), 33075);
    w->show();
    // Focus moves only within an active window, so every focusWidget() check below depends on this
    // activation having happened.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditPardLaikotarpis);
    QTest::keyClicks(w->EditPardLaikotarpis, "2024.01.01-2024.02.29");
    QTest::keyClick(w->EditPardLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(w->EditPardLaikotarpis->text(), "2024.01.01-2024.02.29");
    ASSERT_EQ(QApplication::focusWidget(), w->EditPreke);
    // The goods and group edits are passed with nothing typed, so only the periods and the buyer
    // narrow the report.
    QTest::keyClick(w->EditPreke, Qt::Key_Return);
    QTest::keyClick(w->EditPrekiuGrupe, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditKlientas);
    QTest::keyClick(w->EditKlientas, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    // The list is hidden without a choice, which leaves the buyer edit empty for the typing below.
    // The query window is then made active again, as the list may have taken the activation.
    core::pickListWindow().hide();
    QApplication::setActiveWindow(w.get());
    w->EditKlientas->setFocus();
    QTest::keyClicks(w->EditKlientas, "5;x");
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    QTest::keyClick(w->EditPadalinys, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Klientas");
    // A buyer list with an item that is no number: message 3, no report.
    const qsizetype messages = prompter_.texts().size();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    EXPECT_TRUE(reports().empty());
    ASSERT_EQ(prompter_.texts().size(), messages + 1);
    EXPECT_TRUE(prompter_.texts().last().contains("5;x")) << prompter_.texts().last().toStdString();

    w->EditKlientas->setFocus();
    // Selecting the old text makes the typed 5 replace "5;x" instead of being added to it.
    w->EditKlientas->selectAll();
    QTest::keyClicks(w->EditKlientas, "5");
    w->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1u);

    trade::TfPardGrazAtask *report = reports().front();
    EXPECT_EQ(report->windowTitle(), "Parduotų prekių grąžinimai");
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(report->LabelPardLaikotarpis->text(), "Pardavimų data:2024.01.01-2024.02.29");
    EXPECT_EQ(report->LabelKlientas->text(), "Klientas:5 Pirkėjas");
    // Checks the model's consistency for as long as it lives. In Warning mode a breach is logged
    // and does not fail the test.
    QAbstractItemModelTester tester(report->Grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->Grid->model();
    // Header, goods row, subtotal, empty row, total.
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), "PVMsuma");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Pirkėjas");
    // The net figures come out of the VAT rate: 121.00 / 1.21 = 100.00 for the line, 50.00 for
    // each of its 2 pieces, and 21.00 left as VAT.
    EXPECT_EQ(m->index(1, 4).data().toString(), "50.00");
    EXPECT_EQ(m->index(1, 5).data().toString(), "100.00");
    EXPECT_EQ(m->index(1, 6).data().toString(), "21.00");
    EXPECT_EQ(m->index(4, 1).data().toString(), "Iš viso: ");
    // The grid's widths hold once the filled model has its columns.
    EXPECT_EQ(report->Grid->columnWidth(1), 260);
    EXPECT_EQ(report->Grid->columnWidth(6), 75);
    report->resize(760, 320);
    report->show();
    EXPECT_TRUE(report->grab().save(QDir(work_.path()).filePath("graz.png")));

    // A second run opens a window of its own.
    w->EditKlientas->clear();
    w->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);

    // The printout: names cut to 40 characters, a subtotal without a price.
    QPrinter printer(QPrinter::HighResolution);
    // Printing goes to a PDF file in the test's work folder, so no real printer is needed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath(QStringLiteral("graz.pdf")));
    core::TextListPrinter lister(printer);
    trade::printSalesReturns(lister, report->result());
    const QString dump = testsupport::textListDump(lister);
    // The cut name ends in a blank because the 40th character is the space after "galvute"; "M8x40
    // DIN" is dropped.
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 60 line 3 bold \"Parduotų prekių grąžinimai\"",
                             "text 110 line 5 \"Pardavimų data:2024.01.01-2024.02.29\"",
                             "text 110 line 6 \"Klientas:5 Pirkėjas\"", "text 0 line 7 \"Prekė:\"",
                             "text 0 line 8 \"2024.04.02\"", "frame 0 line 9 width 200 lines 3",
                             "text 178 line 10 \"PVM suma\"",
                             "text 20 line 13 \"Varžtas cinkuotas su šešiakampe galvute \"",
                             "text 93 line 13 \"vnt\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(item))) << item << "\n" << dump.toStdString();
    // Numbers padded as the report pads them (two blanks a missing digit).
    for (const auto &[x, line, text, width] : {std::tuple(0, 12, "5", 9), std::tuple(125, 13, "50.00", 11),
                                               std::tuple(175, 13, "21.00", 11), std::tuple(100, 14, "2.00", 11)})
        EXPECT_TRUE(dump.contains(QStringLiteral("text %1 line %2 \"%3\"")
                                      .arg(x)
                                      .arg(line)
                                      .arg(core::PadNumberLeft(QString::fromLatin1(text), width))))
            << x << ' ' << line;
    EXPECT_FALSE(dump.contains("text 125 line 14")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Grupė:")) << "an empty group label is not printed";

    // The workbook keeps the whole name; a subtotal's price is 0.
    process::RecordingLauncher launcher;
    // Has to be in place before sbXLSClick, and stays after the launcher it points at so that it
    // is released first.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = report->sbXLSClick();
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("PardGraz"));
    // Sheet cells count from 1 and the titles take row 5, so grid row r, column c lands in sheet
    // row r + 6, column c + 1. The goods row's net price, grid (1, 4), is read at (7, 5).
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(1, 2), "Parduotų prekių grąžinimai");
    EXPECT_EQ(cells.text(2, 5), "Pardavimų data:2024.01.01-2024.02.29");
    EXPECT_EQ(cells.text(5, 7), "PVMsuma");
    EXPECT_EQ(cells.text(6, 2), "Pirkėjas");
    EXPECT_EQ(cells.text(7, 2), "Varžtas cinkuotas su šešiakampe galvute M8x40 DIN");
    EXPECT_EQ(cells.text(7, 4), "2");
    // Read back as 50, not the grid's "50.00": the cell holds a number without the two-decimal
    // text.
    EXPECT_EQ(cells.text(7, 5), "50");
    EXPECT_EQ(cells.text(7, 6), "100");
    EXPECT_EQ(cells.text(8, 5), "0");
    EXPECT_EQ(cells.text(10, 2), "Iš viso: ");
    EXPECT_EQ(cells.text(10, 7), "21");
}

}  // namespace
