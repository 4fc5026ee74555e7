// The RKeeper document import from a dBase fixture: the documents of the
// period (a document whose first row lies outside is passed over row by row),
// sales and purchases with their account rows and operations, DOC_TYPE "1"
// negated and 5 posted the other way round, money rows of a sale passed over,
// a 0.05 document keeping its total, new clients under the partner's company
// code, a document already there, and a file with a problem forming nothing.
#include "exchange/imports/rkeeper_documents.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "exchange/imports/text_records.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/dbf_writer.h"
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

// Writes small dBase files and runs the RKeeper import on them, comparing the tables and the
// report with results worked out by hand. Records with the same Rid make one document, and the
// mapped R accounts lead through RKeeperPrekKod.db to goods, whose shelf gives the posting
// account. The whole file is checked before a document is formed, and after that each document is
// committed by itself. The records of rec follow the order of the fields here, so the two must
// change together.
const QList<testsupport::DbfField> kFields{
    {"Rid", 'N', 10},          {"Doc_Date", 'C', 10},  {"Abbr_Text", 'C', 15}, {"DOC_TYPE", 'C', 2},
    {"Abbr_From", 'C', 15},    {"Abbr_To", 'C', 15},   {"From_Name", 'C', 40}, {"To_Name", 'C', 40},
    {"Debit_Name", 'C', 10},   {"Credit_Nam", 'C', 10}, {"TotalSum", 'N', 12, 2}};

// The partner's code stands in from or to, and the name in the matching name field. In a sale the
// R account is the credit, in a purchase either side, as P-2 and P-3 show.
testsupport::DbfRecord rec(int rid, const char *date, const char *number, const char *type, const char *from,
                           const char *to, const QString &fromName, const QString &toName, const char *debit,
                           const char *credit, double total) {
    return {{rid, date, number, type, from, to, fromName, toName, debit, credit, total}};
}

