// The stock balance import: a sheet of goods rows as unconfirmed purchase
// invoices of one supplier with the lots of the stocked goods (which the
// stock-lot recalculation keeps as they are); 250 rows in three invoices;
// both layouts; the checks that write nothing.
#include "exchange/imports/stock_balance_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Imports small sheets of goods balances into a prepared company database and compares the rows
// written to the purchase and lot tables. SetUp leaves one supplier, one department, one stocked
// item, one service and an earlier invoice 40, so the expected numbers start at 41. A test passes
// rows through workbook(), which saves them as a file, then run(), which calls the import, and
// reads the tables back with rows(). The session and the fixed clock must be in place before an
// import runs, because the expected rows carry the clock's date.
class StockBalanceImportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is set apart from the import date: the invoice is dated 2024.01.01 by the
        // option, while KData comes out as 2024.01.05 from here. Equal dates would hide a mix-up
        // of the two.
        core::setClock(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
        // The tables start empty because several tests compare whole tables, and the expected
        // invoice numbers depend on which rows are present.
        for (const char *t : {"Lentyna.db", "prekes.db", "Pirktiek.db", "Padal.db", "pirkim1.db", "pirkim2.db", "PrekJud.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        // Poz of the group decides whether an item gets lots. Item 10 is in group 3 with "S" and
        // gets them; item 11 is in group 4 with "P" and gets an invoice line but no lot.
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Miltai"}, {"LNr", 3}, {"PVMKodas", 1}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Pristatymas"}, {"LNr", 4}, {"PVMKodas", 1}});
        // The highest number in use is 40, so the first imported invoice becomes 41. The row also
        // shows that an import leaves earlier invoices alone: its sum stays 5.
        add("pirkim1.db", {{"FaktNr", 40}, {"FaktD", "2023.12.20"}, {"TpKodas", 501}, {"Suma", 5}});
    }
    void TearDown() override {
        // The session ends before the base fixture is taken down, the reverse of the order in
        // SetUp.
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Gives one string per row, with the values in the order of the fields asked for. Without a
    // condition the whole table is returned, so an unexpected extra row fails the comparison.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Columns A to F from row 5; rows 1 to 4 hold the sheet's heading.
    QString workbook(const QList<QStringList> &data) {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Likučiai"));
        s.setText(1, 1, QStringLiteral("Atsargų likučiai"));
        s.setText(4, 1, QStringLiteral("Kodas"));
        // The first data row lands in sheet row 5, so the row at index i is named as row i + 5 in
        // the messages: the second row of a test is row 6.
        for (int r = 0; r < data.size(); ++r)
            for (int c = 0; c < data.at(r).size(); ++c) s.setValue(r + 5, c + 1, data.at(r).at(c));
        // The name is the same for each call, so a new workbook replaces the one before it. Run
        // the import on a file before building the next.
        const QString path = work_.filePath(QStringLiteral("likuciai.xlsx"));
        wb.save(path);
        return path;
    }
    // The defaults describe an import that succeeds, so a test names just the argument it changes.
    // Layout 0 reads the price from D and the quantity from E; beforeCommit lets a test fail the
    // run after its work but before the commit.
    exchange::StockBalanceResult run(const QString &path, int layout = 0, const QString &supplier = "501",
                                     const QString &department = "1", const QString &date = "2024.01.01",
                                     std::function<void()> beforeCommit = {}) {
        exchange::StockBalanceOptions o;
        o.department = department;
        o.date = date;
        o.supplier = supplier;
        o.layout = layout;
        o.beforeCommit = std::move(beforeCommit);
        return exchange::ImportStockBalances(dataFolder(), path, o);
    }
    // Five kinds of row in one sheet: a heading without a code, goods, a service, a blank row and
    // the "Pirkimai" row that ends the stock. The last row has a valid code, so reading past the
    // end would show up as a fourth line.
    static QList<QStringList> sheet() {
        return {{QStringLiteral("Prekės"), "", "", "", "", ""},
                {"10", "Miltai", "kg", "2.5", "4", "10"},
                {"11", "Pristatymas", "vnt", "3", "1", "3"},
                {"", "", "", "", "", ""},
                {"10", "Miltai", "kg", "1.2", "10", "12"},
                {"Pirkimai", "", "", "", "", ""},
                {"10", "Miltai", "kg", "9", "9", "81"}};
    }
    // Shared by the comparison after the import and the one after the recalculation, so both look
    // at the same columns.
    const QStringList kLotFields{"Pkodas", "Dtipas", "Dnum", "Eilnr", "PrKodas", "Data", "Kiekis", "Kaina", "Suma"};
    QTemporaryDir work_;
};

