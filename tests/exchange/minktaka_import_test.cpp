// The MinkTaka sales import: the worked "Reklama" file (one invoice staged,
// a number already there and an impossible date refused), its forming to
// the cent (invoice, line, account rows, operation, month turnovers), a
// second selection refusing all, an operation typed meanwhile moving the
// number on, a failure before the commit leaving nothing; the amount
// reading, the number cut, "Brokeriai" and the codes of new clients.
#include "exchange/imports/minktaka_import.h"
#include "exchange/imports/text_records.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/text_helpers.h"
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

namespace {

using exchange::MinkTakaImport;

// A selection stages invoices in work_, already numbered, and forming writes them to the company's
// tables, checking the numbers anew. The seeds leave invoice 300 as the highest number, so the
// first one staged is 301.
class MinkTakaImportTest : public testsupport::CompanyFixture {
protected:
    // The defaults differ from the accounts of client 601 and VAT code 1, so an expected row tells
    // by its account whether a default was used.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The fixed day comes back in the formed invoice as KData 2024.03.25, while its other date
        // is taken from the file.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts.fill(QString());
        // 2411 is for a client with no account of its own, and 4491 below for a VAT sum whose
        // percent has no rate in pvm.db.
        cs.salesAccounts[0] = QStringLiteral("2411");
        cs.salesAccounts[1] = QStringLiteral("4491");
        // pard1.db and Buh1.db are both emptied because a number held in either one moves the next
        // invoice number on.
        for (const char *t : {"Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "pard1.db", "Buh1.db", "buh2.db",
                              "dkapm.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "2411", "5000", "4492", "4491"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Item 30 belongs to this "P" group and may be imported; item 31 belongs to the "S" group
        // below and stops the selection.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        add("Lentyna.db", {{"Lnr", 5}, {"LPav", "Prekės"}, {"Poz", "S"}, {"PardSa", "5000"}});
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Reklama"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("prekes.db", {{"PrKodas", 31}, {"PrPav", "Dažai"}, {"LNr", 5}, {"PVMKodas", 1}});
        // 21 is the one percent known here. A line with 9 % therefore has a VAT sum but no VAT
        // code.
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // The company code in Ikodas is the one the worked lines carry, and Ksask1 puts their
        // invoices on 2410 and not on the default 2411.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "222222222"},
                            {"Ksask1", "2410"}});
        // This row does two things: it sets the highest number to 300, and its DokumentoNr makes
        // MT-2 a duplicate.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}, {"DokumentoNr", "MT-2"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Written in code page 1257 with CRLF after each line. Another call replaces the file at the
    // same path, so a test that selects twice from one text keeps the path.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("minktaka.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    // The fields are the document number, date, person, sum without VAT, percent, VAT sum, an
    // empty one, the text, the client's name and the company code. The semicolon at the end closes
    // the last field and must stay.
    QString workedFile() {
        return file({QStringLiteral("MT-1;2024.03.10;Jonas;100,00;21;21,00;;Reklama kovas;UAB Pirkėjas;222222222;"),
                     QStringLiteral("MT-2;2024.03.10;Jonas;50,00;21;10,50;;Reklama kovas;UAB Pirkėjas;222222222;"),
                     QStringLiteral("MT-3;2024.02.30;Jonas;50,00;21;10,50;;Reklama kovas;UAB Pirkėjas;222222222;")});
    }
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    QTemporaryDir work_;
};

// These readers work on text alone, so the test needs neither the fixture nor a company folder.
TEST(MinkTakaReading, AmountsFieldsAndNumbers) {
    using namespace exchange::salesfile;
    // What is no amount (it was read as 0 and its line passed over) is refused.
    const struct {
        const char *text;
        // The decimal sign of the workstation. A number is tried with this sign first and then
        // with a comma, so "150,50" reads under "." too, while "12.5" does not read under ",".
        char separator;
        // The number of decimals kept. The rest is cut off, not rounded: "12,3456" with 3 gives
        // 12.345, and "1234,5678" with 2 gives 1234.56.
        int keep;
        // No value means the text must be refused. An empty text is not refused but reads as 0.
        std::optional<double> amount;
    } amounts[] = {{"150,50", '.', 3, 150.5},  {"150,50", ',', 3, 150.5},      {"12,3456", '.', 3, 12.345},
                   {"12.5", '.', 3, 12.5},     {"12.5", ',', 3, std::nullopt}, {"12,5x", '.', 3, std::nullopt},
                   {"abc", '.', 3, std::nullopt}, {"", '.', 3, 0},             {"1234,5678", '.', 2, 1234.56},
                   {" -7,25 ", ',', 3, -7.25}, {"1 000", '.', 3, std::nullopt}, {"1e300", '.', 3, std::nullopt}};
    for (const auto &c : amounts) {
        double v = 0;
        // The result is kept apart from the value, since v stays 0 after a refusal and could not
        // be told from an amount of 0.
        const bool read = core::ReadFileField(QString::fromLatin1(c.text), commaAmount(QLatin1Char(c.separator), c.keep), &v);
        EXPECT_EQ(read ? std::optional<double>(v) : std::nullopt, c.amount) << c.text << " " << c.separator;
    }
    // "12.5" under "," is no number of the workstation, and the fall-back finds no comma.
    EXPECT_FALSE(strictNumber(QStringLiteral("12.5"), QLatin1Char(',')).has_value());
    // A field counts once a separator closes it, so the "c" at the end is dropped here and kept in
    // the next case, where the empty middle field keeps its place as well.
    EXPECT_EQ(closedFields(QStringLiteral("a;b;c"), QLatin1Char(';')), QStringList({"a", "b"}));
    EXPECT_EQ(closedFields(QStringLiteral("a;;c;"), QLatin1Char(';')), QStringList({"a", "", "c"}));
    // Of 17 characters the 15 from the second one on are kept, so both "A" and "Q" go. A number of
    // exactly 15 characters is left as it is.
    EXPECT_EQ(cutMinkTakaNumber(QStringLiteral("ABCDEFGHIJKLMNOPQ")), QStringLiteral("BCDEFGHIJKLMNOP"));
    EXPECT_EQ(cutMinkTakaNumber(QStringLiteral("ABCDEFGHIJKLMNO")), QStringLiteral("ABCDEFGHIJKLMNO"));
}

TEST_F(MinkTakaImportTest, WorkedExampleSelectedAndFormedToTheCent) {
    MinkTakaImport m(dataFolder(), work_.path());
    const QString path = workedFile();
    // The arguments are the file, the code of the item that the invoices will sell, the layout of
    // the file and the decimal sign of the workstation.
    const exchange::MinkTakaSelection s = m.AtrinktiButtonClick(path, "30", MinkTakaImport::Reklama, u',');
    // A stop is a reason to refuse the selection as a whole; faults of single lines go to the
    // report and leave the other lines staged.
    ASSERT_TRUE(s.stop.isEmpty()) << s.stop.toStdString();
    EXPECT_EQ(s.staged, 1);
    // MT-2 is found by its document number, not by the invoice number. 2024.02.30 has the right
    // form but is no day of the calendar.
    EXPECT_EQ(s.report.errorLines(), QStringList({QStringLiteral("2 eilutė: Pardavimo faktūra jau yra: MT-2"),
                                                  QStringLiteral("3 eilutė: Klaidinga data: MT-3")}));
    // The staged row already has its number, 300 + 1 = 301, and Suma includes VAT: 100.00 + 21.00.
    // The bytes behind constData() live until the end of the full expression, so the pointer is
    // good for the call.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), m.invoices().toLatin1().constData(), {"FaktNr", "DokumentoNr", "Suma", "PVMSuma"}),
              QStringList{"301.00 MT-1 121.00 21.00"});