// Every test starts from the same clients, counters and account map. The numbers expected below,
// 102 for the first sale and 41 and 71 for the first purchase, follow from these rows.
class RKeeperDocumentsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // Both lists are cleared so that slot 0 alone has an account; the purchase P-4, which
        // names none of its own, falls back on its 4430.
        cs.salesAccounts.fill(QString());
        cs.purchaseAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.purchaseAccounts[0] = QStringLiteral("4430");
        for (const char *t : {"PARDSASK.DB", "PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pard1.db",
                              "RKeeperPrekKod.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "4430", "5000", "6000", "6100"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}, {"SATIP", 0}});
        // The one account here with SATIP 1. The row of S-1 posted to it is the payment of 50.00,
        // which must not add to the sale.
        add("SASK.DB", {{"BSASK", "2710"}, {"SAPAV", "Kasa"}, {"SATIP", 1}});
        // The counters hold the last number used: sales would go on with 101, purchase invoices
        // with 71 and journal entries with 41.
        add("PARDSASK.DB", {{"Faktnr", 100}});
        add("PIRKSASK.DB", {{"Faktnr", 70}, {"Knygnr", 40}});
        // Goods 30 and 31 are both on this shelf, so sales are posted to 5000 and purchases to
        // 6000.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"PardSa", "5000"}, {"PirkSa", "6000"}});
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Maistas"}, {"LNr", 4}});
        add("prekes.db", {{"PrKodas", 31}, {"PrPav", "Produktai"}, {"LNr", 4}});
        // R777 leads to goods 77, which do not exist, and R999 is left out of the map altogether;
        // the two faults give different messages.
        for (const auto &[account, goods] : {std::pair{"R500", 30}, {"R600", 31}, {"R777", 77}})
            add("RKeeperPrekKod.db", {{"Bsask", QString::fromLatin1(account)}, {"PrKodas", goods}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111"}, {"Ksask1", "2410"}});
        // This client's own code equals the partner code of P-2, but its company code does not, so
        // it must not be taken for that partner.
        add("Pirktiek.db", {{"Tpkodas", 12345}, {"TPav", "Kitas"}, {"Ikodas", "999"}});
        // Takes the number the counter would give next, so the import has to step over it to 102.
        add("pard1.db", {{"FaktNr", 101}, {"TpKodas", 999}});
        // The same client, number and date as the S-9 of the file, which makes that record a
        // document already there.
        add("pard1.db", {{"FaktNr", 90}, {"TpKodas", 601}, {"DokumentoNr", "S-9"}, {"FaktD", "2024.03.08"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Uses EXPECT because ASSERT needs a function that returns nothing; if the writing fails, the
    // path is still returned and the test goes on.
    QString dbf(const QList<testsupport::DbfRecord> &records) {
        const QString path = QDir(work_.path()).filePath(QStringLiteral("docs.dbf"));
        EXPECT_TRUE(testsupport::WriteDbf(path, kFields, records));
        return path;
    }
    // Without a where pair all rows of the table are returned.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Each run uses a new import object, so a second run knows of the first through the tables
    // alone. The period is March 2024, and beforeCommit is called with the number of the document
    // about to be committed.
    exchange::RKeeperRun run(const QString &path, std::function<void(int)> beforeCommit = {}) {
        exchange::RKeeperDocumentsImport rk(dataFolder(), work_.path());
        exchange::RKeeperOptions o;
        o.from = QStringLiteral("2024.03.01");
        o.to = QStringLiteral("2024.03.31");
        o.beforeCommit = std::move(beforeCommit);
        return rk.ImportuotiButtonClick(pdbPath(), path, o);
    }
    QTemporaryDir work_;
};

// The undotted dBase form and the dotted one both give the dotted form. 2024 is a leap year, yet
// 30 February still does not exist, so both spellings of it give an empty text, as an empty input
// does.
TEST(RKeeperDates, DBaseAndTypedForms) {
    EXPECT_EQ(exchange::rkeeperDate(QStringLiteral("20240309")), QStringLiteral("2024.03.09"));
    EXPECT_EQ(exchange::rkeeperDate(QStringLiteral("2024.03.09")), QStringLiteral("2024.03.09"));
    EXPECT_TRUE(exchange::rkeeperDate(QStringLiteral("20240230")).isEmpty());
    EXPECT_TRUE(exchange::rkeeperDate(QStringLiteral("2024.02.30")).isEmpty());
    EXPECT_TRUE(exchange::rkeeperDate(QString()).isEmpty());
}

TEST_F(RKeeperDocumentsTest, SalesAndPurchasesOfThePeriodWithTheirPostings) {
    // S-1 has three records: 30.00 and 20.00 make the sale of 50.00 and the third is its payment.
    // P-2 starts in February, so that row is passed over and the document is formed from its March
    // row with 40.00, not 139.00. S-7 has its partner in the other field and its date without
    // dots.
    const QString path = dbf({
        rec(1, "2024.03.10", "S-1", "", "111", "", "", QStringLiteral("UAB Pirkėjas"), "R-D", "R500", 30.00),
        rec(1, "2024.03.10", "S-1", "", "111", "", "", "", "x", "R500", 20.00),
        rec(1, "2024.03.10", "S-1", "", "111", "", "", "", "x", "2710", 50.00),
        rec(2, "2024.02.28", "P-2", "0", "12345", "", QStringLiteral("UAB Naujas"), "", "R600", "6100", 99.00),
        rec(2, "2024.03.02", "P-2", "0", "12345", "", QStringLiteral("UAB Naujas"), "", "R600", "6100", 40.00),
        rec(3, "2024.03.05", "P-3", "1", "", "ABC", "", QStringLiteral("UAB Raidės"), "6100", "R600", 12.50),
        rec(4, "2024.03.06", "P-4", "5", "111", "", "", "", "R-D", "R600", 7.00),
        rec(5, "2024.03.07", "S-5", "", "111", "", "", "", "R-D", "R500", 0.05),
        rec(6, "2024.03.08", "S-9", "", "111", "", "", "", "R-D", "R500", 10.00),
        rec(7, "20240309", "S-7", "", "", "111", "", "", "R-D", "R500", 5.00),
        rec(8, "2024.04.01", "S-8", "", "111", "", "", "", "R-D", "R500", 5.00),
    });
    const exchange::RKeeperRun r = run(path);
    ASSERT_TRUE(r.stop.isEmpty()) << r.stop.toStdString();
    // A document already there is reported but is no error, otherwise S-9 would keep the whole
    // file from being formed.
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.sales, 3);
    EXPECT_EQ(r.purchases, 3);
    // The number is the record's place in the file, not its Rid: S-9 has Rid 6 but is the ninth
    // record. S-8 of April gets no line at all.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("9 eilutė: Pardavimo faktūra: S-9 jau yra.")});

    // Sales: 101 is taken, so 102 (S-1), 103 (S-5, its 0.05 kept), 104 (S-7).
    const QStringList sale{"FaktNr", "FaktD", "TPoz", "TpKodas", "TPav", "BSask", "DokumentoNr", "Suma", "Vsuma", "BuhPoz"};
    // Filtering by TPoz "T" leaves out the two seeded invoices, which have no value there.
    EXPECT_EQ(rows("pard1.db", sale, {"TPoz", "T"}),
              QStringList({QStringLiteral("102.00 2024.03.10 T 601.00 UAB Pirkėjas 2410 S-1 50.00 50.00 True"),
                           QStringLiteral("103.00 2024.03.07 T 601.00 UAB Pirkėjas 2410 S-5 0.05 0.05 True"),
                           QStringLiteral("104.00 2024.03.09 T 601.00 UAB Pirkėjas 2410 S-7 5.00 5.00 True")}));
    // The export gives sums without quantities, so the quantity takes the amount and the price is
    // 1.00; each goods record keeps a line of its own.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "TPoz", "PrKiekis", "Kaina", "PrSuma", "Vsuma"}, {"FaktNr", 102}),
              QStringList({"102.00 1.00 30.00 T 30.00 1.00 30.00 30.00", "102.00 2.00 30.00 T 20.00 1.00 20.00 20.00"}));
    // Here the two goods lines are already added up per account: 30.00 and 20.00 make one credit
    // of 50.00 on 5000.
    EXPECT_EQ(rows("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Suma"}, {"FaktNr", 102}),
              QStringList({"102.00 2410 1.00 50.00", "102.00 5000 2.00 50.00"}));
    // The posting path adds up the lines of one account, side and text.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 102), QStringList({"2410 1 50.00  0", "5000 2 50.00 2410 0"}));
    // The counter ends on the last number used, so the next run goes on with 105.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"104.00"});

    // Purchases: books 41-43, invoices 71-73. P-2's client 12345 is another
    // client's code: the new one takes the highest + 1 (12346); ABC is no
    // number: 12347. Both keep the partner code as their company code.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas", "Ksask1", "Ksask2"}),
              QStringList({QStringLiteral("12345.00 Kitas 999  "), QStringLiteral("12346.00 UAB Naujas 12345  6100"),
                           QStringLiteral("12347.00 UAB Raidės ABC  6100"), QStringLiteral("601.00 UAB Pirkėjas 111 2410 ")}));
    // P-2 and P-3 take 6100 from their own records, while P-4 names no known account and gets 4430
    // from the company settings. P-3 has DOC_TYPE "1", so its 12.50 is stored as -12.50.
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "FaktD", "TPoz", "TpKodas", "TFaktNr", "BSask", "Suma", "Vsuma", "BuhPoz"}),
              QStringList({"41.00 2024.03.02 T 12346.00 P-2 6100 40.00 40.00 True",
                           "42.00 2024.03.05 T 12347.00 P-3 6100 -12.50 -12.50 True",
                           "43.00 2024.03.06 T 601.00 P-4 4430 7.00 7.00 True"}));
    // PKnyga ties each invoice to its journal entry: 71 to 41, 72 to 42 and 73 to 43.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "TpKodas", "TFaktNr", "PKnyg", "PKnyga", "BSask", "Suma", "BuhPoz"}),
              QStringList({"71.00 12346.00 P-2 T 41.00 6100 40.00 True", "72.00 12347.00 P-3 T 42.00 6100 -12.50 True",
                           "73.00 601.00 P-4 T 43.00 4430 7.00 True"}));
    EXPECT_EQ(rows("pirknyg2.db", {"Faktnr", "Bsask", "Sapoz", "Suma"}),
              QStringList({"41.00 6000 1.00 40.00", "42.00 6000 1.00 -12.50", "43.00 6000 1.00 7.00"}));
    // For the negated P-3 the quantity carries the minus and the price stays 1.00, so their
    // product is still the sum.
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "PrKiekis", "PrKaina", "PrSuma"}),
              QStringList({"71.00 1.00 31.00 40.00 1.00 40.00", "72.00 1.00 31.00 -12.50 1.00 -12.50",
                           "73.00 1.00 31.00 7.00 1.00 7.00"}));
    // The invoice's own account rows keep the usual sides, 4430 on credit and 6000 on debit, even
    // though P-4 has DOC_TYPE 5; the exchange shows in the ledger operation alone.
    EXPECT_EQ(rows("pirkim3.db", {"Faktnr", "Bsask", "Sapoz", "Suma"}, {"Faktnr", 73}),
              QStringList({"73.00 4430 2.00 7.00", "73.00 6000 1.00 7.00"}));
    // Purchases are type 4 in the ledger and go by their journal number, 41, not by the invoice
    // number 71.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 4, 41), QStringList({"6000 1 40.00 6100 0", "6100 2 40.00  0"}));
    // A negated document stays on the same sides with minus amounts; it does not change debit and
    // credit over.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 4, 42), QStringList({"6000 1 -12.50 6100 0", "6100 2 -12.50  0"}));
    // DOC_TYPE 5: credit side first, debit and credit exchanged.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 4, 43), QStringList({"4430 1 7.00 6000 0", "6000 2 7.00  0"}));
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Koment", "Dokumentas", "Odata"}, {"Dnum", 41}),
              QStringList{QStringLiteral("4.00 41.00 12346  UAB Naujas P-2 2024.03.02")});
    // Both purchase counters move on together, by three documents each.
    EXPECT_EQ(rows("PIRKSASK.DB", {"Knygnr", "Faktnr"}), QStringList{"43.00 73.00"});

    // The same file again: every document there, nothing new.
    const exchange::RKeeperRun again = run(path);
    EXPECT_EQ(again.errors, 0);
    EXPECT_EQ(again.sales + again.purchases, 0);
    // The six documents of the first run and S-9, which was refused then too.
    EXPECT_EQ(again.report.refusedCount(), 7);
    // Still four clients: the partner codes 12345 and ABC are now found as company codes of the
    // clients made before.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas"}).size(), 4);
}

