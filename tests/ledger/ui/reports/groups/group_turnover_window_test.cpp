/*
 * Drives the group turnover query window, the report window it opens, and that report's workbook
 * and printout over a few posted operations. The fixture empties six tables, points the session at
 * its data folder and stops the clock at 3 February 2024. A test then adds accounts, projects and
 * postings, and either works the query window's controls or hands GroupTurnoverParams straight to
 * the report. Clock, session and company settings are shared by the whole process, so what a test
 * changes there has to be put back.
 */
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/period_keys.h"
#include "ledger/ui/reports/group_turnover_print.h"
#include "ledger/ui/reports/group_turnover_window.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"
#include "support/xlsx_reader.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ledger::GroupTurnoverParams;
using ledger::TurnoverGrouping;

class GroupTurnoverWindows : public testsupport::CompanyFixture {
protected:
    // The tables are emptied after the base set-up, so row counts and sums come from what the test
    // itself posts. The clock is fixed because an unknown period code resolves to today, which one
    // test expects to be 2024.02.03.
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        core::setClock(QDateTime(QDate(2024, 2, 3), QTime(9, 0)));
        for (const char *t : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "projekt.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    // pdbPath and workFolder are set by single tests but cleared here, so they are reset even when
    // an ASSERT leaves a test early. The session outlives the fixture, and the next test would
    // otherwise see this one's folders.
    void TearDown() override {
        core::setClock(QDateTime());
        core::session().dataFolder.clear();
        core::session().pdbPath.clear();
        core::session().workFolder.clear();
        CompanyFixture::TearDown();
    }
    // The values go in by position, so their order has to follow the columns of SASK.DB.
    void account(const QString &code, const QString &name) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("SASK.DB"), {code, name, 1, QVariant(), 0});
    }
    void project(int code, const QString &name) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("projekt.db"), {code, name});
    }
    // Posts an operation of a single line through the ledger's posting code, so it need not
    // balance. Side 1 counts up and side 2 counts down: 1234.5 on side 2 with nothing against it
    // prints as -1234.50. The project is text here, while project() stores its code as a number.
    void post(int number, const QString &date, const QString &account, int side, double amount,
              const QString &projekt = QString()) {
        core::OperationLine l;
        l.Bsask = account;
        l.Sapoz = side;
        l.Suma = amount;
        l.Projekt = projekt;
        reportbook::post(dataFolder(), reportbook::header(1, number, date), {l}, core::HeaderFields::Card);
    }
    // Project 7 is used in a posting but gets no project() row, which gives the tests a group
    // without a name. The two sides match: 100 + 50 on account 2410 against 150 on 5000.
    void smallBook() {
        account(QStringLiteral("2410"), QStringLiteral("Pirkėjai"));
        account(QStringLiteral("5000"), QStringLiteral("Pajamos"));
        project(3, QStringLiteral("Statyba"));
        post(1, QStringLiteral("2024.01.10"), QStringLiteral("2410"), 1, 100, QStringLiteral("3"));
        post(2, QStringLiteral("2024.01.11"), QStringLiteral("2410"), 1, 50, QStringLiteral("7"));
        post(3, QStringLiteral("2024.01.11"), QStringLiteral("5000"), 2, 150, QStringLiteral("3"));
    }
};

