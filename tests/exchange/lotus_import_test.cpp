// The Lotus Notes import: the worked example selected (one purchase staged,
// an unknown client and a sales invoice already present refused) and formed
// into the purchase book, the invoice, its account rows and the ledger; a
// second forming and a second selection; line and number refusals; a
// failure before the commit leaves every table and the staged flags as they
// were.
#include "exchange/imports/lotus_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/table_rows.h"
#include "support/stored_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Two folders take part in these tests: the company's data folder from CompanyFixture, where
// forming writes, and the temporary work_, which holds the text file and the staged tables.
// Atrinkti reads the file and stages, and IplaukuFormavBtnClick then writes what is staged and
// flagged, so a test must select before it forms.
class LotusImportTest : public testsupport::CompanyFixture {
protected:
    // The base set-up comes first because the steps after it work on its data folder. The seeds
    // are kept small so that an account, code or number in an expected row can be traced to one
    // row here.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is fixed so that a value taken from today's date comes out the same on
        // whatever day the tests run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        // With the default accounts blanked, an account in a formed row has to come from the
        // client, the item's group or the VAT row. The one default set again is sales 2410, for
        // buyer 601, who has no account.
        cs.purchaseAccounts.fill(QString());
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2410");
        // Emptying these tables makes the lookups and the next book number depend on the rows
        // added below and not on what the fixture's folder brings.
        for (const char *t : {"PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db",
                              "valiuta.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // These are the accounts the formed rows may use. 2040, the purchase account of group 3,
        // is left out, since no line of that group gets as far as forming here.
        for (const char *a : {"4430", "6100", "2441", "2410", "4492", "5000"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Knygnr is the last purchase book number used, so the first purchase formed gets 40 + 1 =
        // 41.
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 70}, {"Knygnr", 40}});
        // Supplier 501 has its own account, 4430, which the purchase is staged with. Buyer 601
        // below has none and so shows the fall-back to the default.
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ksask2", "4430"}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Poz decides whether an item may be imported: item 20 belongs to this "P" group and
        // passes, while item 21 belongs to the "S" group and is refused as stocked. PirkSa is
        // debited by a purchase and PardSa credited by a sale.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}, {"PardSa", "5000"}});
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}, {"PirkSa", "2040"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Paslauga"}, {"LNr", 4}});
        add("prekes.db", {{"PrKodas", 21}, {"PrPav", QStringLiteral("Prekė")}, {"LNr", 3}});
        // One VAT code serves both directions: a purchase takes 2441 from it and a sale 4492.
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpirk", "2441"}, {"Pvmpard", "4492"}});
        add("valiuta.db", {{"Kodas", 0}, {"Pavadinimas", "Euras"}, {"Zenklas", "EUR"}});
        // This invoice makes number 300 taken, which the last header of the worked example runs
        // into.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}});
    }
    // This is the reverse of SetUp: the session is ended while the folder it was started on is
    // still there.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The text is written in code page 1257 with CRLF after each line, the last one included. The
    // path is the same at each call, so a second call in one test replaces the first file.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("lotus.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    // A header starts with 1 for a purchase or 2 for a sale, followed by the document's number;
    // its item lines come right after it and start with that same number. An item line goes on
    // with the item, the price, the quantity and the sum, and ends with the VAT.
    static QStringList example() {
        return {QStringLiteral("1;5001;2024.03.05;501;1;PF7;100.00;21.00;EUR;1;Paslaugos;100.00"),
                QStringLiteral("5001;20;100.00;1;100.00;1;100.00;100.00;;21.00"),
                QStringLiteral("2;302;2024.03.06;999;1;SF2;50.00;0;EUR;1;;50.00"),
                QStringLiteral("302;20;50.00;1;50.00;1;50.00;50.00;;0"),
                QStringLiteral("2;300;2024.03.06;601;1;SF3;80.00;16.80;EUR;1;;96.80")};
    }
    // Gives one string for each row found, the fields joined by spaces. Numbers come with two
    // decimals here, so 5001 reads "5001.00". Without the where pair the whole table is compared,
    // and a surplus row would fail the test.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Reads a staged table from the work folder, not the company's. Numbers are not padded here: a
    // sum of 100 is "100", where rows() gives "100.00". A blank field would leave two spaces in a
    // row.
    QStringList staged(const QString &table, const QStringList &fields) {
        QStringList out;
        for (const testsupport::StoredRow &row : testsupport::ReadRows(work_.path(), table)) {
            QStringList r;
            for (const QString &f : fields) r << row.text(f).trimmed();
            out << r.join(u' ');
        }
        return out;
    }
    // Two equal snapshots, one before and one after a call, show that the call changed none of the
    // tables in kWritten.
    QStringList everything() { return testsupport::TableSnapshot(dataFolder(), kWritten); }
    // PIRKSASK.DB belongs in the list because it holds the number counters: a forming that was
    // rolled back but had still moved a number on would show up there. A table that forming starts
    // to write must be added here, or the rollback checks will not see it.
    const QStringList kWritten{"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db", "pard1.db",
                               "pard2.db",   "pard3.db",   "Buh1.db",    "buh2.db",     "dkapm.db",    "PIRKSASK.DB"};
    // It is a member of the fixture and so outlives TearDown; its destructor then removes the
    // folder with the staged tables.
    QTemporaryDir work_;
};

