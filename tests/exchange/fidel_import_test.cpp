// The FIDEL import: the fixed client of the way an invoice was paid (cash and
// card together, euros with the currency and rate), invoices on credit to
// the client the clients file names (new ones appended once, their key kept
// as the company code), two records of one goods item two lines, new goods,
// unconfirmed invoices without account rows under free numbers and the sales
// counter raised; a number already there, a wrong date, a fixed client that
// does not exist; a first record with no amount on the cash client.
#include "exchange/imports/fidel_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test an emptied set of sales, client, goods and VAT tables with a few known rows, so
// that the expected texts can name exact codes and numbers. A test writes its files into the work
// folder with write(), takes the settings of input(), changes the ones it is about, runs the
// import and reads the tables back through rows().
class FidelImportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // A fixed clock keeps whatever the import takes from the current day the same on each run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // Only the first sales account is set. Invoices of clients without an account of their own
        // are expected on 2411 (F-4, F-5), while a client row with Ksask1 puts its own account
        // first (F-3 on 2412).
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2411");
        cs.company.Pirk_Kain = 2;
        cs.company.Pr_Kiek = 2;
        // Emptied because the tests count whole tables and expect exact next numbers; rows left
        // from the fixture would shift both.
        for (const char *t : {"prekes.db", "Pirktiek.db", "pvm.db", "pard1.db", "PARDSASK.DB", "Buh1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "2411", "2412"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        add("Pirktiek.db", {{"Tpkodas", 1}, {"TPav", "Grynieji"}, {"Ksask1", "2410"}});
        add("Pirktiek.db", {{"Tpkodas", 2}, {"TPav", QStringLiteral("Kortelės")}, {"Ksask1", "2410"}});
        add("Pirktiek.db", {{"Tpkodas", 3}, {"TPav", QStringLiteral("Grynieji ir kortelės")}, {"Ksask1", "2410"}});
        add("Pirktiek.db", {{"Tpkodas", 4}, {"TPav", "Eurai"}, {"Ksask1", "2410"}});
        // The clients file reaches this row through the company code: key K1 there carries 111, so
        // its invoice goes to 601. As the highest client code it also makes 602 the code of the
        // next new client.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", "UAB Klientas"}, {"Ikodas", "111"}, {"Ksask1", "2412"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Kambarys"}, {"Paieska", "KAMB"}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}});
        // The 9 percent stands in the second rate only, so the F-2 line gets VAT code 2 just when
        // the search looks beyond PVMPr1.
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 9}});
        // The counter stands at 50 while number 51 is held by the row below, so the first formed
        // invoice must step over 51 and take 52.
        add("PARDSASK.DB", {{"Faktnr", 50}});
        add("pard1.db", {{"FaktNr", 51}, {"FaktD", "2024.03.01"}, {"TpKodas", 1}, {"DokumentoNr", "F-OLD"}});
    }
    // Undoes SetUp in reverse: the session ends before the base fixture takes down the company
    // folder it points at.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Writes the lines in the Windows Baltic code page, each ended with CR LF, the last one too.
    // Truncate lets a test write the same name again for its next run. An empty list still gives a
    // file, holding one blank line.
    QString write(const QString &name, const QStringList &lines) {
        const QString path = work_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    // An invoice record: date, number, client key, cash, credit, card, euros, credit flag.
    static QString invoice(const QString &date, const QString &number, const QString &key, const QString &cash,
                           const QString &credit, const QString &card, const QString &euro, const QString &flag) {
        // Fifteen fields and a closing tab. The six blank ones at the end keep the record at its
        // full width.
        return QStringList{"1", date, number, key, cash, credit, card, euro, flag, "", "", "", "", "", ""}.join(u'\t') +
               u'\t';
    }
    // A line record: goods search text, quantity, price, VAT percent, name.
    static QString line(const QString &goods, const QString &quantity, const QString &price, const QString &percent,
                        const QString &name) {
        // Also fifteen fields and a closing tab. Counted from 1, the quantity is field 4 and the
        // price field 5, the numbers the error texts use.
        return QStringList{"2", "", goods, quantity, price, "", "", percent, "", "", "", "", name, "", ""}.join(u'\t') +
               u'\t';
    }
    // Settings under which every way of payment has a client: cash 1, card 2, both together 3,
    // euros 4. The file names are those the tests pass to write(). The rate is text with a comma,
    // to be read with the decimal separator given beside it.
    exchange::FidelInput input() {
        exchange::FidelInput in;
        in.invoicesFile = work_.filePath(QStringLiteral("fidel.txt"));
        in.clientsFile = work_.filePath(QStringLiteral("klientai.txt"));
        in.cashClient = QStringLiteral("1");
        in.cardClient = QStringLiteral("2");
        in.bothClient = QStringLiteral("3");
        in.euroClient = QStringLiteral("4");
        in.euroCode = QStringLiteral("2");
        in.rate = QStringLiteral("3,4528");
        in.decimalSeparator = u',';
        return in;
    }
    // Each row comes back as one text, its fields parted by a blank and numbers shown with two
    // decimals. A blank field leaves its separators, hence the double blank in the F-5 row.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    QTemporaryDir work_;
};

