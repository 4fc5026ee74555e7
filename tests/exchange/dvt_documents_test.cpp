// The DVT document records formed: purchases with the book, the code table's
// accounts and extra pair, a stocked lot and the posting start; a sale; a
// payment of three detail lines and a receipt matched by its invoice number,
// each raising the paid amounts; refusals by record; a second run of the same
// file; a failure before the commit.
#include "exchange/imports/dvt_documents.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A record: the fields at their positions, joined by "~".
QString rec(const QMap<int, QString> &fields) {
    // QMap::value gives an empty string for a missing key, so the result has 25 fields whatever is
    // set: a record with two fields still has 24 tildes. A key of 25 or more would be dropped.
    QStringList f;
    for (int i = 0; i < 25; ++i) f << fields.value(i);
    return f.join(QLatin1Char('~'));
}

// Company for the import: counters, two clients, a service and a stocked article, the code table
// and one bank account, all with fixed numbers. The expectations below are worked out from these
// rows, so changing a counter, rate or account here shifts the numbers expected in most tests.
class DvtDocumentsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is fixed after the latest date in the test files, 2024.03.21, so the run does
        // not depend on the day the tests are started.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        // A reference to settings shared by the whole process. Both account arrays are cleared
        // first so that entries set earlier cannot reach these tests; then two places of each are
        // filled.
        core::CompanySettings &cs = core::companySettings();
        cs.purchaseAccounts.fill(QString());
        cs.salesAccounts.fill(QString());
        // Place 0 is the client's debt account and place 1 the VAT account. In purchases 4430 is
        // credited and 2441 debited; in sales 2410 is debited and 4492 credited.
        cs.purchaseAccounts[0] = QStringLiteral("4430");
        cs.purchaseAccounts[1] = QStringLiteral("2441");
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.salesAccounts[1] = QStringLiteral("4492");
        // The fixture's own rows go first, so that each counter table holds one row and row(table,
        // {}) can read it, and no other client or article can match. SASK.DB is not emptied: the
        // accounts below are added to it.
        for (const char *t : {"PIRKSASK.DB", "PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "mokejim.db",
                              "ImportDVTPrekKod.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"4430", "6100", "2441", "2410", "4492", "5000", "2040", "2710", "6200", "4480"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Counters hold the last number used. The first purchase therefore gets book number 41 and
        // invoice number 71, the first payment 21; in the next row the first sale gets 13 and the
        // first receipt 31.
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 70}, {"Knygnr", 40}, {"Moknr", 20}});
        add("PARDSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 12}, {"Moknr", 30}});
        // Records name a client by the company code in field 3, matched with Ikodas. Ksask2 stands
        // in when a purchase gives no supplier account, as PF8 does; the buyer below has Ksask1
        // for sales.
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ikodas", "111111111"}, {"Ksask2", "4430"}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "222222222"}, {"Ksask1", "2410"}});
        // The shelf gives the article its accounts: PirkSa is debited in a purchase, PardSa
        // credited in a sale. Poz decides about stock: goods on a shelf with S get a lot in
        // PrekJud.db, those on a shelf with P do not.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}, {"PardSa", "5000"}});
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}, {"PirkSa", "2040"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Paslauga"}, {"LNr", 4}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", QStringLiteral("Prekė")}, {"LNr", 3}});
        // Turns the account code in field 6 into an article. P200 also brings its own pair, Dsask2
        // and Ksask2, posted beside the ordinary one. ZZZ is left out on purpose: PF11 is refused
        // for it.
        add("ImportDVTPrekKod.db", {{"Bsask", "P100"}, {"PrKodas", 10}});
        add("ImportDVTPrekKod.db", {{"Bsask", "P200"}, {"PrKodas", 10}, {"Dsask2", "6200"}, {"Ksask2", "4480"}});
        add("ImportDVTPrekKod.db", {{"Bsask", "S300"}, {"PrKodas", 11}});
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Bankas"}, {"bsask", "2710"}, {"asask", "LT001"}});
    }
    // Reverse of SetUp: the session works on the company's folder, so it ends before the base
    // fixture takes the company down.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // One fixed name, truncated at each call, so a second call replaces the first file. Letters
    // are stored in code page 1257, lines end with CR LF, and the position in the list plus one is
    // the line number the report names.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("dvt.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    static QStringList theFile() {
        const QString supplier = QStringLiteral("111111111");
        // Field 0 is the kind: 1 purchase, 2 payment, 3 sale, 4 receipt. Field 19 of MK1 says that
        // three detail lines follow, and those are read as its own even though two of them begin
        // with 1 and 3. Their sums, 60.00 + 50.55 + 10.45, make its 121.00.
        return {
            rec({{0, "1"}, {1, "2024.03.05"}, {2, "PF7"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "100.00"},
                 {8, "2441"}, {9, "21.00"}, {12, "Paslaugos"}, {17, "3"}}),
            // No supplier account: the client's; the code's extra pair; a decimal comma.
            rec({{0, "1"}, {1, "2024.03.06"}, {2, "PF8"}, {3, supplier}, {6, "P200"}, {7, "50,555"}, {9, "0"}}),
            rec({{0, "1"}, {1, "2024.03.08"}, {2, "PF11"}, {3, supplier}, {4, "4430"}, {6, "ZZZ"}, {7, "10"}}),
            rec({{0, "1"}, {1, "2024.03.10"}, {2, "PF12"}, {3, supplier}, {4, "4430"}, {6, "S300"}, {7, "30.00"},
                 {8, "2441"}, {9, "6.30"}}),
            // Before the posting start: written without an operation.
            rec({{0, "1"}, {1, "2023.12.31"}, {2, "PF13"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "5"}}),
            rec({{0, "3"}, {1, "2024.03.07"}, {2, "SF50"}, {3, "222222222"}, {6, "P100"}, {7, "200.00"}, {8, "4492"},
                 {9, "42.00"}}),
            rec({{0, "3"}, {1, "2024.02.30"}, {2, "SF51"}, {3, "222222222"}, {6, "P100"}, {7, "1"}}),
            rec({{0, "3"}, {1, "2024.03.09"}, {2, "SF52"}, {3, "222222222"}, {6, "P100"}, {7, "12,5x"}}),
            rec({{0, "2"}, {1, "2024.03.20"}, {2, "MK1"}, {3, supplier}, {5, "121.00"}, {6, "9999"}, {15, "1"}, {19, "3"}}),
            rec({{0, "1"}, {1, "2024.03.20"}, {5, "60.00"}, {13, "PF7"}, {14, "2024.03.05"}, {15, "1"}}),
            rec({{0, "3"}, {1, "2024.03.20"}, {5, "50.55"}, {13, "PF8"}, {14, "2024.03.06"}, {15, "1"}}),
            rec({{1, "2024.03.20"}, {5, "10.45"}, {13, "PF99"}, {14, "2024.03.01"}, {15, "1"}}),
            // No company code: the invoice whose number after its first letter begins with "F50".
            rec({{0, "4"}, {1, "2024.03.21"}, {2, "IP1"}, {5, "242.00"}, {13, "F50"}, {15, "1"}}),
        };
    }
    // Receipts are confirmed here whatever the caller's options say. A test of unconfirmed
    // receipts has to call ImportDvt directly.
    exchange::DvtImportResult run(const QString &path, exchange::DvtOptions o = {}) {
        o.confirmReceipts = true;
        return exchange::ImportDvt(dataFolder(), pdbPath(), path, o);
    }
    // First row whose named fields all equal the given values, as a map from field name to stored
    // text. An empty condition gives the first row of the table; no match gives an empty map, in
    // which every field reads as an empty string.
    QMap<QString, QString> row(const char *table, const QList<QPair<QString, QVariant>> &where) {
        QMap<QString, QString> out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table))) {
            bool match = true;
            // Compared as text, so 41 matches a stored "41". Values read this way have no fixed
            // decimals ("121"), unlike those from rows(), which come out as "121.00".
            for (const auto &[f, v] : where) match = match && r.text(f).trimmed() == v.toString();
            if (!match) continue;
            // The keys are spelled as the table's definition spells them and QMap tells case
            // apart, which is why one table is asked for PVMSu and another for PVMsu.
            for (int i = 0; i < r.cells.size(); ++i) out.insert(r.def.fields.at(i).name, r.cells.at(i).text);
            return out;
        }
        return out;
    }
    // Rows of a table as "field=value ..." of the named fields, sorted.
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        // The values stand without their names, one space between them, so an empty text field
        // shows as two spaces in a row.
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    // Entry lines of operation (type, number) as "account side sum text".
    QStringList entries(int type, int number) {
        // Type is 2 for a sale, 3 a receipt, 4 a purchase and 5 a payment. A purchase's operation
        // goes by its book number, not its invoice number: PF7 is (4, 41), not (4, 71). Side 1 is
        // debit, side 2 credit, and the text, where there is one, names the opposite account.
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (t.integer("Dtip") == type && t.integer("Dnum") == number)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(t.text("Bsask").trimmed())
                           .arg(t.integer("Sapoz"))
                           .arg(t.number("Suma"), 0, 'f', 2)
                           .arg(t.text("Tekstas").trimmed())
                           .trimmed();
        // Sorted by text, so the expectations do not depend on the order in which the lines were
        // written.
        out.sort();
        return out;
    }
    // Taken before and after a run to show that nothing was written. The counters are among the
    // tables, so a number used up by a refused document would show too.
    QStringList everything() {
        return testsupport::TableSnapshot(dataFolder(), kWritten);
    }
    // Tables an import may change. If the import comes to write another one, add it here, or the
    // comparisons with everything() will not see it.
    const QStringList kWritten{"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db", "pard1.db",
                               "pard2.db",   "pard3.db",   "mok1.db",    "mok2.db",     "mok3.db",     "ipl1.db",
                               "ipl2.db",    "ipl3.db",    "Buh1.db",    "buh2.db",     "dkapm.db",    "PIRKSASK.DB",
                               "PARDSASK.DB", "PrekJud.db"};
    // Holds the session's working files and dvt.txt. As a member it outlives TearDown, so the
    // session has ended before the folder is removed.
    QTemporaryDir work_;
};

