// The Auksas imports: invoices of one service code, each its own
// transaction, numbered on from the highest invoice, a new client for an
// unknown company code, the file read to its first empty line; receipts
// from the text or its HTML report, one per receipt number, paying the
// invoices they name or booked as advances (each row its own kind), a
// receipt already present skipping all its rows; a failure before a commit.
#include "exchange/imports/auksas_import.h"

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

#include <stdexcept>
#include "wrong_file.h"

namespace {

// Runs the invoice and receipt imports against a small company built afresh for each test and
// compares the stored rows, the entries and the error lines with expected text. The setup inserts
// the accounts, clients, goods, shelf, VAT and payment rows that the imports look up, so an
// expected number can be traced back to a seeded row. A test writes its text file into the work
// folder, passes its path to the import, then reads the tables back. The session has to start
// after the base setup, because it needs the data folder, and to end before the base teardown.
class AuksasImportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is fixed at a day later than the document dates in the files, so a date taken
        // from the clock instead of the line would show in the expected rows.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // All entries are cleared before two are set, so no account left from elsewhere can stand
        // in for a missing one. Entry 6, 4490, is where the advance of a client without an advance
        // account of its own is expected; receipt K2 below shows it.
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[1] = QStringLiteral("4492");
        cs.salesAccounts[6] = QStringLiteral("4490");
        for (const char *t : {"Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db", "mokejim.db",
                              "ipl1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // An account has to be stored here to be accepted: 2410 passes as the debt account while
        // 9999, which is not in the list, stops the import.
        for (const char *a : {"2410", "5000", "4492", "2710", "4490", "4495"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // This client's number, 123, equals the company code of an unknown client in the files,
        // while its own company code is 999. A lookup that mixed up the two fields would find this
        // client instead of adding a new one.
        add("Pirktiek.db", {{"Tpkodas", 123}, {"TPav", "Kitas klientas"}, {"Ikodas", "999"}});
        // The highest client code, so the next new client gets 602. Ksask3 is the client's own
        // advance account and goes before the general 4490.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111111111"},
                            {"Ksask3", "4495"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // The sales account is reached through the goods: item 20 is on shelf 4, whose PardSa is
        // 5000, and its VAT code 1 leads to account 4492. The credit sides of invoice 302 come
        // from this chain.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Paslauga"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // Sets two expectations at once: 300 is the highest invoice number, so the import goes on
        // from 301, and SF1 is already taken, so a line with that number is refused.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}, {"DokumentoNr", "SF1"}});
        // Payment kind 1 books the received money on 2710. No kind 2 is stored, which is why
        // receipt K3 is refused.
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Kasa"}, {"bsask", "2710"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The last line gets a line end too, so an empty string in the list becomes a truly empty line
    // in the file. The text is written in code page 1257, and an earlier file of the same name is
    // replaced, which lets one test write it once per case.
    QString file(const QString &name, const QStringList &lines) {
        const QString path = work_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    // Without a condition the whole table is returned, so such an expectation also proves that no
    // extra row was written.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Serves both as the session's work folder and as the place of the input files; it is deleted
    // with the fixture.
    QTemporaryDir work_;
};

TEST(AuksasReading, AmountsAndReportLines) {
    // A text that is no amount was read as 0 and its line passed over silently.
    const struct {
        const char *text;
        // An empty optional means the text is refused, which differs from 0: the empty text gives
        // 0, a valid amount.
        std::optional<double> amount;
    } amounts[] = {{"12.5", 12.5},          {"10,00", 10},          {"10,005", 10},        {"1 000", std::nullopt},
                   {"abc", std::nullopt},   {"", 0},                {"1e300", std::nullopt}, {"12345678901234567890", std::nullopt}};
    // A comma is taken as the decimal sign although a point is passed, so "10,005" gives 10 and
    // not 10005; the third decimal does not survive. A space between digits, an exponent of 300
    // and twenty digits are refused.
    for (const auto &c : amounts) EXPECT_EQ(exchange::auksasAmount(QString::fromLatin1(c.text), u'.'), c.amount) << c.text;
    // The opening tag of the report's cell is removed and the closing one stays, which does no
    // harm as it comes after the last semicolon. Text with some other tag is returned unchanged,
    // as the next check shows.
    EXPECT_EQ(exchange::auksasReceiptText(QStringLiteral("<td class=\"fixed\">2024.03.20;K1;</td>")),
              QStringLiteral("2024.03.20;K1;</td>"));
    EXPECT_EQ(exchange::auksasReceiptText(QStringLiteral("<script>alert(1)</script>")),
              QStringLiteral("<script>alert(1)</script>"));
}

TEST_F(AuksasImportTest, InvoicesEachFormedWithANewClientAndTheirRefusals) {
    exchange::AuksasImport auksas(dataFolder(), work_.path());
    const QString path = file(QStringLiteral("sf.txt"), {
        QStringLiteral("SF5;2024.03.05;111111111;Kitas vardas;40.00;0.00;LT01;1;"),
        QStringLiteral("SF6;2024.03.06;123;UAB Naujas;100.00;21.00;LT77;1;"),
        QStringLiteral("SF1;2024.03.06;111111111;X;10;0;;1;"),
        QStringLiteral("SF7;2024.03.06;111111111;X;0;0;;1;"),
        QStringLiteral("SF8;2024.03.06;111111111;X;5;0;;9;"),
        QString(),
        QStringLiteral("SF9;2024.03.07;111111111;X;5;0;;1;"),
    });
    // Wrong parameters stop the run with a message in stop instead of an error line. They also
    // leave no invoice behind, as the good run afterwards still starts at 301.
    EXPECT_EQ(auksas.SpeedButton3Click(pdbPath(), path, QString(), "2410").stop, QStringLiteral("Nurodykite prekės kodą!"));
    EXPECT_EQ(auksas.SpeedButton3Click(pdbPath(), path, "20", "9999").stop, QStringLiteral("Klaidinga skolos sąskaita: 9999"));
    EXPECT_EQ(auksas.SpeedButton3Click(pdbPath(), path, "21", "2410").stop, QStringLiteral("Klaidingas prekės kodas!"));

    const exchange::AuksasRun r = auksas.SpeedButton3Click(pdbPath(), path, "20", "2410");
    EXPECT_EQ(r.formed, 2);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("3 eilutė: Pardavimo faktūra jau yra: SF1"),
                                                  QStringLiteral("5 eilutė: Klaidingas padalinio kodas: 9")}));
    // The client's own name replaces the file's; the unknown code 123 is
    // held by another client: the new one takes the highest code + 1.
    const QStringList header{"FaktNr", "TpKodas", "TPav", "DokumentoNr", "Suma", "PVMSu", "Vsuma", "BSask", "PKodas",
                             "BuhPoz", "TPoz"};
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 301}),
              QStringList{QStringLiteral("301.00 601.00 UAB Pirkėjas SF5 40.00 0.00 40.00 2410 1.00 True T")});
    // Both Suma and Vsuma hold the sum with VAT: 100.00 + 21.00 = 121.00, of which PVMSu is 21.00.
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 302}),
              QStringList{QStringLiteral("302.00 602.00 UAB Naujas SF6 121.00 21.00 121.00 2410 1.00 True T")});
    // The new client's debt account is the one given to the import, and its bank account comes
    // from the seventh field of the line.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas", "Ksask1", "SaskNr2"}, {"Tpkodas", 602}),
              QStringList{"602.00 UAB Naujas 123 2410 LT77"});
    // Each invoice gets a single goods line of quantity 1, priced without VAT: 100.00 with 21.00
    // of VAT beside it for invoice 302.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "PrKiekis", "Kaina", "PrSuma", "PVM", "PVMsuma"}),
              QStringList({"301.00 1.00 20.00 1.00 40.00 40.00 1.00 0.00", "302.00 1.00 20.00 1.00 100.00 100.00 1.00 21.00"}));
    // Side 1 has to equal side 2: 121.00 = 21.00 + 100.00. A wrong VAT or sales account would show
    // here before it shows in the ledger.
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Pkodas", "Suma"}, {"FaktNr", 302}),
              QStringList({"2410 1.00 1.00 121.00", "4492 2.00 1.00 21.00", "5000 2.00 1.00 100.00"}));
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 302),
              QStringList({"2410 1 121.00  1", "4492 2 21.00 2410 1", "5000 2 100.00 2410 1"}));
    // The operation is dated by the invoice line, not by the fixed clock.
    EXPECT_EQ(rows("Buh1.db", {"Dnum", "Koment", "Dokumentas", "Odata"}, {"Dtip", 2}),
              QStringList({QStringLiteral("301.00 601  UAB Pirkėjas SF5 2024.03.05"),
                           QStringLiteral("302.00 602  UAB Naujas SF6 2024.03.06")}));

    // Again: every invoice present.
    const exchange::AuksasRun again = auksas.SpeedButton3Click(pdbPath(), path, "20", "2410");
    // Four refusals: SF5, SF6 and SF1 are now all present and SF8 still has its unknown
    // department. The zero-sum line is not counted.
    EXPECT_EQ(again.formed, 0);
    EXPECT_EQ(again.report.refusedCount(), 4);
}

