// The document import from CSV: a purchase with its book entry, lines,
// account lines and ledger operation worked out by hand; refusals by line;
// a second run of the same file; a taken operation number; a failure before
// the commit; stocked goods get their lot.
#include "exchange/imports/csv_documents.h"

#include "core/company_settings.h"
#include "core/clock.h"
#include "core/prompter.h"
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A line of the file: the fields at their numbers, each followed by ";".
QString record(const QMap<int, QString> &fields) {
    // Numbers missing from the map become empty fields, and each field ends with its separator,
    // the last one too. {1, "1"} and {3, "PF"} give "1;;PF;" followed by 25 more semicolons.
    QString out;
    for (int i = 1; i <= 28; ++i) out += fields.value(i) + QLatin1Char(';');
    return out;
}

// The company has one known supplier, one goods item and one sales invoice, so a test can tell
// rows that were found from rows the import made. A test writes its lines with file(), imports
// them with run() and reads the tables back with row(), count() and entries().
class CsvDocumentsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        core::ScopedPrompter *unused = nullptr;
        (void)unused;
        core::CompanySettings &cs = core::companySettings();
        // Both account sets are cleared before the defaults go in, so an expected account comes
        // either from here or from a dictionary row added below.
        cs.purchaseAccounts.fill(QString());
        cs.salesAccounts.fill(QString());
        cs.purchaseAccounts[0] = QStringLiteral("4430");
        cs.purchaseAccounts[1] = QStringLiteral("2441");
        cs.purchaseAccounts[2] = QStringLiteral("6000");
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.salesAccounts[1] = QStringLiteral("4492");
        cs.salesAccounts[4] = QStringLiteral("5000");
        cs.company.Pirk_Kain = 2;
        cs.company.Pard_Kain = 2;
        cs.company.Pr_Kiek = 2;
        for (const char *t : {"PIRKSASK.DB", "PARDSASK.DB", "pvm.db", "valiuta.db", "Lentyna.db", "prekes.db", "Pirktiek.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"4430", "6100", "2441", "6000", "2410", "4492", "5000", "2040"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Two separate counters for purchases: the last invoice is 70 and the last book entry 40,
        // so the first purchase becomes invoice 71 with book entry 41. The distance between them
        // shows at once if one is used for the other.
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 70}, {"Knygnr", 40}});
        add("PARDSASK.DB", {{"Faktnr", 12}});
        // The import finds this supplier by the company code in field 12 of the header, 111111111,
        // and not by its number 501.
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ikodas", "111111111"}, {"Ksask2", "4430"}});
        // The group of the goods decides two things: the account of the line, here 6100 instead of
        // the default 6000, and through Poz whether a stock lot is made. "P" makes none, while "S"
        // in the next row does.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}});
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}, {"PirkSa", "2040"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Paslauga"}, {"Artikulas", "A-1"}, {"LNr", 4}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpirk", "2441"}});
        add("valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}, {"Kursas", 1}});
        // The sale SF12 already exists, so the file's second document must be refused.
        add("pard1.db", {{"FaktNr", 12}, {"FaktD", "2024.02.01"}, {"DokumentoNr", "SF12"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Writes the lines in the encoding and with the line ends the import reads. The QFile closes
    // when the function returns, so the content is on disk before the import opens it. The name is
    // fixed, and a later call replaces the file.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("import.csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    // Three documents of two lines each. Field 1 tells the kind: 1 is a purchase header and 11 its
    // line, 3 a sales header and 31 its line. The purchase PF7 is good, SF12 exists already, and
    // SF13 has the date 30 February. Tests that need the purchase alone take the first two lines.
    QStringList theFile() {
        return {
            record({{1, "1"}, {3, "PF"}, {4, "7"}, {5, "2024.03.05"}, {12, "111111111"}, {14, QStringLiteral("UAB Tiekėjas")},
                    {21, "EUR"}, {28, "121.00"}}),
            record({{1, "11"}, {3, "A-1"}, {4, "Paslauga"}, {8, "2"}, {9, "vnt"}, {10, "50.00"}, {11, "100.00"},
                    {12, "100.00"}, {13, "21"}, {15, "21.00"}, {16, "121.00"}}),
            record({{1, "3"}, {3, "SF"}, {4, "12"}, {5, "2024.03.05"}, {12, "222"}, {14, "Pirkėjas"}, {21, "EUR"}}),
            record({{1, "31"}, {3, "A-1"}, {8, "1"}, {12, "10.00"}, {13, "21"}, {15, "2.10"}, {16, "12.10"}}),
            record({{1, "3"}, {3, "SF"}, {4, "13"}, {5, "2024.02.30"}, {12, "222"}, {14, "Pirkėjas"}, {21, "EUR"}}),
            record({{1, "31"}, {3, "A-1"}, {8, "1"}, {12, "10.00"}, {13, "21"}, {15, "2.10"}, {16, "12.10"}}),
        };
    }
    exchange::CsvImportResult run(const QString &path, exchange::CsvImportOptions o = {}) {
        // Set here so that amounts such as "50.00" read the same whatever the options' default is;
        // a separator given by the caller is overwritten.
        o.decimalSeparator = QLatin1Char('.');
        return exchange::ImportDocumentsCsv(dataFolder(), pdbPath(), path, o);
    }
    QStringList rows(const char *table) { return testsupport::TableSnapshot(dataFolder(), {QString::fromLatin1(table)}); }
    // Gives the first row that meets all conditions, as field name to value. With no conditions
    // that is the first row of the table, which suits the counter tables. No match gives an empty
    // map whose values read as 0, so a test expecting 0 should first make sure that the row
    // exists.
    QMap<QString, QVariant> row(const char *table, const QList<QPair<QString, QVariant>> &where) {
        QMap<QString, QVariant> out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table))) {
            bool match = true;
            // Compared as trimmed text, so padded fields match and a number is found by its
            // written form.
            for (const auto &[f, v] : where) match = match && r.text(f).trimmed() == v.toString();
            if (!match) continue;
            for (int i = 0; i < r.cells.size(); ++i) out.insert(r.def.fields.at(i).name, r.cells.at(i).value);
            return out;
        }
        return out;
    }
    qint64 count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    // The entry lines of operation (4, book) as "account side sum text".
    QStringList entries(int book) {
        // An entry without a text keeps the blank before it, which is why some expected lines end
        // in a space.
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (t.integer("Dtip") == 4 && t.integer("Dnum") == book)
                out << QStringLiteral("%1 %2 %3 %4").arg(t.text("Bsask").trimmed()).arg(t.integer("Sapoz"))
                           .arg(t.number("Suma"), 0, 'f', 2).arg(t.text("Tekstas").trimmed());
        // The order in which the lines were stored is not part of the check.
        out.sort();
        return out;
    }
    QTemporaryDir work_;
};

