// The service-invoice workbook import: a sheet of six invoice rows selected
// (a document already there, a wrong date and an amount that is no number
// refused, each still taking its number; the last row the one whose total is
// empty) and formed confirmed: invoices, lines, account rows, operations and
// new buyers; unconfirmed forming; the service and window checks; a number
// taken meanwhile; a failure before one invoice's commit.
#include "exchange/imports/excel_sales.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "documents/work_table.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each test starts from the same small company: tables emptied and seeded in SetUp, a fixed clock,
// and a session whose work folder is a fresh temporary one. A test writes a workbook, lets the
// import stage it into header and line tables in the work folder, then forms the staged invoices
// into the data folder and compares the rows read back as text. Expected values therefore depend
// on the seed rows below; changing one usually means recomputing sums, numbers or buyer codes in
// several tests.
class ExcelSalesTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The forming day is pinned because it is written into the invoice: KData is expected as
        // 2024.03.25 whatever the invoice's own date.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // The list is cleared first so that accounts left by an earlier session cannot leak in.
        // Index 1 matters on its own: service 23 has VAT code 3, which has no row in pvm.db, yet
        // its line is expected with account 4492, the value set here.
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.salesAccounts[1] = QStringLiteral("4492");
        cs.salesAccounts[4] = QStringLiteral("5000");
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "4492", "5000"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // The first sheet row finds this buyer by company code 111111111 and gets 601. It is also
        // the highest buyer code, from which new codes are counted when a company code is no
        // number.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111111111"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // The two shelves differ in Poz: products on shelf 4 (P) pass as services, while product
        // 30 on shelf 3 (S) is refused as stocked.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}, {"PardSa", "5000"}});
        // Products 20 to 24 stand for the five amount columns K to O. Their VAT codes 1, 2, 1, 3,
        // 1 are mixed on purpose, so that one sheet meets the plain rate, the rate held in PVMPr2
        // and a code without any row.
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Nuoma"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("prekes.db", {{"PrKodas", 21}, {"PrPav", "Knygos"}, {"LNr", 4}, {"PVMKodas", 2}});
        add("prekes.db", {{"PrKodas", 22}, {"PrPav", "Valymas"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("prekes.db", {{"PrKodas", 23}, {"PrPav", "Kita"}, {"LNr", 4}, {"PVMKodas", 3}});
        add("prekes.db", {{"PrKodas", 24}, {"PrPav", "Apsauga"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", QStringLiteral("Prekė")}, {"LNr", 3}, {"PVMKodas", 1}});
        // Code 1 gives 100.00 × 21 % = 21.00. Code 2 has 0 in PVMPr1, so the 9 of PVMPr2 counts:
        // 50.00 × 9 % = 4.50.
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 9}, {"Pvmpard", "4492"}});
        // This one invoice serves two checks: its number 300 makes the counter start at 301, and
        // its document SF-OLD makes the second row of the sheet a duplicate.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}, {"DokumentoNr", "SF-OLD"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        // Without a condition the whole table is read. The rows come as text in text order, not
        // number order, which is why 12345.00 stands before 601.00 in the expected buyers.
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Columns F to Q of each row from row 2; row 1 holds headings.
    QString workbook(const QList<QStringList> &data) {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Pardavimai"));
        s.setText(1, 6, QStringLiteral("Kodas"));
        for (int r = 0; r < data.size(); ++r)
            for (int c = 0; c < data.at(r).size(); ++c) {
                // Index c maps to sheet column 6 + c, so 0 is F and 11 is Q; index r maps to sheet
                // row r + 2, which is the row number the error messages name.
                const QString v = data.at(r).at(c);
                // Codes, names and documents stay texts; the rest as Excel reads a typed value.
                if (c <= 4) s.setText(r + 2, 6 + c, v);
                else s.setValue(r + 2, 6 + c, v);
            }
        // The path is the same on each call, so a later workbook replaces the earlier one. A test
        // that needs two workbooks at once would have to give them different names.
        const QString path = work_.filePath(QStringLiteral("pardavimai.xlsx"));
        wb.save(path);
        return path;
    }
    // Sheet rows 2 to 7 take the numbers 301 to 306 in order, so SF-1 is 301, SF-2 is 303 and SF-5
    // is 306. SF-5 has an empty total in Q: it is still staged, but reading ends after it, so SF-9
    // in row 8 is neither staged nor refused and takes no number. The order of the rows is part of
    // the test, since a moved row changes its number and its message.
    static QList<QStringList> sheet() {
        //        F            G                       H                 I         J             K     L     M     N         O     P       Q
        return {{"111111111", QStringLiteral("UAB Pirkėjas"), "Kovo paslaugos", "SF-1", "2024.03.10", "100", "50", "0", "", "", "25.5", "175.5"},
                {"12345", "UAB Naujas", "", "SF-OLD", "2024.03.11", "10", "", "", "", "", "2.1", "12.1"},
                {"12345", "UAB Naujas", "", "SF-2", "2024-03-12", "0", "0", "0", "0", "0.005", "0", "5"},
                {"ABC", "=cmd", "", "SF-3", "2024.02.30", "10", "", "", "", "", "2.1", "12.1"},
                {"ABC", "../../x", "", "SF-4", "2024.03.13", "", "", "20", "12,5x", "", "4.2", "24.2"},
                {"ABC", "../../x", "", "SF-5", "2024.03.14", "", "", "", "5", "10", "2.1", ""},
                {"999", "UAB Po pabaigos", "", "SF-9", "2024.03.15", "50", "", "", "", "", "10.5", "60.5"}};
    }
    // Position decides the column: the first code prices K, the last O. For SF-5 the 5 in N
    // becomes a line of product 23 and the 10 in O a line of product 24.
    static std::array<QString, 5> services() { return {"20", "21", "22", "23", "24"}; }
    QTemporaryDir work_;
};

TEST_F(ExcelSalesTest, SheetSelectedAndFormedConfirmed) {
    exchange::ExcelSalesImport im(dataFolder(), work_.path());
    EXPECT_EQ(im.counter(), 301);
    // Two kinds of refusal come back from a selection: stops, which halt it as a whole, and report
    // lines, which refuse single rows while the others are staged. Six rows are read, three are
    // refused, so three are staged.
    const exchange::ExcelSalesSelection s = im.AtrinktiButtonClick(workbook(sheet()), services(), "1");
    ASSERT_FALSE(s.stopped()) << s.stops.join(u'\n').toStdString();
    EXPECT_EQ(s.staged, 3);
    EXPECT_EQ(s.report.errorLines(), QStringList({QStringLiteral("3 eilutė: Pardavimo faktūra jau yra: SF-OLD"),
                                                  QStringLiteral("5 eilutė: Klaidinga data: 2024.02.30"),
                                                  QStringLiteral("Eilutė 6, laukas N: „12,5x“ – ne skaičius")}));
    // Every row with a buyer code took a number, refused ones too.
    EXPECT_EQ(im.counter(), 307);
    // TpKodas 0.00 marks a buyer not yet in Pirktiek.db; the code is given at forming. Suma is the
    // sheet's own total from column Q, hence 5.00 for SF-2 although it has no line, and 0.00 for
    // SF-5 whose total is empty. Neither figure survives into the formed invoice.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(),
                                       {"FaktNr", "Data", "TpKodas", "Pavadinimas", "DokumentoNr", "Suma", "PVMSuma",
                                        "Pkodas", "Bsask", "Ikodas"}),
              QStringList({QStringLiteral("301.00 2024.03.10 601.00 UAB Pirkėjas SF-1 175.50 25.50 1.00 2410 111111111"),
                           "303.00 2024.03.12 0.00 UAB Naujas SF-2 5.00 0.00 1.00 2410 12345",
                           "306.00 2024.03.14 0.00 ../../x SF-5 0.00 2.10 1.00 2410 ABC"}));
    // 0.005 of service 5 is no line; VAT of code 2 at PVMPr2 9 %; code 3 has no rate.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.lines().toLatin1().constData(),
                                       {"FaktNr", "PrKodas", "Kaina", "Kiekis", "Suma", "PVM", "PVMSuma", "Bsask", "PVMsask"}),
              QStringList({"301.00 20.00 100.00 1.00 100.00 1.00 21.00 5000 4492",
                           "301.00 21.00 50.00 1.00 50.00 2.00 4.50 5000 4492",
                           "306.00 23.00 5.00 1.00 5.00 3.00 0.00 5000 4492",
                           "306.00 24.00 10.00 1.00 10.00 1.00 2.10 5000 4492"}));

    exchange::excelsales::FormingOptions o;
    o.confirm = true;
    const exchange::excelsales::SalesForming f = im.DokumentuFormavBtnClick(o);
    EXPECT_EQ(f.formed, 3);
    EXPECT_FALSE(f.report.anyRefused()) << f.report.errorLines().join(u'\n').toStdString();
    // The finishing code tells a clean run from one with refusals: 35 here, 43 in the test where
    // one invoice fails.
    EXPECT_EQ(f.finishingCode(), 35);
    const QStringList header{"FaktNr", "FaktD", "TPoz", "BuhPoz", "TpKodas", "TPav", "DokumentoNr", "BSask", "Tekstas",
                             "PKodas", "Suma", "Vsuma", "PVMSu", "KData"};
    // Confirming shows in two fields, TPoz as T and BuhPoz as True. The total is the lines plus
    // VAT: 100.00 + 50.00 + 25.50 = 175.50.
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 301}),
              QStringList{QStringLiteral("301.00 2024.03.10 T True 601.00 UAB Pirkėjas SF-1 2410 Kovo paslaugos 1.00 "
                                         "175.50 175.50 25.50 2024.03.25")});
    // The staged total of 5.00 is gone, because the formed sum is built from the lines and this
    // invoice has none. The double blank is the empty Tekstas. Buyer 12345 is the company code
    // itself taken as the buyer's code.
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 303}),
              QStringList{"303.00 2024.03.12 T True 12345.00 UAB Naujas SF-2 2410  1.00 0.00 0.00 0.00 2024.03.25"});
    // With no total in the sheet the sum still comes out right: 5.00 + 10.00 + 2.10 VAT = 17.10.
    // The odd buyer name is kept as plain text.
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 306}),
              QStringList{"306.00 2024.03.14 T True 12346.00 ../../x SF-5 2410  1.00 17.10 17.10 2.10 2024.03.25"});
    // The gaps at 302, 304 and 305 are the refused rows; their numbers are not given to the
    // invoices after them.
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList({"300.00", "301.00", "303.00", "306.00"}));
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "TPoz", "PrKiekis", "Kaina", "PrSuma", "PVM", "PVMsuma", "PKodas"}),
              QStringList({"301.00 1.00 20.00 T 1.00 100.00 100.00 1.00 21.00 1.00",
                           "301.00 2.00 21.00 T 1.00 50.00 50.00 2.00 4.50 1.00",
                           "306.00 1.00 23.00 T 1.00 5.00 5.00 3.00 0.00 1.00",
                           "306.00 2.00 24.00 T 1.00 10.00 10.00 1.00 2.10 1.00"}));
    // The invoice of no amounts has no account rows and no entry lines.
    EXPECT_EQ(rows("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Pkodas", "Suma", "FaktD"}),
              QStringList({"301.00 2410 1.00 1.00 175.50 2024.03.10", "301.00 4492 2.00 1.00 25.50 2024.03.10",
                           "301.00 5000 2.00 1.00 150.00 2024.03.10", "306.00 2410 1.00 1.00 17.10 2024.03.14",
                           "306.00 4492 2.00 1.00 2.10 2024.03.14", "306.00 5000 2.00 1.00 15.00 2024.03.14"}));
    // Each text holds account, side, sum, opposite account and department. The debit of 2410 has
    // no opposite account, so two blanks stand there, and it equals the two credits: 25.50 +
    // 150.00 = 175.50.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 301),
              QStringList({"2410 1 175.50  1", "4492 2 25.50 2410 1", "5000 2 150.00 2410 1"}));
    EXPECT_TRUE(testsupport::EntryLines(dataFolder(), 2, 303).isEmpty());
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 306),
              QStringList({"2410 1 17.10  1", "4492 2 2.10 2410 1", "5000 2 15.00 2410 1"}));
    // The operation shares the invoice's number under Dtip 2. Its comment is built from the date,
    // two blanks and the buyer's name, so the date appears twice in the text.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Odata", "Koment", "Dokumentas"}, {"Dnum", 301}),
              QStringList{QStringLiteral("2.00 301.00 2024.03.10 2024.03.10  UAB Pirkėjas SF-1")});
    // New buyers: the company code when it is a free number, else the highest + 1.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas"}),
              QStringList({QStringLiteral("12345.00 UAB Naujas 12345"), "12346.00 ../../x ABC",
                           QStringLiteral("601.00 UAB Pirkėjas 111111111")}));
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"306.00"});
    // Forming clears Formuoti on each staged header it has written. The cleared mark is the state
    // that lets a second forming pass them over.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(), {"FaktNr", "Formuoti"}),
              QStringList({"301.00 False", "303.00 False", "306.00 False"}));

    // Formed once: a second forming writes nothing; a second selection refuses every document.
    const QStringList after = rows("pard1.db", {"FaktNr"});
    EXPECT_EQ(im.DokumentuFormavBtnClick(o).formed, 0);
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), after);
    // The three documents formed above are now in pard1.db, so they join SF-OLD as duplicates. The
    // bad date and the bad number are still reported as such, because those rows never became
    // invoices.
    const exchange::ExcelSalesSelection again = im.AtrinktiButtonClick(workbook(sheet()), services(), "1");
    EXPECT_EQ(again.staged, 0);
    EXPECT_EQ(again.report.errorLines(), QStringList({QStringLiteral("2 eilutė: Pardavimo faktūra jau yra: SF-1"),
                                                      QStringLiteral("3 eilutė: Pardavimo faktūra jau yra: SF-OLD"),
                                                      QStringLiteral("4 eilutė: Pardavimo faktūra jau yra: SF-2"),
                                                      QStringLiteral("5 eilutė: Klaidinga data: 2024.02.30"),
                                                      QStringLiteral("Eilutė 6, laukas N: „12,5x“ – ne skaičius"),
                                                      QStringLiteral("7 eilutė: Pardavimo faktūra jau yra: SF-5")}));
}