TEST_F(LotusImportTest, WorkedExampleSelectedAndFormed) {
    // The same object is used for the selections and the formings below, and the rows staged by
    // one call are picked up by the next.
    exchange::LotusImport lotus(dataFolder(), work_.path());
    const exchange::LotusSelection s = lotus.Atrinkti(file(example()));
    EXPECT_EQ(s.purchases, 1);
    EXPECT_EQ(s.sales, 0);
    // The line numbers count from 1 over the whole file. Client 999 is not in Pirktiek.db, and its
    // item line is reported on its own with the full text, so the user sees what was left out.
    EXPECT_EQ(s.report.errorLines(), QStringList({QStringLiteral("3 eilutė: Klaidingas kliento kodas: 999"),
                                                  QStringLiteral("4 eilutė: Faktūra atmesta, eilutė neimportuota: "
                                                                 "302;20;50.00;1;50.00;1;50.00;50.00;;0"),
                                                  QStringLiteral("5 eilutė: Pardavimo faktūra jau yra: 300")}));
    // The purchase sum includes VAT: 100.00 + 21.00 = 121.00. The labels are compared with their
    // runs of spaces, so a change of padding fails here too.
    EXPECT_EQ(s.label1, QStringLiteral("Iš viso pirkimo faktūrų:      1   Pirkimų suma:          121.00"));
    EXPECT_EQ(s.label2, QStringLiteral("Iš viso pardavimo faktūrų:  0   Pardavimų suma:     0.00"));
    // Suma is staged without VAT, Bsask is already filled in from the supplier's row, and Formuoti
    // is True, which marks the row for forming.
    EXPECT_EQ(staged(lotus.purchaseHeaders(), {"FaktNr", "Data", "TpKodas", "DokumentoNr", "Suma", "PVMSuma", "Formuoti",
                                                "Bsask", "Pkodas"}),
              QStringList{"5001 2024.03.05 501 PF7 100 21 True 4430 1"});
    // The item line of refused sale 302 must not be left behind without its header.
    EXPECT_TRUE(staged(lotus.salesLines(), {"FaktNr"}).isEmpty());

    // Forming takes no file: it works from what the selection left in the work folder.
    const exchange::LotusForming f = lotus.IplaukuFormavBtnClick(pdbPath());
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(f.purchases, 1);
    EXPECT_EQ(f.sales, 0);
    // FaktNr is the book number here, 41, and the supplier's own number stands in TFaktNr. Suma
    // includes VAT (121.00) and Vsuma does not (100.00).
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "Suma", "PVMSu", "Vsuma", "TPoz", "BuhPoz", "BSask", "TFaktNr", "PKodas"}),
              QStringList{"41.00 121.00 21.00 100.00 T True 4430 PF7 1.00"});
    // The invoice keeps 5001 from the file and points to its book row through PKnyga 41. Unlike in
    // the book, Suma is the sum without VAT.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "Suma", "PVMsu", "PKnyga", "PKnyg", "BuhPoz", "TpKodas"}),
              QStringList{"5001.00 100.00 21.00 41.00 T True 501.00"});
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "PrKiekis", "PrKaina", "PrSuma", "PVM", "PVMsuma"}),
              QStringList{"5001.00 1.00 20.00 1.00 100.00 100.00 1.00 21.00"});
    EXPECT_EQ(rows("pirknyg2.db", {"Faktnr", "Bsask", "Suma"}), QStringList{"41.00 6100 100.00"});
    // Sapoz 1 is debit and 2 is credit, and the two sides must meet: 21.00 + 100.00 = 121.00.
    EXPECT_EQ(rows("pirkim3.db", {"Bsask", "Sapoz", "Pkodas", "Suma"}, {"Faktnr", 5001}),
              QStringList({"2441 1.00 1.00 21.00", "4430 2.00 1.00 121.00", "6100 1.00 1.00 100.00"}));
    // A purchase is operation type 4, and its number is the book's 41, not 5001. The comment joins
    // the supplier's code and name with two spaces.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Koment", "Dokumentas", "Odata"}),
              QStringList{QStringLiteral("4.00 41.00 501  UAB Tiekėjas PF7 2024.03.05")});
    // The debit rows name 4430 as the account they face. The supplier's own row leaves that field
    // blank, hence the two spaces before the division.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 4, 41),
              QStringList({"2441 1 21.00 4430 1", "4430 2 121.00  1", "6100 1 100.00 4430 1"}));
    // The ledger holds one row for an account, month and division, with the amount in Dsuma or
    // Ksuma according to its side.
    EXPECT_EQ(rows("dkapm.db", {"Bsask", "Data", "Pkodas", "Dsuma", "Ksuma"}),
              QStringList({"2441 2024.03 1.00 21.00 0.00", "4430 2024.03 1.00 0.00 121.00",
                           "6100 2024.03 1.00 100.00 0.00"}));
    EXPECT_TRUE(rows("pard2.db", {"FaktNr"}).isEmpty());
    // Forming clears the flag in the staged row, and that is what makes the second forming below
    // find nothing to do.
    EXPECT_EQ(staged(lotus.purchaseHeaders(), {"Formuoti"}), QStringList{"False"});

    // Formed once: a second forming writes nothing.
    const QStringList after = everything();
    const exchange::LotusForming again = lotus.IplaukuFormavBtnClick(pdbPath());
    EXPECT_TRUE(again.error.isEmpty());
    EXPECT_EQ(again.purchases + again.sales, 0);
    EXPECT_EQ(everything(), after);

    // A second selection refuses the purchase now present.
    const exchange::LotusSelection s2 = lotus.Atrinkti(file(example().mid(0, 2)));
    // Only the purchase header and its item line are read again. The number is now in pirkim1.db,
    // so the header is refused and takes its line with it.
    EXPECT_EQ(s2.report.errorLines(),
              QStringList({QStringLiteral("1 eilutė: Pirkimo faktūra jau yra: 5001"),
                           QStringLiteral("2 eilutė: Faktūra atmesta, eilutė neimportuota: "
                                          "5001;20;100.00;1;100.00;1;100.00;100.00;;21.00")}));
    EXPECT_EQ(s2.purchases, 0);
}

