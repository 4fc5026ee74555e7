/*
 * Follows the cash book from its query window to the report, the printout and the CSV file. The
 * fixture posts two small operations that touch the cash account, one on each side. The query test
 * catches the parameters instead of opening a report, and the report test builds its own
 * parameters over the same data. Later steps of that test use the state of earlier ones: the wages
 * typed first are in the printed model.
 */
#include "core/ledger/ledger_posting.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "ledger/ui/reports/cash_book_windows.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class CashBookWindow : public reportbook::SessionCompany {
protected:
    void SetUp() override {
        SessionCompany::SetUp();
        for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db", "SASK.DB"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The account's name is needed for the report's label, "2710    Kasa".
        testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"),
                               {{"BSASK", QStringLiteral("2710")}, {"SAPAV", QStringLiteral("Kasa")}, {"Poz1", 101}});
        // Both operations balance: 100 on side 1 against 70 + 30 on side 2, then 25 against 25.
        // Cash stands on side 1 in the first and on side 2 in the second.
        operation(1, "2024.03.05", "15", {{"2710", 1, 100}, {"5000", 2, 70}, {"4480", 2, 30}});
        operation(2, "2024.03.06", "16", {{"6000", 1, 25}, {"2710", 2, 25}});
    }
    // The reference goes into Dokumentas and comes back in the report after month and day: "15" on
    // 2024.03.05 reads "03.05 - 15".
    void operation(int dnum, const char *date, const char *reference, const std::vector<reportbook::Line> &lines) {
        core::OperationHeader h = reportbook::header(1, dnum, date);
        h.Koment = QStringLiteral("Operacija %1").arg(dnum);
        h.Dokumentas = QString::fromLatin1(reference);
        reportbook::post(dataFolder(), h, lines);
    }
};

TEST_F(CashBookWindow, QueryDefaultsTheCashAccountAndHandsTheParameters) {
    ledger::TfKasosKnygaUzkl query(nullptr);
    EXPECT_EQ(query.Edit2->text(), QStringLiteral("2710"));
    std::optional<ledger::CashBookParams> asked;
    // Takes the place of opening the report, so the test sees exactly what the query would hand
    // over.
    query.reportOpener = [&asked](const ledger::CashBookParams &p) { asked = p; };
    query.show();
    query.Edit1->setText(QStringLiteral("2024.03.01-2024.03.31"));
    query.Edit2->setFocus();
    // Enter in the last edit runs the query; the typed period must arrive split into its first and
    // last date.
    QTest::keyClick(query.Edit2, Qt::Key_Return);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->firstDate, QStringLiteral("2024.03.01"));
    EXPECT_EQ(asked->lastDate, QStringLiteral("2024.03.31"));
    EXPECT_EQ(asked->cashAccount, QStringLiteral("2710"));
}

TEST_F(CashBookWindow, ReportWagesPrintoutAndCsv) {
    ledger::CashBookParams p;
    p.dataFolder = dataFolder();
    p.workFolder = work_.path();
    p.firstDate = QStringLiteral("2024.03.01");
    p.lastDate = QStringLiteral("2024.03.31");
    p.cashAccount = QStringLiteral("2710");
    ledger::TfKasosKnyga w(p);
    // Stays attached to the model while the wages change below, and aborts the test if the model
    // breaks the rules of Qt's item models.
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kasa už  2024.03.01 -  2024.03.31"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("2710    Kasa"));
    ASSERT_EQ(w.model()->rowCount(), 7);
    EXPECT_EQ(w.model()->index(1, 0).data().toString(), QStringLiteral("03.05 - 15"));
    // Wages: 0.004 empties the edit and the cell, 40 shows "40.00".
    w.EditAlgos->setText(QStringLiteral("0.004"));
    w.EditAlgosExit();
    EXPECT_TRUE(w.EditAlgos->text().isEmpty());
    EXPECT_TRUE(w.model()->index(6, 3).data().toString().isEmpty());
    w.EditAlgos->setText(QStringLiteral("40"));
    w.EditAlgosExit();
    EXPECT_EQ(w.model()->index(6, 3).data().toString().trimmed(), QStringLiteral("40.00"));

    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("k.pdf"));
    core::TextListPrinter tp(printer);
    // Prints after the wages were set to 40, so the golden text depends on the steps above.
    ledger::printCashBook(tp, w.windowTitle(), w.Label2->text(), *w.model());
    testsupport::expectMatchesGolden(testsupport::textListDump(tp), QStringLiteral("ledger/cash_book_print.txt"));

    QString offered;
    // Replaces the folder dialog: it notes the folder offered at the start and answers with the
    // temporary one.
    w.folderChooser = [&](const QString &start) {
        offered = start;
        return out.path();
    };
    core::ScriptedPrompter prompter;
    // Must be in place before the click, which reports the finished file through the prompter.
    core::ScopedPrompter scoped(&prompter);
    const QString path = w.CsvButtonClick();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("CSV failas suformuotas: KasosKnyga.CSV")});
    EXPECT_EQ(offered, work_.path());  // the work folder at first
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(path, out.filePath("KasosKnyga.CSV"));
    w.CsvButtonClick();
    EXPECT_EQ(offered, out.path());  // then the folder chosen last
}

}  // namespace