TEST_F(ExcelSalesTest, UnconfirmedInvoicesHaveAccountRowsButNoOperation) {
    exchange::ExcelSalesImport im(dataFolder(), work_.path());
    ASSERT_EQ(im.AtrinktiButtonClick(workbook({sheet().at(0)}), services(), "1").staged, 1);
    // Empty options leave confirm off. The account rows in pard3.db are still written in full, so
    // that table alone does not show whether an invoice is confirmed; TPoz, BuhPoz and the
    // operation tables do.
    const exchange::excelsales::SalesForming f = im.DokumentuFormavBtnClick({});
    EXPECT_EQ(f.formed, 1);
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "TPoz", "BuhPoz", "Suma", "PVMSu"}, {"FaktNr", 301}),
              QStringList{"301.00  False 175.50 25.50"});
    EXPECT_EQ(rows("pard2.db", {"TPoz"}), QStringList({"", ""}));
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Suma"}),
              QStringList({"2410 1.00 175.50", "4492 2.00 25.50", "5000 2.00 150.00"}));
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
    EXPECT_TRUE(rows("buh2.db", {"Dnum"}).isEmpty());
}

TEST_F(ExcelSalesTest, ChecksThatStopTheSelection) {
    const QString good = workbook({sheet().at(0)});
    const QString notWorkbook = work_.filePath(QStringLiteral("tekstas.xlsx"));
    {
        // The inner block closes the file, so its text is on disk before the import opens it. The
        // name ends in .xlsx while the content is plain text, so the extension alone cannot pass
        // it.
        QFile f(notWorkbook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("F;G;H\r\n");
    }
    // A missing file is told by a code with no stop text, the other cases by stop texts with code
    // 0, so both are compared in each case.
    struct Case {
        QString path;
        std::array<QString, 5> services;
        QString department;
        int code;
        QStringList stops;
    };
    // An empty first box asks for a code, while an empty later box is reported as a wrong code,
    // with nothing after the closing blank. A department of blanks counts as not given; 7, which
    // is not in Padal.db, and x, which is no number, share one message. Where several boxes are
    // wrong the messages follow the order of the boxes.
    const Case cases[] = {
        {work_.filePath(QStringLiteral("nera.xlsx")), services(), "1", 22, {}},
        {good, {"", "21", "22", "23", "24"}, "1", 0, {QStringLiteral("Nurodykite prekės kodą!")}},
        {good, services(), " ", 0, {QStringLiteral("Nurodykite padalinį!")}},
        {good, services(), "7", 0, {QStringLiteral("Klaidingas padalinio kodas!")}},
        {good, services(), "x", 0, {QStringLiteral("Klaidingas padalinio kodas!")}},
        // Every box is checked: an empty one and a stocked one both speak.
        {good, {"20", "21", "", "30", "99"}, "1", 0,
         {QStringLiteral("Klaidingas prekės kodas! "),
          QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: 30"),
          QStringLiteral("Klaidingas prekės kodas! 99")}},
    };
    for (const Case &c : cases) {
        // A fresh import per case keeps the cases apart; the counter still at 301 shows that a
        // stopped selection uses up no number.
        exchange::ExcelSalesImport im(dataFolder(), work_.path());
        const exchange::ExcelSalesSelection s = im.AtrinktiButtonClick(c.path, c.services, c.department);
        EXPECT_EQ(s.fileErrorCode, c.code) << c.department.toStdString();
        EXPECT_EQ(s.stops, c.stops);
        EXPECT_EQ(s.staged, 0);
        EXPECT_EQ(im.counter(), 301);
    }
    exchange::ExcelSalesImport im(dataFolder(), work_.path());
    const exchange::ExcelSalesSelection s = im.AtrinktiButtonClick(notWorkbook, services(), "1");
    // An unreadable workbook is a stop, not a file code. The text must begin with the path; what
    // follows is left open.
    ASSERT_EQ(s.stops.size(), 1);
    EXPECT_TRUE(s.stops.at(0).startsWith(notWorkbook + QStringLiteral(": "))) << s.stops.at(0).toStdString();
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList{"300.00"});
}