TEST_F(FidelImportTest, InvoicesOfTheWaysOfPaymentAndOfCredit) {
    write(QStringLiteral("fidel.txt"),
          {invoice("2024.03.01", "F-1", "", "50,00", "0", "30,00", "0", "0"),
           line("KAMB", "2", "25,00", "21", "Kambarys"),
           line("KAMB", "1", "30,00", "21", "Kambarys"),
           invoice("2024.03.02", "F-2", "", "0", "0", "0", "100,00", "0"),
           line("999", "1", "100,00", "9", QStringLiteral("Pusryčiai")),
           invoice("2024.03.03", "F-3", "K1", "10,00", "20,00", "0", "0", "0"),
           line("KAMB", "1", "30,00", "21", "Kambarys"),
           invoice("2024.03.04", "F-4", "K2", "15,00", "0", "0", "0", "1"),
           line("KAMB", "1", "15,00", "21", "Kambarys"),
           invoice("2024.03.05", "F-5", "777", "0", "5,00", "0", "0", "0"),
           line("KAMB", "1", "5,00", "21", "Kambarys"),
           invoice("2024.03.05", "F-OLD", "", "1,00", "0", "0", "0", "0"),
           line("KAMB", "1", "1,00", "21", "Kambarys"),
           invoice("2024.02.30", "F-7", "", "1,00", "0", "0", "0", "0"),
           line("KAMB", "1", "1,00", "21", "Kambarys")});
    // Counted from 1, field 8 is the VAT payer code, 9 the company code and 10 the bank account.
    // K2 has no company code, so its key takes that place. The second K1 line must not replace the
    // first.
    write(QStringLiteral("klientai.txt"),
          {QStringLiteral("K1\tUAB K1 vardas\tAdr\t\t\t\t\t\t111\t\t"),
           QStringLiteral("K2\tUAB Naujas\tVilnius\t860\t\t\t\tLT22\t\tLT01\t"),
           QStringLiteral("K1\tAntras\t\t\t\t\t\t\t\t\t"),
           QStringLiteral("K3\tUAB Trys\t\t\t\t\t\t\t333\tLT03")});
    exchange::FidelImport fidel(dataFolder(), work_.path());
    exchange::FidelInput in = input();
    // No invoice in the file is paid by cash alone, yet a cash client missing from the tables
    // stops the whole run before anything is written, as the absent F-1 shows.
    in.cashClient = QStringLiteral("99");
    EXPECT_EQ(fidel.ImportuotiButtonClick(pdbPath(), in).stop, QStringLiteral("Kodo 99 nėra žodynuose!"));
    EXPECT_TRUE(rows("pard1.db", {"FaktNr"}, {"DokumentoNr", "F-1"}).isEmpty());

    const exchange::FidelRun r = fidel.ImportuotiButtonClick(pdbPath(), input());
    // Seven invoice records less F-OLD, whose number is taken, and F-7, dated 30 February.
    EXPECT_EQ(r.formed, 5);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("12 eilutė: Pardavimo faktūrą jau yra: F-OLD"),
                                                  QStringLiteral("14 eilutė: Klaidinga data: F-7")}));
    // The clients file: the first line of a key; a line without its last tab loses its bank account.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), fidel.clients().toLatin1().constData(),
                                       {"Kodas", "Pavadinimas", "Ikodas", "Asask"}),
              QStringList({"K1 UAB K1 vardas 111 ", "K2 UAB Naujas K2 LT01", "K3 UAB Trys 333 "}));

    const QStringList header{"FaktNr", "FaktD", "TpKodas", "TPav", "DokumentoNr", "VKodas", "BSask", "Suma", "Vsuma",
                             "PVMSu", "BuhPoz"};
    // 50.00 in cash and 30.00 by card give 80.00 on client 3, the one for both ways together. VAT
    // stays 0.00 in the header although the lines carry 21 percent.
    EXPECT_EQ(rows("pard1.db", header, {"DokumentoNr", "F-1"}),
              QStringList{QStringLiteral("52.00 2024.03.01 3.00 Grynieji ir kortelės F-1 0.00 2410 80.00 80.00 0.00 False")});
    // Suma is converted and Vsuma is as paid: 100.00 x 3.4528 = 345.28. VKodas 2 is the euro code
    // of the settings.
    EXPECT_EQ(rows("pard1.db", header, {"DokumentoNr", "F-2"}),
              QStringList{"53.00 2024.03.02 4.00 Eurai F-2 2.00 2410 345.28 100.00 0.00 False"});
    // The 10.00 in cash does not make this a cash sale: with 20.00 on credit the whole 30.00 goes
    // to the client behind K1.
    EXPECT_EQ(rows("pard1.db", header, {"DokumentoNr", "F-3"}),
              QStringList{"54.00 2024.03.03 601.00 UAB Klientas F-3 0.00 2412 30.00 30.00 0.00 False"});
    // K2 matches no client row, so a new one is appended after 601.
    EXPECT_EQ(rows("pard1.db", header, {"DokumentoNr", "F-4"}),
              QStringList{"55.00 2024.03.04 602.00 UAB Naujas F-4 0.00 2411 15.00 15.00 0.00 False"});
    // Without a line in the clients file the key itself serves as the client code, and the name
    // stays blank.
    EXPECT_EQ(rows("pard1.db", header, {"DokumentoNr", "F-5"}),
              QStringList{"56.00 2024.03.05 777.00  F-5 0.00 2411 5.00 5.00 0.00 False"});
    // A blank TPoz is what marks the invoice as unconfirmed.
    EXPECT_EQ(rows("pard1.db", {"TPoz"}, {"FaktNr", 52}), QStringList{""});
    {
        // Looked up by its key and read as a number, because rows() would show the rate with two
        // decimals only.
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {53});
        ASSERT_TRUE(sale.has_value());
        EXPECT_DOUBLE_EQ(sale->number("Vkursas"), 3.4528);
    }
    // Two records of one goods item: two lines, each its own quantity, price and sum.
    const QStringList lineFields{"FaktNr", "EilNr", "PrKodas", "PrKiekis", "Kaina", "PrSuma", "Vkaina", "Vsuma", "PVM",
                                 "PVMsuma"};
    EXPECT_EQ(rows("pard2.db", lineFields, {"FaktNr", 52}),
              QStringList({"52.00 1.00 10.00 2.00 25.00 50.00 25.00 50.00 1.00 0.00",
                           "52.00 2.00 10.00 1.00 30.00 30.00 30.00 30.00 1.00 0.00"}));
    // The price is converted as the header is: 345.28 beside 100.00 in the currency of payment.
    // VAT code 2 is found through its second rate, 9.
    EXPECT_EQ(rows("pard2.db", lineFields, {"FaktNr", 53}),
              QStringList{"53.00 1.00 999.00 1.00 345.28 345.28 100.00 100.00 2.00 0.00"});
    // No goods row has the search text 999, so one is added with that text as both its code and
    // its Paieska, and with the name from the line record.
    EXPECT_EQ(rows("prekes.db", {"PrKodas", "PrPav", "Paieska"}, {"PrKodas", 999}),
              QStringList{QStringLiteral("999.00 Pusryčiai 999")});
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas", "PVMMokKodas", "Telef", "Adres", "Sasknr1"},
                   {"Tpkodas", 602}),
              QStringList{"602.00 UAB Naujas K2 LT22 860 Vilnius LT01"});
    // The appended client 777 gets its key as the company code, as K2 did.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "Ikodas"}, {"Tpkodas", 777}), QStringList{"777.00 777"});
    // No account rows and no ledger operation come from the import, even though the header already
    // names an account.
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
    // The counter ends on the last number given out: five invoices from 52 make 56.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"56.00"});

    // Again: every invoice there, no client made twice.
    const exchange::FidelRun again = fidel.ImportuotiButtonClick(pdbPath(), input());
    EXPECT_EQ(again.formed, 0);
    // The five invoices formed above and F-OLD. F-7 is refused again too, but for its date, so the
    // filter leaves it out.
    EXPECT_EQ(again.report.errorLines().filter(QStringLiteral("jau yra")).size(), 6);
    // Five clients from SetUp plus 602 and 777; a second 602 would make it eight.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas"}).size(), 7);
}