// Follows each purchase through the book (pirknyg), the invoice (pirkim), the ledger operation and
// the counters, then checks the three refusals of the same file.
TEST_F(DvtDocumentsTest, PurchasesFormedWithTheBookTheCodeTableAndThePostingStart) {
    const exchange::DvtImportResult r = run(file(theFile()));
    ASSERT_TRUE(r.fileError.isEmpty());
    // PF7, PF8, PF12, PF13, SF50, MK1 and IP1.
    EXPECT_EQ(r.documentsFormed, 7);
    EXPECT_EQ(r.finishingCode(), 43);

    // PF7: book 41, invoice 71; 100.00 + 21 % VAT, department 3.
    const auto book = row("pirknyg1.db", {{"FaktNr", 41}});
    EXPECT_EQ(book.value("TFaktNr"), "PF7");
    EXPECT_EQ(book.value("TpKodas"), "501");
    // The book's sum includes VAT: 100.00 + 21.00. The invoice row below keeps 100 as its sum and
    // the VAT beside it.
    EXPECT_EQ(book.value("Suma"), "121");
    EXPECT_EQ(book.value("PVMSu"), "21");
    EXPECT_EQ(book.value("Vsuma"), "121");
    EXPECT_EQ(book.value("BSask"), "4430");
    EXPECT_EQ(book.value("PKodas"), "3");
    EXPECT_EQ(book.value("BuhPoz"), "True");
    const auto inv = row("pirkim1.db", {{"FaktNr", 71}});
    EXPECT_EQ(inv.value("Suma"), "100");
    EXPECT_EQ(inv.value("PVMsu"), "21");
    EXPECT_EQ(inv.value("Vsuma"), "100");
    // The link from the invoice to its book row: the two are numbered by separate counters.
    EXPECT_EQ(inv.value("PKnyga"), "41");
    EXPECT_EQ(inv.value("Tekstas"), "Paslaugos");
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "PrKaina", "PrKiekis", "PrSuma", "PVMsuma"}, {"FaktNr", 71}),
              QStringList{"71.00 1.00 10.00 100.00 1.00 100.00 21.00"});
    // The book's lines carry the sum without VAT, on the shelf's purchase account; the VAT is in
    // the book's head row.
    EXPECT_EQ(rows("pirknyg2.db", {"Bsask", "Pkodas", "Suma", "Otipas"}, {"Faktnr", 41}), QStringList{"6100 3.00 100.00 t"});
    EXPECT_EQ(rows("pirkim3.db", {"Bsask", "Sapoz", "Pkodas", "Suma"}, {"Faktnr", 71}),
              QStringList({"2441 1.00 3.00 21.00", "4430 2.00 3.00 121.00", "6100 1.00 3.00 100.00"}));
    // Debits 21.00 + 100.00 equal the credit 121.00. The goods line names 4430 as its opposite
    // account, the VAT line names none.
    EXPECT_EQ(entries(4, 41), QStringList({"2441 1 21.00", "4430 2 121.00", "6100 1 100.00 4430"}));
    EXPECT_EQ(row("Buh1.db", {{"Dtip", 4}, {"Dnum", 41}}).value("Koment"), QStringLiteral("501  UAB Tiekėjas"));

    // PF8: 50,555 read with two decimals; no VAT row; the extra pair 6200/4480.
    EXPECT_EQ(rows("pirkim3.db", {"Bsask", "Sapoz", "Suma"}, {"Faktnr", 72}),
              QStringList({"4430 2.00 50.55", "4480 2.00 50.55", "6100 1.00 50.55", "6200 1.00 50.55"}));
    // Both pairs carry the full 50.55, so debit and credit are 101.10 each. Each debit line names
    // the credit account of its own pair.
    EXPECT_EQ(entries(4, 42), QStringList({"4430 2 50.55", "4480 2 50.55", "6100 1 50.55 4430", "6200 1 50.55 4480"}));

    // PF11 refused (no number taken); PF12 stocked: its lot; PF13 before the start.
    EXPECT_EQ(rows("PrekJud.db", {"Dtipas", "Dnum", "Eilnr", "PrKodas", "Kiekis", "Kaina"}, {"Dnum", 73}),
              QStringList{"1.00 73.00 1.00 11.00 1.00 30.00"});
    // PF13 still takes book number 44 although it is not posted: the posting start decides about
    // the operation, not about the numbering.
    EXPECT_EQ(row("pirknyg1.db", {{"FaktNr", 44}}).value("TFaktNr"), "PF13");
    EXPECT_EQ(row("pirknyg1.db", {{"FaktNr", 44}}).value("BuhPoz"), "False");
    EXPECT_TRUE(entries(4, 44).isEmpty());
    const auto counters = row("PIRKSASK.DB", {});
    // Four purchases formed: 40 + 4 = 44 and 70 + 4 = 74. Had PF11 used up a number, these would
    // be 45 and 75 and PF12's lot would stand under 74. MK1 alone raises Moknr.
    EXPECT_EQ(counters.value("Knygnr"), "44");
    EXPECT_EQ(counters.value("Faktnr"), "74");
    EXPECT_EQ(counters.value("Moknr"), "21");

    QStringList refused;
    for (const exchange::ImportReport::Entry &e : r.report.entries())
        if (!e.imported) refused << QStringLiteral("%1 %2").arg(e.line).arg(e.text);
    // Lines and fields are counted from one, so the bad amount of SF52, at position 7 in rec(), is
    // reported as field 8. SF51 fails because February 2024 has 29 days.
    EXPECT_EQ(refused, QStringList({"3 Sąskaitos kodui: ZZZ nenurodytas prekės kodas.", "7 Klaidinga data: 2024.02.30",
                                    QStringLiteral("8 Eilutė 8, laukas 8: „12,5x“ – ne skaičius")}));
}