TEST_F(ExcelSalesTest, ANumberTakenMeanwhileMovesTheInvoiceAndLeavesTheOperation) {
    exchange::ExcelSalesImport im(dataFolder(), work_.path());
    ASSERT_EQ(im.AtrinktiButtonClick(workbook({sheet().at(0)}), services(), "1").staged, 1);
    // The operation is added after the selection, when 301 is already staged. The number is taken
    // in Buh1.db alone, not in pard1.db, so the forming has to look at both tables before it uses
    // a number.
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 301}, {"Odata", "2024.03.20"}, {"Koment", QStringLiteral("Įvesta ranka")}});
    exchange::excelsales::FormingOptions o;
    o.confirm = true;
    const exchange::excelsales::SalesForming f = im.DokumentuFormavBtnClick(o);
    EXPECT_EQ(f.formed, 1);
    EXPECT_EQ(f.lastNumber, 302);
    // Invoice and operation move together to 302, since they are tied by number. Reusing 301 for
    // the invoice alone would join it to the operation entered by hand.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr"}), QStringList({"300.00 SF-OLD", "302.00 SF-1"}));
    EXPECT_EQ(rows("Buh1.db", {"Dnum", "Koment"}),
              QStringList({QStringLiteral("301.00 Įvesta ranka"), QStringLiteral("302.00 2024.03.10  UAB Pirkėjas")}));
    // The staged header follows the move as well, and the counter goes to 303, one past the number
    // really used.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(), {"FaktNr", "Formuoti"}), QStringList{"302.00 False"});
    EXPECT_EQ(im.counter(), 303);
}