TEST_F(GroupTurnoverWindows, TheQueryWindowOpensTheReportOfItsControls) {
    smallBook();
    auto query = std::make_unique<ledger::TfSaskApyvGrupUzkl>(nullptr);
    std::unique_ptr<QWidget> shown;
    // The callback receives the report window and `shown` takes ownership of it. `shown` is
    // declared after `query`, so the report is destroyed before the window that opened it.
    query->reportShown = [&](QWidget *w) { shown.reset(w); };
    query->EditLaikotarpis->setText(QStringLiteral("2024.01.01-2024.01.31"));
    query->EditSask->setText(QStringLiteral("2410"));
    query->ComboBoxGrupavimas->setCurrentText(QStringLiteral("Projektas"));
    query->show();
    query->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(query->ComboBoxGrupavimas, Qt::Key_Return);  // Enter in the grouping runs the report
    auto *report = qobject_cast<ledger::TfSaskApyvGrup *>(shown.get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Sąskaitų apyvarta"));
    EXPECT_EQ(report->LabelLaikotarpis->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.01.31"));
    EXPECT_EQ(report->LabelSask->text(), QStringLiteral("Sąskaita: 2410  Pirkėjai"));
    EXPECT_EQ(report->LabelPadalinys->text(), QString());
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->model();
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Projektas"));
    // An ASSERT, because rows are read by fixed position below: project 3 with its 100 in row 1,
    // project 7 in row 2, the account's total in row 3 and a blank row 4.
    ASSERT_EQ(m->rowCount(), 7);
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("Statyba"));
    EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("100.00"));
    EXPECT_EQ(m->index(2, 2).data().toString(), QStringLiteral("7"));
    EXPECT_EQ(m->index(3, 1).data().toString(), QStringLiteral("Iš viso: 2410"));
    EXPECT_EQ(m->index(4, 4).data().toString(), QString()) << "the empty row";
    EXPECT_EQ(m->index(6, 6).data().toString(), QStringLiteral("0.00"));
}

// A reversed period is passed on as typed and not swapped. The postings of 10 and 11 January lie
// between the two dates, so the zero rows come from the order of the bounds and not from an empty
// book.
TEST_F(GroupTurnoverWindows, AReportTypedBackwardsIsEmptyAndAPeriodCodeIsExpanded) {
    smallBook();
    ledger::TfSaskApyvGrupUzkl query(nullptr);
    query.EditLaikotarpis->setText(QStringLiteral("2024.01.31-2024.01.01"));
    const GroupTurnoverParams p = query.parameters();
    EXPECT_EQ(p.dateFrom, QStringLiteral("2024.01.31"));
    ledger::TfSaskApyvGrup report(p);
    EXPECT_EQ(report.model()->rowCount(), 0);
    query.EditLaikotarpis->setText(QStringLiteral("nėra"));
    EXPECT_EQ(query.parameters().dateTo, QStringLiteral("2024.02.03")) << "an unknown code is today";
}

TEST_F(GroupTurnoverWindows, ParametersAreRememberedInASectionOfTheirOwn) {
    core::session().pdbPath = pdbPath();
    {
        // The inner scope closes and destroys the first window before the ini file is read and
        // `again` is built, so the values must have travelled through the file.
        ledger::TfSaskApyvGrupUzkl query(nullptr);
        query.EditSask->setText(QStringLiteral("2410-2419"));
        query.ComboBoxGrupavimas->setCurrentText(QStringLiteral("Objektas"));
        query.CheckBoxIsiminti->setChecked(true);
        query.close();
    }
    ini::IniFile f(pdbPath());
    EXPECT_TRUE(f.readBool(QStringLiteral("QuerySaskApyvGrup"), QStringLiteral("@@Isiminti"), false));
    EXPECT_FALSE(f.readBool(QStringLiteral("Query0"), QStringLiteral("@@Isiminti"), false));
    ledger::TfSaskApyvGrupUzkl again(nullptr);
    EXPECT_EQ(again.EditSask->text(), QStringLiteral("2410-2419"));
    EXPECT_EQ(again.ComboBoxGrupavimas->currentText(), QStringLiteral("Objektas"));
    again.ButtonIsvalyti->click();
    EXPECT_EQ(again.EditSask->text(), QString());
}