TEST_F(DvtDocumentsTest, TheStockLotRecalculationKeepsTheImportedLot) {
    run(file(theFile()));
    // PF12 is the only stocked purchase: invoice 73, goods 11, 1 at 30.00,
    // nothing issued from it. The rebuild writes the same lot (the entry date
    // and empty issued amounts are the lot engine's, as for any purchase saved).
    const QStringList lotFields{"Pkodas", "Dtipas", "Dnum", "Eilnr", "FaktNr", "PrKodas", "Data",
                                "Kiekis", "Kaina", "Suma", "PardPoz"};
    // Department 0.00, since PF12 names none; the two spaces are the empty FaktNr. The price is
    // 30.00, without the 6.30 of VAT.
    const QStringList lot{"0.00 1.00 73.00 1.00  11.00 2024.03.10 1.00 30.00 30.00 False"};
    EXPECT_EQ(rows("PrekJud.db", lotFields).join(u'\n').toStdString(), lot.join(u'\n').toStdString());
    // Rebuilds the lots from the stored documents, so an imported purchase must carry all that the
    // rebuild reads, or its lot would change or vanish here.
    const closing::StockLotRebuildResult r = closing::RecalculateStockLots({dataFolder(), work_.path(), QString()});
    ASSERT_FALSE(r.cancelled);
    EXPECT_EQ(r.lots, 1);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(rows("PrekJud.db", lotFields).join(u'\n').toStdString(), lot.join(u'\n').toStdString());
    // Compared as a number because the stored text may be empty, and an empty text converts to 0.
    EXPECT_DOUBLE_EQ(row("PrekJud.db", {}).value("PardKie").toDouble(), 0.0);
}