TEST_F(LotusImportTest, SaleFormedAndLinesRefusedWithTheirDocument) {
    exchange::LotusImport lotus(dataFolder(), work_.path());
    const exchange::LotusSelection s = lotus.Atrinkti(file({
        // A sale of two lines, the second without VAT.
        QStringLiteral("2;310;2024.03.07;601;1;SF10;150.00;21.00;EUR;1;Komentaras;150.00"),
        QStringLiteral("310;20;100.00;1;100.00;1;100.00;100.00;;21.00"),
        QStringLiteral("310;20;25.00;2;50.00;1;25.00;50.00;;0"),
        // A stocked item refuses its document: staged with zero sums, not formed.
        QStringLiteral("2;311;2024.03.07;601;1;SF11;10.00;2.10;EUR;1;;10.00"),
        QStringLiteral("311;21;10.00;1;10.00;1;10.00;10.00;;2.10"),
        // A line of a document not read last.
        QStringLiteral("310;20;1.00;1;1.00;1;1.00;1.00;;0"),
        QStringLiteral("2;10x;2024.03.07;601;1;SF12;1;0;EUR;1;;1"),
        QStringLiteral("2;312;2024.03.07;601;7;SF13;1;0;USD;1;;1"),
    }));
    EXPECT_EQ(s.report.errorLines(),
              QStringList({QStringLiteral("5 eilutė: Galima importuoti tik paslaugas. Prekė yra sandėliuojama: 21"),
                           QStringLiteral("6 eilutė: Klaidinga eilutė: 310;20;1.00;1;1.00;1;1.00;1.00;;0"),
                           QStringLiteral("7 eilutė: Klaidingas faktūros numeris: 10x"),
                           QStringLiteral("8 eilutė: Klaidingas padalinio kodas: 7"),
                           QStringLiteral("8 eilutė: Klaidingas valiutos kodas: USD")}));
    // 310 carries its two lines, 100 + 50 without VAT and 21 + 0 of VAT. 311 stays in the staged
    // table, but its flag is False.
    EXPECT_EQ(staged(lotus.salesHeaders(), {"FaktNr", "Suma", "PVMSuma", "Formuoti"}),
              QStringList({"310 150 21 True", "311 0 0 False"}));
    // The count of 2 includes 311, which adds nothing to the sum: 150.00 + 21.00 = 171.00.
    EXPECT_EQ(s.label2, QStringLiteral("Iš viso pardavimo faktūrų:  2   Pardavimų suma:     171.00"));

    const exchange::LotusForming f = lotus.IplaukuFormavBtnClick(pdbPath());
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(f.sales, 1);
    // 601 has no buyer account: the sales default 2410.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "Suma", "PVMSu", "Vsuma", "BSask", "DokumentoNr", "BuhPoz"}, {"FaktNr", 310}),
              QStringList{"310.00 171.00 21.00 150.00 2410 SF10 True"});
    // Lines are numbered from 1 within the invoice. The second shows price and sum kept apart: 2 ×
    // 25.00 = 50.00.
    EXPECT_EQ(rows("pard2.db", {"EilNr", "PrKiekis", "Kaina", "PrSuma", "PVMsuma", "PKodas"}),
              QStringList({"1.00 1.00 100.00 100.00 21.00 1.00", "2.00 2.00 25.00 50.00 0.00 1.00"}));
    // Both lines sell from group 4, so account 5000 gets a single row of 100.00 + 50.00. The
    // buyer's debit equals the credits: 21.00 + 150.00 = 171.00.
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Suma"}, {"FaktNr", 310}),
              QStringList({"2410 1.00 171.00", "4492 2.00 21.00", "5000 2.00 150.00"}));
    // A sale is operation type 2 and takes the invoice's number, 310, where a purchase takes the
    // number of its book row.
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 310),
              QStringList({"2410 1 171.00  1", "4492 2 21.00 2410 1", "5000 2 150.00 2410 1"}));
    EXPECT_TRUE(rows("pard1.db", {"FaktNr"}, {"FaktNr", 311}).isEmpty());
}

