/*
 * Works the ledger's report windows as a user would: a parameter window is filled by key and
 * mouse, Enter or its OK action requests a report, and the window that comes back is checked in
 * its grid, workbook, printout and form data. Report requests from the shared parameter window go
 * through the form registry, which the fixture fills anew for each test, while the two query
 * windows hand over a finished report by callback. Messages land in a scripted prompter. Tests
 * post their own small books, so expected figures can be worked out from the operations at their
 * top.
 */
#include "core/prompter.h"
#include "core/widgets/pick_list.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/progress_window.h"
#include "platform/db/folder.h"
#include "ledger/reports/book_fixture.h"
#include "ledger/reports/report_params.h"
#include "ledger/reports/report_table.h"
#include "ledger/ui/ledger_module.h"
#include "ledger/ui/reports/general_ledger_window.h"
#include "ledger/ui/reports/journal_history_windows.h"
#include "ledger/ui/reports/statutory_form_window.h"
#include "ledger/ui/reports/pairing_report_windows.h"
#include "ledger/ui/reports/cash_cost_windows.h"
#include "core/ui/dictionary_windows.h"
#include "support/table_rows.h"
#include "printforms/registry.h"
#include "ledger/ui/reports/report_params_window.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "support/text_list_dump.h"
#include "support/xlsx_reader.h"

#include <QHeaderView>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ledger::TApForma;

class LedgerBookWindows : public reportbook::LedgerBook {
protected:
    // The registry is a singleton, so factories left by earlier tests are cleared before the
    // standard names and the ledger's windows are registered. Clearing after registration would
    // leave the parameter windows with nothing to create.
    void SetUp() override {
        LedgerBook::SetUp();
        core::FormRegistry::instance().clearFactories();
        core::registerStandardFormNames();
        ledger::LedgerModule().registerWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        LedgerBook::TearDown();
    }
    void definition(const char *table, int number, const char *text, const char *accounts, const char *type) {
        testsupport::AppendValues(dataFolder(), QString::fromLatin1(table),
                                  {number, QString::fromUtf8(text), QString::fromLatin1(accounts), QString::fromLatin1(type)});
    }
    // Within 24-249 the book has debits of 10 and 100 and a credit of 40, so turnover is 110
    // against 40 and the balance 70. The credit of 7 on 5000 lies outside that range and has no
    // department, which lets a test see both filters at work.
    void smallBook() {
        account("24", "Gautinos", 1, 1);
        account("241", "Pirkėjai");
        account("242", "Kiti");
        account("5000", "Pajamos", 3);
        department(5, "Centras");
        operation(1, 1, "2008.05.10", {{"24", 1, 10, "5"}, {"241", 1, 100, "5"}, {"242", 2, 40, "5"}});
        operation(1, 2, "2008.05.11", {{"5000", 2, 7}});
        definition("ABALANS.DB", 10, "Gautinos", "24-249", "1");
        definition("ABALANS.DB", 20, "Viso", "10", "2");
    }
    // Joins one row into a string such as "|Kredito likutis|0.00|||-40.00", where neighbouring
    // bars stand for blank cells. Cells are trimmed, so indentation is lost here and has to be
    // checked on the cell itself.
    static QString cells(const QAbstractItemModel *m, int row) {
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c) out << m->index(row, c).data().toString().trimmed();
        return out.join(u'|');
    }
    // Declared before scoped_, which takes its address: members are built in this order and
    // destroyed in reverse, so the prompter outlives its installation.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(LedgerBookWindows, TheGeneralLedgerIsTypedIntoTheParameterWindowAndShown) {
    smallBook();
    TApForma form(QString::fromUtf8(ledger::kGeneralLedgerReport), nullptr);
    std::unique_ptr<QWidget> shown;
    // Takes the place of the normal opening of a report. The registry creates the window without a
    // parent, so `shown` owns it, and a later request through the same lambda deletes the previous
    // report.
    form.openReportWindow = [&](const core::OpenRequest &r) {
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks below would fail if typing
    // began before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.windowTitle(), "Didžioji knyga");
    EXPECT_TRUE(form.Edit3->isVisible());
    EXPECT_TRUE(form.CheckBox4->isVisible());
    EXPECT_FALSE(form.CheckBox5->isVisible());
    EXPECT_EQ(form.Label4->text(), "Objektas");
    // Enter walks the edits in the order Edit1, Edit3, Edit2, Edit5, Edit4, which is not the order
    // of their names. The last one runs the report instead of moving on.
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "2008.01.01-2008.12.31");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_TRUE(form.Edit3->hasFocus()) << "Enter moves to the department";
    QTest::keyClicks(form.Edit3, "5");
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    EXPECT_TRUE(form.Edit2->hasFocus());
    QTest::keyClicks(form.Edit2, "24-249");
    // The click is aimed five pixels from the left edge, at the box itself. By default QTest
    // clicks the centre, which on a wide check box can miss the area that reacts.
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton, {}, QPoint(5, form.CheckBox2->height() / 2));
    EXPECT_TRUE(form.CheckBox2->isChecked());
    // Focus is put back explicitly, since the check box may have taken it with the click and Enter
    // has to continue from Edit2.
    form.Edit2->setFocus();
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    EXPECT_TRUE(form.Edit5->hasFocus());
    QTest::keyClick(form.Edit5, Qt::Key_Return);
    EXPECT_TRUE(form.Edit4->hasFocus());
    QTest::keyClick(form.Edit4, Qt::Key_Return);  // Enter in the last edit runs the report
    auto *report = qobject_cast<ledger::TA3Forma *>(shown.get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Didžioji knyga");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2008.01.01-2008.12.31");
    EXPECT_EQ(report->Label3->text(), "Sąskaitos : 24-249");
    EXPECT_EQ(report->Label4->text(), "Padalinys: 5  Centras");
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->Grid->model();
    ASSERT_EQ(m->rowCount(), 8);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "  Pradinis likutis");
    // The starred row gathers the accounts beginning with 24: debits 10 + 100 = 110, credit 40,
    // balance 70.
    EXPECT_EQ(cells(m, 0), "*24|Gautinos|0.00|110.00|40.00|70.00");
    // Read without cells() because the two leading blanks, which set the account's own row under
    // its starred group, are part of the check.
    EXPECT_EQ(m->index(1, 0).data().toString(), "  24");
    // Account 242 has just its credit of 40, so it is what the row of credit balances shows as
    // -40.00.
    EXPECT_EQ(cells(m, 6), "|Kredito likutis|0.00|||-40.00");
    // No heading is cut.
    for (int c = 0; c < m->columnCount(); ++c) {
        // The measured text includes the leading blanks of the headings, since these take up width
        // as well.
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(report->Grid->columnWidth(c), report->Grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading))
            << heading.toStdString();
    }
    // The two "CSV" buttons are told apart by their hints.
    EXPECT_EQ(report->SpeedButton1->text(), report->SpeedButton2->text());
    EXPECT_FALSE(report->SpeedButton1->toolTip().isEmpty());
    EXPECT_NE(report->SpeedButton1->toolTip(), report->SpeedButton2->toolTip());
    // A second run opens a further window; the first keeps its rows.
    form.Edit2->setText(QStringLiteral("5000"));
    // The posting on 5000 carries no department, so the filter left from the first run would hide
    // it.
    form.Edit3->clear();
    // Released from `shown` because the next run resets that pointer, which would delete the first
    // report. From here the test owns it and deletes it at the end.
    QWidget *first = shown.release();
    form.recordOk();
    auto *second = qobject_cast<ledger::TA3Forma *>(shown.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cells(second->Grid->model(), 0), "5000|Pajamos|0.00|0.00|7.00|-7.00");
    EXPECT_EQ(first->findChild<QTableView *>()->model()->rowCount(), 8);
    delete first;
}