// The payment and the receipt are checked together with the invoices they pay, since each must
// also raise ASuma there.
TEST_F(DvtDocumentsTest, SalePaymentAndReceiptWithPaidAmounts) {
    run(file(theFile()));
    // SF50: invoice 13 to the buyer's own account, 200.00 + 42.00.
    const auto sale = row("pard1.db", {{"DokumentoNr", "SF50"}});
    EXPECT_EQ(sale.value("FaktNr"), "13");
    EXPECT_EQ(sale.value("TpKodas"), "601");
    EXPECT_EQ(sale.value("Suma"), "242");
    EXPECT_EQ(sale.value("PVMSu"), "42");
    EXPECT_EQ(sale.value("BSask"), "2410");
    // A sale's line puts the amount in the quantity, 200 at 1.00, where a purchase's line has 1 at
    // 100.00.
    EXPECT_EQ(rows("pard2.db", {"PrKodas", "PrKiekis", "Kaina", "PrSuma", "PVMsuma"}, {"FaktNr", 13}),
              QStringList{"10.00 200.00 1.00 200.00 42.00"});
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Suma"}, {"FaktNr", 13}),
              QStringList({"2410 1.00 242.00", "4492 2.00 42.00", "5000 2.00 200.00"}));
    // A sale's operation goes by the invoice number itself, 13: sales have no separate book
    // number.
    EXPECT_EQ(entries(2, 13), QStringList({"2410 1 242.00 5000", "4492 2 42.00", "5000 2 200.00"}));

    // MK1: payment 21 of three detail lines; the paid invoices' account; the
    // line of an invoice not found has number 0.
    const auto pay = row("mok1.db", {{"Mnum", 21}});
    EXPECT_EQ(pay.value("Pnum"), "MK1");
    EXPECT_EQ(pay.value("Suma"), "121");
    EXPECT_EQ(pay.value("Asask"), "LT001");
    EXPECT_EQ(pay.value("BuhPoz"), "True");
    // FaktNr is the purchase's book number, 41 for PF7, not its invoice number 71. The unknown
    // PF99 is kept with 0, and its 10.45 still counts in the total. The account is 4430
    // throughout, not the 9999 given in MK1's record.
    EXPECT_EQ(rows("mok2.db", {"FaktNr", "TfaktNr", "Bsask", "Suma"}, {"Mnum", 21}),
              QStringList({"0.00 PF99 4430 10.45", "41.00 PF7 4430 60.00", "42.00 PF8 4430 50.55"}));
    // The three detail lines share an account, so they are added into one debit row of 121.00.
    EXPECT_EQ(rows("mok3.db", {"Bsask", "Sapoz", "Suma"}, {"Mnum", 21}), QStringList({"2710 2.00 121.00", "4430 1.00 121.00"}));
    EXPECT_EQ(entries(5, 21), QStringList({"2710 2 121.00", "4430 1 121.00 2710"}));
    // A part payment, 60 of 121; PF8 below is paid in full. The 10.45 for PF99 raises no invoice.
    EXPECT_EQ(row("pirknyg1.db", {{"FaktNr", 41}}).value("ASuma"), "60");
    EXPECT_EQ(row("pirknyg1.db", {{"FaktNr", 42}}).value("ASuma"), "50.55");

    // IP1: receipt 31 of SF50's buyer, naming the whole number; SF50 paid.
    const auto receipt = row("ipl1.db", {{"Mnum", 31}});
    // IP1 gives neither a client nor an invoice date. The client here, and the date and account in
    // ipl2.db, come from the invoice found by "F50".
    EXPECT_EQ(receipt.value("Tpkodas"), "601");
    EXPECT_EQ(receipt.value("Tpoz"), "T");
    EXPECT_EQ(rows("ipl2.db", {"FaktNr", "TfaktNr", "Faktd", "Bsask", "Suma"}, {"Mnum", 31}),
              QStringList{"13.00 SF50 2024.03.07 2410 242.00"});
    EXPECT_EQ(rows("ipl3.db", {"Bsask", "Sapoz", "Suma"}, {"Mnum", 31}), QStringList({"2410 2.00 242.00", "2710 1.00 242.00"}));
    EXPECT_EQ(entries(3, 31), QStringList({"2410 2 242.00", "2710 1 242.00 2410"}));
    EXPECT_EQ(row("pard1.db", {{"FaktNr", 13}}).value("ASuma"), "242");
}