TEST_F(AuksasImportTest, InvoiceFailingBeforeItsCommitLeavesTheOthers) {
    exchange::AuksasImport auksas(dataFolder(), work_.path());
    const QString path = file(QStringLiteral("sf.txt"), {
        QStringLiteral("SF5;2024.03.05;111111111;X;40.00;0.00;;1;"),
        QStringLiteral("SF6;2024.03.06;555;UAB Naujas;100.00;21.00;;1;"),
    });
    // The hook receives the invoice number just before the commit. SF5 takes 301, so throwing at
    // 302 hits SF6 after its rows and its new client have been written but not committed.
    exchange::AuksasOptions o;
    o.beforeCommit = [](int number) {
        if (number == 302) throw std::runtime_error("disk full");
    };
    const exchange::AuksasRun r = auksas.SpeedButton3Click(pdbPath(), path, "20", "2410", o);
    EXPECT_EQ(r.formed, 1);
    // The exception's text ends up in the error line after the document number, and the run itself
    // goes on to its normal end.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("2 eilutė: SF6: disk full")});
    // Invoice 301 stays because it was committed in its own transaction before the failure; 300 is
    // the seeded one.
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList({"300.00", "301.00"}));
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}, {"FaktNr", 302}).isEmpty());
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}, {"Dnum", 302}).isEmpty());
    // The new client went with its document.
    EXPECT_TRUE(rows("Pirktiek.db", {"Tpkodas"}, {"Ikodas", "555"}).isEmpty());
}

