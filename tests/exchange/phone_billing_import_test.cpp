// The phone-billing import: charges summed per client, service and
// department into one unconfirmed invoice per client (the contained VAT where
// the program gave none, the next free number after the counter), every bad
// row listed; payments into one receipt per client paying its confirmed open
// invoices oldest first, the rest on the last one, or an advance; a second
// run refused client by client; a failure before a commit.
#include "exchange/imports/phone_billing_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "documents/document_save.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Cells = QList<QVariantList>;

// Runs the phone-billing import against a small company whose clients, goods, accounts and payment
// methods are chosen to meet both the accepted and the refused cases. A test puts a workbook into
// books_, where the code table also lies, runs PhoneBillingImport over the data folder with work_
// as its work folder, and compares the result object with the rows then read back from the
// company's tables as text. Seeding has to come before the run, because the expected document
// numbers follow from the counter and the documents already there. The session, clock and company
// settings are shared state that SetUp fills again for the next test.
class PhoneBillingTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The fixed clock is a different day from the document date in options(): expected rows
        // show 2024.03.25 in KData and 2024.03.31 in the document dates, so a mix-up of the two
        // would be seen.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // Clearing the array first leaves 4490 as the single sales account set. The advance of
        // client 602, who has no Ksask3 of its own, is expected on this account.
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[6] = QStringLiteral("4490");
        for (const char *t : {"PARDSASK.DB", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db", "mokejim.db",
                              "ipl1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Account 9999, which payment method 2 names further down, is not added here; the test of
        // stopped runs relies on that.
        for (const char *a : {"2410", "2710", "4490", "4495", "5000"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // The counter holds the last number used, so with no invoices in the way the first one
        // formed gets 101.
        add("PARDSASK.DB", {{"Faktnr", 100}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ksask3", "4495"}});
        add("Pirktiek.db", {{"Tpkodas", 602}, {"TPav", QStringLiteral("UAB Antras")}});
        add("Pirktiek.db", {{"Tpkodas", 700}, {"TPav", QStringLiteral("Telefonų tiekėjas")}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("Padal.db", {{"Kodas", 2}, {"Pava", "Filialas"}});
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Pokalbiai"}, {"PVMKodas", 1}});
        add("prekes.db", {{"PrKodas", 31}, {"PrPav", "Internetas"}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Bankas"}, {"bsask", "2710"}});
        add("mokejim.db", {{"mkod", 2}, {"Koment", "Kita"}, {"bsask", "9999"}});
        // The code table has to be opened before the loop below inserts into PrekiuKodai.db. The
        // second argument lists folders it must not be in: passing the same folder in both places
        // throws, as a later test shows.
        exchange::OpenPhoneCodeTable(books_.path(), {dataFolder(), work_.path()});
        // T300 leads to goods 77, which is not among the goods added above, so a code that is
        // mapped can still be refused. T999 in the charges test has no mapping at all and gets a
        // different message.
        for (const auto &[account, goods] : {std::pair{"T100", 30}, {"T200", 31}, {"T300", 77}})
            testsupport::InsertRow(books_.path(), QStringLiteral("PrekiuKodai.db"),
                                   {{"Sask", QString::fromLatin1(account)}, {"PrekKodas", goods}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // A workbook of the rows (numbers as numbers, texts as texts).
    void workbook(const QString &name, const Cells &rows) {
        // The books are written without a heading row: the first entry of the list becomes row 1,
        // and the row numbers in the expected messages count from there.
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas1"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c) {
                // An invalid QVariant writes nothing and leaves the cell blank, which is how the
                // receipts test makes a row without a client.
                const QVariant v = rows.at(r).at(c);
                if (v.typeId() == QMetaType::QString) s.setText(r + 1, c + 1, v.toString());
                else if (v.isValid()) s.setNumber(r + 1, c + 1, v.toDouble());
            }
        wb.save(QDir(books_.path()).filePath(name));
    }
    // One string comes back per row, the fields joined by a space in the order asked. Numbers show
    // two decimals and an empty field leaves nothing between its spaces, so the runs of spaces in
    // expected strings matter.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    exchange::PhoneOptions options(bool confirm = false) {
        exchange::PhoneOptions o;
        o.date = QStringLiteral("2024.03.31");
        o.confirmReceipts = confirm;
        return o;
    }
    QTemporaryDir work_, books_;
};

TEST(PhoneBillingVat, GivenOrContainedInTheSum) {
    const struct {
        double sum, given, rate, vat;
    } cases[] = {{121.00, 0, 21, 21.00}, {121.00, 0.005, 21, 21.00}, {121.00, 5.00, 21, 5.00},
                 {150.00, 0, 21, 26.03}, {100.00, 0, 0, 0},          {-121.00, 0, 21, -21.00}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(exchange::phoneChargeVat(c.sum, c.given, c.rate), c.vat) << c.sum << " " << c.given;
}

// The second argument is the first number to try, not the last one used: 100 is free and comes
// back itself, while 101 to 105 are taken and 101 leads to 106.
TEST_F(PhoneBillingTest, NextFreeNumberTriesNineThenTakesTheHighest) {
    for (int n = 101; n <= 105; ++n) add("pard1.db", {{"FaktNr", n}, {"TpKodas", 999}});
    {
        // The lookups are made while a DocumentSave is alive. The braces end this one before more
        // invoices are added and a second one is opened.
        documents::DocumentSave save{QString()};
        EXPECT_EQ(exchange::NextFreeInvoiceNumber(dataFolder(), 100), 100);
        EXPECT_EQ(exchange::NextFreeInvoiceNumber(dataFolder(), 101), 106);
    }
    // Now 101 to 111 are taken, a run longer than nine tries can pass, and the answer is one above
    // the highest, 111 + 1 = 112.
    for (int n = 106; n <= 111; ++n) add("pard1.db", {{"FaktNr", n}, {"TpKodas", 999}});
    documents::DocumentSave save{QString()};
    EXPECT_EQ(exchange::NextFreeInvoiceNumber(dataFolder(), 101), 112);
}

TEST_F(PhoneBillingTest, ChargesMakeOneInvoicePerClientAndEveryBadRowIsListed) {
    for (int n = 101; n <= 105; ++n) add("pard1.db", {{"FaktNr", n}, {"TpKodas", 999}});
    // Rows 1 and 3 add up to 150 because "t100" finds T100 regardless of case. Row 6 has two
    // faults and both are listed. Row 9, with client 0, ends the reading without a message: the
    // good row 10 would otherwise add 1000 to client 602, whose invoice stays at 60.50.
    workbook(QStringLiteral("Tel_pardavimas.xlsx"), {
        {601, 1, "T100", 121, 0, "2024-03"},
        {601, 2, "T200", 50, 8.68, "2024-04"},
        {601, 1, "t100", 29, 0, "2024-03"},
        {602, 1, "T200", 60.5, 0, "2024-03"},
        {603, 1, "T100", 10, 0, "2024-03"},
        {602, 9, "T999", 5, 0, "2024-03"},
        {602, 1, "T300", 5, 0, "2024-03"},
        {603, 1, "T100", "12,5x", 0, "2024-03"},
        {0, 1, "T100", 1, 0, "2024-03"},
        {602, 1, "T100", 1000, 0, "2024-03"},
    });
    exchange::PhoneBillingImport phone(dataFolder(), work_.path());
    const exchange::PhoneRun r = phone.ImportSales(pdbPath(), books_.path(), QStringLiteral("700"), options());
    EXPECT_TRUE(r.stop.isEmpty()) << r.stop.toStdString();
    EXPECT_EQ(r.formed, 2);
    // A run counts as failed as soon as rows are listed, even though two invoices were formed.
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.supplierWarning.isEmpty());
    // A wrong code drops just its own row: 602 loses rows 6 and 7 and still gets an invoice for
    // row 4. Row 8 appears twice, for the client and for the sum that is not a number, the latter
    // with its column letter.
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("5 eilutė: Klaidingas kliento kodas: 603"),
                                                  QStringLiteral("6 eilutė: Nenurodytas prekės kodas sąskaitai: T999"),
                                                  QStringLiteral("6 eilutė: Klaidingas padalinio kodas: 9"),
                                                  QStringLiteral("7 eilutė: Klaidingas prekės kodas: 77"),
                                                  QStringLiteral("8 eilutė: Klaidingas kliento kodas: 603"),
                                                  QStringLiteral("Eilutė 8, laukas D: „12,5x“ – ne skaičius")}));
    // 101-105 are taken: 106, then 107. 601: 121 + 29 at 21 % contained
    // (26.03) and 50 with the program's 8.68; 602: 60.50 with 10.50.
    const QStringList header{"FaktNr", "TpKodas", "TPav", "FaktD", "OData", "DokumentoNr", "Suma", "Vsuma", "PVMSu",
                             "BuhPoz", "TPoz", "BSask", "KData", "Vkursas", "Vkiekis"};
    // The filter leaves out the five seeded invoices, which have no document number. Client 601
    // has charges of two months, yet its single invoice carries the first, 2024-03. Its VAT is
    // 26.03 + 8.68 = 34.71, and TPoz and BSask stay blank while it is unconfirmed.
    EXPECT_EQ(rows("pard1.db", header, {"DokumentoNr", "Tel.2024-03"}),
              QStringList({QStringLiteral("106.00 601.00 UAB Pirkėjas 2024.03.31 2024.03.31 Tel.2024-03 200.00 200.00 "
                                          "34.71 False   2024.03.25 1.00 1.00"),
                           QStringLiteral("107.00 602.00 UAB Antras 2024.03.31 2024.03.31 Tel.2024-03 60.50 60.50 10.50 "
                                          "False   2024.03.25 1.00 1.00")}));
    // A charge line always has quantity 1 with the summed charge as its price, here 121 + 29 =
    // 150. Charges of another service or department get a line of their own.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "PKodas", "FaktD", "Kaina", "PrKiekis", "PrSuma", "Vsuma",
                                "PVM", "PVMsuma"}),
              QStringList({"106.00 1.00 30.00 1.00 2024.03.31 1.00 150.00 150.00 150.00 1.00 26.03",
                           "106.00 2.00 31.00 2.00 2024.03.31 1.00 50.00 50.00 50.00 1.00 8.68",
                           "107.00 1.00 31.00 1.00 2024.03.31 1.00 60.50 60.50 60.50 1.00 10.50"}));
    // The counter ends on the last number given out, having jumped over the taken ones.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"107.00"});
    // Unconfirmed: no account rows, no operation.
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
    // The staging tables: per client, service and department; per service and department.
    EXPECT_EQ(testsupport::WrittenRows(phone.workFolder(), phone.saleRows().toLatin1().constData(),
                                       {"Klientas", "PrekKodas", "Pkodas", "Suma", "PVMSuma", "MetaiMenuo"}),
              QStringList({"601.00 30.00 1.00 150.00 0.00 2024-03", "601.00 31.00 2.00 50.00 8.68 2024-04",
                           "602.00 31.00 1.00 60.50 0.00 2024-03"}));
    // These sums run across clients and keep no VAT. In the rows per client above, the VAT is what
    // the workbook gave, 0.00 for the 150.00, so the 26.03 is worked out only when the invoice is
    // formed.
    EXPECT_EQ(testsupport::WrittenRows(phone.workFolder(), phone.purchaseRows().toLatin1().constData(),
                                       {"PrekKodas", "Pkodas", "Suma"}),
              QStringList({"30.00 1.00 150.00", "31.00 1.00 60.50", "31.00 2.00 50.00"}));

    // The same workbook again, with a supplier that is none: each client refused.
    const exchange::PhoneRun again = phone.ImportSales(pdbPath(), books_.path(), QStringLiteral("abc"), options());
    EXPECT_EQ(again.formed, 0);
    EXPECT_EQ(again.supplierWarning, QStringLiteral("Klaidingas tiekėjo kodas: abc"));
    // The refusal names the client's first row in the workbook and ends with the number of the
    // invoice already there.
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("1 eilutė: Kliento 601 pardavimo faktūra jau yra.106")));
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("4 eilutė: Kliento 602 pardavimo faktūra jau yra.107")));
    // Five seeded invoices and the two of the first run; the second run added none.
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}).size(), 7);
}