// The tables that a document may touch, with the dictionaries and counters among them. Comparing
// snapshots of this list before and after an import shows whether anything was left behind.
const QStringList kWritten{"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db", "pard1.db", "pard2.db",
                           "pard3.db",   "Buh1.db",    "buh2.db",    "dkapm.db",    "PIRKSASK.DB", "PARDSASK.DB", "Pirktiek.db",
                           "prekes.db",  "valiuta.db", "PrekJud.db"};

// One good purchase is followed through each table it reaches, with the two refused sales checked
// beside it.
TEST_F(CsvDocumentsTest, PurchaseFormedWithBookLedgerAndRefusalsByLine) {
    const QString path = file(theFile());
    const exchange::CsvImportResult r = run(path);
    // Code 43 means that something was refused, even though one document was formed; a run without
    // refusals ends with 35.
    EXPECT_EQ(r.finishingCode(), 43);
    const QStringList errors = r.report.errorLines();
    // The number in a refusal is that of the document's header line: 3 for SF12 and 5 for SF13.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("3 eilutė: Pardavimo faktūrą jau yra: SF12"),
                                   QStringLiteral("5 eilutė: Klaidinga data: SF13")}));
    EXPECT_EQ(r.report.importedCount(), 1);

    // Book entry 41 is the counter's 40 plus one. It holds the gross sum 121.00, while the invoice
    // further down holds the net 100.00 with VAT apart.
    const auto book = row("pirknyg1.db", {{"FaktNr", 41}});
    ASSERT_FALSE(book.isEmpty());
    EXPECT_DOUBLE_EQ(book.value("Suma").toDouble(), 121.00);
    EXPECT_DOUBLE_EQ(book.value("PVMSu").toDouble(), 21.00);
    EXPECT_DOUBLE_EQ(book.value("Vsuma").toDouble(), 121.00);
    EXPECT_TRUE(book.value("BuhPoz").toBool());
    EXPECT_EQ(book.value("BSask").toString().trimmed(), QStringLiteral("4430"));
    EXPECT_EQ(book.value("TpKodas").toInt(), 501);
    EXPECT_EQ(book.value("TFaktNr").toString().trimmed(), QStringLiteral("PF7"));
    EXPECT_EQ(rows("pirknyg2.db").size(), 1);
    // The single cost line of the book uses 6100, the account of the goods' group, not the default
    // 6000.
    EXPECT_DOUBLE_EQ(row("pirknyg2.db", {{"Faktnr", 41}, {"Bsask", "6100"}}).value("Suma").toDouble(), 100.00);

    const auto inv = row("pirkim1.db", {{"FaktNr", 71}});
    ASSERT_FALSE(inv.isEmpty());
    EXPECT_DOUBLE_EQ(inv.value("Suma").toDouble(), 100.00);
    EXPECT_DOUBLE_EQ(inv.value("PVMsu").toDouble(), 21.00);
    EXPECT_DOUBLE_EQ(inv.value("Vsuma").toDouble(), 100.00);
    // The link from the invoice to its book entry; the two are numbered apart, 71 and 41.
    EXPECT_EQ(inv.value("PKnyga").toInt(), 41);
    EXPECT_EQ(inv.value("TPoz").toString(), QStringLiteral("T"));
    const auto line = row("pirkim2.db", {{"FaktNr", 71}, {"EilNr", 1}});
    EXPECT_DOUBLE_EQ(line.value("PrKiekis").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(line.value("PrKaina").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(line.value("PrSuma").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(line.value("PVMsuma").toDouble(), 21.0);
    EXPECT_EQ(line.value("PrKodas").toInt(), 10);
    // The account lines must balance: 100.00 for the goods and 21.00 of VAT on side 1 against
    // 121.00 for the supplier on side 2. The count after them rules out a further line.
    EXPECT_DOUBLE_EQ(row("pirkim3.db", {{"Faktnr", 71}, {"Bsask", "6100"}, {"Sapoz", 1}}).value("Suma").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(row("pirkim3.db", {{"Faktnr", 71}, {"Bsask", "2441"}, {"Sapoz", 1}}).value("Suma").toDouble(), 21.0);
    EXPECT_DOUBLE_EQ(row("pirkim3.db", {{"Faktnr", 71}, {"Bsask", "4430"}, {"Sapoz", 2}}).value("Suma").toDouble(), 121.0);
    EXPECT_EQ(count("pirkim3.db"), 3);

    // The ledger operation goes by the book entry's number, 41, and not by the invoice's 71.
    const auto op = row("Buh1.db", {{"Dtip", 4}, {"Dnum", 41}});
    ASSERT_FALSE(op.isEmpty());
    EXPECT_EQ(op.value("Koment").toString().trimmed(), QStringLiteral("501  UAB Tiekėjas"));
    EXPECT_EQ(op.value("Dokumentas").toString().trimmed(), QStringLiteral("PF7"));
    EXPECT_EQ(op.value("Odata").toString().trimmed(), QStringLiteral("2024.03.05"));
    // The cost line alone names the supplier's account 4430 as its text; the other two have none.
    EXPECT_EQ(entries(41), (QStringList{QStringLiteral("2441 1 21.00 "), QStringLiteral("4430 2 121.00 "),
                                        QStringLiteral("6100 1 100.00 4430")}));
    EXPECT_EQ(rows("dkapm.db").size(), 3);

    const auto counters = row("PIRKSASK.DB", {});
    EXPECT_EQ(counters.value("Knygnr").toInt(), 41);
    // Both counters rise by one, since one purchase was formed.
    EXPECT_EQ(counters.value("Faktnr").toInt(), 71);
    // Both sales were refused, so the sales counter stays at 12 and SF12 remains the only sales
    // invoice.
    EXPECT_EQ(row("PARDSASK.DB", {}).value("Faktnr").toInt(), 12);
    EXPECT_EQ(count("pard1.db"), 1);
    // A service is no stock: no lot.
    EXPECT_EQ(count("PrekJud.db"), 0);

    // The same file again: the purchase is there; nothing is written.
    const QStringList before = testsupport::TableSnapshot(dataFolder(), kWritten);
    const exchange::CsvImportResult again = run(path);
    EXPECT_EQ(again.finishingCode(), 43);
    // The purchase is now recognised by its document number, so all three documents are refused
    // and the snapshot must be the same row for row.
    EXPECT_TRUE(again.report.errorLines().contains(QStringLiteral("1 eilutė: Pirkimo faktūrą jau yra: PF7")));
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), kWritten), before);
}