// The fields are date, receipt number, company code, name, invoice, amount, an unused text and
// payment kind. The two K1 rows form one receipt of 50.00: 40.00 pays SF5, and 10.00, which names
// no invoice, is an advance. K2 is an advance of a new client. K3, KX and K0 fail on the payment
// kind, the invoice and the repeated number.
TEST_F(AuksasImportTest, ReceiptsPayTheirInvoicesOrBookAdvances) {
    add("pard1.db", {{"FaktNr", 301}, {"FaktD", "2024.03.05"}, {"TpKodas", 601}, {"DokumentoNr", "SF5"}, {"TPoz", "T"},
                     {"Suma", 40.0}, {"BSask", "2410"}, {"PKodas", 1}});
    // The highest receipt is number 50, so the new ones are 51 and 52, and K0 counts as present
    // already.
    add("ipl1.db", {{"Mnum", 50}, {"Mbud", 1}, {"Pnum", "K0"}, {"Mdata", "2024.03.01"}});
    exchange::AuksasImport auksas(dataFolder(), work_.path());
    const QString path = file(QStringLiteral("ipl.htm"), {
        QStringLiteral("<td class=\"fixed\">2024.03.20;K1;111111111;UAB Pirkėjas;SF5;40.00;x;1;</td></tr>"),
        QStringLiteral("2024.03.20;K1;111111111;UAB Pirkėjas;;10,00;x;1;"),
        QStringLiteral("2024.03.21;K2;123;UAB Kitas;;15.00;x;1;"),
        QStringLiteral("2024.03.21;K3;111111111;UAB Pirkėjas;SF5;5.00;x;2;"),
        QStringLiteral("2024.03.22;KX;111111111;UAB Pirkėjas;SF99;5.00;x;1;"),
        QStringLiteral("2024.03.22;K0;111111111;A;SF5;1.00;x;1;"),
    });
    const exchange::AuksasRun r = auksas.ImportuotiButtonClick(pdbPath(), path, "2410");
    EXPECT_EQ(r.formed, 2);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("4 eilutė: Klaidingas mokėjimo būdas: 2"),
                                                  QStringLiteral("5 eilutė: Įplauka: KX  Nėra pardavimo faktūros:SF99"),
                                                  QStringLiteral("6 eilutė: Įplauka jau yra: K0")}));
    const QStringList header{"Mnum", "Mbud", "Pnum", "Mdata", "Tpkodas", "Suma", "VSuma", "Avans", "BuhPoz", "Tpoz"};
    // The header's Avans is 0 for a receipt that pays an invoice even if part of it is an advance;
    // K2, an advance as a whole, has 1.
    EXPECT_EQ(rows("ipl1.db", header, {"Pnum", "K1"}), QStringList{"51.00 1.00 K1 2024.03.20 601.00 50.00 50.00 0.00 True T"});
    EXPECT_EQ(rows("ipl1.db", header, {"Pnum", "K2"}), QStringList{"52.00 1.00 K2 2024.03.21 602.00 15.00 15.00 1.00 True T"});
    // SF5 paid by its row; the advance on the client's own advance account.
    EXPECT_EQ(rows("ipl2.db", {"Mnum", "Gkodas", "FaktNr", "Faktd", "Avans", "Bsask", "Pkodas", "TfaktNr", "Suma"}),
              QStringList({"51.00 601.00 0.00  1.00 4495 0.00  10.00",
                           "51.00 601.00 301.00 2024.03.05 0.00 2410 1.00 SF5 40.00",
                           "52.00 602.00 0.00  1.00 4490 0.00  15.00"}));
    // The money side is summed per account: one 2710 line of 50.00 stands against 40.00 on 2410
    // and 10.00 on 4495.
    EXPECT_EQ(rows("ipl3.db", {"Mnum", "Bsask", "Sapoz", "Suma"}),
              QStringList({"51.00 2410 2.00 40.00", "51.00 2710 1.00 50.00", "51.00 4495 2.00 10.00",
                           "52.00 2710 1.00 15.00", "52.00 4490 2.00 15.00"}));
    // Unlike the summed rows above, the ledger entry keeps 2710 split by payment, 40.00 and 10.00,
    // since the paid invoice carries department 1 and the advance department 0.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 3, 51),
              QStringList({"2410 2 40.00  1", "2710 1 10.00  0", "2710 1 40.00  1", "4495 2 10.00  0"}));
    // The paid amount is added to the invoice itself, which is now covered in full: 40.00 of
    // 40.00.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "ASuma"}, {"FaktNr", 301}), QStringList{"301.00 40.00"});
    // Code 123 is another client's: a new client, the highest code + 1.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas", "Ksask1"}, {"Tpkodas", 602}),
              QStringList{"602.00 UAB Kitas 123 2410"});

    // The same file again: every receipt present, nothing written.
    const exchange::AuksasRun again = auksas.ImportuotiButtonClick(pdbPath(), path, "2410");
    EXPECT_EQ(again.formed, 0);
    // K0 from the setup plus K1 and K2; the refused receipts left no header.
    EXPECT_EQ(rows("ipl1.db", {"Mnum"}).size(), 3);
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("1 eilutė: Įplauka jau yra: K1")));
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("3 eilutė: Įplauka jau yra: K2")));
}

