// The sales import by contracts: the month's sheet summed per contract (the
// first row's point kept, rows of no net amount left out, the end at A 0),
// one invoice per contract of the version valid on the invoice date, the
// series' document numbers PF00042.. and the series raised when formed;
// contracts and clients that are none refused; the start number and the
// document number box; a month without its sheet.
#include "exchange/imports/contract_sales.h"

#include "core/clock.h"
#include "core/company_settings.h"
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

namespace {

// Each contract in SetUp leads to a different outcome in the selection, and the amounts come from
// the workbook built by workbook(). A test stages with AtrinktiButtonClick, which fills tables in
// work_, and forms with DokumentuFormavBtnClick, which writes to the company folder. The clock
// stands at 2024.04.02 while the invoices are dated 2024.03.31, so taking today's date by mistake
// would change both the dates and the contract versions.
class ContractSalesTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // The array is cleared first so that only the three accounts set here can serve as
        // defaults: 2410 for the buyer's debt, 4492 for VAT and 5000 for income, as the expected
        // entries show.
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.salesAccounts[1] = QStringLiteral("4492");
        cs.salesAccounts[4] = QStringLiteral("5000");
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db",
                              "param.db", "DokumentNr.db", "sutart1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "2411", "4492", "5000"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // The proposed number is the prefix, then the last number plus one, filled with zeros to
        // five digits: PF, 41 + 1, PF00042. Lauk2 therefore holds the last number used, not the
        // next one.
        add("param.db", {{"Kodas", 106}, {"Pavadinimas", "Pard.fakturu dokumentu numeracija"}, {"Lauk1", "PF"},
                         {"Lauk2", "41"}, {"Pav2", "5"}});
        // The same last number is kept here too, and forming must raise both places together.
        add("DokumentNr.db", {{"Serija", "PF"}, {"Numeris", 41}});
        // The three clients cover the choice of the debt account: 601 has its own 2411, 602 has
        // none and falls back to 2410, and 603 names 9999, which is not among the accounts added
        // above, and falls back to 2410 as well.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", "UAB Pirmas"}, {"Ksask1", "2411"}});
        add("Pirktiek.db", {{"Tpkodas", 602}, {"TPav", "UAB Antras"}});
        add("Pirktiek.db", {{"Tpkodas", 603}, {"TPav", QStringLiteral("UAB Trečias")}, {"Ksask1", "9999"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Nuoma"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // An invoice numbered 300 makes 301 the next free number and gives the start number test a
        // number that is taken.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}});
        // S-1 amended from April on (to another buyer); S-2 amended in March.
        contract(10, 0, 601, "S-1", "");
        // This change starts one day after the invoice date, so S-1 is still billed to 601. The
        // version before it has an empty start date, which must count as valid from the beginning.
        contract(10, 1, 602, "S-1", "2024.04.01");
        contract(11, 0, 603, "S-2", "2024.01.01");
        // Already valid on 2024.03.31, so S-2 goes to 602. Taking the first version instead would
        // bill 603.
        contract(11, 1, 602, "S-2", "2024.03.01");
        // Client 999 is in no dictionary: the contract is found, but its invoice is refused.
        contract(12, 0, 999, "S-3", "");
        contract(14, 0, 603, "S-4", "");
        contract(13, 0, 601, "P-1", "", 1);  // a purchase contract
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The kind defaults to 0, a sales contract; 1 makes a purchase contract, which the import must
    // treat as not found even though its number matches.
    void contract(int number, int change, int client, const char *text, const char *from, int kind = 0) {
        add("sutart1.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", change}, {"Klientas", client},
                           {"SutNumeris", text}, {"NuoData", QString::fromLatin1(from)}});
    }
    // Reads the company's own tables. The staged rows are in work_ and are read by calling
    // WrittenRows directly with the table name that the import object gives.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Two sheets: "vasaris" (active, another month's amounts) and "kovas",
    // columns A, C, E, F, G from row 13.
    static QList<QStringList> kovas() {
        // S-1 sums to 100 + 20 = 120 net and 121 + 24.20 = 145.20 gross, so its VAT is 25.20. The
        // S-2 row with net 0 still has a gross of 10; counting it would give 70.50 instead of
        // 60.50. The last row stands after the 0 in column A, and reading past that end would add
        // 1000 to S-1.
        return {{"1", "S-1", "P1", "100", "121"},  {"2", "S-2", "P7", "50", "60.5"},
                {"3", "S-1", "P2", "20", "24.2"},  {"4", "S-2", "", "0", "10"},
                {"5", "S-3", "", "10", "12.1"},    {"6", "S-9", "", "5", "6.05"},
                {"7", "P-1", "", "5", "6.05"},     {"8", "S-7", "", "12,5x", "1"},
                {"9", "S-4", "", "10", "12.1"},    {"0", "", "", "", ""},
                {"9", "S-1", "", "1000", "1210"}};
    }
    QString workbook(const QList<QStringList> &data = kovas()) {
        excel::Workbook wb;
        excel::Sheet &feb = wb.addSheet(QStringLiteral("vasaris"));
        feb.setValue(13, 1, "1");
        feb.setText(13, 3, "S-1");
        feb.setValue(13, 6, "999");
        feb.setValue(13, 7, "1208.79");
        excel::Sheet &mar = wb.addSheet(QStringLiteral("kovas"));
        const int columns[] = {1, 3, 5, 6, 7};
        // The first data row is sheet row 13, so the unreadable amount at index 7 is reported as
        // row 20.
        for (int r = 0; r < data.size(); ++r)
            for (int c = 0; c < 5; ++c) {
                // Contract number and point are written as text cells, the other three through
                // setValue.
                if (c == 1 || c == 2) mar.setText(13 + r, columns[c], data.at(r).at(c));
                else mar.setValue(13 + r, columns[c], data.at(r).at(c));
            }
        // February stays the active sheet, so a selection that ignored the month given would pick
        // up 999 instead of the March sums.
        wb.activateSheet(1);
        // The file name is fixed, so a later call replaces the workbook of an earlier one.
        const QString path = work_.filePath(QStringLiteral("sutartys.xlsx"));
        wb.save(path);
        return path;
    }
    exchange::ContractSalesInput input(const QString &path) {
        exchange::ContractSalesInput in;
        in.path = path;
        in.service = "20";
        in.department = "1";
        in.month = QStringLiteral("kovas");
        // Read from the tables at the time of the call: the box gets whatever the series proposes
        // then, and it is empty when there is no series.
        in.documentNumber = exchange::salesDocumentNumbering(dataFolder()).proposed;
        in.date = "2024.03.31";
        return in;
    }
    QTemporaryDir work_;
};

// Follows one month from the sheet to the ledger: staged contracts, staged headers, formed
// invoices with their lines and account lines, the ledger operation, and finally the raised
// counters.
TEST_F(ContractSalesTest, ContractsSummedStagedAndFormedWithTheSeries) {
    EXPECT_EQ(exchange::salesDocumentNumbering(dataFolder()).proposed, QStringLiteral("PF00042"));
    exchange::ContractSalesImport im(dataFolder(), work_.path());
    EXPECT_EQ(im.counter(), 301);
    const exchange::ContractSalesSelection s = im.AtrinktiButtonClick(input(workbook()));
    ASSERT_FALSE(s.stopped()) << s.stops.join(u'\n').toStdString();
    EXPECT_TRUE(s.notices.isEmpty());
    EXPECT_EQ(s.staged, 3);
    EXPECT_EQ(s.counter, 301);
    // The unreadable cell is met while the sheet is read, so it comes first. The contracts that
    // cannot be billed follow in the order of their numbers: P-1, S-3 with its client 999, S-9.
    EXPECT_EQ(s.report.errorLines(), QStringList({QStringLiteral("Eilutė 20, laukas F: „12,5x“ – ne skaičius"),
                                                  QStringLiteral("Nėra sutarties: P-1"),
                                                  QStringLiteral("Kodo 999 nėra žodynuose!"),
                                                  QStringLiteral("Nėra sutarties: S-9")}));
    // Refused contracts are still summed here; they fall out one step later, when the headers are
    // made. S-7 is missing because its only row had no readable amount. S-1 keeps point P1 of its
    // first row although P2 follows.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.contracts().toLatin1().constData(), {"SutNumeris", "SutPunktas", "SumaBePVM", "PVMSuma"}),
              QStringList({"P-1  5.00 1.05", "S-1 P1 120.00 25.20", "S-2 P7 50.00 10.50", "S-3  10.00 2.10",
                           "S-4  10.00 2.10", "S-9  5.00 1.05"}));
    // Numbers are given only to contracts that pass. S-3 stands between S-2 and S-4 but uses up
    // neither an invoice number nor a document number, so the run 301 to 303 and PF00042 to
    // PF00044 has no gap.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(),
                                       {"FaktNr", "Data", "TpKodas", "Pavadinimas", "DokumentoNr", "Suma", "PVMSuma",
                                        "Bsask", "Sutartis", "Komentaras"}),
              QStringList({"301.00 2024.03.31 601.00 UAB Pirmas PF00042 145.20 25.20 2411 10.00 Pagal sutarties nr.S-1  punktą: P1",
                           "302.00 2024.03.31 602.00 UAB Antras PF00043 60.50 10.50 2410 11.00 Pagal sutarties nr.S-2  punktą: P7",
                           QStringLiteral("303.00 2024.03.31 603.00 UAB Trečias PF00044 12.10 2.10 2410 14.00 "
                                          "Pagal sutarties nr.S-4  punktą:")}));

    exchange::excelsales::FormingOptions o;
    o.confirm = true;
    const exchange::excelsales::SalesForming f = im.DokumentuFormavBtnClick(o);
    EXPECT_EQ(f.formed, 3);
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "TpKodas", "DokumentoNr", "BSask", "Suma", "PVMSu", "Sutartis", "BuhPoz"},
                   {"DokumentoNr", "PF00042"}),
              QStringList{"301.00 601.00 PF00042 2411 145.20 25.20 10.00 True"});
    // Each invoice has one line for the service, with the contract's whole net sum as both price
    // and sum.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "Kaina", "PrSuma", "PVM", "PVMsuma", "Sutartis"}),
              QStringList({"301.00 1.00 20.00 120.00 120.00 1.00 25.20 10.00",
                           "302.00 1.00 20.00 50.00 50.00 1.00 10.50 11.00",
                           "303.00 1.00 20.00 10.00 10.00 1.00 2.10 14.00"}));
    // The buyer's own account 2411 takes the gross sum on side 1, and VAT and income stand on side
    // 2: 145.20 = 25.20 + 120.00.
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Suma"}, {"FaktNr", 301}),
              QStringList({"2411 1.00 145.20", "4492 2.00 25.20", "5000 2.00 120.00"}));
    // Client 602 has no account of its own, so this operation uses 2410, which the VAT and income
    // lines also name as their counter account.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 302),
              QStringList({"2410 1 60.50  1", "4492 2 10.50 2410 1", "5000 2 50.00 2410 1"}));
    // Three invoices formed: 41 + 3 = 44, in both places where the series is kept.
    EXPECT_EQ(rows("param.db", {"Lauk1", "Lauk2"}), QStringList{"PF 44"});
    EXPECT_EQ(rows("DokumentNr.db", {"Serija", "Numeris"}), QStringList{"PF 44.00"});
    // The table was empty, so forming has to make the row that holds the highest invoice number,
    // 303.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"303.00"});
    EXPECT_EQ(exchange::salesDocumentNumbering(dataFolder()).proposed, QStringLiteral("PF00045"));
}