TEST_F(PhoneBillingTest, AnInvoiceFailingBeforeItsCommitLeavesTheOthers) {
    // The name is in capitals here and in mixed case in the other tests, so the workbook is found
    // whatever the case of its name.
    workbook(QStringLiteral("TEL_PARDAVIMAS.XLSX"), {{601, 1, "T100", 121, 0, "2024-03"}, {602, 1, "T100", 10, 0, "2024-03"}});
    exchange::PhoneBillingImport phone(dataFolder(), work_.path());
    exchange::PhoneOptions o = options();
    // The hook gets the invoice number just before the commit. Client 601 takes 101 and passes;
    // client 602 takes 102 and throws.
    o.beforeCommit = [](int number) {
        if (number == 102) throw std::runtime_error("disk full");
    };
    const exchange::PhoneRun r = phone.ImportSales(pdbPath(), books_.path(), QStringLiteral("700"), o);
    EXPECT_EQ(r.formed, 1);
    // The exception does not leave ImportSales. Its text becomes the message for that client, with
    // the client's row in front.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("2 eilutė: Kliento 602: disk full")});
    // Nothing of 102 remains in the header, the lines or the counter, so its number is free for
    // the next run. The counter stands at 101 because the first invoice had its own commit.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "TpKodas", "Suma", "PVMSu"}), QStringList{"101.00 601.00 121.00 21.00"});
    EXPECT_EQ(rows("pard2.db", {"FaktNr"}), QStringList{"101.00"});
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"101.00"});
}