TEST_F(CsvDocumentsTest, TakenOperationNumberMovesTheBookEntry) {
    // Somebody has already entered operation 4/41 by hand, the very number the book entry would
    // take.
    add("Buh1.db", {{"Dtip", 4}, {"Dnum", 41}, {"Odata", "2024.03.01"}, {"Koment", "Ranka"}});
    const exchange::CsvImportResult r = run(file(theFile().mid(0, 2)));
    EXPECT_EQ(r.finishingCode(), 35);
    // The book entry and its operation share a number, so both move on to 42, and the invoice's
    // link has to follow.
    EXPECT_EQ(row("pirknyg1.db", {}).value("FaktNr").toInt(), 42);
    EXPECT_EQ(row("pirkim1.db", {}).value("PKnyga").toInt(), 42);
    EXPECT_EQ(row("Buh1.db", {{"Dtip", 4}, {"Dnum", 41}}).value("Koment").toString().trimmed(), QStringLiteral("Ranka"));
    // Only a header was entered by hand, so any line under 41 would come from the import.
    EXPECT_EQ(entries(41), QStringList());
    EXPECT_EQ(entries(42).size(), 3);
}

TEST_F(CsvDocumentsTest, TheReportIsSavedWholeAndARefusedTargetKeepsNothing) {
    // All three documents are used, so the saved text has both refusals and a formed document in
    // it.
    const exchange::CsvImportResult r = run(file(theFile()));
    const QString path = work_.filePath(QStringLiteral("protokolas.txt"));
    QString error;
    ASSERT_TRUE(r.report.save(path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Refusals while reading, then the documents formed.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("KLAIDA 3 eilutė: Pardavimo faktūrą jau yra: SF12\r\n"
                                                             "KLAIDA 5 eilutė: Klaidinga data: SF13\r\n"
                                                             "1 eilutė: Pirkimo faktūra PF7 importuota: 71\r\n"));
    // A folder is no file to write: refused with a message, nothing made.
    EXPECT_FALSE(r.report.save(work_.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

// "Nutraukti" pressed while the first document is formed.
class CancelAfterFirst : public core::WorkProgress {
public:
    void step(qint64 done) override { done_ = done; }
    // True once one document is reported as done, so the first is formed whole and the stop takes
    // effect before the second.
    bool cancelRequested() override { return done_ >= 1; }
    qint64 done_ = 0;
};

TEST_F(CsvDocumentsTest, ACancelKeepsTheFormedDocumentAndRefusesTheRest) {
    QStringList lines = theFile().mid(0, 2);
    // PF8 is valid in itself, so the cancel is the only reason for it to be missing afterwards.
    lines << record({{1, "1"}, {3, "PF"}, {4, "8"}, {5, "2024.03.06"}, {12, "111111111"}, {14, QStringLiteral("UAB Tiekėjas")},
                     {21, "EUR"}, {28, "12.10"}})
          << record({{1, "11"}, {3, "A-1"}, {8, "1"}, {9, "vnt"}, {10, "10.00"}, {11, "10.00"}, {12, "10.00"}, {13, "21"},
                     {15, "2.10"}, {16, "12.10"}});
    CancelAfterFirst cancel;
    exchange::CsvImportOptions o;
    o.progress = &cancel;
    const exchange::CsvImportResult r = run(file(lines), o);
    EXPECT_TRUE(r.cancelled);
    // PF7 whole (book 41, invoice 71, operation 4/41); PF8 never begun.
    EXPECT_EQ(count("pirknyg1.db"), 1);
    EXPECT_EQ(row("pirknyg1.db", {}).value("FaktNr").toInt(), 41);
    EXPECT_EQ(count("pirkim1.db"), 1);
    EXPECT_EQ(row("pirkim1.db", {}).value("FaktNr").toInt(), 71);
    EXPECT_EQ(entries(41).size(), 3);
    EXPECT_EQ(entries(42), QStringList());
    const auto counters = row("PIRKSASK.DB", {});
    EXPECT_EQ(counters.value("Knygnr").toInt(), 41);
    EXPECT_EQ(counters.value("Faktnr").toInt(), 71);
    // The document that was not begun stays in the list with number 0, which lets a caller tell it
    // from a formed one.
    ASSERT_EQ(r.documents.size(), 2);
    EXPECT_EQ(r.documents.at(1).formedNumber, 0);
    // Not a finished import: the rest is in the protocol, message 43.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("3 eilutė: PF8: importas nutrauktas")});
    EXPECT_EQ(r.finishingCode(), 43);
}

TEST_F(CsvDocumentsTest, FailureBeforeTheCommitChangesNothing) {
    // The snapshot covers the counters and dictionaries too, so a number used up or a client left
    // behind would show.
    const QStringList before = testsupport::TableSnapshot(dataFolder(), kWritten);
    exchange::CsvImportOptions o;
    // The hook throws after the document was written and before it is kept, so everything written
    // up to then has to be undone.
    o.beforeCommit = [](const exchange::CsvDocument &) { throw std::runtime_error("stop"); };
    // A new client and a new goods item too: they go with the document.
    QStringList lines = theFile().mid(0, 2);
    // An unknown company code and an unknown article make the import create a client and a goods
    // item within the document that then fails.
    lines[0].replace(QStringLiteral("111111111"), QStringLiteral("999"));
    lines[1].replace(QStringLiteral("A-1"), QStringLiteral("B-2"));
    const exchange::CsvImportResult r = run(file(lines), o);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), kWritten), before);
}

// Purchases of one line, 1 × 10.00 + 21 % VAT = 12.10, from the company code given.
QStringList purchases(const QList<QPair<int, QString>> &numbersAndClients, const QString &article) {
    QStringList out;
    for (const auto &[number, company] : numbersAndClients)
        out << record({{1, "1"}, {3, "PF"}, {4, QString::number(number)}, {5, "2024.03.05"}, {12, company},
                       {14, QStringLiteral("UAB Naujas")}, {21, "EUR"}, {28, "12.10"}})
            << record({{1, "11"}, {3, article}, {4, QStringLiteral("Nauja prekė")}, {8, "1"}, {9, "vnt"}, {10, "10.00"},
                       {11, "10.00"}, {12, "10.00"}, {13, "21"}, {15, "2.10"}, {16, "12.10"}});
    return out;
}

// A batch lost at its commit is formed again one document at a time (it
// was listed whole as refused before: the re-forming is the kept behaviour).
TEST_F(CsvDocumentsTest, ALostBatchIsFormedAgainOneDocumentAtATime) {
    // Batches of two: PF7, PF8 | PF9, PF10 (lost at its commit, then formed
    // again one at a time, PF9's own commit failing too) | PF11. PF9 made
    // client 777 and goods N-1 in the lost batch; PF10 makes them again.
    QStringList lines = purchases({{7, "111111111"}, {8, "111111111"}}, QStringLiteral("A-1"));
    // Three documents share a new client and new goods, so whichever is kept first has to create
    // them.
    lines << purchases({{9, "777"}, {10, "777"}, {11, "777"}}, QStringLiteral("N-1"));
    const QString path = file(lines);
    exchange::CsvImportOptions o;
    o.batchDocuments = 2;
    int batch = 0;
    // Called once for each commit tried. 1: PF7 and PF8. 2: PF9 and PF10, fails. 3: PF9 alone,
    // fails. 4: PF10 alone. 5: PF11. That makes the five expected below, and a change of the batch
    // size moves the failing calls.
    o.beforeBatchCommit = [&batch] {
        ++batch;
        if (batch == 2 || batch == 3) throw std::runtime_error("diskas pilnas");
    };
    const exchange::CsvImportResult r = run(path, o);
    EXPECT_EQ(batch, 5);
    EXPECT_EQ(r.finishingCode(), 43);
    // PF9 is the one document reported; the batch failure that PF10 recovered from leaves no line.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("5 eilutė: PF9: diskas pilnas")});
    ASSERT_EQ(r.documents.size(), 5);
    // Both numbers of PF9 are back to 0, although it had been given some before the commit failed.
    EXPECT_EQ(r.documents.at(2).formedNumber, 0);
    EXPECT_EQ(r.documents.at(2).formedBookNumber, 0);
    // PF10 takes the numbers the lost batch had taken and makes client 777
    // and goods N-1 again: nothing of the lost batch is remembered.
    EXPECT_EQ(r.documents.at(3).formedNumber, 73);
    EXPECT_EQ(r.documents.at(3).formedBookNumber, 43);
    EXPECT_EQ(r.documents.at(4).formedNumber, 74);
    EXPECT_EQ(r.documents.at(4).formedBookNumber, 44);
    EXPECT_EQ(rows("pirkim1.db").size(), 4);
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 73}}).value("TFaktNr").toString().trimmed(), QStringLiteral("PF10"));
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 73}}).value("TpKodas").toInt(), 777);
    EXPECT_EQ(row("Pirktiek.db", {{"Tpkodas", 777}}).value("Ikodas").toString().trimmed(), QStringLiteral("777"));
    // Goods codes go on from 10 to 11. A code remembered from the lost batch would point to a row
    // that was rolled back.
    EXPECT_EQ(row("pirkim2.db", {{"FaktNr", 73}}).value("PrKodas").toInt(), 11);
    EXPECT_EQ(row("prekes.db", {{"PrKodas", 11}}).value("Artikulas").toString().trimmed(), QStringLiteral("N-1"));
    // One known row and one new in each dictionary: nothing doubled by the second attempt.
    EXPECT_EQ(count("prekes.db"), 2);
    EXPECT_EQ(count("Pirktiek.db"), 2);
    // The new goods item brings no account from a group, so the cost goes to the default 6000:
    // 10.00 + 2.10 = 12.10.
    EXPECT_EQ(entries(43), (QStringList{QStringLiteral("2441 1 2.10 "), QStringLiteral("4430 2 12.10 "),
                                        QStringLiteral("6000 1 10.00 4430")}));
    EXPECT_EQ(entries(45), QStringList());
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Knygnr").toInt(), 44);
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Faktnr").toInt(), 74);

    // The next run finds PF7, PF8, PF10 and PF11 and forms PF9 on the
    // client and goods PF10 made.
    const exchange::CsvImportResult again = run(path);
    EXPECT_EQ(again.report.errorLines(), (QStringList{QStringLiteral("1 eilutė: Pirkimo faktūrą jau yra: PF7"),
                                                      QStringLiteral("3 eilutė: Pirkimo faktūrą jau yra: PF8"),
                                                      QStringLiteral("7 eilutė: Pirkimo faktūrą jau yra: PF10"),
                                                      QStringLiteral("9 eilutė: Pirkimo faktūrą jau yra: PF11")}));
    // Documents refused as already there are not in this list; PF9 alone is left to form.
    ASSERT_EQ(again.documents.size(), 1);
    // PF9 is numbered after PF11, since numbers follow the order of forming and not that of the
    // file.
    EXPECT_EQ(again.documents.at(0).formedNumber, 75);
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 75}}).value("TFaktNr").toString().trimmed(), QStringLiteral("PF9"));
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 75}}).value("TpKodas").toInt(), 777);
    EXPECT_EQ(row("pirkim2.db", {{"FaktNr", 75}}).value("PrKodas").toInt(), 11);
    EXPECT_EQ(count("Pirktiek.db"), 2);
    EXPECT_EQ(count("prekes.db"), 2);
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Knygnr").toInt(), 45);
}