TEST_F(LedgerBookWindows, EachReportShowsAndRelabelsItsControls) {
    // Label2 is compared with its ampersand, which Qt uses to mark the shortcut letter. Where
    // Edit2 stays hidden, as in the balance and the cash order list, the label still reads
    // "&Sąskaitos".
    const struct {
        const char *caption;
        const char *shown;  // controls shown besides Edit1
        const char *label2;
    } cases[] = {
        {"Bendrasis žurnalas", "Edit2 RGroup CheckBox2", "Operacijų numeriai"},
        {"Sąskaitų istorija", "Edit2 Edit3 Edit4 Edit5 CheckBox1 CheckBox2 CheckBox3 CheckBox4 CheckBox5 CheckBox6",
         "&Sąskaitos"},
        {"Balansas", "Edit3 RGroup Rgr2", "&Sąskaitos"},
        {"Sąnaudų straipsniai", "Edit2 Edit4 Edit5 RGroup Rgr2 CheckBox4", "Padalinys"},
        {"Kasos išlaidų orderių sąrašas", "CheckBox1 CheckBox2", "&Sąskaitos"},
        {"Atsargų kiekinė apyvarta", "Edit2 Edit3 Edit4 Edit5 RGroup Rgr2 CheckBox3 CheckBox4", "Prekė"},
    };
    for (const auto &c : cases) {
        TApForma form(QString::fromUtf8(c.caption), nullptr);
        form.show();
        QStringList shown;
        // The names are collected in the order of this list, not in screen order, so the strings
        // in the table above must keep the same order. isVisible() is meaningful because the form
        // has been shown.
        for (QWidget *w : std::initializer_list<QWidget *>{form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.RGroup,
                                                           form.Rgr2, form.CheckBox1, form.CheckBox2, form.CheckBox3,
                                                           form.CheckBox4, form.CheckBox5, form.CheckBox6})
            if (w->isVisible()) shown << w->objectName();
        EXPECT_EQ(shown.join(u' '), c.shown) << c.caption;
        EXPECT_EQ(form.Label2->text(), QString::fromUtf8(c.label2)) << c.caption;
    }
    // These two forms are not shown, so the checked button and the button texts must already be
    // set by the constructor.
    TApForma journal(QString::fromUtf8(ledger::kJournalReport), nullptr);
    EXPECT_TRUE(journal.RBtn1->isChecked());
    EXPECT_EQ(journal.RBtn2->text(), "  Datą");
    TApForma profit(QString::fromUtf8(ledger::kProfitReport), nullptr);
    EXPECT_EQ(profit.RB2->text(), "  Standartinė");
}

// '+' in a filter edit opens the list its label names, Lithuanian letters and all.
TEST_F(LedgerBookWindows, PlusOpensTheListTheFilterLabelNames) {
    // The list depends on the label and not on the edit: Edit2 opens kind 4, 7 or 16 according to
    // the report. Changing a label can therefore change which list its edit opens.
    const struct {
        const char *caption;
        const char *edit;
        int kind;
    } cases[] = {
        {"Sąskaitų istorija", "Edit2", 4},          // "&Sąskaitos"
        {"Atsargų kiekinė apyvarta", "Edit2", 7},   // "Prekė"
        {"Atsargų kiekinė apyvarta", "Edit3", 6},   // "Tiekėjas"
        {"Atsargų kiekinė apyvarta", "Edit5", 11},  // "Grupė"
        {"Sąnaudų straipsniai", "Edit2", 16},       // "Padalinys"
        {"Sąnaudų straipsniai", "Edit4", 23},       // "Objektas"
        {"Sąnaudų straipsniai", "Edit5", 22},       // "Projektas"
    };
    for (const auto &c : cases) {
        TApForma form(QString::fromUtf8(c.caption), nullptr);
        form.show();
        auto *edit = form.findChild<QLineEdit *>(QLatin1String(c.edit));
        ASSERT_TRUE(edit && edit->isVisible()) << c.caption << ' ' << c.edit;
        // One pick list window serves the whole program. Hiding it before the key press makes its
        // visibility afterwards proof that this press opened it.
        core::pickListWindow().hide();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Plus);
        EXPECT_TRUE(core::pickListWindow().isVisible()) << c.caption << ' ' << c.edit;
        EXPECT_EQ(core::pickListWindow().kind(), c.kind) << c.caption << ' ' << c.edit;
        EXPECT_EQ(core::pickListWindow().target(), edit) << c.caption << ' ' << c.edit;
        EXPECT_EQ(edit->text(), QString()) << c.caption << ' ' << c.edit;  // the '+' is swallowed
        core::pickListWindow().hide();
    }
    // The shared window outlives the forms of the loop, so it is removed here and does not carry
    // over into the next test.
    core::destroyPickListWindow();
}