TEST_F(PhoneBillingTest, WhatStopsARunWritesNothing) {
    exchange::PhoneBillingImport phone(dataFolder(), work_.path());
    // The books folder holds no workbook yet, so both imports report the missing file through
    // fileErrorCode.
    EXPECT_EQ(phone.ImportSales(pdbPath(), books_.path(), "700", options()).fileErrorCode, 22);
    EXPECT_EQ(phone.ImportReceipts(pdbPath(), books_.path(), "1", options()).fileErrorCode, 22);
    // Method 9 does not exist, and stop carries the code as typed. Method 2 below exists but names
    // the unknown account 9999, which gives code 8 instead. Both answers come although no receipts
    // workbook is there.
    const exchange::PhoneRun noMethod = phone.ImportReceipts(pdbPath(), books_.path(), "9", options());
    EXPECT_EQ(noMethod.stopCode, 7);
    EXPECT_EQ(noMethod.stop, QStringLiteral("9"));
    EXPECT_EQ(phone.ImportReceipts(pdbPath(), books_.path(), "2", options()).stopCode, 8);
    // A plain text under a workbook's name: the import finds it, cannot read it and says so in
    // stop instead of throwing. It is closed before the run so that its contents are on disk.
    QFile notABook(QDir(books_.path()).filePath(QStringLiteral("Tel_pardavimas.xls")));
    ASSERT_TRUE(notABook.open(QIODevice::WriteOnly));
    notABook.write("A1;B1\r\n");
    notABook.close();
    const exchange::PhoneRun r = phone.ImportSales(pdbPath(), books_.path(), "700", options());
    EXPECT_FALSE(r.stop.isEmpty());
    EXPECT_TRUE(rows("pard1.db", {"FaktNr"}).isEmpty());
    // The company's own folder never holds the code table.
    EXPECT_THROW(exchange::OpenPhoneCodeTable(dataFolder(), {dataFolder()}), std::runtime_error);
}