    const exchange::salesfile::Forming f = m.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(f.formed, 1);
    EXPECT_EQ(f.finishingCode(), 35);
    EXPECT_EQ(rows("pard1.db",
                   {"FaktNr", "FaktD", "TPoz", "TpKodas", "TPav", "APirk", "Tekstas", "DokumentoNr", "BSask", "Suma",
                    "Vsuma", "PVMSu", "BuhPoz", "KData", "Vkursas"},
                   {"FaktNr", 301}),
              QStringList{QStringLiteral("301.00 2024.03.10 T 601.00 UAB Pirkėjas Jonas Reklama kovas MT-1 2410 "
                                         "121.00 121.00 21.00 True 2024.03.25 1.00")});
    // The file gives no quantity, so the line sells 1 at the sum without VAT. VAT code 1 goes with
    // the line's 21 %.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "TPoz", "PrKiekis", "Kaina", "Vkaina", "PrSuma", "Vsuma",
                                "PVM", "PVMsuma", "PKodas"}),
              QStringList{"301.00 1.00 30.00 T 1.00 100.00 100.00 100.00 100.00 1.00 21.00 0.00"});
    // The client's debit of 121.00 stands against credits of 21.00 VAT and 100.00 income.
    EXPECT_EQ(rows("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Pkodas", "Suma"}),
              QStringList({"301.00 2410 1.00 0.00 121.00", "301.00 4492 2.00 0.00 21.00", "301.00 5000 2.00 0.00 100.00"}));
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Odata", "Koment", "Dokumentas"}),
              QStringList{QStringLiteral("2.00 301.00 2024.03.10 2024.03.10  UAB Pirkėjas MT-1")});
    // The client's row names no facing account, hence the two spaces; both credits face 2410.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 301),
              QStringList({"2410 1 121.00  0", "4492 2 21.00 2410 0", "5000 2 100.00 2410 0"}));
    EXPECT_EQ(rows("dkapm.db", {"Bsask", "Data", "Dsuma", "Ksuma"}),
              QStringList({"2410 2024.03 121.00 0.00", "4492 2024.03 0.00 21.00", "5000 2024.03 0.00 100.00"}));
    // Formed once: a second forming writes nothing.
    EXPECT_EQ(m.IplaukuFormavBtnClick(pdbPath()).formed, 0);

    // A second selection refuses all three.
    const exchange::MinkTakaSelection again = m.AtrinktiButtonClick(path, "30", MinkTakaImport::Reklama, u',');
    // MT-1 is now in pard1.db as well, so it joins MT-2 and MT-3 among the refused.
    EXPECT_EQ(again.staged, 0);
    EXPECT_EQ(again.report.refusedCount(), 3);
}

