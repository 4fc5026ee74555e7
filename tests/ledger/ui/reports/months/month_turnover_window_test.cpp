/*
 * Checks a month turnover report at four points: the table model, the printed pages, the Excel
 * sheet and the pair of windows that ask for and show it. The first three need no postings,
 * because they feed the same hand-made rows, and for print and Excel the same labels, straight to
 * the code under test. Their expected strings and cell addresses therefore depend on the order and
 * content of those rows. The window test instead posts a real entry, lets the query window produce
 * its parameters and builds the report window from them.
 */
#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/month_turnover_model.h"
#include "ledger/ui/reports/month_turnover_print.h"
#include "ledger/ui/reports/month_turnover_windows.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"
#include "support/xlsx_reader.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using ledger::MonthTurnoverRow;

// Takes the fields in the column order the model shows. An amount given as {} becomes an empty
// optional, which is not the same as 0: the first shows as blank, the second as 0.00. The texts go
// through fromUtf8 because they hold Lithuanian letters.
MonthTurnoverRow row(const char *data, const char *text, std::optional<double> d, std::optional<double> k,
                     std::optional<double> dl, std::optional<double> kl, int pozymis) {
    MonthTurnoverRow r;
    r.Data = QString::fromUtf8(data);
    r.Turinys = QString::fromUtf8(text);
    r.DSuma = d;
    r.KSuma = k;
    r.DLikutis = dl;
    r.KLikutis = kl;
    r.Pozymis = pozymis;
    return r;
}

// Each row covers a case by its position, so inserting or moving one breaks the expectations
// below. Rows 0, 3 and 4 carry Pozymis 1, of which the model test expects row 3 to be bold; row 2
// carries 3 and must not be. Row 3 has a zero credit beside the empty one in row 1, and the last
// row is left entirely at its defaults.
std::vector<MonthTurnoverRow> sampleRows() {
    return {row("2410", "Pirkėjų skolos", {}, {}, 1000, {}, 1),
            row("", "2024.01", 10, {}, 1010, {}, 0),
            row("5000", "Pardavimo pajamos", 10, {}, {}, {}, 3),
            row("", "I ketvirtis", 10, 0, {}, {}, 1),
            row("", "Iš viso:  2410", 10, 0, {}, 1234.5, 1),
            MonthTurnoverRow()};
}

// Without the flag the project label stays an empty string, which is how the print test gets a
// page head with no project line. The trailing spaces in the department text matter, since the
// Excel test expects them unchanged in A1.
ledger::MonthTurnoverLabels sampleLabels(bool project) {
    ledger::MonthTurnoverLabels l;
    l.period = QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.03.31");
    l.account = QStringLiteral("Sąskaita: 2410  Pirkėjų skolos");
    l.department = QStringLiteral("Padalinys:10  Centras    ");
    if (project)
        l.project = QStringLiteral("Projektas:3-5");
    return l;
}

TEST(MonthTurnoverModelTest, ShowsTextsBoldRowsPaddedAndPassesTheTester) {
    ledger::MonthTurnoverModel model;
    // Attached before any rows are set, so it watches both the filling and the later emptying of
    // the model. In Fatal mode a broken model rule ends the whole run instead of marking one
    // failed check.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(sampleRows());
    ASSERT_EQ(model.rowCount(), 6);
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Debeto likutis"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("2410"));
    // Row 0 is bold, so the seven characters of 1000.00 get two leading spaces to make nine. The
    // 10.00 in row 1, which is not bold, gets none.
    EXPECT_EQ(model.index(0, 4).data().toString(), QStringLiteral("  1000.00"));  // bold: 9 wide
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("10.00"));
    EXPECT_EQ(model.index(1, 3).data().toString(), QString());
    EXPECT_EQ(model.index(3, 3).data().toString(), QStringLiteral("     0.00"));
    EXPECT_TRUE(model.index(3, 0).data(ledger::MonthTurnoverModel::BoldRole).toBool());
    EXPECT_FALSE(model.index(2, 0).data(ledger::MonthTurnoverModel::BoldRole).toBool());
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