TEST_F(ExcelSalesTest, AFailureBeforeOneCommitLeavesThatInvoiceWhollyOut) {
    exchange::ExcelSalesImport im(dataFolder(), work_.path());
    ASSERT_EQ(im.AtrinktiButtonClick(workbook(sheet()), services(), "1").staged, 3);
    exchange::excelsales::FormingOptions o;
    o.confirm = true;
    // The hook runs for each invoice with its number, after its rows are written and before they
    // are committed. Throwing for 303 alone shows that each invoice has its own transaction: 301
    // before it and 306 after it are still formed.
    o.beforeCommit = [](int number) {
        if (number == 303) throw std::runtime_error("nutraukta");
    };
    const exchange::excelsales::SalesForming f = im.DokumentuFormavBtnClick(o);
    EXPECT_EQ(f.formed, 2);
    EXPECT_EQ(f.report.errorLines(), QStringList{QStringLiteral("SF-2: nutraukta")});
    EXPECT_EQ(f.finishingCode(), 43);
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList({"300.00", "301.00", "306.00"}));
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}, {"Dnum", 303}).isEmpty());
    // The buyer made for it went with it: the next new buyer, a code of letters, is 601 + 1.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "Ikodas"}), QStringList({"601.00 111111111", "602.00 ABC"}));
    // The failed invoice keeps its mark, so it can be formed again without a new selection.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(), {"FaktNr", "Formuoti"}),
              QStringList({"301.00 False", "303.00 True", "306.00 False"}));

    // Formed again: only the one left, under its number, still free.
    const exchange::excelsales::SalesForming again = im.DokumentuFormavBtnClick({.confirm = true});
    EXPECT_EQ(again.formed, 1);
    // Number 303 is accepted although 306 exists, because it is free, not because it is the next.
    // The company code 12345 is free again too, as the first buyer row was rolled back.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "TpKodas", "Suma"}, {"FaktNr", 303}), QStringList{"303.00 12345.00 0.00"});
}