TEST_F(LedgerBookWindows, ParametersAreRememberedPerReportAndAnUnbuiltReportSaysSo) {
    // Has to be set before the first form, as this is the ini file in which the parameters are
    // looked for afterwards.
    core::session().pdbPath = pdbPath();
    {
        // The form lives in a scope of its own so that it has been closed and destroyed before the
        // ini file is read and a second form is built from it.
        TApForma form(QString::fromUtf8(ledger::kBalanceReport), nullptr);
        form.Edit1->setText(QStringLiteral("2008.01.01-2008.12.31"));
        form.RB3->setChecked(true);
        form.CheckBoxIsiminti->setChecked(true);
        form.close();
    }
    EXPECT_TRUE(ini::IniFile(pdbPath()).readBool(QStringLiteral("Query13035"), QStringLiteral("@@Isiminti"), false));
    TApForma again(QString::fromUtf8(ledger::kBalanceReport), nullptr);
    EXPECT_EQ(again.Edit1->text(), "2008.01.01-2008.12.31");
    EXPECT_TRUE(again.RB3->isChecked());
    // The clear button empties the period edit but leaves the chosen variant, so RB3 is checked a
    // second time after the click.
    again.SpeedButton1->click();
    EXPECT_EQ(again.Edit1->text(), "");
    EXPECT_TRUE(again.RB3->isChecked()) << "clearing keeps the radio buttons";

    // A report that is not built yet gives a null window from Atask() together with a message, so
    // a caller has to be ready for null.
    TApForma stock(QString::fromUtf8(ledger::kStockSumReport), nullptr);
    EXPECT_EQ(stock.Atask(), nullptr);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().back().startsWith(QStringLiteral("Ši programos dalis dar neparengta")));
}

TEST_F(LedgerBookWindows, TheGeneralLedgerPrintsWritesItsWorkbookAndCsvFiles) {
    smallBook();
    // An opening balance dated the day before the period starts. It should turn up as 345.28 in
    // the opening column, and together with the 100 posted on 241 as 345.28 + 100 = 445.28 in the
    // CSV file.
    balance("241", "2007.12.31", 0, 345.28, 0);
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    core::session().pdbPath = pdbPath();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    // The parameters are filled in by hand here, without the parameter window.
    // completeReportParams() comes after the other fields and before the report is built, as it
    // works on what they hold.
    ledger::LedgerReportParams p;
    p.caption = QString::fromUtf8(ledger::kGeneralLedgerReport);
    p.dataFolder = dataFolder();
    p.DateFrom = QStringLiteral("2008.01.01");
    p.DateTo = QStringLiteral("2008.12.31");
    p.Edit[1] = QStringLiteral("2008.01.01-2008.12.31");
    ledger::completeReportParams(&p);
    ledger::TA3Forma report(p);
    report.show();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("dk.pdf"));
    core::TextListPrinter out(printer);
    // The print date is passed in and not read from a clock, so the "2009.02.03" expected below is
    // stable. The return value is the number of printed rows.
    EXPECT_EQ(ledger::printGeneralLedger(out, report.result(), QDate(2009, 2, 3)), 8);
    const QString page = testsupport::textListDump(out);
    // The dump writes each item with its column and line, so these fragments pin both the wording
    // and the place. A heading moved by one column fails even if its text is unchanged. "Visos
    // sąskaitos" appears because no account filter was given.
    for (const char *expected : {"text 0 line 0 \"UAB Bandymas - 123456789\"", "text 185 line 0 \"Lapas 1\"",
                                 "text 75 line 2 \"Didžioji knyga\"", "text 0 line 4 \"Visos sąskaitos\"",
                                 "text 0 line 6 \"2009.02.03\"", "frame 0 line 7 width 200 lines 2",
                                 "text 85 line 8 \"Prad.likutis\"", "text 0 line 11 \"241\"",
                                 "text 20 line 11 \"Pirkėjai\"", "\"Buhalterė  _________________________\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();

    const QString book = report.sbXLSClick();
    testsupport::XlsxFile x(book);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith(QStringLiteral("DK")));
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "UAB Bandymas - 123456789");
    EXPECT_EQ(s.cell("C2").text, "Didžioji knyga");
    EXPECT_EQ(s.cell("A8").text, "24");
    // Account 241 follows 24 directly from row 8 on: the workbook has no starred group row at this
    // place, unlike the grid, so grid rows cannot simply be mapped to sheet rows.
    EXPECT_EQ(s.cell("A9").text, "241");
    EXPECT_EQ(s.cell("C9").number, 345.28);
    EXPECT_EQ(x.format(0, "C9").numberFormat, "0.00");
    EXPECT_TRUE(x.format(0, "A7").bold);

    // The CSV goes to the folder chosen, remembered for the next time.
    QTemporaryDir csvDir;
    QString offered;
    // Replaces the folder dialog and records the folder it would have started in. The first call
    // should offer the work folder, the second the one chosen in the first.
    report.chooseFolder = [&](const QString &start) {
        offered = start;
        return csvDir.path();
    };
    QTest::mouseClick(report.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(offered, dir.path()) << "the work folder at first";
    const QString csvPath = QDir(csvDir.path()).filePath("Dknyga.CSV");
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV is written in Windows-1257, so its bytes are decoded before the text is compared.
    // Its lines end in a semicolon followed by CR and LF.
    const QString text = text::fromCp1257(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("445.28;128.96;\r\n"))) << text.toStdString();
    EXPECT_EQ(prompter_.texts().back(), "CSV failas suformuotas: " + QDir::toNativeSeparators(csvPath));
    report.SpeedButton1Click(false);
    EXPECT_EQ(offered, csvDir.path());
    // A folder that cannot be written: a message, no completion.
    report.chooseFolder = [](const QString &) { return QStringLiteral("/proc/nėra"); };
    EXPECT_EQ(report.SpeedButton1Click(true), QString());
    EXPECT_TRUE(prompter_.texts().back().startsWith(QStringLiteral("Nepavyko įrašyti failo"))) << prompter_.texts().back().toStdString();
}