// Relies on documents being recognised as already present by their own numbers, which is what
// makes it possible to run the same file again after a partly refused import.
TEST_F(DvtDocumentsTest, SecondRunFindsEveryDocumentPresentAndWritesNothing) {
    const QString path = file(theFile());
    run(path);
    const QStringList before = everything();
    const exchange::DvtImportResult again = run(path);
    EXPECT_EQ(again.documentsFormed, 0);
    // Equal counters as well: a document found present takes no number.
    EXPECT_EQ(everything(), before);
    QStringList present;
    for (const exchange::ImportReport::Entry &e : again.report.entries())
        if (e.text.endsWith(QStringLiteral(" jau yra."))) present << e.text;
    // The payment's detail lines are its own, not records: no line of theirs.
    EXPECT_EQ(present, QStringList({"Pirkimo faktūra: PF7 jau yra.", "Pirkimo faktūra: PF8 jau yra.",
                                    "Pirkimo faktūra: PF12 jau yra.", "Pirkimo faktūra: PF13 jau yra.",
                                    "Pardavimo faktūra: SF50 jau yra.", "Mokėjimas: MK1 jau yra.", "Įplauka: IP1 jau yra."}));
    // The seven present and the three refused in the first run. MK1's detail lines are not
    // counted.
    EXPECT_EQ(again.report.refusedCount(), 10);
}