TEST_F(MinkTakaImportTest, OperationTypedMeanwhileMovesTheNumberAndStays) {
    MinkTakaImport m(dataFolder(), work_.path());
    ASSERT_EQ(m.AtrinktiButtonClick(workedFile(), "30", MinkTakaImport::Reklama, u',').staged, 1);
    // The staged invoice holds number 301, and this operation takes it before the forming.
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 301}, {"Odata", "2024.03.12"}, {"Koment", "Kita stotis"}});
    const exchange::salesfile::Forming f = m.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(f.formed, 1);
    // The number is settled again while forming: 301 is held in Buh1.db, so the invoice becomes
    // 302.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr"}), QStringList({"300.00 MT-2", "302.00 MT-1"}));
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Koment"}),
              QStringList({"2.00 301.00 Kita stotis", QStringLiteral("2.00 302.00 2024.03.10  UAB Pirkėjas")}));
    // The report gives the final number, because the one shown after the selection no longer
    // holds.
    EXPECT_EQ(f.report.allLines(), QStringList{QStringLiteral("1 eilutė: Pardavimo faktūra MT-1 importuota: 302")});
}

TEST_F(MinkTakaImportTest, FailureBeforeTheCommitChangesNothingAndIsReported) {
    MinkTakaImport m(dataFolder(), work_.path());
    // NAUJAS-1 belongs to no client, so forming has to add the client as well as the invoice.
    const QString path = file({QStringLiteral("MT-9;2024.03.10;Jonas;100,00;21;21,00;;Kovas;UAB Naujas;NAUJAS-1;")});
    ASSERT_EQ(m.AtrinktiButtonClick(path, "30", MinkTakaImport::Reklama, u',').staged, 1);
    // The hook throws before the commit of this invoice. The error is caught and becomes a report
    // line with the document number.
    const exchange::salesfile::Forming f =
        m.IplaukuFormavBtnClick(pdbPath(), nullptr, [](int) { throw std::runtime_error("disk full"); });
    EXPECT_EQ(f.formed, 0);
    EXPECT_EQ(f.finishingCode(), 43);
    EXPECT_EQ(f.report.errorLines(), QStringList{QStringLiteral("1 eilutė: MT-9: disk full")});
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList{"300.00"});
    EXPECT_TRUE(rows("pard2.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
    EXPECT_TRUE(rows("dkapm.db", {"Bsask"}).isEmpty());
    // The new client is written in the same transaction as its invoice, so it must be gone too.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas"}), QStringList{"601.00"});
    // Still staged: the next forming writes it, with its new client.
    EXPECT_EQ(m.IplaukuFormavBtnClick(pdbPath()).formed, 1);
    // NAUJAS-1 is not a number and cannot serve as a client code, so the client gets the first
    // free one from 100.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas"}, {"Tpkodas", 100}), QStringList{"100.00 UAB Naujas NAUJAS-1"});
}

TEST_F(MinkTakaImportTest, BrokeriaiStopsAndNewClientCodes) {
    // With 100 taken, the search for a free code has to go on to 101.
    add("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "Šimtas"}, {"Ikodas", "100100"}});
    MinkTakaImport m(dataFolder(), work_.path());
    // This layout is shorter: number, date, person, sum, text, client's name and company code,
    // with no percent or VAT.
    const QString path = file({
        // Long number cut; the comma sum through the fall-back; a name not a number: first free from 100.
        QStringLiteral("ABCDEFGHIJKLMNOPQ;2024.03.11;Ona;150,50;Komisas;UAB Kodas;ABC;"),
        // The company code names client 601, which is another company: not put on it.
        QStringLiteral("B-2;2024.03.11;Ona;10.00;Komisas;UAB Šeši;601;"),
        // A free code is the client's code.
        QStringLiteral("B-3;2024.03.11;Ona;20.00;Komisas;UAB Septyni;777;"),
        QStringLiteral("B-4;2024.03.11;Ona;0,00;Komisas;UAB Nulis;778;"),
    });
    // The item is checked before anything is staged: no code, an unknown code and a stocked item
    // each stop the selection with a message of their own.
    EXPECT_EQ(m.AtrinktiButtonClick(path, "", MinkTakaImport::Brokeriai).stop, QStringLiteral("Nurodykite prekės kodą!"));
    EXPECT_EQ(m.AtrinktiButtonClick(path, "99", MinkTakaImport::Brokeriai).stop, QStringLiteral("Klaidingas prekės kodas!"));
    EXPECT_EQ(m.AtrinktiButtonClick(path, "31", MinkTakaImport::Brokeriai).stop,
              QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: 31"));
    // A file that cannot be opened is told by an error code instead of a stop text.
    EXPECT_EQ(m.AtrinktiButtonClick(work_.filePath("nera.txt"), "30", MinkTakaImport::Brokeriai).fileErrorCode, 22);

    // The workstation's sign is "." here, so 10.00 and 20.00 read directly and 150,50 through the
    // comma.
    const exchange::MinkTakaSelection s = m.AtrinktiButtonClick(path, "30", MinkTakaImport::Brokeriai, u'.');
    // B-4 has a sum of 0: it is not staged, and as the next check shows, it is not reported as an
    // error either.
    EXPECT_EQ(s.staged, 3);
    EXPECT_TRUE(s.report.errorLines().isEmpty());
    const exchange::salesfile::Forming f = m.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(f.formed, 3);
    // The filter on 2411 shows that new clients fall back to the default account, and it leaves
    // out invoice 300. ABC gets 101, the client with company code 601 gets 102 because client 601
    // exists, and 777 is free and kept.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "TpKodas", "TPav", "DokumentoNr", "Suma", "PVMSu", "BSask"}, {"BSask", "2411"}),
              QStringList({"301.00 101.00 UAB Kodas BCDEFGHIJKLMNOP 150.50 0.00 2411",
                           QStringLiteral("302.00 102.00 UAB Šeši B-2 10.00 0.00 2411"),
                           "303.00 777.00 UAB Septyni B-3 20.00 0.00 2411"}));
    // Item 30 has VAT code 1, yet the line gets code 0 and no VAT, and the whole 150.50 is its
    // sum.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "PVM", "PVMsuma", "PrSuma"}, {"FaktNr", 301}),
              QStringList{"301.00 0.00 0.00 150.50"});
    // No client 778 appears: a line left out for its zero sum must not leave a new client behind.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "Ikodas"}),
              QStringList({"100.00 100100", "101.00 ABC", "102.00 601", "601.00 222222222", "777.00 777"}));
    // With no VAT the entry has two rows of the same amount.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 301), QStringList({"2411 1 150.50  0", "5000 2 150.50 2411 0"}));
}