TEST_F(PhoneBillingTest, ConfirmedReceiptsPayOldestFirstOrBookAnAdvance) {
    // An earlier receipt of another client, so numbering goes on from 51.
    add("ipl1.db", {{"Mnum", 50}, {"Mbud", 1}, {"Pnum", "K0"}, {"Tpkodas", 999}});
    add("pard1.db", {{"FaktNr", 201}, {"FaktD", "2024.01.10"}, {"TpKodas", 601}, {"TPoz", "T"}, {"Suma", 100.0},
                     {"BSask", "2410"}, {"PKodas", 1}});
    add("pard1.db", {{"FaktNr", 202}, {"FaktD", "2024.02.10"}, {"TpKodas", 601}, {"TPoz", "T"}, {"Suma", 80.0},
                     {"BSask", "2410"}, {"PKodas", 2}});
    // Invoice 203 is the oldest of the client but has no TPoz "T", so it is not confirmed and must
    // be passed over when the payment is shared out.
    add("pard1.db", {{"FaktNr", 203}, {"FaktD", "2024.01.05"}, {"TpKodas", 601}, {"Suma", 50.0}, {"BSask", "2410"}});
    // Invoice 204 is confirmed but already paid in full, 40 of 40, which leaves client 602 nothing
    // open.
    add("pard1.db", {{"FaktNr", 204}, {"FaktD", "2024.02.01"}, {"TpKodas", 602}, {"TPoz", "T"}, {"Suma", 40.0},
                     {"ASuma", 40.0}, {"BSask", "2410"}});
    // The columns are client, sum and month. The two rows of 601 give 100 + 50 = 150. The row
    // without a client ends the reading, so the 1000 after it is not counted.
    workbook(QStringLiteral("tel_iplauka.xlsx"), {
        {602, 15, "2024-03"},
        {601, 100, "2024-03"},
        {601, 50, "2024-04"},
        {605, 5, "2024-03"},
        {QVariant(), 7, "2024-03"},
        {601, 1000, "2024-03"},
    });
    exchange::PhoneBillingImport phone(dataFolder(), work_.path());
    const exchange::PhoneRun r = phone.ImportReceipts(pdbPath(), books_.path(), "1", options(true));
    EXPECT_EQ(r.formed, 2);
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("4 eilutė: Klaidingas kliento kodas: 605")});
    // Clients in order: 601 (51) pays 201 (oldest, 100) and 50 of 202; 602 (52) has nothing open: an advance.
    const QStringList header{"Mnum", "Mbud", "Pnum", "Mdata", "Odata", "Tpkodas", "Tpav", "Suma", "VSuma", "Avans",
                             "BuhPoz", "Tpoz", "Kdata"};
    EXPECT_EQ(rows("ipl1.db", header, {"Pnum", "Tel.2024-03"}),
              QStringList({QStringLiteral("51.00 1.00 Tel.2024-03 2024.03.31 2024.03.31 601.00 UAB Pirkėjas 150.00 150.00 "
                                          "0.00 True T 2024.03.25"),
                           QStringLiteral("52.00 1.00 Tel.2024-03 2024.03.31 2024.03.31 602.00 UAB Antras 15.00 15.00 "
                                          "1.00 True T 2024.03.25")}));
    // Invoice 202 takes 50 of its 80. The advance has no invoice behind it: its line carries
    // number 1, the receipt's own date, department 0 and the account 4490.
    EXPECT_EQ(rows("ipl2.db", {"Mnum", "Gkodas", "FaktNr", "Faktd", "Mdata", "Avans", "Tpoz", "Bsask", "Pkodas", "TfaktNr",
                               "Suma", "VSuma", "SumDokVal"}),
              QStringList({"51.00 601.00 201.00 2024.01.10 2024.03.31 0.00 T 2410 1.00 201 100.00 100.00 100.00",
                           "51.00 601.00 202.00 2024.02.10 2024.03.31 0.00 T 2410 2.00 202 50.00 50.00 50.00",
                           "52.00 602.00 1.00 2024.03.31 2024.03.31 1.00 T 4490 0.00 1 15.00 15.00 15.00"}));
    // The money account 2710 of payment method 1 stands against the client's account once per
    // department, so the two sides match within a department: 100 in department 1 and 50 in
    // department 2.
    EXPECT_EQ(rows("ipl3.db", {"Mnum", "Bsask", "Sapoz", "Pkodas", "Suma"}),
              QStringList({"51.00 2410 2.00 1.00 100.00", "51.00 2410 2.00 2.00 50.00", "51.00 2710 1.00 1.00 100.00",
                           "51.00 2710 1.00 2.00 50.00", "52.00 2710 1.00 0.00 15.00", "52.00 4490 2.00 0.00 15.00"}));
    // Confirming adds the paid part to the invoices. 203 was passed over and its fields stay
    // empty, not zero.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "ASuma", "Vapsuma"}, {"TpKodas", 601}),
              QStringList({"201.00 100.00 100.00", "202.00 50.00 50.00", "203.00  "}));
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 3, 51),
              QStringList({"2410 2 100.00  1", "2410 2 50.00  2", "2710 1 100.00  1", "2710 1 50.00  2"}));
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Koment", "Dokumentas", "Odata"}),
              QStringList({QStringLiteral("3.00 51.00 601  UAB Pirkėjas Tel.2024-03 2024.03.31"),
                           QStringLiteral("3.00 52.00 602  UAB Antras Tel.2024-03 2024.03.31")}));

    // Again: each client's receipt is there.
    const exchange::PhoneRun again = phone.ImportReceipts(pdbPath(), books_.path(), "1", options(true));
    EXPECT_EQ(again.formed, 0);
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("2 eilutė: Kliento 601 įplauka jau yra.51")));
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("1 eilutė: Kliento 602 įplauka jau yra.52")));
    // The seeded receipt 50 and the two formed in the first run.
    EXPECT_EQ(rows("ipl1.db", {"Mnum"}).size(), 3);
}

