// The purchase additional expenses windows as a person uses them: the
// registered query window driven by keys (Enter through the edits, '+'
// opening the expense list, the grouping chosen by arrows, Enter in
// "Grupavimas" running the report), the form chosen by the mouse, the report
// window over the result, its printout and workbook.
#include "reports/trade/journal_fixture.h"

#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "reports/ui/expenses_windows.h"
#include "reports/ui/profit_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

// Sets up two purchase invoices with three expense lines of two kinds, enough to tell the totals
// form from the detailed one and to give one group more than one line.
class ExpenseWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // The sums checked below are exact, so rows already in these tables would change them.
        for (const char *t : {"pirkim6.db", "Islaidos.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        put("Islaidos.db", {{"Kodas", "TR"}, {"Turinys", "Transportas"}});
        put("Islaidos.db", {{"Kodas", "MU"}, {"Turinys", "Muitas"}});
        client(300, "Vežėjas");
        client(400, "Muitinė");
        // FaktNr ties the invoices to their expense lines in pirkim6.db: 7 has two lines, 8 has
        // one. Both dates fall in the period the test types.
        put("pirkim1.db", {{"FaktNr", 7}, {"FaktD", "2024.03.05"}, {"TpKodas", 200}, {"TPoz", "T"}});
        put("pirkim1.db", {{"FaktNr", 8}, {"FaktD", "2024.03.10"}, {"TpKodas", 201}, {"TPoz", "T"}});
        // The TR lines add up to 50.00 + 30.00 = 80.00 with VAT 10.50 + 6.30 = 16.80. With the MU
        // line of 20.00 and no VAT the whole report comes to 100.00 and 16.80. Each Tfaktnr
        // differs from its FaktNr, so a row shows which of the two numbers was used.
        put("pirkim6.db", {{"FaktNr", 7}, {"EilNr", 1}, {"IslKod", "TR"}, {"Tpkodas", 300}, {"Suma", 50.00},
                           {"PVMsuma", 10.50}, {"Tfaktnr", "T-77"}});
        put("pirkim6.db", {{"FaktNr", 7}, {"EilNr", 2}, {"IslKod", "MU"}, {"Tpkodas", 400}, {"Suma", 20.00},
                           {"PVMsuma", 0.00}, {"Tfaktnr", "M-1"}});
        put("pirkim6.db", {{"FaktNr", 8}, {"EilNr", 1}, {"IslKod", "TR"}, {"Tpkodas", 300}, {"Suma", 30.00},
                           {"PVMsuma", 6.30}, {"Tfaktnr", "T-88"}});
    }
    // Deletes the report windows the test opened before the base teardown runs, as no pointer in
    // the test owns them.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPapildIslAtask *>(w)) delete w;
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    static std::vector<trade::TfPapildIslAtask *> reports() {
        std::vector<trade::TfPapildIslAtask *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPapildIslAtask *>(w)) out.push_back(r);
        return out;
    }
    // Joins all cells of a row with bars so that one comparison covers the whole row. Empty cells
    // stay visible: a totals row with no date and number starts with "||".
    static QString rowText(const QAbstractItemModel *m, int row) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(row, c).data().toString();
        return cells.join(u'|');
    }
};