TEST_F(DvtDocumentsTest, ReceiptsNotConfirmedAndAFailureBeforeTheCommit) {
    // The sale SF50 and its receipt IP1. Alone in the file, the receipt depends entirely on the
    // sale above it.
    const QString path = file({theFile().at(5), theFile().at(12)});
    exchange::DvtOptions o;
    // Called for each document with its record; an exception rolls that document back and is
    // reported, and the import goes on to the next one.
    o.beforeCommit = [](const exchange::DvtDocumentRecord &r) {
        if (r.fields.at(0) == QLatin1String("3")) throw std::runtime_error("nutraukta");
    };
    const QStringList before = everything();
    exchange::DvtImportResult r = exchange::ImportDvt(dataFolder(), pdbPath(), path, o);
    // The sale rolled back whole; the receipt then finds no invoice.
    EXPECT_EQ(r.documentsFormed, 0);
    EXPECT_EQ(everything(), before);
    // One for the sale that failed and one for the receipt left without its invoice.
    EXPECT_EQ(r.report.errorLines().size(), 2);

    // Default options leave confirmReceipts off. Both documents are formed this time, which also
    // shows that the failed run left nothing in the way.
    r = exchange::ImportDvt(dataFolder(), pdbPath(), path, {});
    EXPECT_EQ(r.documentsFormed, 2);
    // Check box off: no Tpoz, no account rows, no operation, nothing paid.
    const auto receipt = row("ipl1.db", {{"Pnum", "IP1"}});
    EXPECT_EQ(receipt.value("Tpoz"), "");
    EXPECT_EQ(receipt.value("BuhPoz"), "False");
    EXPECT_TRUE(rows("ipl3.db", {"Bsask"}, {"Mnum", receipt.value("Mnum")}).isEmpty());
    // The number is read from the receipt itself, so this check does not depend on the counter's
    // value.
    EXPECT_TRUE(entries(3, receipt.value("Mnum").toInt()).isEmpty());
    EXPECT_EQ(row("pard1.db", {{"DokumentoNr", "SF50"}}).value("ASuma"), "");
}

// A batch lost at its commit is formed again one document at a time (it
// was listed whole as refused before: the re-forming is the kept behaviour).
TEST_F(DvtDocumentsTest, ALostBatchIsFormedAgainOneDocumentAtATime) {
    const QString supplier = QStringLiteral("111111111"), buyer = QStringLiteral("222222222");
    // Batches of two: PF7, SF50 | PF8, SF51 (lost at its commit, then formed
    // again one at a time, PF8's own commit failing too) | PF9.
    const QString path = file({
        rec({{0, "1"}, {1, "2024.03.05"}, {2, "PF7"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "100.00"}, {8, "2441"}, {9, "21.00"}}),
        rec({{0, "3"}, {1, "2024.03.07"}, {2, "SF50"}, {3, buyer}, {6, "P100"}, {7, "200.00"}, {8, "4492"}, {9, "42.00"}}),
        rec({{0, "1"}, {1, "2024.03.06"}, {2, "PF8"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "10.00"}}),
        rec({{0, "3"}, {1, "2024.03.08"}, {2, "SF51"}, {3, buyer}, {6, "P100"}, {7, "20.00"}}),
        rec({{0, "1"}, {1, "2024.03.09"}, {2, "PF9"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "5.00"}}),
    });
    exchange::DvtOptions o;
    o.batchDocuments = 2;
    int batch = 0;
    // Called before each commit of a batch, and again for each document formed alone after a lost
    // batch. The counter is captured by reference and must outlive the run.
    o.beforeBatchCommit = [&batch] {
        ++batch;
        if (batch == 2 || batch == 3) throw std::runtime_error("diskas pilnas");
    };
    const exchange::DvtImportResult r = run(path, o);
    // Commits in order: 1 PF7 with SF50, 2 PF8 with SF51 (lost), 3 PF8 alone (lost), 4 SF51 alone,
    // 5 PF9.
    EXPECT_EQ(batch, 5);
    EXPECT_EQ(r.documentsFormed, 4);
    // The loss of the whole batch is not listed by itself; what is listed is the document that
    // also failed alone, under its line in the file.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("3 eilutė: PF8: diskas pilnas")});
    // PF9 takes the numbers the lost PF8 had taken: book 42, invoice 72.
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "TFaktNr", "Suma"}),
              QStringList({"41.00 PF7 121.00", "42.00 PF9 5.00"}));
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "TFaktNr"}), QStringList({"71.00 PF7", "72.00 PF9"}));
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr"}), QStringList({"13.00 SF50", "14.00 SF51"}));
    EXPECT_EQ(entries(4, 42), QStringList({"4430 2 5.00", "6100 1 5.00 4430"}));
    // No purchase got as far as book number 43, so an operation here would be a remnant of the
    // lost batch.
    EXPECT_TRUE(entries(4, 43).isEmpty());
    EXPECT_EQ(entries(2, 14), QStringList({"2410 1 20.00 5000", "5000 2 20.00"}));
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Knygnr"), "42");
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Faktnr"), "72");
    EXPECT_EQ(row("PARDSASK.DB", {}).value("Faktnr"), "14");

    // The next run finds the four formed and forms the one refused.
    const exchange::DvtImportResult again = run(path);
    EXPECT_EQ(again.documentsFormed, 1);
    EXPECT_EQ(again.report.errorLines(), (QStringList{QStringLiteral("1 eilutė: Pirkimo faktūra: PF7 jau yra."),
                                                      QStringLiteral("2 eilutė: Pardavimo faktūra: SF50 jau yra."),
                                                      QStringLiteral("4 eilutė: Pardavimo faktūra: SF51 jau yra."),
                                                      QStringLiteral("5 eilutė: Pirkimo faktūra: PF9 jau yra.")}));
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "TFaktNr", "Suma"}),
              QStringList({"41.00 PF7 121.00", "42.00 PF9 5.00", "43.00 PF8 10.00"}));
}