// Every bad amount of a row refuses its invoice with the row and column
// named; nothing of it is formed.
TEST_F(ExcelSalesTest, BadAmountsRefuseTheirInvoiceWithTheRowNamed) {
    exchange::ExcelSalesImport im(dataFolder(), work_.path());
    // The named tables are the ones a formed invoice could touch, so a trace left in one of them
    // by a refused row would show.
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "Pirktiek.db", "PARDSASK.DB"},
                                  2, QStringLiteral("K")},
                                 testsupport::BadNumberCases(6, {true, true, true}),
                                 [&](const testsupport::BadInputCase &c, int i) {
        // The base is a row known to be good, so the changed amount is the one reason for a
        // refusal. Each case gets its own document, SF-100, SF-101 and so on, so that it cannot be
        // refused as a duplicate instead.
        QStringList row = sheet().at(0);
        row[3] = QStringLiteral("SF-%1").arg(100 + i);
        c.change(row);
        const exchange::ExcelSalesSelection s = im.AtrinktiButtonClick(workbook({row}), services(), "1");
        QStringList protocol = s.report.errorLines() + s.stops;
        exchange::excelsales::FormingOptions o;
        o.confirm = true;
        // If a bad amount did get through the selection, the invoice is formed and confirmed here,
        // so that the mistake reaches the tables and is seen. Messages of both stages go into one
        // list, whichever stage refuses.
        if (s.staged > 0) protocol << im.DokumentuFormavBtnClick(o).report.errorLines();
        return protocol;
    });
}

}  // namespace