TEST_F(StockBalanceImportTest, RowsBecomeAnUnconfirmedPurchaseWithLotsOfTheStockedGoods) {
    const exchange::StockBalanceResult r = run(workbook(sheet()));
    ASSERT_TRUE(r.stop.isEmpty()) << r.stop.toStdString();
    EXPECT_FALSE(r.report.anyRefused());
    EXPECT_EQ(r.invoices, QList<int>{41});
    // Rows 6, 7 and 9 of the sheet count. The heading and the blank row are passed over and take
    // no line number, so EilNr runs 1, 2, 3.
    EXPECT_EQ(r.lines, 3);
    // Suma is the total of the three lines: 10 + 3 + 12 = 25.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "FaktD", "TPoz", "TpKodas", "TPav", "PKodas", "VKodas", "KData", "Vkursas",
                                  "Vkiekis", "BuhPoz", "Suma", "Vsuma"},
                   {"FaktNr", 41}),
              QStringList{QStringLiteral("41.00 2024.01.01 T 501.00 UAB Tiekėjas 1.00 0.00 2024.01.05 1.00 1.00 False 25.00 25.00")});
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "FaktD", "TPoz", "PrKaina", "PrKiekis", "PrSuma", "Vkaina",
                                  "Vsuma", "Pkodas", "PirkKaina"}),
              QStringList({"41.00 1.00 10.00 2024.01.01 T 2.50 4.00 10.00 2.50 10.00 1.00 2.50",
                           "41.00 2.00 11.00 2024.01.01 T 3.00 1.00 3.00 3.00 3.00 1.00 3.00",
                           "41.00 3.00 10.00 2024.01.01 T 1.20 10.00 12.00 1.20 12.00 1.00 1.20"}));
    const QStringList lots{"1.00 1.00 41.00 1.00 10.00 2024.01.01 4.00 2.50 10.00",
                           "1.00 1.00 41.00 3.00 10.00 2024.01.01 10.00 1.20 12.00"};
    EXPECT_EQ(rows("PrekJud.db", kLotFields), lots);
    // The invoice is not posted either: BuhPoz is False above and Buh1.db has no rows.
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());

    // The recalculation of the lots finds them as they are.
    const closing::StockLotRebuildResult rebuilt = closing::RecalculateStockLots({dataFolder(), work_.path(), QString()});
    ASSERT_FALSE(rebuilt.cancelled);
    EXPECT_TRUE(rebuilt.problems.isEmpty()) << rebuilt.problems.join(u'\n').toStdString();
    // Compared with the same list as before, since a rebuild without problems could still have
    // written different lots.
    EXPECT_EQ(rows("PrekJud.db", kLotFields), lots);
}

// The sheet's totals row ("Iš viso:" in E) ends the rows, as "Pirkimai" in A
// does: what follows it is not stock.
TEST_F(StockBalanceImportTest, TheTotalsRowEndsTheRows) {
    const exchange::StockBalanceResult r = run(workbook({{"10", "Miltai", "kg", "2.5", "4", "10"},
                                                         {"", "", "", "", QStringLiteral("Iš viso:"), "10"},
                                                         {"11", "Pristatymas", "vnt", "3", "1", "3"}}));
    ASSERT_TRUE(r.stop.isEmpty()) << r.stop.toStdString();
    // Item 11 below the totals row is a known code, so reading on would give two lines here and
    // not an error.
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(rows("pirkim2.db", {"PrKodas", "PrKiekis"}), QStringList{"10.00 4.00"});
}

TEST_F(StockBalanceImportTest, TwoHundredFiftyRowsMakeThreeInvoices) {
    QList<QStringList> data;
    // Price 1 times quantity 1 makes a row worth 1, so the sum of an invoice equals its number of
    // lines.
    for (int i = 0; i < 250; ++i) data << QStringList{"10", "Miltai", "kg", "1", "1", "1"};
    const exchange::StockBalanceResult r = run(workbook(data));
    EXPECT_EQ(r.invoices, QList<int>({41, 42, 43}));
    // An invoice takes up to 100 lines: 250 rows split into 100, 100 and 50.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "Suma"}), QStringList({"40.00 5.00", "41.00 100.00", "42.00 100.00", "43.00 50.00"}));
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr"}, {"FaktNr", 41}).size(), 100);
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr"}, {"FaktNr", 42}).size(), 100);
    EXPECT_EQ(rows("pirkim2.db", {"EilNr"}, {"FaktNr", 43}).size(), 50);
    // Line numbers start again at 1 in each invoice, so number 100 occurs twice, in 41 and 42; the
    // third invoice stops at 50.
    EXPECT_EQ(rows("pirkim2.db", {"EilNr"}, {"EilNr", 100}).size(), 2);
    EXPECT_EQ(rows("PrekJud.db", {"Dnum"}).size(), 250);
}