TEST_F(LotusImportTest, FailureBeforeTheCommitLeavesTablesAndFlags) {
    exchange::LotusImport lotus(dataFolder(), work_.path());
    lotus.Atrinkti(file(example()));
    // The snapshot is taken after the selection, so the comparison below measures the forming
    // alone.
    const QStringList before = everything();
    // The last argument is called just before the commit, when the rows have been written inside
    // the transaction. What it throws comes back as the error text and does not leave the call.
    const exchange::LotusForming f =
        lotus.IplaukuFormavBtnClick(pdbPath(), nullptr, [] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(f.error, QStringLiteral("disk full"));
    EXPECT_EQ(everything(), before);
    // The flags live in the work folder, outside the snapshot, so they need their own check. Still
    // True, the purchase can be formed again once the cause is gone.
    EXPECT_EQ(staged(lotus.purchaseHeaders(), {"Formuoti"}), QStringList{"True"});

    // A number taken since the selection rolls the whole forming back with its message.
    add("pirkim1.db", {{"FaktNr", 5001}, {"TpKodas", 501}, {"TFaktNr", "KITA"}});
    const QStringList taken = everything();
    // There is no new selection here: the purchase staged above is tried again, and forming itself
    // must check that its number is still free.
    const exchange::LotusForming g = lotus.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(g.error, QStringLiteral("Pirkimo faktūra jau yra: 5001"));
    EXPECT_EQ(everything(), taken);
    EXPECT_EQ(staged(lotus.purchaseHeaders(), {"Formuoti"}), QStringList{"True"});
}

// A sale whose number only a ledger operation holds (no invoice) is refused
// at the selection with that reason, not staged to fail every forming; one
// held so after the selection rolls the forming back with the same reason.
TEST_F(LotusImportTest, ASaleNumberHeldOnlyByAnOperationIsRefusedForWhatItIs) {
    // An operation of type 2 with no invoice in pard1.db: a check of the invoices alone would call
    // 305 free.
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 305}, {"Odata", "2024.03.01"}, {"Rdata", "2024.03.01"}});
    exchange::LotusImport lotus(dataFolder(), work_.path());
    const exchange::LotusSelection s = lotus.Atrinkti(file({QStringLiteral("2;305;2024.03.06;601;1;SF5;50.00;0;EUR;1;;50.00"),
                                                            QStringLiteral("305;20;50.00;1;50.00;1;50.00;50.00;;0"),
                                                            QStringLiteral("2;306;2024.03.06;601;1;SF6;50.00;0;EUR;1;;50.00"),
                                                            QStringLiteral("306;20;50.00;1;50.00;1;50.00;50.00;;0")}));
    // The refusal stays with 305 and its item line; sale 306 from the same file is staged.
    EXPECT_EQ(s.report.errorLines(),
              QStringList({QStringLiteral("1 eilutė: Didžiojoje knygoje jau yra pardavimo operacija be faktūros: 305"),
                           QStringLiteral("2 eilutė: Faktūra atmesta, eilutė neimportuota: 305;20;50.00;1;50.00;1;50.00;50.00;;0")}));
    EXPECT_EQ(staged(lotus.salesHeaders(), {"FaktNr", "Formuoti"}), QStringList{"306 True"});

    // 306 was free when it was selected, so this time the check made while forming has to catch
    // it.
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 306}, {"Odata", "2024.03.01"}, {"Rdata", "2024.03.01"}});
    const QStringList before = everything();
    const exchange::LotusForming f = lotus.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(f.error, QStringLiteral("Didžiojoje knygoje jau yra pardavimo operacija be faktūros: 306"));
    EXPECT_EQ(everything(), before);
}