TEST_F(ContractSalesTest, TheStartNumber) {
    struct Case {
        const char *typed;
        QStringList notices;
        QStringList numbers;
    };
    // An empty box takes the next number after the highest, and a free number is used as typed. A
    // taken one gives a notice, not a stop, and falls back to 301.
    const Case cases[] = {
        {"", {}, {"301.00", "302.00", "303.00"}},
        {"500", {}, {"500.00", "501.00", "502.00"}},
        {"300", {QStringLiteral("Pradinis faktūros numeris:300 jau yra")}, {"301.00", "302.00", "303.00"}},
        // 300 is taken: the numbering jumps past the highest.
        {"299", {}, {"299.00", "301.00", "302.00"}},
    };
    const QString path = workbook();
    for (const Case &c : cases) {
        // A new import object for each case, with nothing formed in between: staging alone uses up
        // no numbers, so the base stays at 301 throughout.
        exchange::ContractSalesImport im(dataFolder(), work_.path());
        exchange::ContractSalesInput in = input(path);
        in.startNumber = QString::fromLatin1(c.typed);
        const exchange::ContractSalesSelection s = im.AtrinktiButtonClick(in);
        EXPECT_EQ(s.notices, c.notices) << c.typed;
        EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(), {"FaktNr"}), c.numbers) << c.typed;
    }
}