TEST_F(FidelImportTest, FirstRecordWithoutAmountsOnTheCashClientEurosOnItWithoutAEuroClient) {
    write(QStringLiteral("fidel.txt"),
          {invoice("2024.03.01", "G-1", "", "0", "0", "0", "0", "0"), line("KAMB", "1", "0", "21", "Kambarys"),
           invoice("2024.03.01", "G-2", "", "0", "0", "0", "10", "0"), line("KAMB", "1", "10", "21", "Kambarys"),
           line("KAMB", "x", "10", "21", "Kambarys")});
    exchange::FidelImport fidel(dataFolder(), work_.path());
    exchange::FidelInput in = input();
    // No clients file and no euro client are both allowed: the run goes on without new clients,
    // and euros fall back to the cash client.
    in.clientsFile.clear();
    in.euroClient.clear();
    in.rate = QStringLiteral("abc");
    const exchange::FidelRun r = fidel.ImportuotiButtonClick(pdbPath(), in);
    // Only G-1 is formed: an invoice with all its amounts zero is kept and goes to the cash
    // client.
    EXPECT_EQ(r.formed, 1);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(rows("pard1.db", {"TpKodas", "TPav", "VKodas", "Vkursas", "Suma", "Vsuma"}, {"DokumentoNr", "G-1"}),
              QStringList{"1.00 Grynieji 0.00 1.00 0.00 0.00"});
    // A quantity that is no number refuses its invoice (it was read as 0 and
    // the invoice formed without a word).
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("Eilutė 5, laukas 4: „x“ – ne skaičius"),
                                                  QStringLiteral("3 eilutė: Faktūra G-2 atmesta: jos eilutė klaidinga")}));
    // The header must not stay behind when a later line of the invoice is refused.
    EXPECT_TRUE(rows("pard1.db", {"TpKodas"}, {"DokumentoNr", "G-2"}).isEmpty());
    // A rate that is no number is 1.
    write(QStringLiteral("fidel.txt"),
          {invoice("2024.03.01", "G-3", "", "0", "0", "0", "10", "0"), line("KAMB", "1", "10", "21", "Kambarys")});
    EXPECT_EQ(fidel.ImportuotiButtonClick(pdbPath(), in).formed, 1);
    // The euros keep their currency code 2 on the cash client 1. With the rate at 1 both sums are
    // 10.00.
    EXPECT_EQ(rows("pard1.db", {"TpKodas", "TPav", "VKodas", "Vkursas", "Suma", "Vsuma"}, {"DokumentoNr", "G-3"}),
              QStringList{"1.00 Grynieji 2.00 1.00 10.00 10.00"});
}