TEST_F(LedgerBookWindows, TheBalanceSheetAndProfitWindowsOpenFromTheirParameterWindows) {
    smallBook();
    definition("APELNAS.DB", 1, "Pajamos", "5000", "1");
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    // Both reports come back as the same window class and differ in title and columns, so one pass
    // covers opening, workbook and printing for either.
    for (const char *caption : {ledger::kBalanceReport, ledger::kProfitReport}) {
        TApForma form(QString::fromUtf8(caption), nullptr);
        std::unique_ptr<QWidget> shown;
        form.openReportWindow = [&](const core::OpenRequest &r) {
            shown.reset(core::FormRegistry::instance().create(r, nullptr));
            return shown.get();
        };
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Edit1->setFocus();
        QTest::keyClicks(form.Edit1, "2008.01.01-2008.12.31");
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        ASSERT_TRUE(form.Edit3->hasFocus());
        form.recordOk();  // "Gerai"
        auto *report = qobject_cast<ledger::LineReportWindow *>(shown.get());
        ASSERT_NE(report, nullptr) << caption;
        QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QAbstractItemModel *m = report->Grid->model();
        // The captions are C strings, so they are compared as QString by content and not by
        // address.
        if (QString::fromUtf8(caption) == QString::fromUtf8(ledger::kBalanceReport)) {
            EXPECT_EQ(report->windowTitle(), "Balansas");
            EXPECT_EQ(cells(m, 2), "24|Gautinos|0.00|10.00|10.00");
            EXPECT_EQ(cells(m, m->rowCount() - 2), "|Viso|0.00|70.00|70.00");
            // The book's latest operation is of 11 May, but it touches only account 5000, which
            // the balance lines do not cover. The last entry date is therefore 10 May.
            EXPECT_TRUE(report->Label2->text().endsWith(QStringLiteral("Paskutinio įrašo data : 2008.05.10")));
        } else {
            EXPECT_EQ(report->windowTitle(), "Pelnas ir nuostolis");
            // The 7 was posted as a credit and is shown as a positive figure here, while the
            // general ledger shows the same account as -7.00.
            EXPECT_EQ(cells(m, 2), "5000|Pajamos|7.00");
        }
        const QString book = report->sbXLSClick();
        testsupport::XlsxFile x(book);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.sheet(0).cell("A5").text, "");
        EXPECT_EQ(x.sheet(0).cell("B5").text, report->model()->cell(0, 1));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("l.pdf"));
        core::TextListPrinter out(printer);
        // The kind has to match the result it is given, as the same function prints both layouts.
        EXPECT_EQ(ledger::printLineReport(out, QString::fromUtf8(caption) == QString::fromUtf8(ledger::kBalanceReport)
                                                   ? ledger::LineReportKind::Balance
                                                   : ledger::LineReportKind::Profit,
                                          report->result(), "2008.01.01-2008.12.31", QDate(2009, 2, 3)),
                  int(report->result().rows.size()));
        EXPECT_TRUE(testsupport::textListDump(out).contains(QStringLiteral("\"Gautinos\"")) ||
                    testsupport::textListDump(out).contains(QStringLiteral("\"Pajamos\"")));
    }
}