// Here one document fails inside a batch that is itself committed. Its rows, turnovers and numbers
// must all be undone while those of PF7, in the same batch, stay.
TEST_F(DvtDocumentsTest, ADocumentRolledBackInsideItsBatchGivesItsNumbersToTheNext) {
    const QString supplier = QStringLiteral("111111111");
    // One batch: PF7, PF8 (fails before its commit), SF50, PF9.
    const QString path = file({
        rec({{0, "1"}, {1, "2024.03.05"}, {2, "PF7"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "100.00"}, {8, "2441"}, {9, "21.00"}}),
        rec({{0, "1"}, {1, "2024.03.06"}, {2, "PF8"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "10.00"}}),
        rec({{0, "3"}, {1, "2024.03.07"}, {2, "SF50"}, {3, "222222222"}, {6, "P100"}, {7, "200.00"}, {8, "4492"}, {9, "42.00"}}),
        rec({{0, "1"}, {1, "2024.03.09"}, {2, "PF9"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "5.00"}}),
    });
    exchange::DvtOptions o;
    o.beforeCommit = [](const exchange::DvtDocumentRecord &r) {
        if (r.fields.at(2) == QLatin1String("PF8")) throw std::runtime_error("nutraukta");
    };
    const exchange::DvtImportResult r = run(path, o);
    EXPECT_EQ(r.documentsFormed, 3);
    // The number at the end of a line is the invoice number, 71, not the book number 41. Refusals
    // stand in file order among the rest, marked KLAIDA; errorLines() gives them without that
    // word.
    EXPECT_EQ(r.report.allLines(), (QStringList{QStringLiteral("1 eilutė: Pirkimo faktūra PF7 importuota: 71"),
                                                QStringLiteral("KLAIDA 2 eilutė: PF8: nutraukta"),
                                                QStringLiteral("3 eilutė: Pardavimo faktūra SF50 importuota: 13"),
                                                QStringLiteral("4 eilutė: Pirkimo faktūra PF9 importuota: 72")}));
    // PF9 takes what PF8 had taken: book 42, invoice 72, 5.00 without VAT.
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "TFaktNr", "Suma"}), QStringList({"41.00 PF7 121.00", "42.00 PF9 5.00"}));
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "TFaktNr", "PKnyga"}), QStringList({"71.00 PF7 41.00", "72.00 PF9 42.00"}));
    EXPECT_EQ(rows("pirkim3.db", {"Bsask", "Sapoz", "Suma"}, {"Faktnr", 72}), QStringList({"4430 2.00 5.00", "6100 1.00 5.00"}));
    EXPECT_EQ(entries(4, 42), QStringList({"4430 2 5.00", "6100 1 5.00 4430"}));
    EXPECT_TRUE(entries(4, 43).isEmpty());
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr", "Suma"}), QStringList{"13.00 SF50 242.00"});
    const auto purchases = row("PIRKSASK.DB", {});
    EXPECT_EQ(purchases.value("Knygnr"), "42");
    EXPECT_EQ(purchases.value("Faktnr"), "72");
    // No payment in this file, so the payment counter keeps its starting value.
    EXPECT_EQ(purchases.value("Moknr"), "20");
    EXPECT_EQ(row("PARDSASK.DB", {}).value("Faktnr"), "13");
    // The month's turnovers of PF7, SF50 and PF9 only (PF8's 10.00 gone).
    EXPECT_EQ(rows("dkapm.db", {"Bsask", "Data", "Dsuma", "Ksuma"}),
              QStringList({"2410 2024.03 242.00 0.00", "2441 2024.03 21.00 0.00", "4430 2024.03 0.00 126.00",
                           "4492 2024.03 0.00 42.00", "5000 2024.03 0.00 200.00", "6100 2024.03 105.00 0.00"}));
}