// What a forming stores, every field with its blanks, as the golden file
// holds it: purchases and sales of several lines (equal accounts adding up
// in the account rows, the journal and the ledger), zero VAT, an empty rate,
// comment and amount in the currency, two months.
TEST_F(LotusImportTest, StoredRowsOfAFormingKeepTheirForm) {
    exchange::LotusImport lotus(dataFolder(), work_.path());
    // 5001 adds up from 60.00 + 40.00 with VAT 12.60 + 8.40 = 21.00, and 302 from 20.00 + 30.00
    // with 4.20 + 6.30 = 10.50. 5002 and 303 fall in April and carry the empty fields.
    const exchange::LotusSelection s = lotus.Atrinkti(file({
        QStringLiteral("1;5001;2024.03.05;501;1;PF7;100.00;21.00;EUR;1;Paslaugos;100.00"),
        QStringLiteral("5001;20;60.00;1;60.00;1;60.00;60.00;;12.60"),
        QStringLiteral("5001;20;40.00;1;40.00;1;40.00;40.00;;8.40"),
        QStringLiteral("1;5002;2024.04.02;501;1;PF8;30.00;0;EUR;;;"),
        QStringLiteral("5002;20;30.00;1;30.00;1;30.00;30.00;;0"),
        QStringLiteral("2;302;2024.03.06;601;1;SF2;50.00;10.50;EUR;1;;60.50"),
        QStringLiteral("302;20;20.00;1;20.00;1;20.00;20.00;;4.20"),
        QStringLiteral("302;20;30.00;1;30.00;1;30.00;30.00;;6.30"),
        QStringLiteral("2;303;2024.04.07;601;1;SF4;10.00;0;EUR;1;;"),
        QStringLiteral("303;20;10.00;1;10.00;1;10.00;10.00;;"),
    }));
    ASSERT_TRUE(s.report.errorLines().isEmpty()) << s.report.errorLines().join(u'\n').toStdString();
    // Two purchases and two sales must be staged, or the comparison with the golden file would
    // fail for a reason that is hard to read.
    ASSERT_EQ(s.purchases + s.sales, 4);
    const exchange::LotusForming f = lotus.IplaukuFormavBtnClick(pdbPath());
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(f.purchases + f.sales, 4);
    // kWritten is const and shared with everything(), so the two further tables are added to a
    // copy.
    QStringList tables = kWritten;
    tables << QStringLiteral("bh1.db") << QStringLiteral("bh2.db");
    testsupport::expectMatchesGolden(testsupport::StoredRows(dataFolder(), tables),
                                     QStringLiteral("exchange/stored_rows_lotus.txt"));
}

}  // namespace