TEST_F(LedgerBookWindows, TheGeneralJournalIsShownPrintedAndFillsItsForms) {
    account("2410", "Pirkėjai");
    account("5000", "Pajamos");
    // Two operations of different types and numbers, so that a filter on "pps.15" has one to find
    // and one to leave out.
    operation(8, 15, "2008.03.02", {{"2410", 1, 10, "5"}, {"5000", 2, 10}}, "nurašymas", "N-1");
    operation(1, 3, "2008.03.01", {{"2410", 1, 7}, {"5000", 2, 7}}, "rankinė");
    TApForma form(QString::fromUtf8(ledger::kJournalReport), nullptr);
    std::unique_ptr<QWidget> shown;
    form.openReportWindow = [&](const core::OpenRequest &r) {
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "2008.03.01-2008.03.31");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    ASSERT_TRUE(form.Edit2->hasFocus()) << "the department edit is hidden";
    // Typed in lower case on purpose: the filter must still find "Pps.15", while the report's
    // label repeats the text as it was typed.
    QTest::keyClicks(form.Edit2, "pps.15");
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton, {}, QPoint(5, form.CheckBox2->height() / 2));
    form.Edit2->setFocus();
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    auto *report = qobject_cast<ledger::TA1Form *>(shown.get());
    ASSERT_NE(report, nullptr);
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->Grid->model();
    EXPECT_EQ(cells(m, 0), "Pps.15|nurašymas|N-1|2008.03.02|2008.03.02");
    // The closing totals are 10.00 on both sides. Had operation 3 with its 7 slipped through the
    // filter, they would read 17.00.
    EXPECT_EQ(cells(m, 4), "|||10.00|10.00");
    EXPECT_EQ(report->Label5->text(), "Operacijos : pps.15");
    // "Ataskaitos dokumentai": the forms of type 86, filled from this report.
    int type = 0;
    const printforms::PrintSource *source = nullptr;
    // Catches the request for the list of print forms, so the test can look at the form type and
    // the data source without that list appearing.
    report->showFormList = [&](int t, int, const printforms::PrintSource *s) {
        type = t;
        source = s;
    };
    QTest::mouseClick(report->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(type, 86);
    // Compares addresses: the forms read the report's own result and not a copy, so the report has
    // to stay alive while a container is filled from the source.
    ASSERT_EQ(source, &report->result());
    std::unique_ptr<printforms::Container> container = printforms::CreateContainer(86);
    ASSERT_NE(container, nullptr);
    container->prepare(1, source);
    ASSERT_EQ(container->rows().count(), 5);
    // Values are fetched by field number. Field 69 must agree with the grid's first column in the
    // first row, and field 75 with the same column in the second row.
    EXPECT_EQ(container->rows().at(0).GetValue(69), m->index(0, 0).data().toString());
    EXPECT_EQ(container->rows().at(1).GetValue(75), m->index(1, 0).data().toString());
    // Amounts in the forms are filled up on the left with asterisks, here three of them before
    // 10.00 to make eight characters.
    EXPECT_EQ(container->rows().at(3).GetValue(83), "***10.00");

    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    testsupport::XlsxFile x(report->sbXLSClick());
    ASSERT_TRUE(x.ok());
    // The heading takes two sheet rows, 6 and 7, which puts the first operation in row 8.
    EXPECT_EQ(x.sheet(0).cell("A6").text, "Oper. Nr.");
    EXPECT_EQ(x.sheet(0).cell("A8").text, "Pps.15");
    EXPECT_EQ(x.sheet(0).cell("B7").text, "Pavadinimas");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("bz.pdf"));
    core::TextListPrinter out(printer);
    EXPECT_EQ(ledger::printGeneralJournal(out, report->result(), QDate(2009, 2, 3)), int(report->result().rows.size()));
    const QString page = testsupport::textListDump(out);
    for (const char *expected : {"text 70 line 2 \"Bendrasis žurnalas\"", "text 0 line 4 \"Operacijos : pps.15\"",
                                 "frame 0 line 7 width 195 lines 5", "text 116 line 8 \"Dokument\"",
                                 "text 143 line 10 \"Debetas\"", "text 0 line 12 \"Pps.15\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
}

TEST_F(LedgerBookWindows, TheAccountHistoryIsTypedShownAndPrinted) {
    account("241", "Pirkėjai");
    account("443", "Skolos");
    account("4492", "PVM");
    // One debit of 100 against two credits of 70 and 30, so that the history has to split the
    // amount when the corresponding accounts are asked for.
    operation(1, 1, "2008.03.05", {{"241", 1, 100}, {"443", 2, 70}, {"4492", 2, 30}}, "sąskaita", "S1");
    TApForma form(QString::fromUtf8(ledger::kHistoryReport), nullptr);
    std::unique_ptr<QWidget> shown;
    form.openReportWindow = [&](const core::OpenRequest &r) {
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "2008.03.01-2008.03.31");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    ASSERT_TRUE(form.Edit3->hasFocus());
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    ASSERT_TRUE(form.Edit2->hasFocus());
    QTest::keyClicks(form.Edit2, "241");
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton, {}, QPoint(5, form.CheckBox2->height() / 2));
    EXPECT_EQ(form.CheckBox2->text(), "  Su koresp.sąsk.");
    form.Edit2->setFocus();
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    ASSERT_TRUE(form.Edit5->hasFocus());
    QTest::keyClick(form.Edit5, Qt::Key_Return);
    ASSERT_TRUE(form.Edit4->hasFocus());
    QTest::keyClick(form.Edit4, Qt::Key_Return);
    auto *report = qobject_cast<ledger::TA2Form *>(shown.get());
    ASSERT_NE(report, nullptr);
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->Grid->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), " Oper. nr.");
    // The row for the corresponding account 443 carries its share of 70 in the debit column,
    // because it explains part of the debit on 241. The other 30 belong to 4492.
    EXPECT_EQ(cells(m, 3), "1|2008.03.05|S1|443      sąskaita|70.00|");
    EXPECT_EQ(report->Label3->text(), "Sąskaitos : 241  Pirkėjai");
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    testsupport::XlsxFile x(report->sbXLSClick());
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.sheet(0).cell("A6").text, "Oper. nr.");
    // Grid row 3 is sheet row 10. The document number is compared as text, the amount next to it
    // as a number.
    EXPECT_EQ(x.sheet(0).cell("C10").text.trimmed(), "S1") << "the document stays text";
    EXPECT_EQ(x.sheet(0).cell("E10").number, 70);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("h.pdf"));
    core::TextListPrinter out(printer);
    EXPECT_EQ(ledger::printAccountHistory(out, report->result(), report->windowTitle(), QDate(2009, 2, 3)),
              int(report->result().rows.size()));
    const QString page = testsupport::textListDump(out);
    for (const char *expected : {"text 165 line 0 \"Lapas 1\"", "text 65 line 2 \"Sąskaitų istorija\"",
                                 "text 0 line 4 \"Sąskaitos : 241  Pirkėjai\"", "frame 0 line 7 width 205 lines 3",
                                 "text 41 line 8 \"Dokumentas\"", "\"Buhalterė  _________________________\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
}

TEST_F(LedgerBookWindows, TheStatutoryFormIsCorrectedPrintedAndItsDefinitionOpened) {
    account("12", "Turtas");
    // A half is used to show the rounding to whole units: 1234.5 becomes 1235. With nothing posted
    // in 2008 both figure columns hold the same amount.
    balance("12", "2007.12.31", 0, 1234.5, 0);
    // Two definition lines: a heading without accounts and a line that takes account 12. The
    // values go in by position, so blank strings and null values hold the places of columns that
    // are not used.
    testsupport::AppendValueRows(dataFolder(), QStringLiteral("AKBAL.DB"),
                                 {{1, QStringLiteral("A."), QStringLiteral("TURTAS"), QString(), QVariant(), 1, QString(),
                                   QString(), QString(), 5, QStringLiteral("1")},
                                  {2, QStringLiteral("I."), QStringLiteral("Ilgalaikis"), QStringLiteral("K1"), QVariant(), 2,
                                   QStringLiteral("12"), QString(), QString(), 0, QString()}});
    TApForma form(QString::fromUtf8(ledger::kBalanceReport), nullptr);
    std::unique_ptr<QWidget> shown;
    form.openReportWindow = [&](const core::OpenRequest &r) {
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.Edit1->setText(QStringLiteral("2008.01.01-2008.12.31"));
    // RB2 chooses the short statutory form, which opens a different window class from the user's
    // own lines behind RB1.
    QTest::mouseClick(form.RB2, Qt::LeftButton, {}, QPoint(5, form.RB2->height() / 2));
    ASSERT_TRUE(form.RB2->isChecked());
    form.recordOk();
    auto *report = qobject_cast<ledger::TA4KForm *>(shown.get());
    ASSERT_NE(report, nullptr);
    report->show();
    report->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(report));
    EXPECT_EQ(report->windowTitle(), "Balansas");
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->Grid->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "    Turtas / Nuosavybė");
    EXPECT_EQ(cells(m, 1), "I.|Ilgalaikis|1235|1235");
    // A correction typed into the grid goes to the printout and the workbook.
    report->Grid->setCurrentIndex(m->index(1, 2));
    report->Grid->setFocus();
    QTest::keyClick(report->Grid, Qt::Key_1);  // typing over the cell opens its editor
    // The first key has gone into the newly opened editor, which now has the focus. The rest is
    // sent there and not to the grid, so "1" and "300" together make 1300.
    QTest::keyClicks(QApplication::focusWidget(), "300");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits after the key
    // The correction changes the edited column alone; the other keeps its computed 1235.
    EXPECT_EQ(cells(m, 1), "I.|Ilgalaikis|1300|1235");
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = report->sbXLSClick();
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith(QStringLiteral("KBAL")));
    testsupport::XlsxFile x(book);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.sheet(0).cell("D1").text, "Forma E");
    // The workbook shows 1300 as well, so an edit in the grid has to reach the result that export
    // and printing read.
    EXPECT_EQ(x.sheet(0).cell("D11").number, 1300);
    EXPECT_EQ(x.sheet(0).cell("B8").text, "Turtas");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("f.pdf"));
    core::TextListPrinter out(printer);
    EXPECT_EQ(ledger::printStatutoryForm(out, report->result()), 2);
    const QString page = testsupport::textListDump(out);
    // The column is fixed at 142, while the line number and the padding before the figure are left
    // open, so a longer heading does not break the check.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("text 142 line \\d+ \" +1300\"")))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("\"(Tvirtinimo žyma)\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("\"Vadovas\"")));
    // "Apibrėžimas": the form's definition list.
    QTest::mouseClick(report->ButtonApibrezimas, Qt::LeftButton);
    // This report stands outside a work area, so the definition list appears as a top-level window
    // and has to be searched for by its title.
    QWidget *list = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Trumpo balanso formos apibrėžimas")) list = w;
    ASSERT_NE(list, nullptr);
    list->close();
    // An empty definition (the full form's) says so and shows no figures.
    prompter_.asked.clear();
    QTest::mouseClick(form.RB3, Qt::LeftButton, {}, QPoint(5, form.RB3->height() / 2));
    // This run resets `shown` and so destroys the earlier report. `m` and the old value of
    // `report` are invalid from here on, which is why the window is fetched again below.
    form.recordOk();
    report = qobject_cast<ledger::TA4KForm *>(shown.get());
    ASSERT_NE(report, nullptr);
    // The window still opens, but without rows; the message tells the user which definition to
    // fill.
    EXPECT_EQ(report->Grid->model()->rowCount(), 0);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().back(), "Formos apibrėžimas tuščias: AMBAL.DB. Užpildykite jį lange "
                                        "„Pilno balanso formos apibrėžimas“ (mygtukas „Apibrėžimas“).");
}