TEST_F(CsvDocumentsTest, AFailingDocumentRollsBackAloneInItsBatch) {
    // PF9 makes client 777 and goods N-1 and fails before its commit; PF10,
    // in the same batch, makes them again.
    QStringList lines = purchases({{7, "111111111"}}, QStringLiteral("A-1"));
    lines << purchases({{9, "777"}, {10, "777"}}, QStringLiteral("N-1"));
    exchange::CsvImportOptions o;
    // Only PF9 throws. PF7 before it and PF10 after it share the batch and must both be kept.
    o.beforeCommit = [](const exchange::CsvDocument &d) {
        if (d.number == QLatin1String("PF9")) throw std::runtime_error("stop");
    };
    const exchange::CsvImportResult r = run(file(lines), o);
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("3 eilutė: PF9: stop")});
    // The protocol keeps the order of the file, with the refusal between the two formed documents.
    EXPECT_EQ(r.report.allLines(), (QStringList{QStringLiteral("1 eilutė: Pirkimo faktūra PF7 importuota: 71"),
                                                QStringLiteral("KLAIDA 3 eilutė: PF9: stop"),
                                                QStringLiteral("5 eilutė: Pirkimo faktūra PF10 importuota: 72")}));
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 72}}).value("TFaktNr").toString().trimmed(), QStringLiteral("PF10"));
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 72}}).value("TpKodas").toInt(), 777);
    EXPECT_EQ(row("Pirktiek.db", {{"Tpkodas", 777}}).value("Ikodas").toString().trimmed(), QStringLiteral("777"));
    EXPECT_EQ(row("pirkim2.db", {{"FaktNr", 72}}).value("PrKodas").toInt(), 11);
    EXPECT_EQ(row("prekes.db", {{"PrKodas", 11}}).value("Artikulas").toString().trimmed(), QStringLiteral("N-1"));
    EXPECT_EQ(count("pirkim1.db"), 2);
    EXPECT_EQ(count("pirknyg1.db"), 2);
    // Two documents formed: 40 + 2 = 42, with no number lost to PF9.
    EXPECT_EQ(row("PIRKSASK.DB", {}).value("Knygnr").toInt(), 42);
}