TEST_F(PhoneBillingTest, AnOverpaymentGoesOnTheLastInvoiceAndUnconfirmedTouchesNoInvoice) {
    add("pard1.db", {{"FaktNr", 201}, {"FaktD", "2024.01.10"}, {"TpKodas", 601}, {"TPoz", "T"}, {"Suma", 100.0},
                     {"BSask", "2410"}, {"PKodas", 1}});
    add("pard1.db", {{"FaktNr", 202}, {"FaktD", "2024.02.10"}, {"TpKodas", 601}, {"TPoz", "T"}, {"Suma", 80.0},
                     {"BSask", "2410"}, {"PKodas", 1}});
    // 200 against open sums of 100 and 80: the first invoice gets 100 and the last one the
    // remaining 100, which is 20 more than it owes.
    workbook(QStringLiteral("Tel_Iplauka.xlsx"), {{601, 200, "2024-03"}});
    exchange::PhoneBillingImport phone(dataFolder(), work_.path());
    const exchange::PhoneRun r = phone.ImportReceipts(pdbPath(), books_.path(), "1", options(false));
    EXPECT_EQ(r.formed, 1);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(rows("ipl1.db", {"Mnum", "Suma", "BuhPoz", "Tpoz"}), QStringList{"1.00 200.00 False "});
    EXPECT_EQ(rows("ipl2.db", {"FaktNr", "Tpoz", "Suma"}), QStringList({"201.00  100.00", "202.00  100.00"}));
    // Both invoices are in department 1, so their amounts merge into one pair of 200 instead of
    // two pairs of 100.
    EXPECT_EQ(rows("ipl3.db", {"Bsask", "Sapoz", "Pkodas", "Suma"}),
              QStringList({"2410 2.00 1.00 200.00", "2710 1.00 1.00 200.00"}));
    // The split is stored with the receipt, but the paid sums of the invoices stay empty until a
    // confirmation.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "ASuma"}), QStringList({"201.00 ", "202.00 "}));
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
}