TEST_F(ContractSalesTest, ChecksThatStopTheSelection) {
    const QString path = workbook();
    struct Case {
        const char *what;
        std::function<void(exchange::ContractSalesInput &)> change;
        int code;
        QString stop;
    };
    // Each case spoils one field of an otherwise valid input, so the stop can come from that field
    // alone. February 2024 has 29 days, which makes the 30th a date that looks right but does not
    // exist.
    const Case cases[] = {
        {"no file", [&](auto &in) { in.path = work_.filePath(QStringLiteral("nera.xlsx")); }, 22, {}},
        {"no service", [](auto &in) { in.service = " "; }, 0, QStringLiteral("Nurodykite prekės kodą!")},
        {"unknown service", [](auto &in) { in.service = "99"; }, 0, QStringLiteral("Klaidingas prekės kodas!")},
        {"no department", [](auto &in) { in.department = ""; }, 0, QStringLiteral("Nurodykite padalinį!")},
        {"unknown department", [](auto &in) { in.department = "5"; }, 0, QStringLiteral("Klaidingas padalinio kodas!")},
        {"no sheet", [](auto &in) { in.month = QStringLiteral("balandis"); }, 0,
         QStringLiteral("Darbo knygoje nėra lapo: balandis")},
        {"no number", [](auto &in) { in.documentNumber = "PFXXXXX"; }, 0,
         QStringLiteral("Dokumento numerio pabaigoje nėra numerio (\"Dokumento Nr.\"): PFXXXXX")},
        {"bad date", [](auto &in) { in.date = "2024.02.30"; }, 0, QStringLiteral("Klaidinga data: 2024.02.30")},
    };
    for (const Case &c : cases) {
        exchange::ContractSalesImport im(dataFolder(), work_.path());
        exchange::ContractSalesInput in = input(path);
        c.change(in);
        const exchange::ContractSalesSelection s = im.AtrinktiButtonClick(in);
        EXPECT_EQ(s.fileErrorCode, c.code) << c.what;
        // value(0) gives an empty string when there is no stop, which is what the missing file
        // expects: it is reported by code 22 and not by a text.
        EXPECT_EQ(s.stops.value(0), c.stop) << c.what;
        EXPECT_EQ(s.staged, 0) << c.what;
    }
    // The empty month item reads the sheet that was active: February's one contract.
    exchange::ContractSalesImport im(dataFolder(), work_.path());
    // February's contract has 1208.79 - 999 = 209.79 of VAT, and it still gets PF00042 because the
    // stopped selections above took no number.
    exchange::ContractSalesInput in = input(path);
    in.month.clear();
    const exchange::ContractSalesSelection s = im.AtrinktiButtonClick(in);
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(), {"DokumentoNr", "Suma", "PVMSuma"}),
              QStringList{"PF00042 1208.79 209.79"});
}