// Every bad sum refuses its invoice with the line and field named (a
// 20-digit sum with its VAT was posted as an operation whose sides differed
// by the VAT); an empty sum (0) and "-0" pass the line over.
TEST_F(AuksasImportTest, BadInvoiceSumsRefuseTheirInvoiceWithTheLineNamed) {
    exchange::AuksasImport auksas(dataFolder(), work_.path());
    // The sum is the fifth field of the line, which is also the field name expected in the
    // message.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(5, {true, true, true});
    cases += testsupport::DamagedLineCases(6, 4);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "Pirktiek.db"}, 1, QStringLiteral("5")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        // Each case has its own document number, 100 + i, so that a refusal comes from the damaged
        // field and not from a number already present.
        QStringList line = QStringLiteral("SF%1;2024.03.05;111111111;X;100.00;21.00;LT01;1").arg(100 + i).split(u';');
        c.change(line);
        // Blank lines ahead of the data must not end the file, and they have to be counted in the
        // line number reported.
        QStringList lines(c.blankLinesBefore, QString());
        lines << line.join(u';') + u';';
        return auksas.SpeedButton3Click(pdbPath(), file(QStringLiteral("sf.txt"), lines), "20", "2410").report.errorLines();
    });
}

// A bad amount refuses its whole receipt, the other lines of the receipt too.
TEST_F(AuksasImportTest, BadReceiptAmountsRefuseTheirReceiptWithTheLineNamed) {
    exchange::AuksasImport auksas(dataFolder(), work_.path());
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(6, {true, true, true});
    cases += testsupport::DamagedLineCases(7, 2);
    testsupport::ExpectBadInputs({dataFolder(), {"ipl1.db", "ipl2.db", "Buh1.db", "Pirktiek.db"}, 2, QStringLiteral("6")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        const QString number = QStringLiteral("K%1").arg(100 + i);
        QStringList line = QStringLiteral("2024.03.20;%1;111111111;X;SF1;10.00;;1").arg(number).split(u';');
        c.change(line);
        QStringList lines(c.blankLinesBefore, QString());
        // A good row of the same receipt goes first, so the damaged one is the second. If rows
        // were written as they are read, the 5.00 would remain in the tables after the refusal.
        lines << QStringLiteral("2024.03.20;%1;111111111;X;SF1;5.00;;1;").arg(number) << line.join(u';') + u';';
        return auksas.ImportuotiButtonClick(pdbPath(), file(QStringLiteral("ipl.txt"), lines), "2410").report.errorLines();
    });
}

// A wrong file stops early with one message; nothing is written.
TEST_F(AuksasImportTest, AWrongFileStopsEarlyWithOneMessage) {
    exchange::AuksasImport auksas(dataFolder(), work_.path());
    // Counted beforehand because the setup has already stored one invoice, so the expected count
    // is not 0.
    const int before = int(testsupport::RowCount(dataFolder(), "pard1.db", db::Condition()));
    const QString path = exchangetest::writeWrongFile(work_.filePath(QStringLiteral("log.txt")), 20000);
    const exchange::AuksasRun r = auksas.ImportuotiButtonClick(pdbPath(), path, "2410");
    exchangetest::expectStoppedEarly(r.report, r.stop, 20000);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db", db::Condition()), before);
}

}  // namespace