// A batch must not go on from numbers remembered from the one before, or PF9 would get 42 and 72,
// which may already be taken.
TEST_F(DvtDocumentsTest, EachBatchReadsTheCountersAgain) {
    const QString supplier = QStringLiteral("111111111");
    // Batches of one: PF7 | PF9. Between them the counters are raised to 60
    // and 90 (as another workstation's purchase would): PF9 gets 61 and 91.
    const QString path = file({
        rec({{0, "1"}, {1, "2024.03.05"}, {2, "PF7"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "100.00"}, {8, "2441"}, {9, "21.00"}}),
        rec({{0, "1"}, {1, "2024.03.09"}, {2, "PF9"}, {3, supplier}, {4, "4430"}, {6, "P100"}, {7, "5.00"}}),
    });
    exchange::DvtOptions o;
    o.batchDocuments = 1;
    int batch = 0;
    o.beforeBatchCommit = [this, &batch] {
        // Acts at the first commit alone; at the second, the counters must stay as PF9 raised
        // them.
        if (++batch != 1) return;
        const auto counters = testsupport::FirstRow(dataFolder(), QStringLiteral("PIRKSASK.DB"));
        // On failure this leaves the lambda, not the test: the import goes on and the checks after
        // the run still take place.
        ASSERT_TRUE(counters.has_value());
        // The first batch has written its raise already.
        EXPECT_EQ(counters->integer(QStringLiteral("Knygnr")), 41);
        EXPECT_EQ(counters->integer(QStringLiteral("Faktnr")), 71);
        testsupport::SetFirstRow(dataFolder(), QStringLiteral("PIRKSASK.DB"),
                                 {{QStringLiteral("Knygnr"), 60}, {QStringLiteral("Faktnr"), 90}});
    };
    const exchange::DvtImportResult r = run(path, o);
    EXPECT_EQ(r.documentsFormed, 2);
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "TFaktNr"}), QStringList({"41.00 PF7", "61.00 PF9"}));
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "TFaktNr", "PKnyga"}), QStringList({"71.00 PF7 41.00", "91.00 PF9 61.00"}));
    EXPECT_EQ(entries(4, 61), QStringList({"4430 2 5.00", "6100 1 5.00 4430"}));
    // Raised by one from the changed values, 60 and 90, so the raise made in between is not
    // overwritten.
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Knygnr"), "61");
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Faktnr"), "91");
}

// A comma is read as the decimal sign whether the separator passed is a dot or a comma. Three
// decimals come out as two, 12,555 as 12.55, and text with anything left after the number, as
// 1,5x, gives no value rather than 1.5.
TEST(DvtAmounts, PurchaseAmountsTakeADecimalComma) {
    struct Case {
        const char *text;
        char separator;
        std::optional<double> value;
    } cases[] = {
        {"12.5", '.', 12.5}, {"12,5", '.', 12.5}, {"12,555", '.', 12.55}, {"1,5x", '.', std::nullopt},
        {"abc", '.', std::nullopt}, {"12,5", ',', 12.5}, {"-3,21", '.', -3.21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = exchange::readDvtPurchaseAmount(QString::fromLatin1(c.text), QLatin1Char(c.separator));
        // Stops at a mismatch, so the line below never reads an expected value that is not there.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) EXPECT_DOUBLE_EQ(*v, *c.value);
    }
}

// Every bad amount of a sale refuses that sale with the line and field
// named. A record cut short keeps its fields empty (a line cut before its
// date is refused for the date).
TEST_F(DvtDocumentsTest, BadAmountsRefuseTheirDocumentWithTheLineNamed) {
    // 8 is the amount's place counted from one, position 7 in rec(), and is the same field number
    // the messages name.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(8, {true, true, true});
    cases += testsupport::DamagedLineCases(1, 7);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "PARDSASK.DB"}, 1,
                                  QStringLiteral("8")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        // A number of its own for each case, from SF100 up. With a shared one, a case after an
        // accepted sale would be refused as already present and not for its bad value.
        QStringList fields = rec({{0, "3"}, {1, "2024.03.07"}, {2, QStringLiteral("SF%1").arg(100 + i)}, {3, "222222222"},
                                  {6, "P100"}, {7, "200.00"}, {8, "4492"}, {9, "42.00"}})
                                 .split(u'~');
        // split keeps empty parts, so the change is made on all 25 fields and positions match
        // those of rec().
        c.change(fields);
        // Blank lines go before the record and move it down, so the line named in the message must
        // count them too.
        QStringList lines(c.blankLinesBefore, QString());
        lines << fields.join(u'~');
        return run(file(lines)).report.errorLines();
    });
}

}  // namespace