TEST_F(ContractSalesTest, WithoutASeriesTheDigitsTheBoxEndsWithAreTheNumber) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("param.db"));
    EXPECT_TRUE(exchange::salesDocumentNumbering(dataFolder()).proposed.isEmpty());
    exchange::ContractSalesImport im(dataFolder(), work_.path());
    exchange::ContractSalesInput in = input(workbook());
    in.documentNumber = "AB-08";
    // The width of the typed digits is kept while counting: 08, 09, then 10.
    ASSERT_EQ(im.AtrinktiButtonClick(in).staged, 3);
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), im.headers().toLatin1().constData(), {"DokumentoNr"}),
              QStringList({"AB-08", "AB-09", "AB-10"}));
    // The same import object is used again, so a stop must also work after a successful selection.
    // Without a digit at the end there is nothing to count from.
    in.documentNumber = "AB-";
    EXPECT_EQ(im.AtrinktiButtonClick(in).stops,
              QStringList{QStringLiteral("Dokumento numerio pabaigoje nėra numerio (\"Dokumento Nr.\"): AB-")});
}

// Every bad amount refuses its contract's invoice, its good rows too, with
// the row and column named.
TEST_F(ContractSalesTest, BadAmountsRefuseTheirContractWithTheRowNamed) {
    exchange::ContractSalesImport im(dataFolder(), work_.path());
    // The bad cell is the fourth of the row, which workbook() puts in column F, and the row is the
    // second of the data, so the messages must name row 14.
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "PARDSASK.DB", "param.db"}, 14,
                                  QStringLiteral("F")},
                                 testsupport::BadNumberCases(4, {true, true, true}),
                                 [&](const testsupport::BadInputCase &c, int) {
        // The spoiled row belongs to the same contract as the good row above it. An import that
        // merely skipped the bad row would bill S-1 for 100 and appear to succeed.
        QStringList row{"2", "S-1", "P2", "20", "24.2"};
        c.change(row);
        const exchange::ContractSalesSelection s =
            im.AtrinktiButtonClick(input(workbook({{"1", "S-1", "P1", "100", "121"}, row, {"0", "", "", "", ""}})));
        QStringList protocol = s.report.errorLines() + s.stops;
        exchange::excelsales::FormingOptions o;
        o.confirm = true;
        // Forming runs whenever something was staged, so an amount that slips through the
        // selection still has to be refused there, and both protocols are judged together.
        if (s.staged > 0) protocol << im.DokumentuFormavBtnClick(o).report.errorLines();
        return protocol;
    });
}

}  // namespace