TEST_F(ExpenseWindows, QueryByKeysAndMouseOpensTheReport) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kExpensesQueryClass)), nullptr);
    std::unique_ptr<trade::TfPapildIslUzkl> w(qobject_cast<trade::TfPapildIslUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // The unique_ptr deletes the window, so closing it must not do so as well.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Pirkimų papildomos išlaidos");
    EXPECT_EQ(w->property("helpContext").toInt(), 11112);
    // The first run uses this checked state and the second run the unchecked one, so the starting
    // value matters to both.
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "");
    w->show();
    QApplication::setActiveWindow(w.get());
    // Without an active window focusWidget() would not follow the Enter keys, and the checks below
    // would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->KlientasEdit);
    QTest::keyClick(w->KlientasEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->PagrTiekEdit);
    QTest::keyClick(w->PagrTiekEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->IslaidaEdit);
    // '+' opens the expense list and types nothing.
    QTest::keyClick(w->IslaidaEdit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 18);
    EXPECT_EQ(w->IslaidaEdit->text(), "");
    core::pickListWindow().hide();
    // The pick list was the visible window in front, so the query window is activated again before
    // the edit can take the focus.
    QApplication::setActiveWindow(w.get());
    w->IslaidaEdit->setFocus();
    QTest::keyClick(w->IslaidaEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    // "Išlaida" by the arrows, "Galutinės sumos" by the mouse.
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Išlaida");
    auto *totals = w->findChild<QRadioButton *>(QStringLiteral("RadioGroupForma_1"));
    ASSERT_NE(totals, nullptr);
    // The click goes near the left edge, on the button's indicator. The middle of a wide radio
    // button can lie beyond its label, where a click does nothing.
    QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(6, totals->height() / 2));
    EXPECT_TRUE(totals->isChecked());
    w->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1u);
    // The query window keeps its values; a second run opens a second window.
    EXPECT_EQ(w->EditLaikotarpis->text(), "2024.03.01-2024.03.31");
    auto *mouse = w->findChild<QRadioButton *>(QStringLiteral("RadioGroupForma_0"));
    QTest::mouseClick(mouse, Qt::LeftButton, {}, QPoint(6, mouse->height() / 2));
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(6, w->CheckBox1->height() / 2));
    EXPECT_FALSE(w->CheckBox1->isChecked());
    w->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);

    trade::TfPapildIslAtask *sums = nullptr, *lines = nullptr;
    // The windows are told apart by row count, as topLevelWidgets() has no promised order. The
    // totals form has 4 rows here; any other count is taken as the detailed form. If both had the
    // same count, one pointer would stay null and stop the test.
    for (auto *r : reports()) (r->result().rows.size() == 4 ? sums : lines) = r;
    ASSERT_NE(sums, nullptr);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(sums->windowTitle(), "Pirkimų papildomos išlaidos");
    EXPECT_EQ(sums->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    QAbstractItemModelTester tester(sums->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = sums->AtaskGrid->model();
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "  PVM suma");
    EXPECT_EQ(rowText(m, 0), "||MU|Muitas|20.00|0.00");
    EXPECT_EQ(rowText(m, 1), "||TR|Transportas|80.00|16.80");
    // The last row adds the two groups: 20.00 + 80.00 = 100.00 and 0.00 + 16.80 = 16.80.
    EXPECT_EQ(rowText(m, 3), "|||Iš viso:|100.00|16.80");
    // Without "Pagal tiekėjo faktūros numerį": the purchase invoice's number.
    const QAbstractItemModel *l = lines->AtaskGrid->model();
    // MU comes before TR although TR was put first, and the TR lines follow by date. The second
    // column holds 7 and 8, the FaktNr values, and not T-77 or T-88.
    EXPECT_EQ(rowText(l, 1), "2024.03.05|7|MU|Muitas|20.00|0.00");
    EXPECT_EQ(rowText(l, 4), "2024.03.05|7|TR|Transportas|50.00|10.50");
    EXPECT_EQ(rowText(l, 5), "2024.03.10|8|TR|Transportas|30.00|6.30");
    lines->resize(700, 300);
    lines->show();
    EXPECT_TRUE(lines->grab().save(QDir(work_.path()).filePath("papildisl.png")));

    // The printout, as the page description lays it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath(QStringLiteral("papildisl.pdf")));
    core::TextListPrinter text(printer);
    trade::printAdditionalExpenses(text, lines->result());
    const QString dump = testsupport::textListDump(text);
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 60 line 3 bold \"Pirkimų papildomos išlaidos\"",
                             "text 0 line 5 \"Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\"",
                             "text 0 line 7 \"2024.04.02\"", "frame 0 line 8 width 190 lines 3",
                             "text 168 line 9 \"PVM suma\"", "text 62 line 11 \"Muitas\"",
                             "text 0 line 12 \"2024.03.05\"", "text 62 line 19 \"Iš viso:\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(item))) << item << "\n" << dump.toStdString();
    // The code padded to 8 at 45; the group total's empty cells are not printed.
    EXPECT_TRUE(dump.contains(QStringLiteral("text 45 line 11 \"%1\"").arg(core::PadNumberLeft("MU", 8))));
    EXPECT_FALSE(dump.contains(QStringLiteral("text 45 line 13")));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 140 line 13 \"%1\"").arg(core::PadNumberLeft("20.00", 12))));

    // The workbook: the titles in row 6, the grid below, numbers as numbers.
    process::RecordingLauncher launcher;
    // Put in place before the export runs. Declared after launcher, it is destroyed first, while
    // the object it points to still exists.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = lines->sbXLSClick();
    // An empty path would leave no workbook to read, so the test stops here.
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("PAPILDISL"));
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(1, 1), "UAB Bandymas - 123456789");
    EXPECT_EQ(cells.text(2, 3), "Pirkimų papildomos išlaidos");
    EXPECT_EQ(cells.text(6, 6), "PVM suma");
    // Grid row n is in sheet row 7 + n, with columns counted from 1. The TR line of 50.00 is grid
    // row 4, so its VAT is in row 11, and the grand total, grid row 8, is in row 15.
    EXPECT_EQ(cells.text(7, 3), "MU");
    EXPECT_EQ(cells.text(8, 2).trimmed(), "7");  // the grid's text, as padded there
    // The grid shows 20.00; a cell holding a number gives 20, so text in the cell would fail here.
    EXPECT_EQ(cells.text(8, 5), "20");
    EXPECT_EQ(cells.text(11, 6), "10.5");
    EXPECT_EQ(cells.text(15, 4), "Iš viso:");
}

}  // namespace