// Every bad sum refuses its client's invoice, the client's good rows too,
// with the row and column named.
TEST_F(PhoneBillingTest, BadSumsRefuseTheClientsInvoiceWithTheRowNamed) {
    exchange::PhoneBillingImport phone(dataFolder(), work_.path());
    // The tables named are the ones an invoice would be written to. Row 2 and column D are where
    // the altered sum stands in the workbook built below.
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "PARDSASK.DB"}, 2, QStringLiteral("D")},
                                 testsupport::BadNumberCases(4, {true, true, true}),
                                 [&](const testsupport::BadInputCase &c, int) {
        // The row is kept as texts so that a case can put any string into it; its cells therefore
        // reach the workbook as text cells, the valid numbers included.
        QStringList row{"601", "1", "T100", "121", "0", "2024-03"};
        c.change(row);
        QVariantList cells;
        for (const QString &t : row) cells << t;
        // Row 1 is good and belongs to the same client 601, so an import that merely skipped the
        // bad row would still form an invoice for 50.
        workbook(QStringLiteral("Tel_pardavimas.xlsx"), {{601, 2, "T200", 50, 8.68, "2024-04"}, cells});
        const exchange::PhoneRun r = phone.ImportSales(pdbPath(), books_.path(), QStringLiteral("700"), options());
        // The stop text is added so that a case ending the whole run gives a message to check as
        // well.
        return r.report.errorLines() + QStringList{r.stop};
    });
}

}  // namespace