// Returns a text dump of what the list printer holds, so the comparisons never read the PDF.
// Printing to a file means no real printer is needed, but the caller must give a path it can write
// to.
QString printDump(const std::vector<MonthTurnoverRow> &rows, bool project, const QString &pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    core::TextListPrinter p(printer);
    ledger::printMonthTurnover(p, QStringLiteral("Sąskaitų apyvarta pagal mėnesius"), sampleLabels(project), rows);
    return testsupport::textListDump(p);
}

class MonthTurnoverPrint : public testsupport::CompanyFixture {};

TEST_F(MonthTurnoverPrint, PageHeadFrameRowsAndPagesMatchTheGolden) {
    QTemporaryDir dir;
    // Only the run without a project is compared as a whole; the later runs look for single dump
    // lines.
    testsupport::expectMatchesGolden(printDump(sampleRows(), false, dir.filePath("a.pdf")),
                                     QStringLiteral("ledger/month_turnover_print.txt"));
    // A project filter adds its line and pushes the frame down one line.
    const QString withProject = printDump(sampleRows(), true, dir.filePath("b.pdf"));
    EXPECT_TRUE(withProject.contains(QStringLiteral("text 0 line 6 \"Projektas:3-5\""))) << withProject.toStdString();
    EXPECT_TRUE(withProject.contains(QStringLiteral("frame 0 line 7"))) << withProject.toStdString();
    // Enough rows go on to a second page, which starts with its head again.
    std::vector<MonthTurnoverRow> many;
    // The buffer behind qPrintable lives until the end of the full expression, which is long
    // enough because row() copies the text into a QString.
    for (int i = 0; i < 120; ++i)
        many.push_back(row("", qPrintable(QStringLiteral("2024.%1").arg(i)), i, {}, i, {}, 0));
    const QString pages = printDump(many, false, dir.filePath("c.pdf"));
    EXPECT_TRUE(pages.contains(QStringLiteral("page 2\n"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("text 160 line 1 \"Lapas 2\"")));
}

TEST(MonthTurnoverExcel, LabelsTitlesTextsAndNumbers) {
    QTemporaryDir dir;
    excel::Workbook book;
    excel::Sheet &sheet = book.addSheet(QStringLiteral("Sąskaitų apyvarta"));
    ledger::writeMonthTurnoverSheet(sheet, QStringLiteral("Sąskaitų apyvarta pagal mėnesius"), sampleLabels(true),
                                    sampleRows());
    const QString path = dir.filePath("SaskApyvMen.xlsx");
    book.save(path);
    // Reads the saved file back from disk, so the checks cover what was really written and not the
    // workbook in memory.
    testsupport::XlsxFile f(path);
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    const testsupport::XlsxSheet &s = f.sheet(0);
    EXPECT_EQ(s.name, QStringLiteral("Sąskaitų apyvarta"));
    EXPECT_EQ(s.cell("A1").text, QStringLiteral("Padalinys:10  Centras    "));
    EXPECT_EQ(s.cell("B2").text, QStringLiteral("Sąskaitų apyvarta pagal mėnesius"));
    EXPECT_EQ(s.cell("D1").text, QStringLiteral("Sąskaita: 2410  Pirkėjų skolos"));
    EXPECT_EQ(s.cell("E1").text, QStringLiteral("Projektas:3-5"));
    EXPECT_EQ(s.cell("F3").text, QStringLiteral("Kredito likutis"));
    EXPECT_TRUE(f.format(0, "C3").bold);
    EXPECT_EQ(f.format(0, "C3").vertical, QStringLiteral("center"));
    EXPECT_EQ(s.rowHeights.value(3), 25);
    // Row 5 on: codes and months stay texts, amounts are numbers "0.00", blanks stay empty.
    EXPECT_EQ(s.cell("A5").type, testsupport::XlsxCell::Text);
    EXPECT_EQ(s.cell("A5").text, QStringLiteral("2410"));
    EXPECT_EQ(s.cell("B6").type, testsupport::XlsxCell::Text);
    EXPECT_EQ(s.cell("B6").text, QStringLiteral("2024.01"));
    EXPECT_EQ(s.cell("C6").type, testsupport::XlsxCell::Number);
    EXPECT_DOUBLE_EQ(s.cell("C6").number, 10);
    EXPECT_EQ(f.format(0, "C6").numberFormat, QStringLiteral("0.00"));
    // An empty optional must leave no cell at all, not a blank text or a zero.
    EXPECT_EQ(s.cell("D6").type, testsupport::XlsxCell::Missing);
    // Sample row n lands on sheet row 5 + n, so row 4, the total with credit balance 1234.5, is on
    // row 9.
    EXPECT_DOUBLE_EQ(s.cell("F9").number, 1234.5);
    EXPECT_EQ(s.columnWidthChars(2), 30);
    EXPECT_EQ(s.columnWidthChars(3), 10);
}

class MonthTurnoverWindows : public reportbook::SessionCompany {
protected:
    void SetUp() override {
        SessionCompany::SetUp();
        // Clears these tables so that the single entry posted below decides which rows the report
        // shows. Its date, 2024.02.10, lies inside the period the test asks for.
        for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        reportbook::post(dataFolder(), reportbook::header(1, 1, QStringLiteral("2024.02.10")),
                         {{"2410", 1, 100}, {"5000", 2, 100}});
    }
};

TEST_F(MonthTurnoverWindows, TheQueryHandsItsParametersAndTheReportShowsTheRows) {
    ledger::TfSaskPagalMenUzkl query(nullptr);
    std::optional<ledger::MonthTurnoverParams> asked;
    // Replaces the opener with one that only stores the parameters. The optional stays empty if
    // the query never calls it, which the ASSERT below catches before anything is dereferenced.
    query.reportOpener = [&asked](const ledger::MonthTurnoverParams &p) { asked = p; };
    query.show();
    query.EditLaikotarpis->setText(QStringLiteral("2024.01.01-2024.03.31"));
    query.EditSask->setText(QStringLiteral("2410"));
    query.EditPadalinys->setText(QStringLiteral("0-5"));
    query.CheckBox2->setChecked(true);
    query.EditObjektas->setFocus();
    QTest::keyClick(query.EditObjektas, Qt::Key_Return);  // Enter in the last edit starts the report
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->firstDate, QStringLiteral("2024.01.01"));
    EXPECT_EQ(asked->lastDate, QStringLiteral("2024.03.31"));
    EXPECT_EQ(asked->accountRange, QStringLiteral("2410"));
    EXPECT_EQ(asked->departmentRange, QStringLiteral("0-5"));
    EXPECT_TRUE(asked->byCorrespondents);
    EXPECT_FALSE(asked->mainDepartments);

    // Built directly from the captured parameters, so the report is tested with exactly what the
    // query handed over.
    ledger::TfSaskPagalMen report(*asked);
    EXPECT_EQ(report.LabelLaikotarpis->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.03.31"));
    EXPECT_TRUE(report.LabelSask->text().startsWith(QStringLiteral("Sąskaita: 2410")));
    EXPECT_TRUE(report.LabelProjektas->text().isEmpty());
    // An ASSERT, because the index checks after it make sense only if those rows exist.
    ASSERT_GT(report.model()->rowCount(), 3);
    EXPECT_EQ(report.model()->index(0, 0).data().toString(), QStringLiteral("2410"));
    EXPECT_EQ(report.model()->index(1, 0).data().toString(), QStringLiteral("5000"));  // breakdown row
}

}  // namespace