TEST_F(RKeeperDocumentsTest, AnyProblemFormsNothingAndMakesNoClient) {
    // Document 1 is good and would be formed by itself; it is here to show that the faults of the
    // others hold it back.
    const QString path = dbf({
        rec(1, "2024.03.10", "S-1", "", "111", "", "", "", "R-D", "R500", 30.00),
        rec(2, "2024.03.11", "S-2", "", "555", "", "", QStringLiteral("UAB Naujas"), "2410", "R999", 10.00),
        rec(3, "2024.03.12", "S-3", "", "111", "", "", "", "R-D", "R777", 10.00),
        rec(4, "2024.02.30", "S-4", "", "111", "", "", "", "R-D", "R500", 10.00),
    });
    const exchange::RKeeperRun r = run(path);
    // A goods item or code missing leaves the sales account empty, not in the chart either.
    EXPECT_EQ(r.errors, 4);
    EXPECT_EQ(r.sales, 0);
    // The impossible date of record 4 is reported ahead of records 2 and 3, so dates are looked at
    // before accounts. A failed goods lookup gives two lines, one for its cause and one for the
    // credit account it leaves empty.
    EXPECT_EQ(r.report.errorLines(),
              QStringList({QStringLiteral("4 eilutė: Klaidinga data: 2024.02.30"),
                           QStringLiteral("2 eilutė: Sąskaitai: R999 nenurodytas prekės kodas."),
                           QStringLiteral("2 eilutė: Klaidinga kredito sąskaita:   Nr.2"),
                           QStringLiteral("3 eilutė: Klaidingas prekės kodas: 77"),
                           QStringLiteral("3 eilutė: Klaidinga kredito sąskaita:   Nr.3")}));
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}).size(), 2);
    // Just the two seeded clients: partner 555 is new in this file, but no client may be made
    // until the whole file has passed.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas"}).size(), 2);
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
}