// Every bad price refuses its whole invoice with the line and field named
// (a text that was no number was read as 0).
TEST_F(FidelImportTest, BadNumbersRefuseTheirInvoiceWithTheLineNamed) {
    exchange::FidelImport fidel(dataFolder(), work_.path());
    // Positions count from 1 as in the error texts, so 5 is the price.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(5, {true, true, true});
    cases += testsupport::DamagedLineCases(12, 3);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "Pirktiek.db", "prekes.db", "PARDSASK.DB"}, 2,
                                  QStringLiteral("5")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        QStringList fields = line("KAMB", "2", "25,00", "21", "Kambarys").split(u'\t');
        // Splitting at the closing tab leaves a sixteenth, empty field. It is dropped so that a
        // case changes a record of fifteen fields, and the tab is put back when the fields are
        // joined.
        fields.removeLast();
        c.change(fields);
        // Blank lines ahead of the invoice move its records down, and the line number reported has
        // to count them.
        QStringList lines(c.blankLinesBefore, QString());
        // Each case has its own invoice number, so no case can be refused merely because an
        // earlier one took the number.
        lines << invoice("2024.03.01", QStringLiteral("F-%1").arg(100 + i), "", "50,00", "0", "0", "0", "0")
              << fields.join(u'\t') + u'\t';
        write(QStringLiteral("fidel.txt"), lines);
        write(QStringLiteral("klientai.txt"), {});
        return fidel.ImportuotiButtonClick(pdbPath(), input()).report.errorLines();
    });
}

// A quantity and a price that each read but make a line sum beyond what an
// amount keeps refuse their invoice the same way, naming the price field.
TEST_F(FidelImportTest, ALineSumBeyondTheBoundRefusesItsInvoice) {
    exchange::FidelImport fidel(dataFolder(), work_.path());
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "Pirktiek.db", "prekes.db", "PARDSASK.DB"}, 2,
                                  QStringLiteral("5")},
                                 testsupport::ComputedAmountCases(4, 5), [&](const testsupport::BadInputCase &c, int i) {
        QStringList fields = line("KAMB", "2", "25,00", "21", "Kambarys").split(u'\t');
        fields.removeLast();
        c.change(fields);
        // Numbers from F-200 up keep the cases apart from one another.
        write(QStringLiteral("fidel.txt"),
              {invoice("2024.03.01", QStringLiteral("F-%1").arg(200 + i), "", "50,00", "0", "0", "0", "0"),
               fields.join(u'\t') + u'\t'});
        write(QStringLiteral("klientai.txt"), {});
        return fidel.ImportuotiButtonClick(pdbPath(), input()).report.errorLines();
    });
}

}  // namespace