TEST_F(MinkTakaImportTest, ReklamaVatCodeOnlyForAVatSumAndAKnownPercent) {
    MinkTakaImport m(dataFolder(), work_.path());
    const QString path = file({
        QStringLiteral("R-1;2024.03.11;Ona;100,00;21;0,00;;K;UAB Pirkėjas;222222222;"),
        QStringLiteral("R-2;2024.03.11;Ona;100,00;9;9,00;;K;UAB Pirkėjas;222222222;"),
    });
    ASSERT_EQ(m.AtrinktiButtonClick(path, "30", MinkTakaImport::Reklama, u',').staged, 2);
    ASSERT_EQ(m.IplaukuFormavBtnClick(pdbPath()).formed, 2);
    // R-1 has a known percent but no VAT sum, and R-2 a VAT sum of 9.00 but no known percent. Both
    // get code 0, and the 9.00 of R-2 is still kept.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "PVM", "PVMsuma"}), QStringList({"301.00 0.00 0.00", "302.00 0.00 9.00"}));
    // No rate of 9 %: the VAT account of the sales defaults.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 302),
              QStringList({"2410 1 109.00  0", "4491 2 9.00 2410 0", "5000 2 100.00 2410 0"}));
}

TEST_F(MinkTakaImportTest, BadFilesAndNamesOfOutsideText) {
    MinkTakaImport m(dataFolder(), work_.path());
    // A file over the limit is refused unread, the staged rows kept.
    ASSERT_EQ(m.AtrinktiButtonClick(workedFile(), "30", MinkTakaImport::Reklama, u',').staged, 1);
    const QString big = work_.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is enough. Setting the size gives the length without building
        // that much text in memory.
        ASSERT_TRUE(f.resize(exchange::maxImportFileBytes() + 1));
    }
    const exchange::MinkTakaSelection refused = m.AtrinktiButtonClick(big, "30", MinkTakaImport::Reklama, u',');
    // Just the start of the message is compared, so what follows it may change.
    EXPECT_TRUE(refused.stop.startsWith(QStringLiteral("Failas per didelis"))) << refused.stop.toStdString();
    // The refusal comes before the staged tables are touched, so MT-1 from the earlier selection
    // is still there to be formed.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), m.invoices().toLatin1().constData(), {"DokumentoNr"}),
              QStringList{"MT-1"});
    // UTF-8 is read as UTF-8; names that look like paths or formulas are only text.
    const QString path = work_.filePath(QStringLiteral("utf8.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes are UTF-8, unlike those of file(), so the letters of "Žąsinas" show whether
        // the reader told the two encodings apart.
        f.write(QStringLiteral("U-1;2024.03.11;Ona;10,00;Kovas;UAB Žąsinas;888;\r\n"
                               "U-2;2024.03.11;Ona;10,00;Kovas;../../x;=cmd;\r\n"
                               "U-3;2024.03.11;Ona;12,5x;Kovas;=cmd;889;\r\n")
                    .toUtf8());
    }
    // This selection replaces the earlier one: the next forming writes 2 invoices, and MT-1 is not
    // among them.
    const exchange::MinkTakaSelection s = m.AtrinktiButtonClick(path, "30", MinkTakaImport::Brokeriai, u'.');
    EXPECT_EQ(s.staged, 2);
    ASSERT_EQ(m.IplaukuFormavBtnClick(pdbPath()).formed, 2);
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas"}, {"Tpkodas", 888}), QStringList{QStringLiteral("888.00 UAB Žąsinas 888")});
    // "=cmd" is not a number, so this client gets the first free code, 100, and both texts are
    // stored as they came.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas"}, {"Ikodas", "=cmd"}), QStringList{"100.00 ../../x =cmd"});
    // "12,5x" reads neither way: a sum of 0, the line left out.
    EXPECT_TRUE(rows("pard1.db", {"DokumentoNr"}, {"DokumentoNr", "U-3"}).isEmpty());
}