TEST_F(RKeeperDocumentsTest, ADocumentFailingBeforeItsCommitLeavesTheOthersAndItsClient) {
    const QString path = dbf({
        rec(1, "2024.03.10", "S-1", "", "111", "", "", "", "R-D", "R500", 30.00),
        rec(2, "2024.03.11", "S-2", "", "555", "", "", QStringLiteral("UAB Naujas"), "2410", "R500", 10.00),
    });
    // The first document gets 102, so 103 is the second one, stopped after its rows are written
    // but before they are final.
    const exchange::RKeeperRun r = run(path, [](int number) {
        if (number == 103) throw std::runtime_error("disk full");
    });
    EXPECT_EQ(r.sales, 1);
    // The exception becomes a report line with the record, the document number and the error's
    // text, and the run ends normally.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("2 eilutė: S-2: disk full")});
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}, {"DokumentoNr", "S-1"}), QStringList{"102.00"});
    EXPECT_TRUE(rows("pard1.db", {"FaktNr"}, {"DokumentoNr", "S-2"}).isEmpty());
    // The client is made within the same transaction as its document, so it disappears with it.
    EXPECT_TRUE(rows("Pirktiek.db", {"Tpkodas"}, {"Ikodas", "555"}).isEmpty());
    // The number 103 is not used up: the counter goes back with the failed document.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"102.00"});
}