TEST_F(CsvDocumentsTest, StockedGoodsGetTheirLotAndNewDictionaryRows) {
    // Moves goods 10 from the service group 4 to group 3, whose "S" makes it stock. The same
    // purchase that left no lot in the first test must now make one.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("prekes.db"), {10}, {{"LNr", 3}}));
    QStringList lines = theFile().mid(0, 2);
    // A client not known yet, in a currency not known yet.
    lines << record({{1, "1"}, {3, "PF"}, {4, "8"}, {5, "2024.03.06"}, {12, "12345"}, {14, QStringLiteral("UAB Naujas")},
                     {21, "USD"}, {23, "0.9"}})
          << record({{1, "11"}, {3, "N-1"}, {4, "Nauja"}, {8, "0"}, {9, "kg"}, {11, "5.00"}, {12, "5.00"}, {13, "9"}});
    const exchange::CsvImportResult r = run(file(lines));
    EXPECT_EQ(r.finishingCode(), 35) << r.report.errorLines().join(u'\n').toStdString();
    const auto lot = row("PrekJud.db", {{"Dtipas", 1}, {"Dnum", 71}, {"Eilnr", 1}});
    ASSERT_FALSE(lot.isEmpty());
    EXPECT_DOUBLE_EQ(lot.value("Kiekis").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(lot.value("Kaina").toDouble(), 50.0);
    // The new client takes its company code as its code; the goods item the next code.
    EXPECT_EQ(row("Pirktiek.db", {{"Ikodas", "12345"}}).value("Tpkodas").toInt(), 12345);
    EXPECT_EQ(row("prekes.db", {{"Artikulas", "N-1"}}).value("PrKodas").toInt(), 11);
    // The next code after the euro's 0. The invoice takes this code and the rate 0.9 from field 23
    // of its header.
    EXPECT_EQ(row("valiuta.db", {{"Zenklas", "USD"}}).value("Kodas").toInt(), 1);
    const auto second = row("pirkim1.db", {{"FaktNr", 72}});
    EXPECT_EQ(second.value("VKodas").toInt(), 1);
    EXPECT_DOUBLE_EQ(second.value("Vkursas").toDouble(), 0.9);
    // Quantity 0: price 0, the sums kept; a rate that matches nothing: code 0,
    // the default VAT account.
    const auto zero = row("pirkim2.db", {{"FaktNr", 72}});
    EXPECT_DOUBLE_EQ(zero.value("PrKaina").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(zero.value("PrSuma").toDouble(), 5.0);
    // The line's rate is 9 and the dictionary has 21 alone, so no VAT code fits.
    EXPECT_EQ(zero.value("PVM").toInt(), 0);
    EXPECT_DOUBLE_EQ(row("pirkim3.db", {{"Faktnr", 72}, {"Bsask", "6000"}}).value("Suma").toDouble(), 5.0);
}

TEST_F(CsvDocumentsTest, LinesOfTheOtherKindAndMissingFiles) {
    QStringList lines = theFile().mid(0, 1);
    // A sales line under a purchase header: refused, not joined anywhere.
    lines << record({{1, "31"}, {3, "A-1"}, {8, "1"}, {12, "10.00"}}) << theFile().at(1);
    const exchange::CsvImportResult r = run(file(lines));
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("2 eilutė: Klaidinga eilutė: 2")});
    EXPECT_EQ(count("pirkim2.db"), 1);
    EXPECT_EQ(count("pard2.db"), 0);
    // A file that is not there ends with its own code, 22, apart from the 43 of refused documents.
    const exchange::CsvImportResult missing = run(work_.filePath(QStringLiteral("none.csv")));
    EXPECT_EQ(missing.finishingCode(), 22);
    // A field given as a formula or a path is stored as text.
    QStringList odd = theFile().mid(0, 2);
    // The changed number also makes this a new document; as PF7 it would be refused, since the
    // first run above formed it.
    odd[0].replace(QStringLiteral(";7;"), QStringLiteral(";=HYPERLINK(1);"));
    odd[1].replace(QStringLiteral("A-1;Paslauga"), QStringLiteral("../../etc/x;x"));
    EXPECT_EQ(run(file(odd)).finishingCode(), 35);
    // The formula text follows the series PF unchanged, and the article below keeps its dots and
    // slashes in the same way.
    EXPECT_EQ(row("pirkim1.db", {{"FaktNr", 72}}).value("TFaktNr").toString().trimmed(), QStringLiteral("PF=HYPERLINK(1)"));
    EXPECT_EQ(row("prekes.db", {{"Artikulas", "../../etc/x"}}).value("PrKodas").toInt(), 11);
}

}  // namespace