TEST_F(LedgerBookWindows, TheQuarterlyTurnoverIsTypedShownAndPrintedThroughItsForms) {
    account("2410", "Pirkėjai");
    account("4480", "Skolos");
    account("5000", "Pajamos");
    operation(1, 1, "2008.05.10", {{"2410", 1, 100}, {"5000", 2, 30}, {"4480", 2, 70}});
    ledger::TfSaskPagalKetvUzkl query(nullptr);
    std::unique_ptr<QWidget> shown;
    // This query window hands over a finished report by callback instead of going through the
    // registry, and `shown` takes ownership of it.
    query.reportShown = [&](QWidget *w) { shown.reset(w); };
    query.show();
    query.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&query));
    EXPECT_EQ(query.windowTitle(), "Sąskaitos apyvarta už ketvirtį");
    query.EditMetai->setFocus();
    // Selecting the text first makes the typed year replace whatever the edit holds instead of
    // being added to it.
    query.EditMetai->selectAll();
    QTest::keyClicks(query.EditMetai, "2008");
    QTest::keyClick(query.EditMetai, Qt::Key_Return);
    ASSERT_TRUE(query.ComboBoxKetvirtis->hasFocus());
    // From the initial choice two steps down reach the second quarter, which holds the operation
    // of 10 May.
    QTest::keyClick(query.ComboBoxKetvirtis, Qt::Key_Down);
    QTest::keyClick(query.ComboBoxKetvirtis, Qt::Key_Down);
    EXPECT_EQ(query.ComboBoxKetvirtis->currentText(), "II ketvirtis");
    QTest::keyClick(query.ComboBoxKetvirtis, Qt::Key_Return);
    ASSERT_TRUE(query.EditSask->hasFocus());
    QTest::keyClicks(query.EditSask, "2410");
    QTest::mouseClick(query.CheckBox2, Qt::LeftButton, {}, QPoint(5, query.CheckBox2->height() / 2));
    query.EditObjektas->setFocus();
    QTest::keyClick(query.EditObjektas, Qt::Key_Return);  // Enter in the last edit runs the report
    auto *report = qobject_cast<ledger::TfSaskPagalKetv *>(shown.get());
    ASSERT_NE(report, nullptr);
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->Grid->model();
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "Gegužė D");
    // Columns run in debit and credit pairs: opening balance, three months, turnover and closing
    // balance. In the second quarter May is the middle month, so its debit stands in column 5,
    // repeated in 9 for the turnover and 11 for the balance.
    EXPECT_EQ(cells(m, 0), "2410|||||100.00||||100.00||100.00|");
    // Account 4480 was credited, yet its 70 stands under debit, since it breaks down the debit of
    // 2410. Such a row has turnover but no closing balance.
    EXPECT_EQ(cells(m, 2), "4480|||||70.00||||70.00|||");
    EXPECT_EQ(report->Label2->text(), "Sąskaita: 2410  Pirkėjai");
    // "Spausdinti": the forms of type 85, filled from this report.
    int type = 0;
    const printforms::PrintSource *source = nullptr;
    report->showFormList = [&](int t, int, const printforms::PrintSource *s) {
        type = t;
        source = s;
    };
    // Starts printing by way of the window's own print action, which asks for the list of forms
    // and does not print directly.
    report->recordPrint();
    EXPECT_EQ(type, 85);
    std::unique_ptr<printforms::Container> c = printforms::CreateContainer(85);
    ASSERT_NE(c, nullptr);
    c->prepare(1, source);
    EXPECT_EQ(c->rows().count(), m->rowCount());
    EXPECT_EQ(c->rows().at(0).GetValue(81), "2410");
    // A second window of other parameters keeps each its own rows.
    ledger::QuarterTurnoverParams other = query.parameters();
    other.account = QStringLiteral("5000");
    ledger::TfSaskPagalKetv second(other);
    // The credit of 30 falls in columns 6, 10 and 12, the credit halves of the pairs for May,
    // turnover and closing balance.
    EXPECT_EQ(cells(second.Grid->model(), 0), "5000||||||30.00||||30.00||30.00");
    EXPECT_EQ(cells(m, 0), "2410|||||100.00||||100.00||100.00|");
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    testsupport::XlsxFile x(report->sbXLSClick());
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.sheet(0).name, "Sąskaitų apyvarta ketvirčiais");
    EXPECT_EQ(x.sheet(0).cell("F3").text, "Gegužė D");
    EXPECT_EQ(x.sheet(0).cell("A5").text, "2410");
    EXPECT_EQ(x.sheet(0).cell("F5").number, 100);
}

