// The goods shortage windows as a person uses them: the registered query
// window driven by keys ('+' opening the goods list, Enter through the edits,
// the grouping by arrows, Enter in "Grupavimas" running the report), the
// report window with its total, CSV file, printout and workbook.
#include "reports/trade/journal_fixture.h"

#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "reports/ui/profit_windows.h"
#include "reports/ui/shortages_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

// Takes two shortage rows of one sale through the query window into the report, then compares the
// same figures in the grid, the CSV file, the page and the workbook. Both goods belong to one
// group, so grouping gives a single header and a single subtotal that equals the report total. The
// test depends on focus, so the query window must be shown and active before any key is sent.
// Report windows are found among the application's top-level widgets and deleted in TearDown.
class ShortageWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"PrekTrukumai.db", "prekes.db", "Lentyna.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Tvirtinimo"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "kg"}, {"LNr", 1}});
        client(5, "Pirkėjas");
        // The shortage rows below carry neither a date nor a buyer. They name this sale in FaktNr,
        // and it is the sale that falls in the March period and belongs to buyer 5.
        sale(1, "2024.03.05", 5, 0, 0);
        // The amounts fit the quantities: 2 x 3.00 = 6.00 here and 4 x 0.50 = 2.00 in the next
        // row, 8.00 together.
        put("PrekTrukumai.db", {{"FaktNr", 1}, {"Preke", 10}, {"Pkodas", 1}, {"Kiekis", 2}, {"Kaina", 3.00},
                                {"Suma", 6.00}});
        put("PrekTrukumai.db", {{"FaktNr", 1}, {"Preke", 11}, {"Pkodas", 1}, {"Kiekis", 4}, {"Kaina", 0.50},
                                {"Suma", 2.00}});
    }
    void TearDown() override {
        // The loop walks a list returned by value, so a window can be deleted while iterating.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPrekTrukAtask *>(w)) delete w;
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    // Counting these windows before and after a run is how the test learns that a report opened,
    // since the query window is driven by keys alone and returns nothing.
    static std::vector<trade::TfPrekTrukAtask *> reports() {
        std::vector<trade::TfPrekTrukAtask *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPrekTrukAtask *>(w)) out.push_back(r);
        return out;
    }
    core::ScriptedPrompter prompter_;
    // Must follow prompter_, whose address it keeps, so that it is destroyed first.
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(ShortageWindows, QueryByKeysOpensTheReportWithItsOutputs) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kShortagesQueryClass)), nullptr);
    std::unique_ptr<trade::TfPrekTrukUzkl> w(qobject_cast<trade::TfPrekTrukUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // Ownership lies with the unique_ptr, so the window must not also delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Prekių trūkumai");
    EXPECT_EQ(w->property("helpContext").toInt(), 33077);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditPreke);
    QTest::keyClick(w->EditPreke, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 7);
    core::pickListWindow().hide();
    QApplication::setActiveWindow(w.get());
    // The list was hidden with nothing chosen, so the goods edit is still empty. Focus is put back
    // on it because the loop below starts by checking that it is there.
    w->EditPreke->setFocus();
    // Each pass first checks that the Enter of the pass before brought the focus here, so the
    // array also fixes the tab order. Only the buyer edit gets a value; the others stay empty and
    // mean no limit.
    for (QLineEdit *e : {w->EditPreke, w->EditPrekiuGrupe, w->EditKlientas, w->EditPadalinys}) {
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        if (e == w->EditKlientas) QTest::keyClicks(e, "5");
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Grupė");
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1u);
    // Running the report must leave the typed buyer in the query window, ready for another run.
    EXPECT_EQ(w->EditKlientas->text(), "5");

    trade::TfPrekTrukAtask *report = reports().front();
    EXPECT_EQ(report->windowTitle(), "Prekių trūkumai");
    EXPECT_EQ(report->LabelKlientas->text(), "Klientas: 5  Pirkėjas");
    EXPECT_EQ(report->LabelGrupe->text(), "Grupė:Visos;");
    // The total has an edit of its own beside the grid: 6.00 + 2.00 = 8.00.
    EXPECT_EQ(report->Edit1->text(), "8.00");
    QAbstractItemModelTester tester(report->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->AtaskGrid->model();
    // Row 0 is the group's name, rows 1 and 2 are the goods and row 3 is the subtotal. The report
    // total is not among the rows checked here.
    ASSERT_EQ(m->rowCount(), 5);
    // The leading blanks belong to the title, so the comparison is exact and does not trim.
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "                       Pavadinimas");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Tvirtinimo");
    EXPECT_EQ(m->index(2, 4).data().toString(), "0.50");
    EXPECT_EQ(m->index(3, 5).data().toString(), "8.00");
    report->resize(760, 320);
    report->show();
    EXPECT_TRUE(report->grab().save(QDir(work_.path()).filePath("truk.png")));

    // The CSV file goes to the folder chosen, message 41 naming it.
    report->chooseFolder = [&](const QString &) { return work_.path(); };
    const QString csv = report->SpeedButton3Click();
    EXPECT_EQ(QFileInfo(csv).fileName(), "PrekiuTrukumai.CSV");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in code page 1257. Read as UTF-8, the letter ž in "Varžtas" would not
    // match.
    const QString text = text::fromCp1257(f.readAll());
    EXPECT_TRUE(text.contains("10;Varžtas;vnt;2.00;3.00;6.00;\r\n")) << text.toStdString();
    // Five empty fields come before the total, which puts 8.00 in the sixth, under the sums of the
    // goods lines.
    EXPECT_TRUE(text.endsWith(";;;;;8.00;\r\n"));
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains(csv));

    // The printout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath(QStringLiteral("truk.pdf")));
    core::TextListPrinter lister(printer);
    trade::printShortages(lister, report->result());
    const QString dump = testsupport::textListDump(lister);
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 50 line 3 bold \"Prekių trūkumai\"", "text 140 line 5 \"Prekė:Visos;\"",
                             "text 0 line 7 \"Klientas: 5  Pirkėjas\"", "text 140 line 7 \"2024.04.02\"",
                             "frame 0 line 8 width 190 lines 3", "text 102 line 9 \"M.vnt.\"",
                             "text 0 line 11 \"1\"", "text 20 line 11 \"Tvirtinimo\"", "text 20 line 17 \"Iš viso:\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(item))) << item << "\n" << dump.toStdString();
    // The expected text is padded with the shared helper to width 12, as the page has it, so the
    // number of blanks need not be written out here.
    EXPECT_TRUE(dump.contains(QStringLiteral("text 165 line 17 \"%1\"").arg(core::PadNumberLeft("8.00", 12))));

    // The workbook: the titles in row 4, the grid below, the total after it.
    process::RecordingLauncher launcher;
    // Installed before the workbook is made and tied to the local launcher above, so it has to be
    // released before that one.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = report->sbXLSClick();
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("PREKTRUKUMAI"));
    // With the titles in row 4, grid row r is sheet row r + 5 and columns count from 1. "Varžtas",
    // grid (1, 1), is therefore at (6, 2).
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(2, 2), "Prekių trūkumai");
    EXPECT_EQ(cells.text(4, 6).trimmed(), "Suma");
    EXPECT_EQ(cells.text(6, 2), "Varžtas");
    EXPECT_EQ(cells.text(6, 6), "6");
    // The five grid rows fill sheet rows 5 to 9, so the total stands in row 10, with its label one
    // column to the left of the sum.
    EXPECT_EQ(cells.text(10, 5), "Iš viso:");
    EXPECT_EQ(cells.text(10, 6), "8");
}

}  // namespace