// Every bad sum refuses its invoice at the selection with the line and
// field named; nothing of it is formed.
TEST_F(MinkTakaImportTest, BadSumsRefuseTheirInvoiceWithTheLineNamed) {
    MinkTakaImport m(dataFolder(), work_.path());
    // Each case holds a change to the fields of one good line, so a new kind of bad input is added
    // to the case lists and not to the loop below.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(4, {true, true, true});
    cases += testsupport::DamagedLineCases(9, 3);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "Pirktiek.db"}, 1,
                                  QStringLiteral("4")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        // The case's index goes into the document number, so a case is not refused merely as a
        // duplicate of an earlier one.
        QStringList line = QStringLiteral("MT-%1;2024.03.10;Jonas;100,00;21;21,00;;Kovas;UAB Naujas;NAUJAS-1").arg(100 + i).split(u';');
        c.change(line);
        // Blank lines put before the bad one move it down, so the report must count lines of the
        // file and not just those with text.
        QStringList lines(c.blankLinesBefore, QString());
        // The closing semicolon is put back after the join; without it the last field would not be
        // read.
        lines << line.join(u';') + u';';
        const exchange::MinkTakaSelection s = m.AtrinktiButtonClick(file(lines), "30", MinkTakaImport::Reklama, u',');
        QStringList protocol = s.report.errorLines();
        // Errors of the forming are added to those of the selection, so a bad value that slips
        // through to forming still shows in what is compared.
        if (s.staged > 0) protocol << m.IplaukuFormavBtnClick(pdbPath()).report.errorLines();
        return protocol;
    });
}

}  // namespace
