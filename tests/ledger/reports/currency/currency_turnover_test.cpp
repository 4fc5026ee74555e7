/*
 * Checks the turnover of account 2711 in both the document currency and the base currency. Tests
 * post ledger lines with operation() and place the matching document totals in ipl1.db or mok1.db
 * with header(); the report joins the two by operation type and number. The rows are compared as
 * text through dump(), and once more as cells of a saved workbook. Both halves must use the same
 * number, otherwise a document's currency amount is not found.
 */
#include "core/ledger/ledger_posting.h"
#include "ledger/reports/currency_turnover.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using ledger::CurrencyTurnoverParams;

class CurrencyTurnoverTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "ipl1.db", "mok1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    void operation(int dtip, int dnum, const char *date, const std::vector<reportbook::Line> &lines) {
        // The qualifier is needed: the member header() below hides the function of the same name.
        core::OperationHeader h = reportbook::header(dtip, dnum, date);
        h.Koment = QStringLiteral("Op %1").arg(dnum);
        reportbook::post(dataFolder(), h, lines);
    }
    // Stores a document's totals, not a ledger line. A currency of 0 stands for the base currency,
    // for which the report shows 0.00 as the currency amount.
    void header(const char *table, int number, int currency, double currencySum, double baseSum) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table),
                               {{"Mnum", qint64(number)},
                                {"Vkodas", qint64(currency)},
                                {"VSuma", currencySum},
                                {"Suma", baseSum}});
    }
    CurrencyTurnoverParams params() {
        CurrencyTurnoverParams p;
        p.dataFolder = dataFolder();
        p.firstDate = QStringLiteral("2024.03.01");
        p.lastDate = QStringLiteral("2024.03.31");
        p.account = QStringLiteral("2711");
        return p;
    }
    // Cells run date, number, text, then debit and credit in currency, then debit and credit in
    // base.
    static QStringList dump(const std::vector<ledger::CurrencyTurnoverRow> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << ledger::currencyTurnoverCells(r).replaceInStrings(QRegularExpression(QStringLiteral("^ +")), QString()).join('|');
        return out;
    }
};

TEST_F(CurrencyTurnoverTest, DocumentTotalsOnceManualZeroOtherTypesZeroBalancesLast) {
    header("ipl1.db", 7, 2, 1000, 3452.8);
    header("mok1.db", 9, 2, 500, 1726.4);
    header("ipl1.db", 8, 0, 50, 60);  // base currency: no currency amount
    // Two lines of 1726.40 on the account belong to one document, so its 1000 must be counted
    // once, not 2000. Type 3 is matched with ipl1.db, type 5 below with mok1.db.
    operation(3, 7, "2024.03.02", {{"2711", 1, 1726.4}, {"2711", 1, 1726.4}, {"5000", 2, 3452.8}});
    operation(1, 1, "2024.03.03", {{"2711", 1, 10}, {"5000", 2, 10}});
    operation(5, 9, "2024.03.04", {{"4430", 1, 1726.4}, {"2711", 2, 1726.4}});
    // An operation of this type is listed with zeros on both sides, so its 99 is missing from the
    // credit total.
    operation(2, 4, "2024.03.05", {{"2711", 2, 99}, {"6000", 1, 99}});
    operation(3, 8, "2024.03.06", {{"2711", 1, 60}, {"5000", 2, 60}});
    operation(1, 2, "2024.02.10", {{"2711", 1, 100}, {"5000", 2, 100}});  // before the period
    operation(3, 9, "2024.04.01", {{"2711", 1, 1}, {"5000", 2, 1}});      // after it
    // Base debit is 3452.80 + 10 + 60 = 3522.80 and base credit 1726.40, so the closing balance is
    // 100 + 3522.80 - 1726.40 = 1896.40. In currency it is 1000 - 500 = 500.
    EXPECT_EQ(dump(ledger::BuildCurrencyTurnover(params()).rows),
              (QStringList{
                  "2024.03.02|7|Op 7|1000.00||3452.80|",
                  "2024.03.03|1|Op 1|0.00||10.00|",
                  "2024.03.04|9|Op 9||500.00||1726.40",
                  "2024.03.05|4|Op 4||0.00||0.00",
                  "2024.03.06|8|Op 8|0.00||60.00|",
                  "||Likutis pradžioje:|0.00||100.00|",
                  "||Sąskaitos periodo apyvartos :|1000.00|500.00|3522.80|1726.40",
                  "||Likutis pabaigoje:|500.00||1896.40|",
              }));
}

TEST_F(CurrencyTurnoverTest, BalancesUpToTheFirstDayOpenTheAccount) {
    for (const auto &[date, amount] : {std::pair{"2024.03.01", 100.0}, {"2024.03.02", 7.0}}) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("dklik.db"),
                               {{"Bsask", QStringLiteral("2711")}, {"Pldata", QString::fromLatin1(date)}, {"Dsuma", amount}});
    }
    const ledger::CurrencyTurnoverResult r = ledger::BuildCurrencyTurnover(params());
    EXPECT_DOUBLE_EQ(r.openingBase, 100);
    // With no operations only the opening, turnover and closing rows remain.
    EXPECT_EQ(r.rows.size(), 3u);
    // SetUp() does not empty SASK.DB here, so this code has to be one that the company's chart
    // lacks.
    EXPECT_EQ(ledger::currencyAccountLabel(dataFolder(), QStringLiteral("ZZ9")), QStringLiteral("Klaidinga sąskaita:ZZ9"));
}

TEST_F(CurrencyTurnoverTest, WorkbookRowsFollowTheTitleRow) {
    operation(1, 1, "2024.03.03", {{"2711", 1, 10}, {"5000", 2, 10}});
    QTemporaryDir dir;
    excel::Workbook book;
    ledger::writeCurrencyTurnoverSheet(book.addSheet(QStringLiteral("Saskaita valiuta")), "UAB - 1", "Antraštė",
                                       "2711    Valiuta", "2024.04.01", "EUR",
                                       ledger::BuildCurrencyTurnover(params()).rows);
    // The reader opens the file from disk, so the book must be saved first.
    book.save(dir.filePath("ValSask.xlsx"));
    testsupport::XlsxFile f(dir.filePath("ValSask.xlsx"));
    ASSERT_TRUE(f.ok());
    const testsupport::XlsxSheet &s = f.sheet(0);
    // Row 6 holds the column heads and the data starts in row 7. F and G are the base debit and
    // credit, which is why the head carries the base currency passed in.
    EXPECT_EQ(s.cell("G6").text, QStringLiteral(" Kreditas EUR"));
    EXPECT_EQ(s.cell("A7").text, QStringLiteral("2024.03.03"));
    EXPECT_EQ(s.cell("F7").type, testsupport::XlsxCell::Number);
    EXPECT_DOUBLE_EQ(s.cell("F7").number, 10);
    EXPECT_EQ(f.format(0, "F7").numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.cell("C8").text, QStringLiteral("Likutis pradžioje:"));
    EXPECT_EQ(s.columnWidthChars(3), 40);
}

}  // namespace