namespace {

// The fields of a record as the file holds them, from field 1.
QStringList recordFields(const QMap<int, QString> &fields) {
    // The same 28 fields as record() takes, but as a list, so that a test case can change one
    // field before the line is joined. Field n stands at index n - 1.
    QStringList out;
    for (int i = 1; i <= 28; ++i) out << fields.value(i);
    return out;
}

// A sum and a quantity that each read but make a price beyond what an
// amount keeps refuse their document the same way, naming the sum field.
TEST_F(CsvDocumentsTest, APriceBeyondTheBoundRefusesItsDocument) {
    testsupport::ExpectBadInputs({dataFolder(), kWritten, 2, QStringLiteral("12")},
                                 testsupport::ComputedAmountCases(8, 12, true), [&](const testsupport::BadInputCase &c, int i) {
        QStringList line = recordFields({{1, "11"}, {3, "A-1"}, {4, "Paslauga"}, {8, "2"}, {9, "vnt"}, {10, "50.00"},
                                         {11, "100.00"}, {12, "100.00"}, {13, "21"}, {15, "0"}, {16, "100.00"}});
        c.change(line);
        // A document number of its own for each case keeps a case from being refused as a
        // duplicate of another.
        return run(file({record({{1, "1"}, {3, "PF"}, {4, QString::number(200 + i)}, {5, "2024.03.05"}, {12, "111111111"},
                                 {14, QStringLiteral("UAB Tiekėjas")}, {21, "EUR"}, {28, "121.00"}}),
                         line.join(u';') + u';'}))
            .report.errorLines();
    });
}

}  // namespace

