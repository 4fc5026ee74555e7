/*
 * Takes one currency payment through the query window, the turnover report and its printout. The
 * fixture stores the payment twice, as a currency amount in mok1.db and as a ledger posting, and
 * the report has to bring the two together. The parameters caught from the query are the ones the
 * report is opened with, so a fault in the first half of the test also shows in the second.
 */
#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "ledger/ui/reports/currency_turnover_windows.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class CurrencyTurnoverWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db", "mok1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Mnum 9 is also the number of the operation posted below. The report can so show 500.00
        // in currency beside 1726.40 in the ledger.
        testsupport::InsertRow(dataFolder(), QStringLiteral("mok1.db"),
                               {{"Mnum", 9}, {"Vkodas", 2}, {"VSuma", 500.0}, {"Suma", 1726.4}});
        core::OperationHeader h = reportbook::header(5, 9, QStringLiteral("2024.03.04"));
        h.Koment = QStringLiteral("Mokėjimas tiekėjui");
        // The payment balances, with 1726.40 on each side; account 2711, the one queried later,
        // stands on side 2.
        reportbook::post(dataFolder(), h, {{"4430", 1, 1726.4}, {"2711", 2, 1726.4}});
    }
    void TearDown() override {
        // The session outlives the fixture, so its paths are cleared before the company folder is
        // given up.
        core::session().dataFolder.clear();
        core::session().pdbPath.clear();
        CompanyFixture::TearDown();
    }
};

TEST_F(CurrencyTurnoverWindow, QueryReportAndPrintout) {
    ledger::TfValiutSaskUzkl query(nullptr);
    std::optional<ledger::CurrencyTurnoverParams> asked;
    // Keeps the parameters instead of opening a window; they are used again to build the report
    // below.
    query.reportOpener = [&asked](const ledger::CurrencyTurnoverParams &p) { asked = p; };
    query.show();
    query.Edit1->setText(QStringLiteral("2024.03.01-2024.03.31"));
    query.Edit2->setText(QStringLiteral("2711"));
    query.Edit2->setFocus();
    QTest::keyClick(query.Edit2, Qt::Key_Return);
    // Stops the test here if Enter started nothing, since the report below reads the parameters.
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->lastDate, QStringLiteral("2024.03.31"));

    ledger::TfValiutSaskAtask w(*asked);
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Valiutinės sąskaitos apyvarta už  2024.03.01 -  2024.03.31"));
    // The label says that the account is wrong, yet the report still lists its rows.
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Klaidinga sąskaita:2711"));
    ASSERT_EQ(w.model()->rowCount(), 4);
    // Column 4 holds the currency amount and column 6 the ledger amount of the same payment.
    EXPECT_EQ(w.model()->index(0, 4).data().toString().trimmed(), QStringLiteral("500.00"));
    EXPECT_EQ(w.model()->index(0, 6).data().toString().trimmed(), QStringLiteral("1726.40"));

    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("v.pdf"));
    core::TextListPrinter tp(printer);
    // The currency name is passed in here by the test, while title, label and rows come from the
    // window.
    ledger::printCurrencyTurnover(tp, w.windowTitle(), w.Label2->text(), QStringLiteral("EUR"), w.model()->rows());
    testsupport::expectMatchesGolden(testsupport::textListDump(tp), QStringLiteral("ledger/currency_turnover_print.txt"));
}

}  // namespace