TEST_F(LedgerBookWindows, TheCorrespondingAccountsSummaryIsTypedShownAndPrinted) {
    account("2410", "Pirkėjai");
    account("4492", "PVM");
    account("5000", "Pajamos");
    // The debit of 121 is met by two credits, 100 and 21. They are posted with 5000 first, so the
    // check of row 0 also shows that the report puts 4492 ahead of it.
    operation(2, 7, "2008.03.05", {{"2410", 1, 121}, {"5000", 2, 100}, {"4492", 2, 21}}, "sąskaita", "S-7");
    ledger::TfKorespSaskUzkl query(nullptr);
    std::unique_ptr<QWidget> shown;
    query.reportShown = [&](QWidget *w) { shown.reset(w); };
    query.show();
    query.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&query));
    query.EditLaikotarpis->setFocus();
    QTest::keyClicks(query.EditLaikotarpis, "2008.03.01-2008.03.31");
    QTest::keyClick(query.EditLaikotarpis, Qt::Key_Return);
    ASSERT_TRUE(query.EditSask->hasFocus());
    QTest::keyClicks(query.EditSask, "2410");
    // Asks for the detailed form of the report, which the test expects to have twelve columns,
    // among them the date, the operation, its document and its description.
    QTest::mouseClick(query.Detali, Qt::LeftButton, {}, QPoint(5, query.Detali->height() / 2));
    query.EditObjektas->setFocus();
    QTest::keyClick(query.EditObjektas, Qt::Key_Return);
    auto *report = qobject_cast<ledger::TfKorespSaskAtask *>(shown.get());
    ASSERT_NE(report, nullptr);
    QAbstractItemModelTester tester(report->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = report->Grid->model();
    EXPECT_EQ(m->columnCount(), 12);
    // The debit on 2410 answered by 4492 is 21.00, and the operation's type and number are joined
    // into "Pa.7".
    EXPECT_EQ(cells(m, 0), "2410|4492|0|0|0|0|21.00||2008.03.05|Pa.7|S-7|sąskaita");
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2008.03.01-2008.03.31");
    int type = 0;
    report->showFormList = [&](int t, int, const printforms::PrintSource *) { type = t; };
    QTest::mouseClick(report->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(type, 76);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("k.pdf"));
    core::TextListPrinter out(printer);
    EXPECT_EQ(ledger::printCorrespondents(out, report->result()), int(report->result().rows.size()));
    const QString page = testsupport::textListDump(out);
    for (const char *expected : {"text 160 line 1 \"Lapas 1\"", "text 55 line 2 bold \"Koresponduojancių sąskaitų suvestinė\"",
                                 "frame 0 line 6 width 180 lines 3", "text 132 line 7 \"Debetas\"", "\"2008.03.05\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    // The work folder has to be set before the export button is used, as the workbook is written
    // there; printing above went to a path of its own.
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    testsupport::XlsxFile x(report->sbXLSClick());
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.sheet(0).cell("B5").text, "4492");
    EXPECT_EQ(x.sheet(0).cell("G5").number, 21);
    EXPECT_EQ(x.sheet(0).cell("J5").text, "Pa.7");
}

TEST_F(LedgerBookWindows, TheCashOrderListAndTheCostItemsOpenFromTheirParameterWindows) {
    testsupport::AppendValueRows(dataFolder(), QStringLiteral("KASA.DB"),
                                 {{1, 1, QStringLiteral("2008.03.07"), QStringLiteral("2710"), 10.0, 5, QStringLiteral("UAB A"),
                                   QStringLiteral("avansas"), QString(), QString(), QStringLiteral("T"), QVariant()},
                                  {2, 1, QStringLiteral("2008.03.08"), QStringLiteral("2710"), 15.0, 5, QStringLiteral("UAB A"),
                                   QStringLiteral("prekės"), QString(), QString(), QStringLiteral("T"), QVariant()}});
    testsupport::AppendValues(dataFolder(), QStringLiteral("Astraip.db"),
                              {1, QStringLiteral("Sąnaudos"), QStringLiteral("61:69"), QString()});
    department(5, "Centras");
    // The cost item is defined as "61:69". It takes the debit of 100 on 61 less the credit of 30
    // on 69, giving 70. The 1000 on 691 is there to show at once if a longer code beginning with
    // 69 were counted too.
    operation(1, 1, "2008.03.05", {{"61", 1, 100, "5"}, {"69", 2, 30, "5"}, {"691", 1, 1000, "5"}});
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);

    TApForma cash(QString::fromUtf8(ledger::kCashOrdersReport), nullptr);
    std::unique_ptr<QWidget> shown;
    cash.openReportWindow = [&](const core::OpenRequest &r) {
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    cash.show();
    cash.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cash));
    QTest::mouseClick(cash.CheckBox1, Qt::LeftButton, {}, QPoint(5, cash.CheckBox1->height() / 2));
    QTest::mouseClick(cash.CheckBox2, Qt::LeftButton, {}, QPoint(5, cash.CheckBox2->height() / 2));
    cash.Edit1->setFocus();
    QTest::keyClicks(cash.Edit1, "2008.03.01-2008.03.31");
    QTest::keyClick(cash.Edit1, Qt::Key_Return);  // no other edit shown: the report
    auto *orders = qobject_cast<ledger::TA7Forma *>(shown.get());
    ASSERT_NE(orders, nullptr);
    QAbstractItemModelTester tester(orders->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel *m = orders->Grid->model();
    ASSERT_EQ(m->columnCount(), 6);
    // The date is shortened to month and day, and the amounts of the two orders add up to 10 + 15
    // = 25 in the total row.
    EXPECT_EQ(cells(m, 0), "03.07|1|UAB A|2710|10.00|avansas");
    EXPECT_EQ(cells(m, 2), "||Iš viso :||25.00|");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("k.pdf"));
    core::TextListPrinter out(printer);
    // Four rows: the two orders, the total "Iš viso :" and the grand total "Bendra suma :".
    EXPECT_EQ(ledger::printCashOrders(out, orders->result(), orders->windowTitle(), QDate(2009, 2, 3)), 4);
    const QString page = testsupport::textListDump(out);
    for (const char *expected : {"text 50 line 2 bold \"Kasos išlaidų orderių sąrašas\"", "text 33 line 10 \"|        Pagrindas\"",
                                 "text 35 line 13 \"avansas\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    // "Iš viso :" and "Bendra suma :" print their amounts bold, the orders plain.
    const auto boldAmounts = [&](const char *amount) {
        return page.count(QRegularExpression(QStringLiteral("text 155 line \\d+ bold \" *%1\"").arg(QLatin1String(amount))));
    };
    EXPECT_EQ(boldAmounts("25.00"), 2) << page.toStdString();
    EXPECT_EQ(boldAmounts("10.00"), 0) << page.toStdString();
    testsupport::XlsxFile x(orders->sbXLSClick());
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.sheet(0).cell("C2").text, "Kasos išlaidų orderių sąrašas");
    EXPECT_EQ(x.sheet(0).cell("E5").number, 10);
    EXPECT_EQ(x.sheet(0).cell("F5").text, "") << "the purpose is not exported";

    TApForma costs(QString::fromUtf8(ledger::kCostItemsReport), nullptr);
    // A copy of the same callback, still tied to the same `shown`. Opening the cost report
    // therefore deletes the cash order window, and `orders` and `m` must not be used after that.
    costs.openReportWindow = cash.openReportWindow;
    costs.show();
    costs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&costs));
    costs.Edit1->setFocus();
    QTest::keyClicks(costs.Edit1, "2008.03.01-2008.03.31");
    // Edit3 is not shown for this report, so Enter goes from Edit1 to Edit2, then to Edit5 and
    // Edit4.
    QTest::keyClick(costs.Edit1, Qt::Key_Return);
    ASSERT_TRUE(costs.Edit2->hasFocus());
    QTest::keyClicks(costs.Edit2, "5");
    QTest::keyClick(costs.Edit2, Qt::Key_Return);
    ASSERT_TRUE(costs.Edit5->hasFocus());
    QTest::keyClick(costs.Edit5, Qt::Key_Return);
    ASSERT_TRUE(costs.Edit4->hasFocus());
    QTest::keyClick(costs.Edit4, Qt::Key_Return);
    auto *items = qobject_cast<ledger::TVideo4 *>(shown.get());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->windowTitle(), "Sąnaudų straipsniai pagal padalinus");
    EXPECT_EQ(items->Label3->text(), "Padaliniai: 5    ");
    const QAbstractItemModel *cm = items->Grid->model();
    // 100 - 30 = 70, without the amount on 691.
    EXPECT_EQ(cells(cm, 1), "1|Sąnaudos|70.00") << "\"Trumpa\" chosen at first";
    testsupport::XlsxFile cx(items->sbXLSClick());
    ASSERT_TRUE(cx.ok());
    EXPECT_EQ(cx.sheet(0).name, "Straipsniai");
    EXPECT_EQ(cx.sheet(0).cell("A2").text, items->Label2->text()) << "the period in the second row";
    QPrinter printer2(QPrinter::HighResolution);
    printer2.setOutputFormat(QPrinter::PdfFormat);
    printer2.setOutputFileName(dir.filePath("s.pdf"));
    core::TextListPrinter out2(printer2);
    EXPECT_EQ(ledger::printCostItems(out2, items->result(), QDate(2009, 2, 3)), int(items->result().rows.size()));
    EXPECT_TRUE(testsupport::textListDump(out2).contains(QStringLiteral("\"Savikainos paskirstymas pagal sąnaudų straipsnius ir padalinius\"")));
    // A value list that is not one: error 3, no report.
    prompter_.asked.clear();
    // The edit takes numbers, so this text is refused as a whole and quoted back in the message. A
    // new window is still made, which is why `items` is fetched again before its rows are counted.
    costs.Edit2->setText(QStringLiteral("5) or 1=1"));
    costs.recordOk();
    items = qobject_cast<ledger::TVideo4 *>(shown.get());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Grid->model()->rowCount(), 0);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().back(), "Klaidingas numeris ( gali būti tik skaičiai ): 5) or 1=1");
}