TEST_F(GroupTurnoverWindows, PlusInThePeriodOpensThePeriodPicker) {
    QLineEdit *picked = nullptr;
    core::periodPickerHooks().pickPeriod = [&](QLineEdit *e) { picked = e; };
    ledger::TfSaskApyvGrupUzkl query(nullptr);
    query.show();
    query.EditLaikotarpis->setFocus();
    QTest::keyClick(query.EditLaikotarpis, Qt::Key_Plus, Qt::KeypadModifier);
    // The hook is global and its lambda refers to the local `picked`, so it is taken out before
    // the test returns.
    core::periodPickerHooks().pickPeriod = nullptr;
    EXPECT_EQ(picked, query.EditLaikotarpis);
    EXPECT_EQ(query.EditLaikotarpis->text(), QString());
}

TEST_F(GroupTurnoverWindows, TheWorkbookIsWrittenUnderItsName) {
    smallBook();
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    GroupTurnoverParams p;
    p.dataFolder = dataFolder();
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.01.31");
    p.project = QStringLiteral("3-7");
    ledger::TfSaskApyvGrup report(p);
    const QString file = report.sbXLSClick();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("SaskApyvGrup"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.name, QStringLiteral("Sąskaitų apyvarta"));
    EXPECT_EQ(s.cell("A3").text, QStringLiteral("Projektas:3-7"));
    EXPECT_EQ(s.cell("A7").text, QStringLiteral("2410"));
    // Both projects fall within 3-7 and no grouping is set, so the postings merge into one row for
    // 2410: 100 + 50 = 150.
    EXPECT_EQ(s.cell("E7").number, 150);
    EXPECT_EQ(x.format(0, "E7").numberFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(x.format(0, "A6").bold);
    EXPECT_EQ(x.format(0, "A6").vertical, QStringLiteral("center"));
}

TEST_F(GroupTurnoverWindows, PrintoutLayout) {
    account(QStringLiteral("2410"), QStringLiteral("Pirkėjai"));
    project(3, QStringLiteral("Statyba"));
    // The thirty accounts are there to fill more than one page, with names too long for their
    // line. Codes are padded to three digits, so i = 7 gives 6007; operation numbers 10 to 39 keep
    // clear of 1 and 2 below.
    for (int i = 0; i < 30; ++i) {
        const QString code = QStringLiteral("6%1").arg(i, 3, 10, QLatin1Char('0'));
        account(code, QStringLiteral("Sąnaudų sąskaita su ilgu pavadinimu, kuris netelpa į eilutę ") + code);
        post(10 + i, QStringLiteral("2024.01.15"), code, 1, 10.5 * i);
    }
    post(1, QStringLiteral("2024.01.10"), QStringLiteral("2410"), 1, 100, QStringLiteral("3"));
    post(2, QStringLiteral("2024.01.11"), QStringLiteral("2410"), 2, 1234.5, QStringLiteral("7"));
    GroupTurnoverParams p;
    p.dataFolder = dataFolder();
    p.periodText = QStringLiteral("2024.01.01-2024.01.31");
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.01.31");
    p.project = QStringLiteral("0-7");
    p.grouping = TurnoverGrouping::Project;
    const ledger::GroupTurnoverResult r = ledger::BuildGroupTurnover(p);
    // The title sits in process-wide settings that this fixture's own TearDown does not touch,
    // hence the reset straight after printing.
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("apyv.pdf"));
    core::TextListPrinter printerOut(printer);
    EXPECT_EQ(ledger::printGroupTurnover(printerOut, r, QDate(2024, 2, 3)), int(r.rows.size()));
    core::resetCompanySettings();
    EXPECT_EQ(printerOut.description().pageCount(), 2);
    // Project 7 is not in the dictionary: its row has no name but prints its amounts.
    bool unnamedAmount = false;
    for (const core::PageItem &it : printerOut.description().page(0))
        unnamedAmount = unnamedAmount || it.text.trimmed() == QStringLiteral("-1234.50");
    EXPECT_TRUE(unnamedAmount);
    // The comparison covers the whole dump, so a deliberate change to the layout, the seeded
    // accounts or the print date needs the stored text changed with it.
    testsupport::expectMatchesGolden(testsupport::textListDump(printerOut),
                                     QStringLiteral("ledger/group_turnover_printout.txt"));
}

}  // namespace