// Every bad value of a line's net sum refuses the whole purchase with the
// line and field named; "-0" and an empty sum read as 0; blank lines before
// the data are passed over.
TEST_F(CsvDocumentsTest, BadNumbersRefuseTheirDocumentWithTheLineNamed) {
    // Field 12 is the line's net sum, the same field that the expected message names.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(12, {true, true, true});
    cases += testsupport::DamagedLineCases(11, 9);
    testsupport::ExpectBadInputs({dataFolder(), kWritten, 2, QStringLiteral("12")}, cases,
                                 [&](const testsupport::BadInputCase &c, int i) {
        QStringList line = recordFields({{1, "11"}, {3, "A-1"}, {4, "Paslauga"}, {8, "2"}, {9, "vnt"}, {10, "50.00"},
                                         {11, "100.00"}, {12, "100.00"}, {13, "21"}, {15, "21.00"}, {16, "121.00"}});
        c.change(line);
        // Makes as many empty lines as the case asks for, none in a plain case, and the header and
        // its line follow them.
        QStringList lines(c.blankLinesBefore, QString());
        lines << record({{1, "1"}, {3, "PF"}, {4, QString::number(100 + i)}, {5, "2024.03.05"}, {12, "111111111"},
                         {14, QStringLiteral("UAB Tiekėjas")}, {21, "EUR"}, {28, "121.00"}})
              << line.join(u';') + u';';
        // Joining puts separators between the fields only, so the last one is added by hand to
        // match what record() writes.
        return run(file(lines)).report.errorLines();
    });
}