// "Nutraukti" on the general ledger's progress window opens no report: a
// part of the ledger under the report's title would pass for the whole.
TEST_F(LedgerBookWindows, ACancelledGeneralLedgerOpensNothing) {
    smallBook();
    TApForma form(QString::fromUtf8(ledger::kGeneralLedgerReport), nullptr);
    int opened = 0;
    std::unique_ptr<QWidget> shown;
    form.openReportWindow = [&](const core::OpenRequest &r) {
        ++opened;
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "2008.01.01-2008.12.31");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Queued before the run because recordOk() returns only when the report is finished or
    // cancelled. The timer fires when events are handled during the calculation and presses the
    // button of the progress window, if there is one at that moment.
    QTimer::singleShot(0, [] {
        if (core::TfrmProcess *w = core::progressWindow()) QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    });
    form.recordOk();  // "Gerai"
    // The request is made once, but creating the report gives null after the cancellation. Code
    // that opens reports has to cope with a null window.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown.get(), nullptr);
    EXPECT_EQ(core::progressWindow(), nullptr);
    // Looks through the top-level windows as well, so a report that was built and then left
    // without an owner would also be noticed.
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<ledger::TA3Forma *>(w), nullptr);
    // Run again to its end, it opens.
    form.recordOk();
    EXPECT_NE(qobject_cast<ledger::TA3Forma *>(shown.get()), nullptr);
}

// The balance sheet and the profit and loss by the user's lines, with no
// lines defined (a new company), say which window fills the definition.
TEST_F(LedgerBookWindows, AnEmptyLineDefinitionSaysWhereToFillIt) {
    smallBook();
    // Comes after smallBook(), which has just written two lines into ABALANS.DB; in the other
    // order the definition would not be empty.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("ABALANS.DB"));
    db::Folder::emptyTable(dataFolder(), QStringLiteral("APELNAS.DB"));
    const struct {
        const char *caption, *said;
    } cases[] = {{ledger::kBalanceReport,
                  "Balanso apibrėžimas tuščias: užpildykite jį meniu „Žodynai“ → „Balanso apibrėžimas“."},
                 {ledger::kProfitReport, "Pelno (nuostolio) apibrėžimas tuščias: užpildykite jį meniu „Žodynai“ → "
                                         "„Pelno (nuostolio) apibrėžimas“."}};
    for (const auto &c : cases) {
        TApForma form(QString::fromUtf8(c.caption), nullptr);
        std::unique_ptr<QWidget> shown;
        form.openReportWindow = [&](const core::OpenRequest &r) {
            shown.reset(core::FormRegistry::instance().create(r, nullptr));
            return shown.get();
        };
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // RB1 chooses the report by the user's own lines, the variant that reads the two tables
        // emptied above.
        QTest::mouseClick(form.RB1, Qt::LeftButton, {}, QPoint(5, form.RB1->height() / 2));
        form.Edit1->setFocus();
        QTest::keyClicks(form.Edit1, "2008.01.01-2008.12.31");
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        // Messages from earlier steps are dropped so that the comparison below can demand exactly
        // one text, the one this run gives.
        prompter_.asked.clear();
        form.recordOk();
        ASSERT_NE(qobject_cast<ledger::LineReportWindow *>(shown.get()), nullptr) << c.caption;
        EXPECT_EQ(prompter_.texts(), QStringList{QString::fromUtf8(c.said)});
    }
}

// "Apibrėžimas" of the statutory form opens the definition list in the work
// area beside the report, not as a window of its own.
TEST_F(LedgerBookWindows, TheFormsDefinitionOpensInTheWorkArea) {
    smallBook();
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    ledger::LedgerReportParams p;
    p.caption = QString::fromUtf8(ledger::kBalanceReport);
    p.dataFolder = dataFolder();
    p.DateFrom = QStringLiteral("2008.01.01");
    p.DateTo = QStringLiteral("2008.12.31");
    p.Edit[1] = QStringLiteral("2008.01.01-2008.12.31");
    // Stands for a click on RB2, the short form, since the parameters are built here without the
    // parameter window.
    p.RB[2] = true;
    ledger::completeReportParams(&p);
    prompter_.asked.clear();
    // Created with new and without a delete, because the work area's subwindow takes the report
    // over and destroys it together with the area.
    auto *report = new ledger::TA4KForm(p);
    area.addSubWindow(report)->show();
    QTest::mouseClick(report->ButtonApibrezimas, Qt::LeftButton);
    QCoreApplication::processEvents();
    QStringList titles;
    // A subwindow may have no inner widget, so an empty title is used instead of following a null
    // pointer.
    for (QMdiSubWindow *s : area.subWindowList()) titles << (s->widget() ? s->widget()->windowTitle() : QString());
    EXPECT_TRUE(titles.contains(QStringLiteral("Trumpo balanso formos apibrėžimas"))) << titles.join('|').toStdString();
    // The title could turn up in the work area and as a separate window too, so the visible
    // top-level windows are checked for its absence.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("Trumpo balanso formos apibrėžimas"));
}

}  // namespace