TEST_F(StockBalanceImportTest, TheSecondLayoutHasTheQuantityInD) {
    const exchange::StockBalanceResult r = run(workbook({{"10", "Miltai", "kg", "4", "2.5", "10"}}), 1);
    EXPECT_EQ(r.invoices, QList<int>{41});
    // The sum is 10 whichever way round the two columns are read, so it is PrKaina and PrKiekis
    // that tell the layouts apart.
    EXPECT_EQ(rows("pirkim2.db", {"PrKodas", "PrKaina", "PrKiekis", "PrSuma"}), QStringList{"10.00 2.50 4.00 10.00"});
}

TEST_F(StockBalanceImportTest, ChecksThatWriteNothing) {
    const QString bad = workbook({{"10", "Miltai", "kg", "2.5", "4", "10"},
                                  {"99", "Nežinoma", "kg", "1", "1", "1"},
                                  {"10", "Miltai", "kg", "12,5x", "1", "1"},
                                  {"10", "Miltai", "kg", "1", "-2", "-2"}});
    const exchange::StockBalanceResult r = run(bad);
    EXPECT_TRUE(r.invoices.isEmpty());
    // The refusals are gathered over the whole sheet, not cut off at the first. The unreadable
    // number in row 7 comes before the unknown code in row 6, so the order is not by row.
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("Eilutė 7, laukas D: „12,5x“ – ne skaičius"),
                                                  QStringLiteral("6 eilutė: Kodo 99 nėra žodynuose!"),
                                                  QStringLiteral("8 eilutė: Klaidingas kiekis: -2")}));
    const QString good = workbook(sheet());
    struct Case {
        QString path, supplier, department, date;
        // True where a choice is missing: no file, or a department that is empty or not a number.
        // Such a run ends with no message, unlike a wrong choice, which fills stop.
        bool nothing;
        int code;
        QString stop;
    };
    // An empty supplier is looked up as code 0 and reported as unknown, while an empty department
    // gives nothing. A missing file is told by its code 22, with stop left empty.
    const Case cases[] = {
        {good, "501", "", "2024.01.01", true, 0, {}},
        {good, "501", "x", "2024.01.01", true, 0, {}},
        {"", "501", "1", "2024.01.01", true, 0, {}},
        {good, "501", "7", "2024.01.01", false, 0, QStringLiteral("Kodo 7 nėra žodynuose!")},
        {good, "777", "1", "2024.01.01", false, 0, QStringLiteral("Kodo 777 nėra žodynuose!")},
        {good, "", "1", "2024.01.01", false, 0, QStringLiteral("Kodo 0 nėra žodynuose!")},
        {good, "501", "1", "2024.02.30", false, 0, QStringLiteral("Klaidinga data: 2024.02.30")},
        {work_.filePath(QStringLiteral("nera.xlsx")), "501", "1", "2024.01.01", false, 22, {}},
    };
    for (const Case &c : cases) {
        const exchange::StockBalanceResult x = run(c.path, 0, c.supplier, c.department, c.date);
        EXPECT_EQ(x.nothing, c.nothing) << c.stop.toStdString();
        EXPECT_EQ(x.fileErrorCode, c.code);
        EXPECT_EQ(x.stop, c.stop);
        EXPECT_TRUE(x.invoices.isEmpty());
    }
    // A failure before the commit: all or nothing.
    const exchange::StockBalanceResult failed =
        run(good, 0, "501", "1", "2024.01.01", [] { throw std::runtime_error("nutraukta"); });
    // The exception does not leave the import; its text comes back in stop.
    EXPECT_EQ(failed.stop, QStringLiteral("nutraukta"));
    // No run in this test may have written, so the tables still hold just the invoice from SetUp.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr"}), QStringList{"40.00"});
    EXPECT_TRUE(rows("pirkim2.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("PrekJud.db", {"Dnum"}).isEmpty());
}

// Every bad price refuses the file (it is written whole or not at all) with
// the row and column named; the quantity may not be below 0.
TEST_F(StockBalanceImportTest, BadNumbersRefuseTheFileWithTheRowNamed) {
    // The bad row is the second one of its workbook, hence row 6 in the expected messages.
    testsupport::ExpectBadInputs({dataFolder(), {"pirkim1.db", "pirkim2.db", "pirkim3.db", "PrekJud.db", "PIRKSASK.DB"}, 6,
                                  QStringLiteral("D")},
                                 testsupport::BadNumberCases(4, {true, true, true}),
                                 [&](const testsupport::BadInputCase &c, int) {
        QStringList row{"10", "Miltai", "kg", "2.5", "4", "10"};
        c.change(row);
        // A good row stands before the bad one, so a file written in part would leave its line
        // behind.
        const exchange::StockBalanceResult r = run(workbook({{"10", "Miltai", "kg", "3", "1", "3"}, row}));
        // Both places where a refusal can appear are handed over, the report and stop.
        return r.report.errorLines() + QStringList{r.stop};
    });
}

}  // namespace
