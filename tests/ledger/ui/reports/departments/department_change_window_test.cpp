/*
 * Checks the report of account changes by department on screen, as a CSV file and as a workbook.
 * The fixture posts one operation with two lines to department 2, and leaves department 3 and
 * account 6000 without postings, so empty columns and unused accounts can be told apart from
 * filled ones. Each test gets its report through the same helper, which fills in and runs the real
 * query window. The chosen folder and the remembered parameters are read back from the ini file,
 * which shows that they outlast the windows.
 */
#include "core/clock.h"
#include "core/ledger/ledger_posting.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ledger/ui/reports/department_change_window.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "support/company_fixture.h"
#include "support/xlsx_reader.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DepartmentChangeWindows : public reportbook::SessionCompany {
protected:
    void SetUp() override {
        SessionCompany::SetUp();
        // Holds the date still, so nothing in these tests depends on the day they are run.
        core::setClock(QDateTime(QDate(2024, 4, 3), QTime(9, 0)));
        for (const char *t : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "Padal.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        testsupport::AppendValueRows(dataFolder(), QStringLiteral("SASK.DB"),
                                     {{QStringLiteral("5000"), QStringLiteral("Pajamos"), 3, QVariant(), 0},
                                      {QStringLiteral("6000"), QStringLiteral("Sąnaudos"), 4, QVariant(), 0}});
        // Both departments get a column in the report, although just department 2 has postings.
        for (int d : {2, 3})
            testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"),
                                   {{"Kodas", d}, {"Pava", QStringLiteral("Skyrius %1").arg(d)}});
        core::OperationLine debit = reportbook::line({"5000", 1, 100});
        debit.Pkodas = QStringLiteral("2");
        // Copied after Pkodas is set, so both lines belong to account 5000 and department 2. The
        // report nets them: 500 on side 2 less 100 on side 1 gives 400.00.
        core::OperationLine credit = debit;
        credit.Sapoz = 2;
        credit.Suma = 500;
        credit.Tekstas = QStringLiteral("k");
        reportbook::post(dataFolder(), reportbook::header(1, 1, QStringLiteral("2024.03.05")), {debit, credit},
                         core::HeaderFields::Card);
    }
    void TearDown() override {
        core::setClock(QDateTime());
        SessionCompany::TearDown();
    }
    // Runs the query for March 2024 and returns the report it shows, now owned by the caller. The
    // result is null if no report came up or it was another kind of window, so callers check it
    // first. The query is destroyed on return, while the report lives on. With all set, accounts
    // without postings are listed too.
    std::unique_ptr<ledger::TfSaskApyvPadal> run(bool all) {
        ledger::TfSaskApyvPadalUzkl query(nullptr);
        QWidget *shown = nullptr;
        // Receives the report window the query opens; without this the helper would have no hold
        // on it.
        query.reportShown = [&](QWidget *w) { shown = w; };
        query.EditLaikotarpis->setText(QStringLiteral("2024.03.01-2024.03.31"));
        (all ? query.RadioButtonVisos : query.RadioButtonPanaudotos)->setChecked(true);
        query.show();
        query.EditObjektas->setFocus();
        QTest::keyClick(query.EditObjektas, Qt::Key_Return);  // Enter in "Objektas" runs the report
        return std::unique_ptr<ledger::TfSaskApyvPadal>(qobject_cast<ledger::TfSaskApyvPadal *>(shown));
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(DepartmentChangeWindows, TheReportShowsOneColumnPerDepartment) {
    auto report = run(false);
    ASSERT_TRUE(report);
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->model();
    // One column for the account and one each for departments 2 and 3.
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2"));
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("5000"));
    EXPECT_EQ(m->index(0, 1).data().toString().trimmed(), QStringLiteral("400.00"));
    // A department without postings shows an empty cell, not 0.00.
    EXPECT_EQ(m->index(0, 2).data().toString(), QString());
    EXPECT_EQ(report->LabelLaikotarpis->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.03.01-2024.03.31"));
    EXPECT_EQ(report->LabelPadalinys->text(), QString());
    // The second report is a temporary that lives to the end of this statement, long enough to
    // count its rows.
    EXPECT_EQ(run(true)->model()->rowCount(), 2) << "\"Visos\" lists 6000 without postings";
}

TEST_F(DepartmentChangeWindows, CsvGoesToTheChosenFolderWhichIsRemembered) {
    auto report = run(false);
    ASSERT_TRUE(report);
    QTemporaryDir chosen;
    QString offered;
    // Stands in for the folder dialog and notes which folder it was offered.
    report->chooseFolder = [&](const QString &start) {
        offered = start;
        return chosen.path();
    };
    const QString path = report->ButtonCsvClick();
    EXPECT_EQ(offered, work_.path()) << "the work folder at first";
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("PadaliniuAp03.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is in a one-byte Baltic encoding, where the second letter of the heading is the
    // byte E0. Each value is followed by a semicolon, so the empty department 3 leaves two in a
    // row, and lines end with CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("S\xe0skaita;2;3;\r\n5000;400.00;;\r\n"));
    EXPECT_EQ(prompter_.texts().value(0), QStringLiteral("CSV failas suformuotas: ") + path);
    // The second click must offer the folder chosen in the first.
    report->ButtonCsvClick();
    EXPECT_EQ(offered, chosen.path());
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("SaskApyvPadal"), QStringLiteral("CSVKatalogas")),
              chosen.path());
}

TEST_F(DepartmentChangeWindows, AFolderThatCannotBeWrittenGivesAMessage) {
    auto report = run(false);
    ASSERT_TRUE(report);
    // A folder that does not exist makes the write fail after the choice was made.
    report->chooseFolder = [](const QString &) { return QStringLiteral("/nonexistent/folder"); };
    EXPECT_EQ(report->ButtonCsvClick(), QString());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_TRUE(prompter_.texts().first().startsWith(QStringLiteral("Nepavyko įrašyti failo /nonexistent/folder/")));
    // A folder that failed is not remembered, so the next export does not start from it.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("SaskApyvPadal"), QStringLiteral("CSVKatalogas")),
              QString());
}

TEST_F(DepartmentChangeWindows, TheWorkbookAndTheRememberedParameters) {
    process::RecordingLauncher launcher;
    // While this is in scope, program starts go to the recorder, so exporting the workbook opens
    // no spreadsheet program on the test machine.
    process::ScopedLauncher scopedLauncher(&launcher);
    auto report = run(false);
    ASSERT_TRUE(report);
    const QString file = report->ButtonExcelClick();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("PADALAP"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    EXPECT_EQ(x.sheet(0).name, QStringLiteral("PadaliniuAp"));
    // B2 is the first row under the headings in the column of department 2. It must hold the
    // number 400 with two decimals as its format, not a text.
    EXPECT_EQ(x.sheet(0).cell("B2").number, 400);
    EXPECT_EQ(x.format(0, "B2").numberFormat, QStringLiteral("0.00"));
    {
        ledger::TfSaskApyvPadalUzkl query(nullptr);
        EXPECT_TRUE(query.CheckBox4->isHidden());
        query.EditPadalinys->setText(QStringLiteral("2-3"));
        query.CheckBoxIsiminti->setChecked(true);
        // Closing stores the parameters when the box is ticked; no report has to be run for that.
        query.close();
    }
    // The key is the name of the edit, and the section belongs to this query window.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("Query13103"), QStringLiteral("EditPadalinys")),
              QStringLiteral("2-3"));
}

}  // namespace