TEST_F(RKeeperDocumentsTest, AFileThatIsNoDBaseOrLacksAFieldIsRefused) {
    const QString text = QDir(work_.path()).filePath(QStringLiteral("ne.dbf"));
    {
        // The block closes the file, so its text is on disk before run opens it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Rid;Doc_Date\r\n1;2024.03.10\r\n");
    }
    EXPECT_FALSE(run(text).stop.isEmpty());
    EXPECT_FALSE(run(QDir(work_.path()).filePath(QStringLiteral("nera.dbf"))).stop.isEmpty());
    const QString lacking = QDir(work_.path()).filePath(QStringLiteral("be.dbf"));
    // A proper dBase file this time, with one of the fields the import needs; the message names
    // Rid, the first one missing.
    ASSERT_TRUE(testsupport::WriteDbf(lacking, {{"Doc_Date", 'C', 10}}, {{{"2024.03.10"}}}));
    EXPECT_EQ(run(lacking).stop, QStringLiteral("Faile %1 nėra lauko Rid").arg(lacking));
    const QString big = QDir(work_.path()).filePath(QStringLiteral("didelis.dbf"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing the file by resize reaches one byte over the limit without writing any data, so
        // the refusal is for size and not for content.
        ASSERT_TRUE(f.resize(exchange::maxImportFileBytes() + 1));
    }
    EXPECT_TRUE(run(big).stop.startsWith(QStringLiteral("Failas per didelis"))) << run(big).stop.toStdString();
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
}

// With the deletion mark a record of kFields takes 180 bytes, so cutting 40 from the end damages
// the last record alone, its total and account fields included.
TEST_F(RKeeperDocumentsTest, AFileCutShortIsReadAsFarAsItGoes) {
    const QString path = dbf({
        rec(1, "2024.03.10", "S-1", "", "111", "", "", "", "R-D", "R500", 30.00),
        rec(2, "2024.03.11", "S-2", "", "111", "", "", "", "R-D", "R500", 10.00),
    });
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() - 40));
    }
    const exchange::RKeeperRun r = run(path);
    // The whole first document; the cut one is refused or formed as read, never a crash.
    EXPECT_TRUE(r.stop.isEmpty()) << r.stop.toStdString();
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "Suma"}, {"DokumentoNr", "S-1"}), QStringList{"102.00 30.00"});
}

// Every bad total stops every document from being formed (the file is
// written only when nothing is wrong) with its record and field named; the
// dBase field holds the text as it stands, when it fits its 12 characters.
TEST_F(RKeeperDocumentsTest, BadTotalsFormNothingWithTheRecordNamed) {
    // The bad total stands in the second record, hence the 2 here; the 11 is the place of TotalSum
    // counted from 1.
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "Pirktiek.db"}, 2,
                                  QStringLiteral("TotalSum")},
                                 testsupport::BadNumberCases(11, {true, false, true, 12}), [&](const testsupport::BadInputCase &c, int i) {
        // Only the last of these eleven values is used: change puts the bad text there and
        // fields.at(10) takes it over.
        QStringList fields(11);
        c.change(fields);
        const QString number = QStringLiteral("S-%1").arg(100 + i);
        // The bad total is on a payment row to 2710, which would be passed over when the sale is
        // formed, so its amount must be checked before that. The temporary from toLatin1 lives
        // until the whole dbf call is done, which makes the pointer valid for rec.
        const QString path = dbf({rec(1, "2024.03.10", number.toLatin1().constData(), "", "111", "", "", "", "R-D", "R500", 30.00),
                                  {{1, "2024.03.10", number, "", "111", "", "", "", "x", "2710", fields.at(10)}}});
        return run(path).report.errorLines();
    });
}

}  // namespace
