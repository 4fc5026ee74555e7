// The imports and the system data dump and load:
//   bench_exchange_bench <folder> [make | run <n> [lines] | plans 10 [lines] | time]
// "make" generates in the folder the company of the closing benchmark
// (stock_company.h: 100,000 documents, 1,000,000 document lines) and lists
// every table of its data folder but the users' in Dbaze.db, group "s".
// The runs, each three times (the median shown) beside the raw SQLite
// statement of the same run through the same connection, with the run's
// peak memory:
//   0 the document import from CSV of 100,000 document lines (5,000
//     confirmed purchases and 5,000 sales of 10 lines) on a fresh company;
//     raw: 100,000 rows inserted into a copy of pirkim2.db;
//   1 the DVT import of 100,000 records (50,000 purchases, 50,000 sales);
//     raw: 100,000 rows into a copy of pirkim2.db;
//   2 the payroll month of 100,000 rows into the ledger; raw: the same;
//   3 the dump of the closing company; raw: every column of every row of
//     the same tables read;
//   4 its load into a copy of the company, then every table compared row
//     for row with the original; raw: each table emptied and filled from
//     the original by one INSERT ... SELECT in one transaction;
//   5 the estimate import of 100,000 lines (as many operations of type 1);
//     raw: 100,000 rows into a copy of pirkim2.db;
//   6 the Velkora newer form of 100,000 entries (10,000 documents of 10);
//     raw: the same;
//   7 the sales invoice CSV export over 100,000 invoices of 3 lines
//     (selection and file); raw: the invoices' lines joined to their
//     headers and read whole by one statement;
//   8 the XML invoice packet of the same invoices (selection and both
//     files); raw: the headers joined to their clients, read whole;
//   9 the ledger operations of a workbook of 12 sheets, 9 dates and 200
//     rows (108 operations of 200 debit lines); raw: as many rows as the
//     run wrote into a copy of pirkim2.db;
//  10 the inventory accounting's year from another database (20,000
//     purchases, 50,000 sales of 3 lines, 10,000 operations of types 8 and
//     9; "run 10 <lines>" a part of it); raw: as many rows as the run wrote;
//  11-13 the period CSV exports over 100,000 documents of 3 lines: stock
//     write-offs of one department, payments and receipts, cash and actual
//     expenses; raw: the export's rows read whole by one statement;
//  14 the Velkora older form of 100,000 entries (one operation of 800
//     grouped entries); raw: 100,000 rows into a copy of pirkim2.db;
//  15, 16 the Rivilė files of 10 departments, 100,000 lines (purchases and
//     sales by turns): read and checked into the staging table, and (read
//     untimed) written; raw: 100,000 rows, and as many rows as the writing
//     stored, into a copy of pirkim2.db;
//  17, 18 the Lotus Notes file of 20,000 documents of 5 lines: selection,
//     and (selected untimed) forming; raw: as many rows as staged, and as
//     stored;
//  19 a NewHotel day of 10,000 company invoices of 5 lines (50,000 lines
//     unless given); raw: as many rows as stored.
//  26, 27 the TELEMA E-Documents and the Norfa Document-Invoices of 10,000
//     invoices of 3 lines (selection into the window's work table, then one
//     file and its twin per invoice); raw: the invoices' lines joined to
//     their headers and read whole;
//  28 the Sanitex requests of 20,000 invoices of 5 lines (100,000 lines):
//     selection, picking and receive requests; raw: the same join.
// Each run's note names the rows stored and their sums; the summary line the
// load average beside the peak memory.
// Without a command: make when missing, then each run in a process of its own.
#include "core/big_buffer.h"
#include "bench/report_bench_main.h"
#include "bench/stock_company.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "exchange/exports/debt_exports.h"
#include "exchange/exports/expenses_csv_export.h"
#include "exchange/exports/goods_balance_xml.h"
#include "exchange/exports/michelin_export.h"
#include "exchange/exports/invoice_packet.h"
#include "exchange/exports/norfa_export.h"
#include "exchange/exports/sanitex_export.h"
#include "exchange/exports/payments_csv_export.h"
#include "exchange/exports/rivile_export.h"
#include "exchange/exports/writeoffs_csv_export.h"
#include "exchange/exports/sales_csv_export.h"
#include "exchange/imports/asset_operations.h"
#include "exchange/imports/csv_documents.h"
#include "exchange/imports/dvt_documents.h"
#include "exchange/imports/dvt_records.h"
#include "exchange/imports/estimate_text.h"
#include "exchange/imports/excel_sales.h"
#include "exchange/imports/inventory_copy.h"
#include "exchange/imports/ledger_workbook.h"
#include "exchange/imports/lotus_import.h"
#include "exchange/imports/newhotel_import.h"
#include "exchange/imports/payroll_codes.h"
#include "exchange/imports/payroll_ledger.h"
#include "exchange/imports/phone_billing_import.h"
#include "exchange/imports/rivile_import.h"
#include "exchange/imports/stock_balance_import.h"
#include "exchange/imports/rkeeper_documents.h"
#include "exchange/system_data.h"
#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query_plan.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/paradox_writer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <functional>
#include <utility>
#include <iterator>

namespace {

// Document lines, records or rows of an import run ("run <n> <lines>" sets another).
int kLines = 100000;
bool g_linesGiven = false;  // "run <n> <lines>": the NewHotel day keeps its own 50,000 otherwise
// Repetitions of a run. With 3 the median is the element at index 1 of the sorted times; "plans"
// sets 1, which makes it index 0.
int kRepeats = 3;
// Set by the "plans" command. Only inventoryRun() looks at it; any other run started that way is
// simply timed once.
bool g_plans = false;

// Appends one row, opening the table for that row alone. It suits the handful of settings rows a
// company needs; the large sets keep one table open or go through insertRows().
void add(const QString &folder, const char *table, std::initializer_list<std::pair<const char *, QVariant>> values) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open();
    bench::AppendRow(t, values);
}

// Clears what a new company brings along, so that the codes and numbers added afterwards cannot
// meet existing ones and the row counts of a run start from a known state.
void emptyTables(const QString &folder, std::initializer_list<const char *> tables) {
    for (const char *t : tables) db::Folder::emptyTable(folder, QString::fromLatin1(t));
}

// Writes the lines in Windows code page 1257 with CR LF after each, the last one included. An
// existing file is replaced, and an empty list still gives one line end.
void writeFile(const QString &path, const QStringList &lines) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// The raw statement beside an import: `rows` rows of 8 values inserted by one
// prepared statement in one transaction into a copy of pirkim2.db (its
// indexes too) in a scratch folder.
double rawLineInserts(const QString &data, const QString &scratch, int rows) {
    // The definition comes from the run's own data folder, so the scratch table has the same
    // columns and indexes. It is created before the clock starts: the measured time is the
    // preparing, the inserts and the commit.
    db::Folder::createTable(scratch, QStringLiteral("raw.db"), db::Folder::tableDef(data, QStringLiteral("pirkim2.db")));
    QElapsedTimer c;
    c.start();
    db::Transaction tx;
    db::Query q(scratch);
    q.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PrKiekis, PrKaina, PrSuma, PVM, PVMsuma) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(db::Folder::sqlName(scratch, QStringLiteral("raw.db"))));
    for (int i = 0; i < rows; ++i) {
        q.bindInteger(1, 1 + i / 10);
        q.bindInteger(2, 1 + i % 10);
        q.bindInteger(3, 1 + i % 100);
        q.bindReal(4, 2);
        q.bindReal(5, 5.5);
        q.bindReal(6, 11);
        q.bindInteger(7, 1);
        q.bindReal(8, 2.31);
        q.exec();
    }
    tx.commit();
    return c.nsecsElapsed() / 1e9;
}

// A fresh company for the imports: made once per process, copied for each
// repetition so that every run meets the same tables.
struct ImportCompany {
    // The order of the members matters. They are initialised as declared, and the company is
    // created from the path of the program folder and the prompter, so both must stand before the
    // data folder. On destruction the temporary folder goes last, after the members that name
    // paths in it.
    QTemporaryDir program;
    core::ScriptedPrompter quiet;
    QString data = bench::CreateCompanyInProgramFolder(program.path(), quiet);
    QString pdb = QDir(program.path()).filePath(QStringLiteral("Imone.pdb"));

    // A copy of the data folder as it stands now.
    QString copy(const QTemporaryDir &into) const {
        // The database is copied as one snapshot into a "data" folder under the given temporary
        // one. The caller must keep that temporary folder alive for as long as it uses the
        // returned path, since its destructor deletes the files.
        const QString folder = QDir(into.path()).filePath(QStringLiteral("data"));
        QDir().mkpath(folder);
        db::Folder::snapshot(data, QDir(folder).filePath(db::Folder::catalogFileName()));
        return folder;
    }
};

// Adds the accounts that are not there yet. The chart of accounts is mostly not emptied before
// this, so each code is looked up first and an existing row stays as it is.
void accounts(const QString &data, std::initializer_list<const char *> list) {
    db::Table t(data, QStringLiteral("SASK.DB"));
    t.open();
    for (const char *a : list)
        if (!t.findKey({QString::fromLatin1(a)})) bench::AppendRow(t, {{"BSASK", QString::fromLatin1(a)}, {"SAPAV", QStringLiteral("Sąskaita")}});
}

// What one repetition gives back: the seconds of the measured work, the seconds of the raw SQLite
// statement beside it, and a text on what was stored. The note is how a run that refused its input
// is told from a fast one.
struct Timed {
    double seconds = 0;
    double raw = 0;
    QString note;
};

// ---------------------------------------------------------------- CSV documents

QString csvRecord(std::initializer_list<std::pair<int, QString>> fields) {
    // Field numbers count from 1 here, so field 1 lands at index 0 and field 28 is the last that
    // fits. Fields not named stay empty, and every field, the last too, is followed by a
    // semicolon.
    QStringList f(28);
    for (const auto &[i, v] : fields) f[i - 1] = v;
    return f.join(QLatin1Char(';')) + QLatin1Char(';');
}

// The reference data that csvFile() relies on: goods with the articles A-1 to A-100 on a shelf of
// services, clients with the company codes 100000001 to 100000100, VAT code 1 at 21 %, and the
// number counters at 0. Change a code here and the file's lines no longer find their goods or
// clients.
void csvCompany(const QString &data) {
    emptyTables(data, {"PIRKSASK.DB", "PARDSASK.DB", "pvm.db", "valiuta.db", "Lentyna.db", "prekes.db", "Pirktiek.db"});
    accounts(data, {"4430", "6100", "2441", "6000", "2410", "4492", "5000"});
    add(data, "PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 0}, {"Knygnr", 0}});
    add(data, "PARDSASK.DB", {{"Faktnr", 0}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}, {"PardSa", "5000"}});
    add(data, "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpirk", "2441"}});
    add(data, "valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}, {"Kursas", 1}});
    // The 200 goods and clients are written in one transaction. The inner block closes both tables
    // before the commit.
    db::Transaction tx;
    {
        db::Table g(data, QStringLiteral("prekes.db"));
        g.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(g, {{"PrKodas", i}, {"PrPav", QStringLiteral("Paslauga %1").arg(i)},
                                 {"Artikulas", QStringLiteral("A-%1").arg(i)}, {"LNr", 4}});
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(c, {{"Tpkodas", i}, {"TPav", QStringLiteral("UAB Klientas %1").arg(i)},
                                 {"Ikodas", QString::number(100000000 + i)}, {"Ksask1", "2410"}, {"Ksask2", "4430"}});
    }
    tx.commit();
}

// One header record and ten line records to a document, so 100,000 lines make 10,000 documents and
// 110,000 records. Even documents are purchases (record kinds 1 and 11), odd ones sales (3 and
// 31). Document 0 is a purchase of 2024.03.01 from client 100000001 with the articles A-1 to A-10.
QStringList csvFile() {
    QStringList lines;
    const int documents = kLines / 10;
    for (int d = 0; d < documents; ++d) {
        const bool purchase = d % 2 == 0;
        const QString date = QDate(2024, 3, 1).addDays(d % 28).toString(QStringLiteral("yyyy.MM.dd"));
        const QString client = QString::number(100000000 + 1 + d % 100);
        // The header carries the total of its lines: ten lines of 12.10 (10.00 and VAT 2.10) are
        // the 121.00 in field 28.
        lines << csvRecord({{1, purchase ? "1" : "3"}, {3, purchase ? "PF" : "SF"}, {4, QString::number(d + 1)},
                            {5, date}, {12, client}, {14, QStringLiteral("UAB Klientas %1").arg(1 + d % 100)},
                            {21, "EUR"}, {28, "121.00"}});
        for (int l = 0; l < 10; ++l) {
            const QString article = QStringLiteral("A-%1").arg(1 + (d + l) % 100);
            if (purchase)
                lines << csvRecord({{1, "11"}, {3, article}, {8, "2"}, {9, "vnt"}, {10, "5.00"}, {11, "10.00"},
                                    {12, "10.00"}, {13, "21"}, {15, "2.10"}, {16, "12.10"}});
            else
                lines << csvRecord({{1, "31"}, {3, article}, {8, "1"}, {12, "10.00"}, {13, "21"}, {15, "2.10"}, {16, "12.10"}});
        }
    }
    return lines;
}

// Sets the accounts and decimals in the process-wide settings for the CSV and the DVT import. Both
// account lists are blanked first, so that an account loaded with the company cannot stay behind
// in a position that is not set here.
void salesAndPurchaseSettings() {
    core::CompanySettings &cs = core::companySettings();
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
}

// Every repetition imports into a fresh copy of the prepared company, so the second does not meet
// the documents of the first. The session is pointed at the temporary folders before the import.
// Only the import call is timed; copying the company and counting the result fall outside.
Timed csvRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    exchange::CsvImportOptions o;
    o.decimalSeparator = QLatin1Char('.');
    QElapsedTimer c;
    c.start();
    const exchange::CsvImportResult r = exchange::ImportDocumentsCsv(data, company.pdb, file, o);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    // A document counts as formed when it was given a number; the ones refused keep 0.
    int formed = 0;
    for (const exchange::CsvDocument &d : r.documents) formed += d.formedNumber != 0;
    t.note = QStringLiteral("%1 documents formed, finishing code %2").arg(formed).arg(r.finishingCode());
    // The raw table goes into the work folder rather than the data folder, so the imported company
    // stays as the run left it.
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}

// ---------------------------------------------------------------- DVT

QString dvtRecord(std::initializer_list<std::pair<int, QString>> fields) {
    // Unlike csvRecord(), the field numbers count from 0 here, up to 24, and the last field has no
    // separator after it.
    QStringList f(25);
    for (const auto &[i, v] : fields) f[i] = v;
    return f.join(QLatin1Char('~'));
}

// One supplier (111111111), one buyer (222222222) and one service, reached from the file's code
// P100 through the recoding row to goods code 10. Every record of dvtFile() uses these few rows,
// so the run measures the forming of documents and not the spread of the look-ups.
void dvtCompany(const QString &data) {
    emptyTables(data, {"PIRKSASK.DB", "PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "ImportDVTPrekKod.db"});
    accounts(data, {"4430", "6100", "2441", "2410", "4492", "5000"});
    add(data, "PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 0}, {"Knygnr", 0}, {"Moknr", 0}});
    add(data, "PARDSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 0}, {"Moknr", 0}});
    add(data, "Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ikodas", "111111111"}, {"Ksask2", "4430"}});
    add(data, "Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "222222222"}, {"Ksask1", "2410"}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}, {"PardSa", "5000"}});
    add(data, "prekes.db", {{"PrKodas", 10}, {"PrPav", "Paslauga"}, {"LNr", 4}});
    add(data, "ImportDVTPrekKod.db", {{"Bsask", "P100"}, {"PrKodas", 10}});
}

// Each record is a document of its own: even ones purchases of 100.00 with VAT 21.00, odd ones
// sales of 200.00 with VAT 42.00. The record's index is part of the document number (PF0, SF1,
// PF2), so no two are alike, and the dates go round over the first 20 days of March.
QStringList dvtFile() {
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        const QString date = QDate(2024, 3, 1).addDays(i % 20).toString(QStringLiteral("yyyy.MM.dd"));
        if (i % 2 == 0)
            lines << dvtRecord({{0, "1"}, {1, date}, {2, QStringLiteral("PF%1").arg(i)}, {3, "111111111"}, {4, "4430"},
                                {6, "P100"}, {7, "100.00"}, {8, "2441"}, {9, "21.00"}, {12, "Paslaugos"}});
        else
            lines << dvtRecord({{0, "3"}, {1, date}, {2, QStringLiteral("SF%1").arg(i)}, {3, "222222222"}, {6, "P100"},
                                {7, "200.00"}, {8, "4492"}, {9, "42.00"}});
    }
    return lines;
}

// A digest of every row of every table of the data folder but the users',
// each table read in the order of all its columns: two runs that stored the
// same rows give the same digest, whatever order they wrote them in.
// The processor time of the process (all its threads), less disturbed by
// the machine's other work than the wall clock.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Declared ahead for storedRowsDigest(); the definition stands with the dump and load runs.
QString columns(const QString &data, const QString &table);
QString storedRowsDigest(const QString &data) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList tables = db::Folder::listTables(data);
    // The tables are put in a fixed order and their names are hashed in lower case, so neither the
    // order of the listing nor the case of a name changes the digest.
    tables.sort(Qt::CaseInsensitive);
    // BENCH_ROWS_OUT names a file for the rows themselves (to find a difference).
    QFile out(qEnvironmentVariable("BENCH_ROWS_OUT"));
    if (!out.fileName().isEmpty()) out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString &table : tables) {
        // The users' table holds salted password hashes, new in each company.
        if (table.compare(QLatin1String("Secure.db"), Qt::CaseInsensitive) == 0) continue;
        // The same column list selects and sorts. Rows that tie on it are equal in every column,
        // so their order among themselves makes no difference.
        const QString names = columns(data, table);
        db::Query q(data);
        q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(names, db::Folder::sqlName(data, table)));
        hash.addData(table.toLower().toUtf8());
        for (; !q.eof(); q.next()) {
            // Each value is closed by the unit separator and each row by a line feed, so the
            // values "ab", "c" and "a", "bc" do not run together into the same bytes.
            QByteArray row;
            for (int i = 0; i < q.fieldCount(); ++i) row += q.value(i).toString().toUtf8() + '\x1f';
            hash.addData(row + '\n');
            if (out.isOpen()) out.write(table.toUtf8() + ": " + row + '\n');
        }
    }
    // The first 12 hexadecimal digits, 48 bits of the hash: short enough to compare by eye between
    // two runs.
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// Like csvRun(), with the processor time taken around the import as well. The operation count and
// the digest are read after both figures are taken, so their full reading of the company is not
// part of them.
Timed dvtRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    exchange::DvtOptions o;
    o.confirmReceipts = true;
    QElapsedTimer c;
    c.start();
    // The process clock counts the work of all threads: with several at work it can exceed the
    // elapsed seconds, and on a busy machine it can stay far below them.
    const double cpuBefore = processCpuSeconds();
    const exchange::DvtImportResult r = exchange::ImportDvt(data, company.pdb, file, o);
    const double cpu = processCpuSeconds() - cpuBefore;
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    db::Query q(data);
    q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(data, QStringLiteral("Buh1.db"))));
    t.note = QStringLiteral("%1 operations, finishing code %2").arg(q.value(0).toLongLong()).arg(r.finishingCode());
    // The count's query is closed before storedRowsDigest() reads every table with a query of its
    // own.
    q.close();
    t.note += QStringLiteral(", stored rows %1, processor %2 s").arg(storedRowsDigest(data)).arg(cpu, 0, 'f', 2);
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}

// ---------------------------------------------------------------- payroll

void payrollFolder(const QString &data, const QString &payroll, const QString &work) {
    emptyTables(data, {"PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "Buh1.db", "buh2.db"});
    accounts(data, {"6301", "6302", "4481"});
    add(data, "PIRKSASK.DB", {{"Fdata", "2024.01.01"}});
    // Called before the four recoding tables get their rows below, which are added in the payroll
    // folder and not in the data folder.
    exchange::OpenRecodingTables(payroll, {data, work});
    add(payroll, "PadalKodai.db", {{"UzmPkodas", 7}, {"Pkodas", 3}});
    add(payroll, "DsaskKodai.db", {{"UzmDsask", "6000"}, {"Dsask", "6301"}});
    add(payroll, "DsaskKodai.db", {{"UzmDsask", "6010"}, {"Dsask", "6302"}});
    add(payroll, "KsaskKodai.db", {{"UzmKsask", "4480"}, {"Ksask", "4481"}});
    add(payroll, "ObjektKodai.db", {{"UzmPriemone", 1}, {"Objektas", 5}});
    QList<QList<QVariant>> rows;
    // Each row lists its values in the order of the field list further down, eleven of each; a
    // field added to one must be added to the other at the same place. Rows whose index divides by
    // three carry the debit 6010, the rest 6000, and the days stay within 1 to 28.
    rows.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        rows << QList<QVariant>{QStringLiteral("2024.05.%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 7, 1 + i % 1000,
                     i % 3 ? QStringLiteral("6000") : QStringLiteral("6010"), QStringLiteral("4480"), QVariant(),
                     QVariant(), 1, QStringLiteral("Atlyginimai %1").arg(i % 1000), 100.0 + i % 50, QVariant()};
    const QList<testsupport::ParadoxField> fields{
        {"Data", pxfDate, 4},     {"Dvieta", pxfShort, 2},   {"Mokr", pxfShort, 2},     {"Dsask", pxfAlpha, 10},
        {"Krsask", pxfAlpha, 10}, {"Straip", pxfAlpha, 10},  {"Projekt", pxfAlpha, 10}, {"Priemone", pxfShort, 2},
        {"Pavad", pxfAlpha, 40},  {"Suma", pxfNumber, 8},    {"K_TKODAS", pxfAlpha, 12}};
    // The name holds the month, 05, which payrollRun() asks for as month 5 of 2024. When the table
    // cannot be written the program stops at once, since a run without its input would print a
    // meaningless time.
    if (!testsupport::WriteParadoxTable(QDir(payroll).filePath(QStringLiteral("Uzm05.db")), fields, rows)) std::abort();
}

// The year and month must be those of the file made by payrollFolder(). The payroll folder itself
// is shared by all repetitions; the ledger they write into is a new copy each time.
Timed payrollRun(const ImportCompany &company, const QString &payroll) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    exchange::PayrollMonthOptions o;
    o.year = QStringLiteral("2024");
    o.month = QStringLiteral("5");
    o.ownFolders = {data, work.path(), company.program.path()};
    QElapsedTimer c;
    c.start();
    const exchange::PayrollMonthResult r = exchange::ImportPayroll(data, payroll, o);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    // The third part of the note is empty after a full run. Otherwise it shows the error or the
    // message the import stopped with, so that a short time is not mistaken for a good one.
    t.note = QStringLiteral("%1 operations, %2 rows refused%3").arg(r.operations).arg(r.rejected).arg(
        r.error.isEmpty() && !r.stopped() ? QString() : QStringLiteral(", stopped: ") + r.error + r.stopMessage);
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}

// ---------------------------------------------------------------- dump and load

QString dumpFile(const QString &root) { return QDir(root).filePath(QStringLiteral("system.txt")); }

// Every name listed in Dbaze.db, whatever its group. dumpRun() and loadRun() both use this list
// for their raw statements, so they cover the tables makeCompany() entered.
QStringList dumpedTables(const QString &data) {
    QStringList out;
    db::Table t(data, QStringLiteral("Dbaze.db"));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) out << t.field(QStringLiteral("Lentele")).asString();
    return out;
}

// The column names in the order of the table's definition, each in double quotes, so that a name
// that is also an SQL keyword can stand in a statement. With the list spelled out, two folders are
// compared and copied column by column by name and not by position.
QString columns(const QString &data, const QString &table) {
    QStringList names;
    for (const db::FieldDef &f : db::Folder::tableDef(data, table).fields) names << QLatin1Char('"') + f.name + QLatin1Char('"');
    return names.join(u',');
}

// Writes the dump to system.txt in the root folder and leaves it there: loadRun() reads that same
// file, also when it runs later in another process. Run the dump once before the load.
Timed dumpRun(const QString &root, const QString &data) {
    Timed t;
    QElapsedTimer c;
    c.start();
    const exchange::SystemDataResult r = exchange::DumpSystemData(data, QString::fromLatin1(exchange::kSystemGroup), dumpFile(root));
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 tables, %2 records, %3 MB%4")
                 .arg(r.tables.size())
                 .arg(r.records)
                 .arg(QFileInfo(dumpFile(root)).size() / 1048576.0, 0, 'f', 1)
                 .arg(r.error.isEmpty() ? QString() : QStringLiteral(", error: ") + r.error);
    // The clock starts anew for the raw part, after the note has been built from the first result.
    c.restart();
    // The length of every value is added up, which makes the loop fetch each one as UTF-8 text, as
    // a dump has to.
    qint64 values = 0;
    db::Query q(data);
    for (const QString &table : dumpedTables(data)) {
        q.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns(data, table), db::Folder::sqlName(data, table)));
        for (; !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i) values += q.utf8(i).size();
    }
    t.raw = c.nsecsElapsed() / 1e9;
    return t;
}

// Rows of the table in one folder missing from the other, both ways.
qint64 differences(const QString &a, const QString &b, const QString &table) {
    // EXCEPT compares sets and treats two nulls as equal, so it says which rows are missing but
    // not how often a row occurs. The difference of the row counts is therefore added. A row
    // stored twice in one folder and once in the other gives 0 both ways and 1 by the counts; a
    // row with one changed value gives 1 each way, 2 in all.
    db::Query q(a);
    // The second folder is joined to the same query, so that one statement can name tables of
    // both.
    q.addFolder(b);
    const QString cols = columns(a, table);
    qint64 n = 0;
    for (const auto &[x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        q.exec(QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2 EXCEPT SELECT %1 FROM %3)")
                   .arg(cols, db::Folder::sqlName(x, table), db::Folder::sqlName(y, table)));
        n += q.value(0).toLongLong();
    }
    q.exec(QStringLiteral("SELECT (SELECT count(*) FROM %1) - (SELECT count(*) FROM %2)")
               .arg(db::Folder::sqlName(a, table), db::Folder::sqlName(b, table)));
    return n + std::abs(q.value(0).toLongLong());
}

// Three steps on one copy of the company: the timed load of the dump, the comparison with the
// original, and the raw copying. The comparison must come before the raw part, which replaces the
// loaded rows.
Timed loadRun(const QString &root, const QString &data) {
    QTemporaryDir scratch;
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("data"));
    QDir().mkpath(copy);
    db::Folder::snapshot(data, QDir(copy).filePath(db::Folder::catalogFileName()));
    // The copy's tables emptied first, so that the load's rows are all its own.
    const QStringList tables = dumpedTables(data);
    {
        // Emptying is done in a transaction of its own and before the clock starts. The block ends
        // the query and the transaction before the load begins.
        db::Transaction tx;
        db::Query q(copy);
        for (const QString &table : tables) q.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(copy, table)));
        tx.commit();
    }
    Timed t;
    QElapsedTimer c;
    c.start();
    const exchange::SystemDataResult r = exchange::LoadSystemData(copy, dumpFile(root), exchange::LoadableTables(root));
    t.seconds = c.nsecsElapsed() / 1e9;
    qint64 differing = 0;
    int tablesDiffering = 0;
    // Each table is compared once the load's time has been taken. The tables that differ are named
    // one by one, and the note gives the totals; a faithful load shows 0 tables and 0 rows.
    for (const QString &table : tables) {
        const qint64 d = differences(data, copy, table);
        differing += d;
        tablesDiffering += d != 0;
        if (d) std::printf("    %s: %lld rows differ\n", qPrintable(table), d);
    }
    t.note = QStringLiteral("%1 tables, %2 records loaded%3; %4 tables, %5 rows differ from the original")
                 .arg(r.tables.size())
                 .arg(r.records)
                 .arg(r.error.isEmpty() ? QString() : QStringLiteral(", error: ") + r.error)
                 .arg(tablesDiffering)
                 .arg(differing);
    c.restart();
    {
        // The copy is full again from the load, so the deletes are part of the measured work here.
        // Everything is committed once, at the end.
        db::Transaction tx;
        db::Query q(copy);
        q.addFolder(data);
        for (const QString &table : tables) {
            q.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(copy, table)));
            const QString cols = columns(data, table);
            q.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                       .arg(db::Folder::sqlName(copy, table), cols, db::Folder::sqlName(data, table)));
        }
        tx.commit();
    }
    t.raw = c.nsecsElapsed() / 1e9;
    return t;
}

// ---------------------------------------------------------------- ledger imports

void ledgerCompany(const QString &data) {
    // Shared by the estimate import and both asset imports, directly or through workbookCompany().
    // The objects' table is left empty here; workbookCompany() fills it with its own.
    emptyTables(data, {"Padal.db", "projekt.db", "objekt.db", "Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"});
    accounts(data, {"SAM", "6012", "6110", "1240"});
    for (int d = 1; d <= 4; ++d) add(data, "Padal.db", {{"Kodas", d}, {"Pava", QStringLiteral("Padalinys %1").arg(d)}});
    add(data, "projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
}

// Each line an operation of its own (object codes are small numbers: 25,000
// objects in each of 4 departments): 100,000 operations "SAM" to "6012".
QStringList estimateFile() {
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("%1;Stat;;;;1.2;%2;Objektas %1;;1,5").arg(1 + i % 25000).arg(1 + i / 25000 % 4);
    return lines;
}

// The options must fit estimateFile() and ledgerCompany(): the comma as decimal separator, and the
// prefix 60, under which the account 6012 falls. The note gives the operations written and refused
// beside the time, along with any error of the file or the import.
Timed estimateRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    exchange::EstimateImportOptions o;
    o.accountPrefix = QStringLiteral("60");
    o.date = QStringLiteral("2024.01.31");
    o.decimalSeparator = QLatin1Char(',');
    QElapsedTimer c;
    c.start();
    const exchange::EstimateImportResult r = exchange::ImportEstimateText(data, file, o);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 operations written, %2 refused %3").arg(r.written).arg(r.report.refusedCount()).arg(r.fileError + r.error);
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}

// The newer form: a heading, then documents of 10 entries.
QStringList velkoraFile() {
    // The first line names the columns. Entry i then has the number i + 1 and belongs to document
    // i / 10 + 1: entries 0 to 9 to D1, entry 10 to D2. Each puts 10,00 on debit 6110 against
    // credit 1240, both of which ledgerCompany() adds.
    QStringList lines{QStringLiteral("Nr;Dok;Data;DPk;DSask;KPk;KSask;X;Suma")};
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("%1;D%2;2024.03.31;1;6110;1;1240;;10,00").arg(i + 1).arg(i / 10 + 1);
    return lines;
}

// The same steps as estimateRun(), with the form of the file given as Newer. velkoraOlderRun()
// calls the same import with the other form, on other input.
Timed velkoraRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    QElapsedTimer c;
    c.start();
    const exchange::AssetOperationsResult r =
        exchange::ImportAssetOperations(data, file, exchange::AssetOperationsForm::Newer, QLatin1Char(','));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 operations written %2").arg(r.operations).arg(r.fileError + r.error);
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}


// ---------------------------------------------------------------- more ledger imports

// Rows of the tables in the folder, added up.
qint64 rowCount(const QString &folder, std::initializer_list<const char *> tables) {
    // Counts what the tables hold at the moment of the call. For tables the company setup emptied,
    // that is what the import wrote; where rows existed before, the caller subtracts an earlier
    // count.
    db::Query q(folder);
    qint64 n = 0;
    for (const char *t : tables) {
        q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(folder, QString::fromLatin1(t))));
        n += q.value(0).toLongLong();
    }
    return n;
}

constexpr int kWorkbookSheets = 12, kWorkbookRows = 200;

// 200 debit accounts 6000..6199, the credit 4490, objects 1..12.
void workbookCompany(const QString &data) {
    // Starts from the ledger company, which already has the accounts 6012 and 6110. Both lie
    // within 6000 to 6199, so each account is looked up before it is added. The objects are
    // numbered like the sheets, 1 to 12, because sheet s names object s + 1.
    ledgerCompany(data);
    db::Transaction tx;
    {
        db::Table a(data, QStringLiteral("SASK.DB"));
        a.open();
        for (int i = 0; i < kWorkbookRows; ++i)
            if (!a.findKey({QString::number(6000 + i)}))
                bench::AppendRow(a, {{"BSASK", QString::number(6000 + i)}, {"SAPAV", QStringLiteral("Sąnaudos")}});
        if (!a.findKey({QStringLiteral("4490")})) bench::AppendRow(a, {{"BSASK", "4490"}, {"SAPAV", "Kreditas"}});
        db::Table o(data, QStringLiteral("objekt.db"));
        o.open();
        for (int i = 1; i <= kWorkbookSheets; ++i)
            bench::AppendRow(o, {{"Kodas", i}, {"Pavadinimas", QStringLiteral("Objektas %1").arg(i)}});
    }
    tx.commit();
}

// Each sheet: department, project 3 and its object in A1:A3, the dates of
// 2024 month ends in B1:J1, the accounts in A5:A204 and amounts in thousands.
void writeWorkbook(const QString &path) {
    excel::Workbook book;
    for (int s = 0; s < kWorkbookSheets; ++s) {
        excel::Sheet &sheet = book.addSheet(QStringLiteral("Lapas %1").arg(s + 1));
        sheet.setText(1, 1, QString::number(1 + s % 4));
        sheet.setText(2, 1, QStringLiteral("3"));
        sheet.setText(3, 1, QString::number(s + 1));
        // The last day of a month is found as the first day plus one month less one day, so
        // February comes out right too: column 1 gives 2024.02.29.
        for (int d = 0; d < exchange::kWorkbookMaxDates; ++d)
            sheet.setText(1, 2 + d, QDate(2024, d + 1, 1).addMonths(1).addDays(-1).toString(QStringLiteral("yyyy.MM.dd")));
        for (int r = 0; r < kWorkbookRows; ++r) {
            sheet.setText(5 + r, 1, QString::number(6000 + r));
            // The amounts run from 0.25 to 1.125 in steps of one eighth, which binary fractions
            // hold exactly, so the sums carry no rounding. A column of 200 rows is 25 rounds of
            // 5.5, that is 137.5, and all 108 columns together make 14,850.
            for (int d = 0; d < exchange::kWorkbookMaxDates; ++d) sheet.setNumber(5 + r, 2 + d, 0.25 + (r + d) % 8 * 0.125);
        }
    }
    book.save(path);
}

// The corner B5 is the first amount cell of writeWorkbook(), and the row count is the number of
// accounts it wrote; both must follow a change of the sheet's layout.
Timed workbookRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    exchange::WorkbookOperationsOptions o;
    o.creditAccount = QStringLiteral("4490");
    o.corner = QStringLiteral("B5");
    o.rows = kWorkbookRows;
    QElapsedTimer c;
    c.start();
    const exchange::WorkbookOperationsResult r = exchange::ImportWorkbookOperations(data, file, o);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    // Both ledger tables were emptied with the company, so this is what the run wrote, headers and
    // lines together. It sets the size of the raw insert.
    const qint64 rows = rowCount(data, {"Buh1.db", "buh2.db"});
    db::Query q(data);
    // Side 1 is the debit. The sum can be held against the amounts of the workbook.
    q.exec(QStringLiteral("SELECT sum(Suma) FROM %1 WHERE Sapoz = 1").arg(db::Folder::sqlName(data, QStringLiteral("buh2.db"))));
    t.note = QStringLiteral("%1 operations written, %2 errors, %3 ledger rows, debit %4 %5%6")
                 .arg(r.written)
                 .arg(r.errors.size())
                 .arg(rows)
                 .arg(q.value(0).toDouble(), 0, 'f', 2)
                 .arg(r.stopMessage, r.error);
    q.close();
    t.raw = rawLineInserts(data, work.path(), int(rows));
    return t;
}

// The tables the copy reads in the other database and writes in the own.
const char *const kInventoryTables[] = {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db", "pard1.db",
                                        "pard2.db",   "pard3.db",   "Buh1.db",    "buh2.db",     "dkapm.db",   "bh1.db",
                                        "bh2.db"};

// Prepared inserts of `rows` rows into the table, `bind` setting each row's values.
void insertRows(const QString &folder, const char *table, const char *columns, int values, int rows,
                const std::function<void(db::Query &, int)> &bind) {
    // The number of values must equal the number of column names, since the question marks are
    // made from it. The callback gets the row number counted from 0, while the parameters it binds
    // count from 1. There is no transaction here: the callers hold one around all their inserts.
    db::Query q(folder);
    QStringList marks;
    for (int i = 0; i < values; ++i) marks << QStringLiteral("?");
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(table)), QString::fromLatin1(columns), marks.join(u',')));
    for (int i = 0; i < rows; ++i) {
        bind(q, i);
        q.exec();
    }
}

// The year's documents; "run 10 <lines>" scales them by lines / 100,000.
int kYearPurchases = 20000, kYearSales = 50000, kYearOperations = 10000;

// The products are taken in 64 bits, as 50,000 times 100,000 does not fit an int. At least 2 of
// each kind remain, and the operations are rounded down to an even number because types 8 and 9
// share them by halves. With 1,000 lines the year has 200 purchases, 500 sales and 100 operations.
void scaleYear() {
    kYearPurchases = std::max(2, int(20000LL * kLines / 100000));
    kYearSales = std::max(2, int(50000LL * kLines / 100000));
    kYearOperations = std::max(2, int(10000LL * kLines / 100000) / 2 * 2);
}

// 2024 has 366 days, so the dates cover the whole year and start over at i = 366. None falls
// outside the period that inventoryRun() asks for.
QString yearDate(int i) { return QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy.MM.dd")); }

// The other company's year: purchases of 3 lines with their book entry,
// sales of 3 lines with their type-2 operation, operations 8 and 9.
void inventoryOther(const QString &data, const QString &other) {
    // The other database gets the same tables as the own company, made from its definitions, and
    // starts out empty. All its rows are then written in one transaction.
    for (const char *t : kInventoryTables)
        db::Folder::createTable(other, QLatin1String(t), db::Folder::tableDef(data, QLatin1String(t)));
    db::Transaction tx;
    // Purchase i has the number i + 1 and one of 100 suppliers, 501 to 600, at 100 and VAT 21. The
    // lines and the book entry below use the same numbers, which is what ties the four tables
    // together.
    insertRows(other, "pirkim1.db", "FaktNr, FaktD, TpKodas, TPav, TFaktNr, PKnyg, PKnyga, Suma, PVMsu, TPoz", 10,
               kYearPurchases, [](db::Query &q, int i) {
                   q.bindInteger(1, i + 1);
                   q.bindText(2, yearDate(i));
                   q.bindInteger(3, 501 + i % 100);
                   q.bindText(4, QStringLiteral("Tiekėjas %1").arg(i % 100));
                   q.bindText(5, QStringLiteral("T-%1").arg(i + 1));
                   q.bindText(6, QStringLiteral("T"));
                   q.bindInteger(7, i + 1);
                   q.bindReal(8, 100);
                   q.bindReal(9, 21);
                   q.bindText(10, QStringLiteral("T"));
               });
    // The three lines of a purchase, in order: 100 and 21 on the debit side (1) against 121 on the
    // credit side (2), so every document balances. Row 5 is the third line of purchase 2: account
    // 4430, side 2, 121.
    const char *purchaseLine[] = {"2040", "2441", "4430"};
    const double purchaseSum[] = {100, 21, 121};
    insertRows(other, "pirkim3.db", "Faktnr, Bsask, Sapoz, Suma", 4, 3 * kYearPurchases, [&](db::Query &q, int i) {
        q.bindInteger(1, i / 3 + 1);
        q.bindText(2, QString::fromLatin1(purchaseLine[i % 3]));
        q.bindInteger(3, i % 3 == 2 ? 2 : 1);
        q.bindReal(4, purchaseSum[i % 3]);
    });
    // The purchase's entry in the book, with the same number, date and supplier as its header, and
    // one ledger line of 100 on account 2040 in the table after it.
    insertRows(other, "pirknyg1.db", "FaktNr, FaktD, TpKodas, TFaktNr, BSask, Suma, PVMSu", 7, kYearPurchases,
               [](db::Query &q, int i) {
                   q.bindInteger(1, i + 1);
                   q.bindText(2, yearDate(i));
                   q.bindInteger(3, 501 + i % 100);
                   q.bindText(4, QStringLiteral("T-%1").arg(i + 1));
                   q.bindText(5, QStringLiteral("4430"));
                   q.bindReal(6, 100);
                   q.bindReal(7, 21);
               });
    insertRows(other, "pirknyg2.db", "Faktnr, Bsask, Sapoz, Suma", 4, kYearPurchases, [](db::Query &q, int i) {
        q.bindInteger(1, i + 1);
        q.bindText(2, QStringLiteral("2040"));
        q.bindInteger(3, 1);
        q.bindReal(4, 100);
    });
    // A sale's total of 242 includes the VAT of 42. The buyers run from 700 to 799, apart from the
    // suppliers of the purchases.
    insertRows(other, "pard1.db", "FaktNr, FaktD, TpKodas, TPav, Suma, PVMSu, TPoz", 7, kYearSales, [](db::Query &q, int i) {
        q.bindInteger(1, i + 1);
        q.bindText(2, yearDate(i));
        q.bindInteger(3, 700 + i % 100);
        q.bindText(4, QStringLiteral("Pirkėjas %1").arg(i % 100));
        q.bindReal(5, 242);
        q.bindReal(6, 42);
        q.bindText(7, QStringLiteral("T"));
    });
    // Here the first line is the debit, 242, and the other two the credits, 200 and 42. The ledger
    // lines further down take the same accounts and sums, so a sale's own lines and its operation
    // agree.
    const char *saleLine[] = {"2410", "5000", "4492"};
    const double saleSum[] = {242, 200, 42};
    insertRows(other, "pard3.db", "Faktnr, Bsask, Sapoz, Suma", 4, 3 * kYearSales, [&](db::Query &q, int i) {
        q.bindInteger(1, i / 3 + 1);
        q.bindText(2, QString::fromLatin1(saleLine[i % 3]));
        q.bindInteger(3, i % 3 == 0 ? 1 : 2);
        q.bindReal(4, saleSum[i % 3]);
    });
    // The sales' type-2 operations, then operations 8 and 9 (half each).
    const int operations = kYearSales + kYearOperations;
    // Operations below the number of sales are type 2 and numbered like their sale. After them
    // types 8 and 9 alternate and share a number: with 50,000 sales, operation 50,000 is type 8
    // number 1, 50,001 type 9 number 1, and 50,002 type 8 number 2. No pair of type and number
    // occurs twice.
    const auto type = [](int i) { return i < kYearSales ? 2 : (i - kYearSales) % 2 ? 9 : 8; };
    const auto number = [](int i) { return i < kYearSales ? i + 1 : (i - kYearSales) / 2 + 1; };
    insertRows(other, "Buh1.db", "Dtip, Dnum, Odata, Rdata, Koment, Dokumentas", 6, operations, [&](db::Query &q, int i) {
        q.bindInteger(1, type(i));
        q.bindInteger(2, number(i));
        q.bindText(3, yearDate(i));
        q.bindText(4, yearDate(i));
        q.bindText(5, i < kYearSales ? QStringLiteral("Pardavimas") : QStringLiteral("Perkėlimas"));
        q.bindText(6, QString());
    });
    insertRows(other, "buh2.db", "Dtip, Dnum, Bsask, Sapoz, Suma, Rdata, Tekstas", 7, 3 * kYearSales + 2 * kYearOperations,
               [&](db::Query &q, int j) {
                   const bool sale = j < 3 * kYearSales;
                   const int i = sale ? j / 3 : kYearSales + (j - 3 * kYearSales) / 2;
                   const int line = sale ? j % 3 : (j - 3 * kYearSales) % 2;
                   q.bindInteger(1, type(i));
                   q.bindInteger(2, number(i));
                   q.bindText(3, sale ? QString::fromLatin1(saleLine[line]) : QString::fromLatin1(line ? "2010" : "2040"));
                   q.bindInteger(4, sale ? (line == 0 ? 1 : 2) : line + 1);
                   q.bindReal(5, sale ? saleSum[line] : 30);
                   q.bindText(6, yearDate(i));
                   q.bindText(7, QStringLiteral("Pardavimas"));
               });
    tx.commit();
}

// Besides the total time, this run shows whether the cost of a document grows as the tables fill,
// and for "plans" which of the copy's statements walk a whole table.
Timed inventoryRun(const ImportCompany &company, const QString &other) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::companySettings().company.Uzdata.clear();
    exchange::InventoryCopyOptions o;
    o.from = QStringLiteral("2024.01.01");
    o.to = QStringLiteral("2024.12.31");
    o.goodsCode = 9001;
    o.vatCode = 9002;
    // INVENTORY_BATCH=1 times one transaction per document, for comparison.
    if (qEnvironmentVariableIsSet("INVENTORY_BATCH")) o.batchDocuments = qEnvironmentVariableIntValue("INVENTORY_BATCH");
    // The tables whose growth counts as rows written. They are counted before and after the
    // import, and the difference also sets the size of the raw insert.
    const std::initializer_list<const char *> written{"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db",
                                                      "pirknyg2.db", "pard1.db", "pard2.db", "pard3.db", "Buh1.db", "buh2.db"};
    const qint64 before = rowCount(data, written);
    QElapsedTimer c;
    // When each document was written: its cost must not grow with the tables.
    std::vector<qint64> written_at;
    // Room for every document is taken ahead, so that the vector does not have to grow while the
    // import is being timed.
    written_at.reserve(size_t(kYearPurchases + kYearSales + kYearOperations));
    // "plans 10": every statement the copy runs, planned once it has run;
    // those that walk a whole indexed table or build an index are listed.
    QSet<QString> seen;
    // Statement texts wait in the first list until the next commit plans them; the second keeps
    // the findings for the report.
    QStringList pending, walks;
    bool planning = false;
    // A C callback gets a single pointer, so the set of known texts and the waiting list travel as
    // a pair. The pair lives on this function's stack, which is why the trace is switched off
    // before the function returns.
    std::pair<QSet<QString> *, QStringList *> traced(&seen, &pending);
    if (g_plans)
        sqlite3_trace_v2(
            db::detail::Session::get().db(), SQLITE_TRACE_STMT,
            [](unsigned, void *ctx, void *stmt, void *) -> int {
                auto *p = static_cast<std::pair<QSet<QString> *, QStringList *> *>(ctx);
                // sqlite3_sql() gives the text with its parameter marks and not the bound values,
                // so a statement run for thousands of documents is kept once. The callback only
                // notes the text; the planning is left to beforeCommit.
                const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)));
                if (!p->first->contains(sql)) {
                    p->first->insert(sql);
                    p->second->append(sql);
                }
                return 0;
            },
            &traced);
    // Called by the import before each commit. The time is noted first, so the planning of this
    // call does not count for this entry. It does count for the following entries and the total,
    // so the times of a "plans" run are not comparable with those of a plain one.
    o.beforeCommit = [&] {
        written_at.push_back(c.nsecsElapsed());
        if (!g_plans || planning) return;
        // Marks that planning is under way: should it lead back here, the call returns after
        // noting the time and does not start a second round.
        planning = true;
        // The waiting list is taken over whole and left empty. Planning may itself run statements
        // that the trace adds to it, and the loop must not go over a list that grows under it;
        // such texts are looked at on the next commit.
        const QStringList now = std::exchange(pending, {});
        for (const QString &sql : now) {
            if (!sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
                !sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) &&
                !sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive))
                continue;
            for (const db::TableRead &t : db::tableReads(sql))
                if (t.automaticIndex || (t.whole && t.hasIndex)) walks << t.table + QStringLiteral(": ") + t.detail + QStringLiteral(" in ") + sql;
        }
        planning = false;
    };
    // The clock is started only now, although the callback above already refers to it.
    c.start();
    const exchange::InventoryCopyResult r = exchange::ImportInventoryAccounting(data, other, o);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    QStringList tenths;
    const size_t n = written_at.size();
    // The entries are split into ten equal parts, and each part gives the average milliseconds per
    // entry. With 80,000 entries the first part is 0 to 7,999, counted from the start, and the
    // second 8,000 to 15,999, counted from entry 7,999. Even figures mean the cost does not grow.
    // Fewer than ten entries give no figures.
    for (size_t k = 0; k < 10 && n >= 10; ++k) {
        const size_t from = n * k / 10, to = n * (k + 1) / 10 - 1;
        const qint64 start = from == 0 ? 0 : written_at[from - 1];
        tenths << QString::number((written_at[to] - start) / 1e6 / double(to - from + 1), 'f', 3);
    }
    if (g_plans) {
        // The trace is removed while the set and list it points to still exist.
        sqlite3_trace_v2(db::detail::Session::get().db(), 0, nullptr, nullptr);
        std::printf("  %lld statements planned; walks of a whole indexed table or temporary indexes: %lld\n",
                    (long long)seen.size(), (long long)walks.size());
        for (const QString &w : walks) std::printf("    %s\n", qPrintable(w.simplified()));
    }
    const qint64 rows = rowCount(data, written) - before;
    t.note = QStringLiteral("%1 purchases, %2 sales, %3 operations, %4 refused, %5 rows written %6%7")
                 .arg(r.purchases)
                 .arg(r.sales)
                 .arg(r.operations)
                 .arg(r.refused.size())
                 .arg(rows)
                 .arg(r.stopText, r.error) +
             QStringLiteral("; ms per document by tenths: ") + tenths.join(u' ');
    t.raw = rawLineInserts(data, work.path(), int(rows));
    return t;
}

// The older form: one heading, 100,000 entries over 4 departments and 200 debit accounts.
QStringList velkoraOlderFile() {
    // The department changes with every entry and the account with every fourth: entries 0 to 3
    // are account 6000 in departments 1 to 4, entry 4 is account 6001 in department 1. After 4
    // times 200 entries the pairs repeat, so 100,000 entries fall 125 to a pair. At 1,25 each they
    // add up to 125,000.00.
    QStringList lines{QStringLiteral("2024.03.31|Nusidėvėjimas kovo|IT-3")};
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("%1|1240|%2|1,25").arg(1 + i % 4).arg(6000 + i / 4 % kWorkbookRows);
    return lines;
}

// Needs the company of workbookCompany(), since the file debits the accounts 6000 to 6199. The
// number of debit lines in the note shows whether the entries were grouped: one line for each pair
// of department and account.
Timed velkoraOlderRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    QElapsedTimer c;
    c.start();
    const exchange::AssetOperationsResult r =
        exchange::ImportAssetOperations(data, file, exchange::AssetOperationsForm::Older, QLatin1Char(','));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    db::Query q(data);
    q.exec(QStringLiteral("SELECT count(*), sum(Suma) FROM %1 WHERE Sapoz = 1").arg(db::Folder::sqlName(data, QStringLiteral("buh2.db"))));
    t.note = QStringLiteral("%1 operations written, %2 debit lines, debit %3 %4")
                 .arg(r.operations)
                 .arg(q.value(0).toLongLong())
                 .arg(q.value(1).toDouble(), 0, 'f', 2)
                 .arg(r.fileError + r.error);
    q.close();
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}

// ---------------------------------------------------------------- exports

constexpr int kExportInvoices = 100000, kExportLines = 3;

// 100,000 confirmed sales invoices of 3 lines in March 2024 over 100 clients
// and 100 goods, written by prepared statements in one transaction.
void salesExportCompany(const QString &data) {
    emptyTables(data, {"pard1.db", "pard2.db", "prekes.db", "Pirktiek.db"});
    db::Transaction tx;
    {
        // The goods and clients that the invoices below point to, 100 of each. The clients' names
        // contain quotation marks and an ampersand, so the CSV and the XML files have characters
        // to quote or escape on every invoice.
        db::Table g(data, QStringLiteral("prekes.db"));
        g.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(g, {{"PrKodas", i}, {"PrPav", QStringLiteral("Prekė %1").arg(i)},
                                 {"Artikulas", QStringLiteral("A-%1").arg(i)}, {"Svoris", 0.5}});
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(c, {{"Tpkodas", i}, {"TPav", QStringLiteral("UAB \"A&B\" %1").arg(i)},
                                 {"Ikodas", QString::number(100000000 + i)}});
    }
    // Two statements stay prepared side by side, one for the headers and one for the lines, so an
    // invoice and its lines are written together without preparing anything again.
    db::Query h(data), l(data);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, DokumentoNr, FaktD, TpKodas, TPoz, Suma) VALUES (?, ?, ?, ?, 'T', ?)")
                  .arg(db::Folder::sqlName(data, QStringLiteral("pard1.db"))));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, Kaina, PrKiekis, Proc, PrSuma) VALUES (?, ?, ?, ?, ?, ?, ?)")
                  .arg(db::Folder::sqlName(data, QStringLiteral("pard2.db"))));
    // Each of the three lines is 2 pieces at 5, that is 10, and the header's 30 is their sum. The
    // days go round over all 31 of March, so the selection of that month takes every invoice.
    for (int i = 1; i <= kExportInvoices; ++i) {
        h.bindInteger(1, i);
        h.bindText(2, QStringLiteral("SF%1").arg(i));
        h.bindText(3, QDate(2024, 3, 1).addDays(i % 31).toString(QStringLiteral("yyyy.MM.dd")));
        h.bindInteger(4, 1 + i % 100);
        h.bindReal(5, 30);
        h.exec();
        for (int e = 1; e <= kExportLines; ++e) {
            l.bindInteger(1, i);
            l.bindInteger(2, e);
            l.bindInteger(3, 1 + (i + e) % 100);
            l.bindReal(4, 5);
            l.bindReal(5, 2);
            l.bindReal(6, 10);
            l.bindReal(7, 10);
            l.exec();
        }
    }
    tx.commit();
}

// The raw statement beside an export: the rows joined and read whole.
double rawRead(const QString &data, const QString &sql) {
    // Fetches the first six columns of every row as text. A statement passed here must therefore
    // select at least six, and some fill up with a constant 0; columns beyond the sixth are
    // produced by SQLite but not fetched.
    QElapsedTimer c;
    c.start();
    db::Query q(data);
    q.exec(sql);
    qint64 n = 0;
    for (; !q.eof(); q.next())
        for (int i = 0; i < 6; ++i) n += q.value(i).toString().size();
    // The total length cannot be negative, so nothing is ever added to the time; the condition
    // only keeps the fetched values in use.
    return c.nsecsElapsed() / 1e9 + (n < 0 ? 1 : 0);
}

// The exports work on the prepared company itself and not on a copy, so the three repetitions read
// the same folder. Only the files are new each time, in a temporary folder that is deleted at the
// end. The selection and the writing are timed as one.
Timed salesCsvRun(const ImportCompany &company) {
    QTemporaryDir out;
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const QList<exchange::SalesExportInvoice> invoices =
        exchange::SelectSalesCsvInvoices(data, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    exchange::SalesCsvFormat format;
    format.provider = QStringLiteral("UAB Bandymas");
    const exchange::SalesCsvExportResult r =
        exchange::ExportSalesCsv(data, out.path(), QStringLiteral("2024.03.01-2024.03.31"), QStringLiteral("2024.03.01"),
                                 QStringLiteral("2024.03.31"), invoices, format);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 invoices, %2 lines, %3 MB %4")
                 .arg(invoices.size())
                 .arg(r.lines)
                 .arg(QFileInfo(r.file).size() / 1e6, 0, 'f', 1)
                 .arg(r.error);
    t.raw = rawRead(data, QStringLiteral("SELECT p.DokumentoNr, p.FaktD, l.PrKodas, l.Kaina, l.PrKiekis, l.PrSuma FROM %1 p "
                                         "JOIN %2 l ON l.FaktNr = p.FaktNr WHERE p.FaktD BETWEEN '2024.03.01' AND '2024.03.31'")
                              .arg(db::Folder::sqlName(data, QStringLiteral("pard1.db")),
                                   db::Folder::sqlName(data, QStringLiteral("pard2.db"))));
    return t;
}

// Uses the same company as the CSV export, with the selection and the writing timed together. The
// size in the note is that of the XML file alone, and a packet that was not written shows its
// message instead.
Timed packetRun(const ImportCompany &company) {
    QTemporaryDir out;
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const QList<exchange::InvoicePacketRow> rows =
        exchange::SelectPacketInvoices(data, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), QString());
    exchange::InvoicePacketHeader header;
    header.sender = QStringLiteral("123");
    header.packetNumber = QStringLiteral("1237");
    header.sendDate = header.deliveryDate = QStringLiteral("2024.04.01");
    const exchange::InvoicePacketFiles files = exchange::WriteInvoicePacket(out.path(), QString(), header, rows);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 invoices, %2 MB %3")
                 .arg(rows.size())
                 .arg(QFileInfo(files.xmlFile).size() / 1e6, 0, 'f', 1)
                 .arg(files.written ? QString() : files.message);
    t.raw = rawRead(data, QStringLiteral("SELECT p.DokumentoNr, p.FaktD, p.Suma, c.Ikodas, c.TPav, c.Tpkodas FROM %1 p "
                                         "JOIN %2 c ON c.Tpkodas = p.TpKodas WHERE p.FaktD BETWEEN '2024.03.01' AND '2024.03.31'")
                              .arg(db::Folder::sqlName(data, QStringLiteral("pard1.db")),
                                   db::Folder::sqlName(data, QStringLiteral("Pirktiek.db"))));
    return t;
}


// 100,000 confirmed write-offs of department 1, payments and receipts
// (50,000 each) of 3 paid documents with expense items, and 300,000 ledger
// lines of expense accounts, all in March 2024.
void periodExportCompany(const QString &data) {
    // One company serves the three period exports: write-offs for the first, payments and receipts
    // for the second, and those same lines with the ledger for the third. Each run still builds it
    // for itself, as each runs in a process of its own.
    emptyTables(data, {"Atsnur1.db", "atsnur2.db", "mok1.db", "mok2.db", "ipl1.db", "ipl2.db", "buh2.db", "prekes.db",
                       "Lentyna.db", "projekt.db", "objekt.db", "Padal.db", "Pirktiek.db", "valiuta.db", "SASK.DB"});
    db::Transaction tx;
    add(data, "Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
    add(data, "Padal.db", {{"Kodas", 2}, {"Pava", "Filialas"}, {"PagrPadalinys", 1}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Medžiagos"}});
    add(data, "projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
    add(data, "objekt.db", {{"Kodas", 5}, {"Pavadinimas", "Remontas"}});
    add(data, "valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}, {"Kursas", 1}});
    {
        db::Table g(data, QStringLiteral("prekes.db"));
        g.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(g, {{"PrKodas", i}, {"PrPav", QStringLiteral("Prekė %1").arg(i)}, {"LNr", 4}, {"Vienet", "vnt"}});
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(c, {{"Tpkodas", i}, {"TPav", QStringLiteral("UAB Klientas %1").arg(i)},
                                 {"Ikodas", QString::number(100000000 + i)}});
        db::Table a(data, QStringLiteral("SASK.DB"));
        a.open();
        for (int i = 0; i < 20; ++i) bench::AppendRow(a, {{"BSASK", QString::number(6000 + i)}, {"SATIP", 4}});
    }
    // The day of a document from its number, going round over the 31 days of March, so that no
    // document falls outside the exported period.
    const auto date = [](int i) { return QDate(2024, 3, 1).addDays(i % 31).toString(QStringLiteral("yyyy.MM.dd")); };
    insertRows(data, "Atsnur1.db", "Nr, Data, Tpoz, Pkodas", 4, kExportInvoices, [&](db::Query &q, int i) {
        q.bindInteger(1, i + 1);
        q.bindText(2, date(i));
        q.bindText(3, QStringLiteral("T"));
        q.bindInteger(4, 1);
    });
    // Row i is line i % 3 + 1 of write-off i / 3 + 1: rows 0, 1 and 2 belong to write-off 1 and
    // row 3 opens write-off 2. Each takes 2 pieces at 5, that is 10, and points to the project and
    // object added above.
    insertRows(data, "atsnur2.db", "Nr, EilNr, Prkodas, Prkiekis, PrKaina, PrSuma, Projekt, Objekt, Priezastis, Bsask", 10,
               kExportLines * kExportInvoices, [](db::Query &q, int i) {
                   q.bindInteger(1, i / kExportLines + 1);
                   q.bindInteger(2, i % kExportLines + 1);
                   q.bindInteger(3, 1 + i % 100);
                   q.bindReal(4, 2);
                   q.bindReal(5, 5);
                   q.bindReal(6, 10);
                   q.bindInteger(7, 3);
                   q.bindInteger(8, 5);
                   q.bindText(9, QStringLiteral("Gamybai"));
                   q.bindText(10, QStringLiteral("6000"));
               });
    // The two kinds have tables of the same build, named mok1, mok2 and ipl1, ipl2. Each gets half
    // of the 100,000 documents, 50,000 headers of 30 with 150,000 lines of 10.
    for (const char *kind : {"mok", "ipl"}) {
        const int count = kExportInvoices / 2;
        // qPrintable() points into a temporary string that lives until the end of the whole call,
        // which is long enough as insertRows() uses the name only while it runs.
        insertRows(data, qPrintable(QString::fromLatin1(kind) + QStringLiteral("1.db")),
                   "Mnum, Mbud, Tpkodas, Mdata, Pnum, Tekstas, Vkodas, Vkursas, Vkiekis, Suma, Tpoz", 11, count,
                   [&](db::Query &q, int i) {
                       q.bindInteger(1, i + 1);
                       q.bindInteger(2, 1);
                       q.bindInteger(3, 1 + i % 100);
                       q.bindText(4, date(i));
                       q.bindText(5, QStringLiteral("P-%1").arg(i + 1));
                       q.bindText(6, QStringLiteral("Apmokėjimas"));
                       q.bindInteger(7, 0);
                       q.bindReal(8, 1);
                       q.bindInteger(9, 1);
                       q.bindReal(10, 30);
                       q.bindText(11, QStringLiteral("T"));
                   });
        // The date is taken from the document's number, i / 3, so all three lines carry the day of
        // their header. The expense export filters on the lines' own date.
        insertRows(data, qPrintable(QString::fromLatin1(kind) + QStringLiteral("2.db")),
                   "Mnum, TfaktNr, Faktd, Mdata, Tpoz, Suma, VSuma, Istraipsnis, Pkodas, Projekt, Objekt", 11,
                   kExportLines * count, [&](db::Query &q, int i) {
                       q.bindInteger(1, i / kExportLines + 1);
                       q.bindText(2, QStringLiteral("SF%1").arg(i + 1));
                       q.bindText(3, date(i / kExportLines));
                       q.bindText(4, date(i / kExportLines));
                       q.bindText(5, QStringLiteral("T"));
                       q.bindReal(6, 10);
                       q.bindReal(7, 10);
                       q.bindText(8, QString::number(6000 + i % 20));
                       q.bindInteger(9, 1 + i % 2);
                       q.bindInteger(10, 3);
                       q.bindInteger(11, i % 7);
                   });
    }
    // Account, side and department all follow the row number: even rows are debits in department 1
    // on even accounts, odd rows credits in department 2 on odd ones. So the lines of any one
    // account stand on one side.
    insertRows(data, "buh2.db", "Dtip, Dnum, Bsask, Sapoz, Suma, Rdata, Pkodas, Projekt, Objekt", 9,
               kExportLines * kExportInvoices, [&](db::Query &q, int i) {
                   q.bindInteger(1, 1);
                   q.bindInteger(2, i / kExportLines + 1);
                   q.bindText(3, QString::number(6000 + i % 20));
                   q.bindInteger(4, 1 + i % 2);
                   q.bindReal(5, 10 + i % 3);
                   q.bindText(6, date(i / kExportLines));
                   q.bindInteger(7, 1 + i % 2);
                   q.bindText(8, QStringLiteral("3"));
                   q.bindText(9, QString::number(i % 7));
               });
    tx.commit();
}

// Each arg() fills the lowest marker still left, so the tables must be listed in the order of %1,
// %2 and on. A marker used twice is filled in both places.
QString periodSql(const QString &data, const char *sql, std::initializer_list<const char *> tables) {
    QString out = QString::fromLatin1(sql);
    for (const char *t : tables) out = out.arg(db::Folder::sqlName(data, QString::fromLatin1(t)));
    return out;
}

// Exports one department's write-offs of March. The raw statement has the same conditions on
// period, confirmation and department, and joins the goods and the project as the export's lines
// need them.
Timed writeOffsCsvRun(const ImportCompany &company) {
    QTemporaryDir out;
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const exchange::WriteOffsCsvExportResult r =
        exchange::ExportWriteOffsCsv(data, out.path(), QStringLiteral("1"), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 lines, %2 MB %3%4")
                 .arg(r.lines)
                 .arg(QFileInfo(r.file).size() / 1e6, 0, 'f', 1)
                 .arg(r.errorText, r.error);
    t.raw = rawRead(data, periodSql(data,
                                    "SELECT h.Nr, h.Data, l.Prkodas, g.PrPav, l.PrSuma, p.Pavadinimas FROM %1 h JOIN %2 l ON l.Nr = h.Nr "
                                    "LEFT JOIN %3 g ON g.PrKodas = l.Prkodas LEFT JOIN %4 p ON p.Kodas = l.Projekt "
                                    "WHERE h.Data BETWEEN '2024.03.01' AND '2024.03.31' AND h.Tpoz = 'T' AND h.Pkodas = 1",
                                    {"Atsnur1.db", "atsnur2.db", "prekes.db", "projekt.db"}));
    return t;
}

// The raw figure is the sum of two statements, since payments and receipts are kept in separate
// tables while the export writes both into one file.
Timed paymentsCsvRun(const ImportCompany &company) {
    QTemporaryDir out;
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const exchange::PaymentsCsvExportResult r =
        exchange::ExportPaymentsCsv(data, out.path(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 lines, %2 MB %3").arg(r.lines).arg(QFileInfo(r.file).size() / 1e6, 0, 'f', 1).arg(r.error);
    double raw = 0;
    for (const char *pair : {"mok", "ipl"}) {
        const QString h = QString::fromLatin1(pair) + QStringLiteral("1.db"), l = QString::fromLatin1(pair) + QStringLiteral("2.db");
        raw += rawRead(data, QStringLiteral("SELECT h.Mnum, h.Mdata, c.Ikodas, l.Suma, l.TfaktNr, l.Faktd FROM %1 h JOIN %2 l ON l.Mnum = h.Mnum "
                                            "LEFT JOIN %3 c ON c.Tpkodas = h.Tpkodas "
                                            "WHERE h.Mdata BETWEEN '2024.03.01' AND '2024.03.31' AND h.Tpoz = 'T'")
                                 .arg(db::Folder::sqlName(data, h), db::Folder::sqlName(data, l),
                                      db::Folder::sqlName(data, QStringLiteral("Pirktiek.db"))));
    }
    t.raw = raw;
    return t;
}

// The raw side groups like the export: the ledger lines of the type 4 accounts first, then the
// payment and the receipt lines by expense item. GROUP BY 1, 2, 3 names columns by position. The 0
// at the end of the second statement is there because rawRead() fetches six columns.
Timed expensesCsvRun(const ImportCompany &company) {
    QTemporaryDir out;
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const exchange::ExpensesCsvExportResult r = exchange::ExportExpensesCsv(
        data, out.path(), QStringLiteral("2024.03"), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 lines %2").arg(r.lines).arg(r.error);
    double raw = rawRead(data, periodSql(data,
                                         "SELECT l.Bsask, l.Projekt, l.Objekt, l.Pkodas, l.Sapoz, SUM(l.Suma) FROM %1 s "
                                         "JOIN %2 l ON l.Bsask = s.BSASK AND l.Rdata BETWEEN '2024.03.01' AND '2024.03.31' "
                                         "WHERE s.SATIP = 4 GROUP BY 1, 2, 3, 4, 5",
                                         {"SASK.DB", "buh2.db"}));
    for (const char *l : {"mok2.db", "ipl2.db"})
        raw += rawRead(data, periodSql(data,
                                       "SELECT Istraipsnis, Pkodas, Projekt, Objekt, SUM(Suma), 0 FROM %1 "
                                       "WHERE Mdata BETWEEN '2024.03.01' AND '2024.03.31' AND Tpoz = 'T' GROUP BY 1, 2, 3, 4",
                                       {l}));
    t.raw = raw;
    return t;
}

// ---------------------------------------------------------------- Rivilė

constexpr int kRivileDepartments = 10, kRivileClients = 100;

// Ten department settings, each with its own file; 100 clients with a term,
// the three service goods of the rates.
void rivileCompany(const QString &data, const QString &files) {
    // Empties every table the import may write, as the import itself lists them, and then the
    // reference tables. The goods 900, 905 and 918 are the ones the settings name for the rates 0,
    // 5 and 18.
    for (const QString &t : exchange::rivileWrittenTables()) db::Folder::emptyTable(data, t);
    emptyTables(data, {"Pirktiek.db", "prekes.db", "Lentyna.db", "KelbPVM.db"});
    add(data, "Lentyna.db", {{"Lnr", 9}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
    for (int code : {900, 905, 918}) add(data, "prekes.db", {{"PrKodas", code}, {"LNr", 9}});
    db::Transaction tx;
    {
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= kRivileClients; ++i)
            bench::AppendRow(c, {{"Tpkodas", i}, {"TPav", QStringLiteral("UAB Klientas %1").arg(i)},
                                 {"Ikodas", QString::number(100000000 + i)}, {"Mterm", "30"}});
        db::Table k(data, QStringLiteral("KelbPVM.db"));
        k.open();
        // One settings row to a department, each naming its own file, pad1.txt to pad10.txt.
        // rivileFiles() writes files of just these names into the same folder, and the import
        // finds them only through these rows.
        for (int d = 1; d <= kRivileDepartments; ++d)
            bench::AppendRow(k, {{"PKodas", QString::number(d)}, {"GrazTermKodas", "G1"}, {"PvmKodas0", "0"},
                                 {"PvmKodas5", "5"}, {"PvmKodas18", "1"}, {"PrekesKodas0", "900"},
                                 {"PrekesKodas5", "905"}, {"PrekesKodas18", "918"}, {"Pa_PirkSkolSask", "2410"},
                                 {"Pa_PajamuSask", "5000"}, {"Pa_PvmSask5", "4495"}, {"Pa_PvmSask18", "4492"},
                                 {"Pi_TiekSkolSask", "4430"}, {"Pi_PvmSask5", "2445"}, {"Pi_PvmSask18", "2441"},
                                 {"Pi_PajamuSask", "6100"},
                                 {"Failas", QDir(files).filePath(QStringLiteral("pad%1.txt").arg(d))}});
    }
    tx.commit();
}

// kLines lines over the ten files: purchases and sales by turns, 121.00 with
// 18.00 % VAT 21.00 (100.00 without it), dates over 2024.
void rivileFiles(const QString &files) {
    // The lines are divided evenly and a remainder is dropped: 100,005 lines give 10,000 to each
    // of the ten files.
    const int perFile = kLines / kRivileDepartments;
    for (int d = 1; d <= kRivileDepartments; ++d) {
        QStringList lines;
        for (int i = 0; i < perFile; ++i) {
            const QString date = QStringLiteral("24%1%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            const QString client = QString::number(100000000 + 1 + i % kRivileClients);
            // Even lines are purchases with the 121.00 in the first amount field, odd ones sales
            // with it in the second. The number holds the department and the line (P1-0, S1-1), so
            // no number repeats across the ten files.
            if (i % 2 == 0)
                lines << QStringLiteral("%1;P%2-%3;2;1;%4;x;EUR;121.00;0;18.00;21.00;30;P;1;;;").arg(date).arg(d).arg(i).arg(client);
            else
                lines << QStringLiteral("%1;S%2-%3;2;2;%4;x;EUR;0;121.00;18.00;21.00;30;P;1;;;").arg(date).arg(d).arg(i).arg(client);
        }
        writeFile(QDir(files).filePath(QStringLiteral("pad%1.txt").arg(d)), lines);
    }
}

QString sumOf(const QString &folder, const char *table, const char *field) {
    // SQLite's total() gives 0.0 for a table without rows where sum() would give null, so the note
    // shows a plain zero. The count and the sum together serve as a simple fingerprint of what a
    // run stored, to compare between runs.
    db::Query q(folder);
    q.exec(QStringLiteral("SELECT count(*), total(%2) FROM %1")
               .arg(db::Folder::sqlName(folder, QString::fromLatin1(table)), QString::fromLatin1(field)));
    return QStringLiteral("%1 %2 rows sum %3").arg(QString::fromLatin1(table)).arg(q.value(0).toLongLong()).arg(q.value(1).toDouble(), 0, 'f', 2);
}

Timed rivileReadRun(const ImportCompany &company) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    // The result is declared outside the block because the staging must be closed before the raw
    // table is made in the same work folder, while the figures are still needed after it.
    Timed t;
    {
        exchange::RivileStaging staging(work.path());
        QElapsedTimer c;
        c.start();
        const exchange::RivileReadResult r = exchange::ReadRivileFiles(data, staging);
        t.seconds = c.nsecsElapsed() / 1e9;
        int refused = 0;
        // The rows refused are those with a text in their error column. They are counted after the
        // time has been taken.
        for (const QStringList &row : staging.rows()) refused += !row[exchange::RvKlaida].isEmpty();
        t.note = QStringLiteral("%1 rows staged, %2 refused%3").arg(r.rows).arg(refused).arg(
            r.complete ? QString() : QStringLiteral(", stopped: ") + r.message);
    }
    t.raw = rawLineInserts(data, work.path(), kLines);
    return t;
}

Timed rivileWriteRun(const ImportCompany &company) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    // The rows are read and staged without being timed, and copied out of the staging, which
    // closes at the end of the block. What is timed next is the writing of those rows alone.
    QList<QStringList> rows;
    {
        exchange::RivileStaging staging(work.path());
        exchange::ReadRivileFiles(data, staging);
        rows = staging.rows();
    }
    QElapsedTimer c;
    c.start();
    const exchange::RivileWriteResult r = exchange::WriteRivileDocuments(data, work.path(), rows, QDate(2024, 12, 31));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 purchases, %2 sales written%3; %4; %5; %6")
                 .arg(r.purchases).arg(r.sales)
                 .arg(r.error.isEmpty() ? QString() : QStringLiteral(", error: ") + r.error)
                 .arg(sumOf(data, "pirkim1.db", "Suma"), sumOf(data, "pard1.db", "Suma"), sumOf(data, "buh2.db", "Suma"));
    // As many raw rows as the written tables now hold. The purchases, sales, book entries, ledger
    // and links all count, so the comparison is by rows stored and not by lines read.
    t.raw = rawLineInserts(data, work.path(),
                           int(rowCount(data, {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db",
                                               "pard1.db", "pard2.db", "pard3.db", "Buh1.db", "buh2.db", "dkapm.db"})));
    return t;
}

// ---------------------------------------------------------------- Lotus Notes

constexpr int kLotusLinesPerDocument = 5;

void lotusCompany(const QString &data) {
    // What lotusFile() refers to: supplier 501, buyer 601, service 20 and VAT code 1 with an
    // account for purchases and one for sales. The two sides of the file use the same service and
    // the same VAT code.
    emptyTables(data, {"PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "valiuta.db",
                       "pard1.db"});
    accounts(data, {"4430", "6100", "2441", "2410", "4492", "5000"});
    add(data, "PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 0}, {"Knygnr", 0}});
    add(data, "Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ksask2", "4430"}});
    add(data, "Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}});
    add(data, "Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}, {"PardSa", "5000"}});
    add(data, "prekes.db", {{"PrKodas", 20}, {"PrPav", "Paslauga"}, {"LNr", 4}});
    add(data, "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpirk", "2441"}, {"Pvmpard", "4492"}});
    add(data, "valiuta.db", {{"Kodas", 0}, {"Pavadinimas", "Euras"}, {"Zenklas", "EUR"}});
}

// kLines lines in documents of five (purchases and sales by turns): each
// line 20.00 with VAT 4.20, each document 100.00 and 21.00.
QStringList lotusFile() {
    QStringList lines;
    const int documents = kLines / kLotusLinesPerDocument;
    // Document 0 is a purchase numbered 30000, document 1 a sale numbered 50001. With 20,000
    // documents the purchases end at 49998 and the sales at 69999, so the two ranges do not meet
    // and no number starts with 1 or 2. Each detail line repeats the number of its header.
    for (int d = 0; d < documents; ++d) {
        const bool purchase = d % 2 == 0;
        const int number = purchase ? 30000 + d : 50000 + d;  // a line starting with 1 or 2 is a header
        const QString date = QDate(2024, 3, 1).addDays(d % 28).toString(QStringLiteral("yyyy.MM.dd"));
        lines << QStringLiteral("%1;%2;%3;%4;1;%5%2;100.00;21.00;EUR;1;Lotus;100.00")
                     .arg(purchase ? 1 : 2).arg(number).arg(date).arg(purchase ? 501 : 601)
                     .arg(purchase ? QStringLiteral("PF") : QStringLiteral("SF"));
        for (int l = 0; l < kLotusLinesPerDocument; ++l)
            lines << QStringLiteral("%1;20;20.00;1;20.00;1;20.00;20.00;;4.20").arg(number);
    }
    return lines;
}

// Times the selection alone; the import object is made before the clock starts. The note holds the
// totals of both kinds, which for whole documents are 100.00 net and 21.00 VAT times their number.
Timed lotusSelectRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    Timed t;
    {
        exchange::LotusImport lotus(data, work.path());
        QElapsedTimer c;
        c.start();
        const exchange::LotusSelection s = lotus.Atrinkti(file);
        t.seconds = c.nsecsElapsed() / 1e9;
        t.note = QStringLiteral("%1 purchases %2, %3 sales %4 staged, %5 refusals%6")
                     .arg(s.purchases).arg(s.purchaseTotal, 0, 'f', 2).arg(s.sales).arg(s.salesTotal, 0, 'f', 2)
                     .arg(s.report.errorLines().size())
                     .arg(s.fileError.isEmpty() ? QString() : QStringLiteral(", file refused: ") + s.fileError);
    }
    // One row for each line and one for each header: 100,000 lines of five to a document make
    // 120,000.
    t.raw = rawLineInserts(data, work.path(), kLines + kLines / kLotusLinesPerDocument);
    return t;
}

Timed lotusFormRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    Timed t;
    {
        exchange::LotusImport lotus(data, work.path());
        // The selection has to come first and on the same object, since the forming takes what it
        // staged. It is left out of the time, which run 17 measures.
        lotus.Atrinkti(file);
        QElapsedTimer c;
        c.start();
        const exchange::LotusForming f = lotus.IplaukuFormavBtnClick(company.pdb);
        t.seconds = c.nsecsElapsed() / 1e9;
        t.note = QStringLiteral("%1 purchases, %2 sales formed%3; %4; %5; %6")
                     .arg(f.purchases).arg(f.sales)
                     .arg(f.error.isEmpty() ? QString() : QStringLiteral(", error: ") + f.error)
                     .arg(sumOf(data, "pirkim2.db", "PrSuma"), sumOf(data, "pard1.db", "Suma"), sumOf(data, "buh2.db", "Suma"));
    }
    t.raw = rawLineInserts(data, work.path(),
                           int(rowCount(data, {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db",
                                               "pard1.db", "pard2.db", "pard3.db", "Buh1.db", "buh2.db", "dkapm.db"})));
    return t;
}

// ---------------------------------------------------------------- NewHotel

constexpr int kHotelInvoiceLines = 5, kHotelClients = 100;

void hotelCompany(const QString &data) {
    // The clients 801 to 900 have the company codes 300000001 to 300000100 that the invoice file
    // names, and clients 700 and 701 stand for the day's income and receipts. The service is found
    // by its search word KAMB, which the files carry in place of a goods code.
    emptyTables(data, {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db",
                       "mokejim.db", "ipl1.db", "pastmok.db"});
    accounts(data, {"2499", "2711", "2410", "5001", "5002", "4492", "2710", "2720"});
    add(data, "PARDSASK.DB", {{"Fdata", "2024.01.01"}, {"Mdata", "2024.01.01"}, {"Faktnr", 500}});
    add(data, "Pirktiek.db", {{"Tpkodas", 700}, {"TPav", QStringLiteral("Pajamų klientas")}});
    add(data, "Pirktiek.db", {{"Tpkodas", 701}, {"TPav", QStringLiteral("Įplaukų klientas")}});
    db::Transaction tx;
    {
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= kHotelClients; ++i)
            bench::AppendRow(c, {{"Tpkodas", 800 + i}, {"TPav", QStringLiteral("UAB Įmonė %1").arg(i)},
                                 {"Ikodas", QString::number(300000000 + i)}});
    }
    tx.commit();
    add(data, "Padal.db", {{"Kodas", 1}, {"Pava", "Viešbutis"}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Nakvynė"}, {"Poz", "P"}, {"PardSa", "5001"}});
    add(data, "prekes.db", {{"PrKodas", 20}, {"PrPav", "Kambarys"}, {"LNr", 4}, {"Paieska", "KAMB"}});
    add(data, "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
    add(data, "pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"Pvmpard", "4492"}});
    add(data, "mokejim.db", {{"mkod", 1}, {"Koment", "Kasa"}, {"bsask", "2710"}});
    add(data, "pastmok.db", {{"Pozymis", 2}, {"Kodas", "IPL1"}, {"Bsask", "2499"}});
}

// The settings point to rows that hotelCompany() adds: the clients 700 and 701, the receipt code
// IPL1, department 1 and the accounts. The folder ends with a slash, so that a file name can
// follow it directly.
exchange::NewHotelSettings hotelSettings(const QString &folder) {
    exchange::NewHotelSettings s;
    s.FailuAdresas = folder + u'/';
    s.PajamuDeb = QStringLiteral("2499");
    s.PajamuKlientas = QStringLiteral("700");
    s.IplaukuKlientas = QStringLiteral("701");
    s.IplaukuKodas = QStringLiteral("IPL1");
    s.PardavimuDeb1 = QStringLiteral("2711");
    s.PardavimuDeb2 = QStringLiteral("2410");
    s.Mbudas = QStringLiteral("2790");
    s.Padal = QStringLiteral("1");
    return s;
}

// The day 2024.03.15: the income and receipts of a few lines, kLines / 5
// company invoices of 121.00 (cash and transfer by turns), each of five lines
// 20.00 + VAT 4.20.
void hotelFiles(const QString &folder) {
    // The four files of the day differ only in the last digit of the name. The date inside the
    // name, 20240315, must be the day that hotelRun() passes.
    const auto write = [&](int n, const QStringList &lines) {
        writeFile(QDir(folder).filePath(QStringLiteral("NH20240315%1.txt").arg(n)), lines);
    };
    write(1, {QStringLiteral("x;5001;KAMB;Kambarys;;;10000;2100;21;;;"), QStringLiteral("x;5001;KAMB;Kambarys;;;5000;1050;21;;;")});
    write(2, {QStringLiteral("x;2710;x;Kasa;5000;"), QStringLiteral("x;2720;x;Kortelė;10000;")});
    QStringList invoices, lines;
    // Amounts in these files are in cents: an invoice of 12100 has five lines of 2000 and 420, and
    // five times 24.20 is 121.00. The lines find their invoice by the number H-1, H-2 and on,
    // which both files carry.
    const int count = kLines / kHotelInvoiceLines;
    for (int i = 1; i <= count; ++i) {
        const int client = 1 + i % kHotelClients;
        invoices << QStringLiteral("2024.03.15;;;%1;LT%2;UAB Įmonė %2;;;;;%3;;;H-%4;12100;;;;21.00;")
                        .arg(300000000 + client).arg(client).arg(1 + i % 2).arg(i);
        for (int l = 0; l < kHotelInvoiceLines; ++l) lines << QStringLiteral("x;H-%1;5001;KAMB;x;2000;420;21").arg(i);
    }
    write(3, invoices);
    write(4, lines);
}

// Makes a fresh copy of the company, then times one call that reads the day's four files and forms
// the documents. The raw insert is as large as the sales, receipts and ledger tables are after it.
Timed hotelRun(const ImportCompany &company, const QString &folder) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    Timed t;
    {
        exchange::NewHotelImport nh(data, work.path());
        QElapsedTimer c;
        c.start();
        const exchange::NewHotelRun r = nh.SpeedButton3Click(company.pdb, QStringLiteral("2024.03.15"), hotelSettings(folder));
        t.seconds = c.nsecsElapsed() / 1e9;
        t.note = QStringLiteral("%1 documents formed, %2 protocol lines%3; %4; %5; %6")
                     .arg(r.formed).arg(r.report.errorLines().size())
                     .arg(r.stop.isEmpty() ? QString() : QStringLiteral(", stopped: ") + r.stop)
                     .arg(sumOf(data, "pard1.db", "Suma"), sumOf(data, "pard2.db", "PrSuma"), sumOf(data, "buh2.db", "Suma"));
    }
    t.raw = rawLineInserts(data, work.path(),
                           int(rowCount(data, {"pard1.db", "pard2.db", "pard3.db", "ipl1.db", "ipl2.db", "ipl3.db",
                                               "Buh1.db", "buh2.db", "dkapm.db"})));
    return t;
}

// ---------------------------------------------------------------- Rivilė exports
// Runs 24 and 25: the Rivilė I06/I07 and full (Zelvora) files of the sales
// export's 100,000 invoices of 3 lines (selection and file); raw: the lines
// joined to their headers and goods, read whole.

// The invoices of the sales exports with what the Rivilė files look up: two
// VAT codes (net and gross) by turns on the lines, a payment term on every
// third invoice, a currency on every tenth, the goods' units and duties.
void rivileExportCompany(const QString &data) {
    // Builds on the company of the other sales exports and then fills the extra columns by three
    // UPDATE statements, without inserting the invoices a second time.
    salesExportCompany(data);
    emptyTables(data, {"pvm.db", "Mter.db", "valiuta.db"});
    add(data, "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
    add(data, "pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 21}});
    add(data, "Mter.db", {{"Kodas", "K30"}, {"Tipas", "P"}, {"Dienos", 30}});
    add(data, "valiuta.db", {{"Kodas", 2}, {"Zenklas", "USD"}});
    db::Transaction tx;
    db::Query q(data);
    const QString h = db::Folder::sqlName(data, QStringLiteral("pard1.db"));
    const QString l = db::Folder::sqlName(data, QStringLiteral("pard2.db"));
    const QString g = db::Folder::sqlName(data, QStringLiteral("prekes.db"));
    // A CASE without ELSE gives null, so two of three invoices have no payment term and nine of
    // ten no currency. In the SQL the space after the percent sign matters: "% 3" is a remainder,
    // whereas "%3" would be a place marker to arg().
    q.exec(QStringLiteral("UPDATE %1 SET PVMSu = 5.25, Vsuma = 30, Vkursas = 1, PKodas = 1, "
                          "MTerm = CASE WHEN FaktNr % 3 = 0 THEN 'K30' END, VKodas = CASE WHEN FaktNr % 10 = 0 THEN 2 END")
               .arg(h));
    q.exec(QStringLiteral("UPDATE %1 SET PVM = 1 + EilNr % 2, PVMsuma = 1.75, Vkaina = Kaina, Vsuma = PrSuma, Savik = 3").arg(l));
    q.exec(QStringLiteral("UPDATE %1 SET Vienet = 'vnt', Muitas = 0.5").arg(g));
    tx.commit();
}

// The time stamp is fixed, so two repetitions write the same file. The company's name has
// quotation marks and an ampersand, which the formats have to write correctly.
exchange::RivileFormat rivileBenchFormat() {
    exchange::RivileFormat f;
    f.companyCode = QStringLiteral("123456789");
    f.companyName = QStringLiteral("UAB „Bandymas“ & Co");
    f.companyAddress = QStringLiteral("Vilnius");
    f.markUp = true;
    f.now = QStringLiteral("2024.04.01 09:00:00");
    return f;
}

// The selection of March and one of the files of every invoice, timed together.
Timed rivileExportRun(const ImportCompany &company, exchange::RivileFormatKind kind) {
    QTemporaryDir out, work;
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    // The listing is made and timed first, and the export works on what it listed. The note's
    // seconds for the listing are part of the total and are not added to it.
    exchange::RivileSalesExport list(data, work.path());
    const int listed = list.Select(QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), QString());
    const double selected = c.nsecsElapsed() / 1e9;
    const exchange::RivileExportResult r =
        list.Export(kind, QDir(out.path()).filePath(QStringLiteral("rivile.txt")), 0, rivileBenchFormat());
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    // The markers are not in the order they are read: the last value, the seconds of the
    // selection, goes to %5 near the front.
    t.note = QStringLiteral("%1 listed in %5 s, %2 invoices, %3 MB %4")
                 .arg(listed)
                 .arg(r.invoices)
                 .arg(r.files.isEmpty() ? 0.0 : QFileInfo(r.files.last()).size() / 1e6, 0, 'f', 1)
                 .arg(r.written ? QString() : r.message)
                 .arg(selected, 0, 'f', 2);
    t.raw = rawRead(data, QStringLiteral("SELECT p.DokumentoNr, p.FaktD, l.PrKodas, l.Kaina, l.PrKiekis, g.PrPav FROM %1 p "
                                         "JOIN %2 l ON l.FaktNr = p.FaktNr LEFT JOIN %3 g ON g.PrKodas = l.PrKodas "
                                         "WHERE p.FaktD BETWEEN '2024.03.01' AND '2024.03.31'")
                              .arg(db::Folder::sqlName(data, QStringLiteral("pard1.db")),
                                   db::Folder::sqlName(data, QStringLiteral("pard2.db")),
                                   db::Folder::sqlName(data, QStringLiteral("prekes.db"))));
    return t;
}

// ---------------------------------------------------------------- workbook sales, stock balances
// Run 20: service invoices from a workbook, 20,000 rows of five services
// (lines / 5) selected and formed confirmed; raw: as many rows as stored.
// Run 21: stock balances from a workbook, 10,000 goods rows (lines / 10) as
// purchases with their lots; raw: as many rows as stored.

constexpr int kSheetServices = 5, kSheetBuyers = 1000;

void sheetSalesCompany(const QString &data) {
    // The services 20 to 24 match the five amount columns of the workbook, in that order. The
    // buyers' codes run from 300000001 to 300001000; codes from 400000000 up, which the file also
    // uses, are left out on purpose to be new to the company.
    emptyTables(data, {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db"});
    accounts(data, {"2410", "4492", "5000"});
    add(data, "Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
    for (int g = 0; g < kSheetServices; ++g)
        add(data, "prekes.db", {{"PrKodas", 20 + g}, {"PrPav", QStringLiteral("Paslauga %1").arg(g)}, {"LNr", 4}, {"PVMKodas", 1}});
    add(data, "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
    db::Transaction tx;
    {
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= kSheetBuyers; ++i)
            bench::AppendRow(c, {{"Tpkodas", 800 + i}, {"TPav", QStringLiteral("UAB Įmonė %1").arg(i)},
                                 {"Ikodas", QString::number(300000000 + i)}});
    }
    tx.commit();
}

// kLines / 5 rows of five services 10 + 20 + 30 + 40 + 50 (VAT 31.50, total
// 181.50); every tenth row a buyer new to the company.
void sheetSalesFile(const QString &path) {
    excel::Workbook wb;
    excel::Sheet &s = wb.addSheet(QStringLiteral("Pardavimai"));
    s.setText(1, 6, QStringLiteral("Kodas"));
    const int rows = kLines / kSheetServices;
    // Data starts in row 2, under the heading. Row i names buyer 300000001 + i % 1000, but every
    // tenth row has a code of its own, 400000010, 400000020 and on, so 20,000 rows bring 2,000 new
    // buyers. Columns 11 to 15 hold the services, 16 the VAT and 17 the total: 150 and 31.50 are
    // 181.50.
    for (int i = 1; i <= rows; ++i) {
        const int r = i + 1;
        s.setText(r, 6, QString::number(i % 10 == 0 ? 400000000 + i : 300000000 + 1 + i % kSheetBuyers));
        s.setText(r, 7, QStringLiteral("UAB Įmonė %1").arg(i));
        s.setText(r, 8, QStringLiteral("Kovo paslaugos"));
        s.setText(r, 9, QStringLiteral("K-%1").arg(i));
        s.setText(r, 10, QStringLiteral("2024.03.15"));
        for (int k = 0; k < kSheetServices; ++k) s.setNumber(r, 11 + k, 10.0 * (k + 1));
        s.setNumber(r, 16, 31.5);
        s.setNumber(r, 17, 181.5);
    }
    wb.save(path);
}

// Making the import object, the selection and the forming are all inside the measured time, with
// the selection's share shown apart. The goods codes are given in the order of the amount columns.
Timed sheetSalesRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    Timed t;
    {
        QElapsedTimer c;
        c.start();
        exchange::ExcelSalesImport im(data, work.path());
        const exchange::ExcelSalesSelection s = im.AtrinktiButtonClick(file, {"20", "21", "22", "23", "24"}, "1");
        const double selected = c.nsecsElapsed() / 1e9;
        exchange::excelsales::FormingOptions o;
        o.confirm = true;
        const exchange::excelsales::SalesForming f = im.DokumentuFormavBtnClick(o);
        t.seconds = c.nsecsElapsed() / 1e9;
        // The clients' table is counted too: its row count shows how many buyers the run added to
        // the thousand that were there.
        t.note = QStringLiteral("%1 staged in %2 s, %3 formed, %4 refused; %5; %6; %7; %8")
                     .arg(s.staged).arg(selected, 0, 'f', 2).arg(f.formed).arg(s.report.refusedCount() + f.report.refusedCount())
                     .arg(sumOf(data, "pard1.db", "Suma"), sumOf(data, "pard2.db", "PrSuma"), sumOf(data, "buh2.db", "Suma"),
                          sumOf(data, "Pirktiek.db", "Tpkodas"));
    }
    t.raw = rawLineInserts(data, work.path(),
                           int(rowCount(data, {"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "buh2.db", "dkapm.db"})));
    return t;
}

constexpr int kSheetBalanceGoods = 10000;

// Goods 1..10,000, the odd ones kept in stock.
void balanceCompany(const QString &data) {
    // Goods with odd codes stand on shelf 3, marked S, and those with even codes on shelf 4,
    // marked P. So the workbook's rows fall on both kinds by halves.
    emptyTables(data, {"Lentyna.db", "prekes.db", "Pirktiek.db", "Padal.db", "pirkim1.db", "pirkim2.db", "PrekJud.db"});
    add(data, "Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}});
    add(data, "Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    add(data, "Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
    db::Transaction tx;
    {
        db::Table g(data, QStringLiteral("prekes.db"));
        g.open();
        for (int i = 1; i <= kSheetBalanceGoods; ++i)
            bench::AppendRow(g, {{"PrKodas", i}, {"PrPav", QStringLiteral("Prekė %1").arg(i)}, {"LNr", i % 2 ? 3 : 4}});
    }
    tx.commit();
}

// kLines / 10 goods rows from row 5: price 2.50, quantity 4, sum 10.00.
void balanceFile(const QString &path) {
    excel::Workbook wb;
    excel::Sheet &s = wb.addSheet(QStringLiteral("Likučiai"));
    s.setText(1, 1, QStringLiteral("Atsargų likučiai"));
    // Goods codes go round from 1 to 10,000, so up to 100,000 lines each one occurs once at most.
    // The headings leave rows 2 to 4 empty, and column 3 is not filled.
    const int rows = kLines / 10;
    for (int i = 0; i < rows; ++i) {
        s.setNumber(5 + i, 1, 1 + i % kSheetBalanceGoods);
        s.setText(5 + i, 2, QStringLiteral("Prekė"));
        s.setNumber(5 + i, 4, 2.5);
        s.setNumber(5 + i, 5, 4);
        s.setNumber(5 + i, 6, 10);
    }
    wb.save(path);
}

// The department, supplier and date must fit balanceCompany() and the clock the run sets. The lots
// are counted in the note and in the raw rows beside the invoices, since the import writes them
// for the goods kept in stock.
Timed balanceRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    Timed t;
    {
        exchange::StockBalanceOptions o;
        o.department = QStringLiteral("1");
        o.date = QStringLiteral("2024.01.01");
        o.supplier = QStringLiteral("501");
        QElapsedTimer c;
        c.start();
        const exchange::StockBalanceResult r = exchange::ImportStockBalances(data, file, o);
        t.seconds = c.nsecsElapsed() / 1e9;
        t.note = QStringLiteral("%1 invoices, %2 lines%3; %4; %5; %6")
                     .arg(r.invoices.size()).arg(r.lines)
                     .arg(r.stop.isEmpty() ? QString() : QStringLiteral(", stopped: ") + r.stop)
                     .arg(sumOf(data, "pirkim1.db", "Suma"), sumOf(data, "pirkim2.db", "PrSuma"), sumOf(data, "PrekJud.db", "Kiekis"));
    }
    t.raw = rawLineInserts(data, work.path(), int(rowCount(data, {"pirkim1.db", "pirkim2.db", "PrekJud.db"})));
    return t;
}

// ---------------------------------------------------------------- TELEMA, Norfa, Sanitex

// Confirmed sales invoices of `lines` lines in March 2024 over 100 clients
// with an ILN/GLN code, 100 goods and two VAT codes (21 % and 5 %).
void partnerCompany(const QString &data, int invoices, int lines) {
    // Used with 3 lines to an invoice by the two file exports and with 5 by the requests, so the
    // number of invoices and lines are parameters here.
    emptyTables(data, {"pard1.db", "pard2.db", "prekes.db", "Pirktiek.db", "pvm.db"});
    db::Transaction tx;
    {
        db::Table v(data, QStringLiteral("pvm.db"));
        v.open();
        bench::AppendRow(v, {{"PVMKod", 1}, {"PVMPr1", 21.0}});
        bench::AppendRow(v, {{"PVMKod", 2}, {"PVMPr1", 5.0}});
        db::Table g(data, QStringLiteral("prekes.db"));
        g.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(g, {{"PrKodas", i}, {"PrPav", QStringLiteral("Prekė „%1“").arg(i)}, {"Vienet", QStringLiteral("dėž.")},
                                 {"Artikulas", QStringLiteral("47700%1").arg(i)}});
        db::Table c(data, QStringLiteral("Pirktiek.db"));
        c.open();
        for (int i = 1; i <= 100; ++i)
            bench::AppendRow(c, {{"Tpkodas", i}, {"TPav", QStringLiteral("UAB \"Ąžuolas & Co\" %1").arg(i)},
                                 {"Ikodas", QString::number(100000000 + i)}, {"SaskNr2", QString::number(4770000000000LL + i)},
                                 {"Sasknr1", QStringLiteral("LT1210000111010010%1").arg(i)}, {"Adres", QStringLiteral("Vilnius")}});
    }
    // One transaction holds everything, and the statements for headers and lines stay prepared for
    // all invoices.
    db::Query h(data), l(data);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, DokumentoNr, FaktD, TpKodas, TPoz, Suma, PVMSu, Tekstas) "
                             "VALUES (?, ?, ?, ?, 'T', ?, ?, 'Pagal sutartį')")
                  .arg(db::Folder::sqlName(data, QStringLiteral("pard1.db"))));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, Kaina, PrKiekis, Proc, PrSuma, PVM, PVMsuma) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(db::Folder::sqlName(data, QStringLiteral("pard2.db"))));
    // The lines are written before their header, because the header's totals are added up from
    // them. Odd lines have 21 % VAT, 2.10 on 10, and even ones 5 %, 0.50. Three lines give 30 net,
    // 4.70 VAT and 34.70 in all; five give 50, 7.30 and 57.30.
    for (int i = 1; i <= invoices; ++i) {
        double net = 0, vat = 0;
        for (int e = 1; e <= lines; ++e) {
            const int code = e % 2 ? 1 : 2;
            const double lineVat = code == 1 ? 2.10 : 0.50;
            l.bindInteger(1, i);
            l.bindInteger(2, e);
            l.bindInteger(3, 1 + (i + e) % 100);
            l.bindReal(4, 5);
            l.bindReal(5, 2);
            l.bindReal(6, 0);
            l.bindReal(7, 10);
            l.bindInteger(8, code);
            l.bindReal(9, lineVat);
            l.exec();
            net += 10;
            vat += lineVat;
        }
        h.bindInteger(1, i);
        h.bindText(2, QStringLiteral("SF%1").arg(i));
        h.bindText(3, QDate(2024, 3, 1).addDays(i % 31).toString(QStringLiteral("yyyy.MM.dd")));
        h.bindInteger(4, 1 + i % 100);
        h.bindReal(5, net + vat);
        h.bindReal(6, vat);
        h.exec();
    }
    tx.commit();
}

// The join behind the raw figure of the three partner exports. It selects just the six columns
// that rawRead() fetches.
QString partnerRawSql(const QString &data) {
    return QStringLiteral("SELECT p.DokumentoNr, p.FaktD, l.PrKodas, l.Kaina, l.PrKiekis, l.PrSuma FROM %1 p "
                          "JOIN %2 l ON l.FaktNr = p.FaktNr WHERE p.FaktD BETWEEN '2024.03.01' AND '2024.03.31'")
        .arg(db::Folder::sqlName(data, QStringLiteral("pard1.db")), db::Folder::sqlName(data, QStringLiteral("pard2.db")));
}

// The selection as the window makes it: read, then kept in its work table.
QList<exchange::PartnerInvoiceRow> partnerSelection(const QString &data, bool glnOnly) {
    // The list is made in the session's work folder, so the caller must have set that before. What
    // goes back are the rows as the list returns them, so the cost of storing and reading them is
    // part of the selection.
    exchange::PartnerSelection s;
    s.from = QStringLiteral("2024.03.01");
    s.to = QStringLiteral("2024.03.31");
    s.glnClientsOnly = glnOnly;
    const QList<exchange::PartnerInvoiceRow> rows = exchange::SelectPartnerInvoices(data, s);
    exchange::PartnerInvoiceList list(core::session().workFolder, QStringLiteral("FaktBench"));
    list.replace(rows);
    return list.rows();
}

// Adds up the files directly in the folder. Subfolders are not entered, so files placed deeper
// would not count.
qint64 folderBytes(const QString &folder) {
    qint64 n = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) n += f.size();
    return n;
}

// One function for two runs: the flag chooses between the two kinds of documents, while the
// invoices and the raw statement are the same. Only clients with a GLN are asked for, and
// partnerCompany() gives every client one.
Timed norfaRun(const ImportCompany &company, bool telema) {
    QTemporaryDir out, work;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const QList<exchange::PartnerInvoiceRow> rows = partnerSelection(data, true);
    exchange::NorfaSettings s;
    s.telema = telema;
    s.sender = QStringLiteral("4770000000000");
    s.company = {QStringLiteral("UAB Tarvelis"), QStringLiteral("300000001"), QStringLiteral("LT300000001"),
                 QStringLiteral("Vilnius"), QStringLiteral("LT017300010000000001"), QStringLiteral("EUR")};
    const exchange::NorfaFormingResult r = exchange::FormNorfaDocuments(data, out.path(), rows, s);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 invoices, %2 files and twins, %3 MB %4")
                 .arg(rows.size())
                 .arg(r.written)
                 .arg(folderBytes(out.path()) / 1e6, 0, 'f', 1)
                 .arg(r.finished ? QString() : r.message);
    t.raw = rawRead(data, partnerRawSql(data));
    return t;
}

// Selects all clients, with or without a GLN. The dates and the time in the settings are fixed, so
// the repetitions form the same requests.
Timed sanitexRun(const ImportCompany &company) {
    QTemporaryDir out, work;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    const QString data = company.data;
    QElapsedTimer c;
    c.start();
    const QList<exchange::PartnerInvoiceRow> rows = partnerSelection(data, false);
    exchange::SanitexSettings s;
    s.sender = QStringLiteral("SAN01");
    s.sendDate = s.today = QStringLiteral("2024.04.01");
    s.time = QStringLiteral("10:00:00");
    s.branch = QStringLiteral("KAU");
    const exchange::SanitexFormingResult r = exchange::FormSanitexRequests(data, out.path(), rows, s);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 invoices, %2 MB %3")
                 .arg(rows.size())
                 .arg(folderBytes(out.path()) / 1e6, 0, 'f', 1)
                 .arg(r.written ? QString() : r.message);
    t.raw = rawRead(data, partnerRawSql(data));
    return t;
}

// ---------------------------------------------------------------- runs

// ------------------------------------------------ goods XML, Michelin, DAISELA
// Run 29: the goods balance XML at sale prices over 5,000 goods and 275,000
// lots of 10 departments; raw: the grouped statement of the lots and goods.
// Run 30: the Michelin balances over 1,000,000 ledger lines of 40 accounts
// with projects and objects; raw: the ledger grouped by account, project,
// object and side. Run 31: DAISELA over 200,000 invoices of 1,000 buyers;
// raw: the unpaid invoices joined to their term, buyer and currency.

constexpr int kBalanceGoods = 5000, kBalanceLots = 275000, kMichelinLines = 1000000, kDebtInvoices = 200000;

void goodsBalanceCompany(const QString &data) {
    // The 275,000 lots give every goods code 55 of them. As 5,000 divides by 10, the department
    // follows from the goods: code 1 is always in department 1, code 2 in department 2. Every
    // third lot has PardKie equal to its quantity of 10, the others 4 of 10. The names have an
    // ampersand and an apostrophe for the XML to escape.
    emptyTables(data, {"prekes.db", "prekjud.db"});
    db::Transaction tx;
    insertRows(data, "prekes.db", "PrKodas, PrPav, Artikulas, KainaSuPVM", 4, kBalanceGoods, [](db::Query &q, int i) {
        q.bindInteger(1, i + 1);
        q.bindText(2, QStringLiteral("Prekė & nr. %1's").arg(i + 1));
        q.bindText(3, QString::number(4770000000000LL + i));
        q.bindReal(4, 1.5 + i % 50);
    });
    insertRows(data, "prekjud.db", "Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, PardKie", 9, kBalanceLots,
               [](db::Query &q, int i) {
                   q.bindInteger(1, 1 + i % 10);
                   q.bindInteger(2, 1 + i % kBalanceGoods);
                   q.bindText(3, QDate(2024, 1, 1).addDays(i % 300).toString(QStringLiteral("yyyy.MM.dd")));
                   q.bindInteger(4, 1);
                   q.bindInteger(5, i + 1);
                   q.bindInteger(6, 1);
                   q.bindReal(7, 10);
                   q.bindReal(8, 1 + i % 7);
                   q.bindReal(9, i % 3 == 0 ? 10 : 4);
               });
    tx.commit();
}

// Passes an empty string where the other exports name a selection, and reads the company without
// copying it. The raw statement groups all lots by goods with their name, article and price, six
// columns in all.
Timed goodsBalanceRun(const ImportCompany &company) {
    QTemporaryDir out;
    QElapsedTimer c;
    c.start();
    const exchange::GoodsBalanceExportResult r =
        exchange::ExportGoodsBalances(company.data, out.path(), QString(), exchange::GoodsBalancePrice::Sale, 2, 2);
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 goods, %2 MB %3")
                 .arg(r.rows)
                 .arg(QFileInfo(r.file).size() / 1e6, 0, 'f', 1)
                 .arg(r.status == exchange::GoodsBalanceExportResult::Status::Written ? QString() : r.message);
    t.raw = rawRead(company.data, periodSql(company.data,
                                            "SELECT j.PrKodas, g.Artikulas, g.PrPav, g.KainaSuPVM, SUM(j.Kiekis), SUM(j.PardKie) "
                                            "FROM %1 j LEFT JOIN %2 g ON g.PrKodas = j.PrKodas GROUP BY j.PrKodas",
                                            {"prekjud.db", "prekes.db"}));
    return t;
}

void michelinCompany(const QString &data) {
    emptyTables(data, {"SASK.DB", "buh2.db", "objekt.db", "projekt.db"});
    db::Transaction tx;
    // Accounts 2400 to 2790 in steps of ten, with the types going round from 1 to 8.
    for (int a = 0; a < 40; ++a)
        add(data, "SASK.DB", {{"BSASK", QString::number(2400 + a * 10)}, {"SAPAV", QStringLiteral("Sąskaita")}, {"SATIP", 1 + a % 8}});
    for (int o = 1; o <= 20; ++o) add(data, "objekt.db", {{"Kodas", o}, {"Pavadinimas", QStringLiteral("Objektas %1").arg(o)}});
    for (int p = 1; p <= 5; ++p) add(data, "projekt.db", {{"Kodas", p}, {"Pavadinimas", QStringLiteral("Projektas %1").arg(p)}});
    // Two rows in turn share a base account, one on each side. Two of three rows have a 1
    // appended, which makes a longer account such as 24001 that the chart does not list. Dates run
    // over 700 days from 2023.01.01 to 2024.11.30, so some lie after the export's date. Project 0
    // and object 0 are not in their tables.
    insertRows(data, "buh2.db", "Dtip, Dnum, Sapoz, Bsask, Pkodas, Rdata, Suma, Projekt, Objekt", 9, kMichelinLines,
               [](db::Query &q, int i) {
                   q.bindInteger(1, 1);
                   q.bindInteger(2, i + 1);
                   q.bindInteger(3, 1 + i % 2);
                   q.bindText(4, QString::number(2400 + (i / 2) % 40 * 10) + (i % 3 ? QStringLiteral("1") : QString()));
                   q.bindInteger(5, 1);
                   q.bindText(6, QDate(2023, 1, 1).addDays(i % 700).toString(QStringLiteral("yyyy.MM.dd")));
                   q.bindReal(7, 1 + i % 97);
                   q.bindText(8, QString::number(i % 6));
                   q.bindText(9, QString::number(i % 21));
               });
    tx.commit();
}

// The export gets the date 2024.09.30, and the raw statement has the same limit. It groups the
// ledger by account, project, object and side; the 0 fills the sixth column for rawRead().
Timed michelinRun(const ImportCompany &company) {
    QTemporaryDir out;
    QElapsedTimer c;
    c.start();
    const exchange::MichelinExportResult r =
        exchange::ExportMichelin(company.data, out.filePath(QStringLiteral("michelin.txt")), QStringLiteral("2024.09.30"),
                                 QStringLiteral(";"));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 records %2").arg(r.records).arg(r.message);
    t.raw = rawRead(company.data, periodSql(company.data,
                                            "SELECT Bsask, Projekt, Objekt, Sapoz, SUM(Suma), 0 FROM %1 "
                                            "WHERE Rdata <= '2024.09.30' GROUP BY 1, 2, 3, 4",
                                            {"buh2.db"}));
    return t;
}

void debtCompany(const QString &data) {
    emptyTables(data, {"pard1.db", "Pirktiek.db", "Mter.db", "valiuta.db"});
    db::Transaction tx;
    add(data, "Mter.db", {{"Kodas", "30"}, {"Pavad", "30 d."}, {"Dienos", 30}, {"Tipas", "K"}});
    add(data, "Mter.db", {{"Kodas", "G"}, {"Pavad", "Grynais"}, {"Tipas", "G"}});
    add(data, "valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}, {"Kursas", 1}});
    // Every tenth buyer, starting with the first, has no company code. The null is bound outright,
    // so the code of the buyer before it is not used again.
    insertRows(data, "Pirktiek.db", "Tpkodas, TPav, Ikodas", 3, 1000, [](db::Query &q, int i) {
        q.bindInteger(1, i + 1);
        q.bindText(2, QStringLiteral("UAB Pirkėjas %1").arg(i + 1));
        if (i % 10) q.bindText(3, QString::number(300000000 + i));
        else q.bindNull(3);
    });
    // Every fifth invoice has the term G, the others the term of 30 days. On every fourth the sum
    // in ASuma equals the invoice's own, on the rest it is 20: invoice 1 has 100 in both, invoice
    // 2 has 101 and 20.
    insertRows(data, "pard1.db", "FaktNr, DokumentoNr, FaktD, TpKodas, MTerm, TPoz, Suma, ASuma, VKodas", 9, kDebtInvoices,
               [](db::Query &q, int i) {
                   q.bindInteger(1, i + 1);
                   q.bindText(2, QStringLiteral("SF%1").arg(i + 1));
                   q.bindText(3, QDate(2024, 1, 1).addDays(i % 300).toString(QStringLiteral("yyyy.MM.dd")));
                   q.bindInteger(4, 1 + i % 1000);
                   q.bindText(5, i % 5 ? QStringLiteral("30") : QStringLiteral("G"));
                   q.bindText(6, QStringLiteral("T"));
                   q.bindReal(7, 100 + i % 50);
                   q.bindReal(8, i % 4 == 0 ? 100 + i % 50 : 20);
                   q.bindInteger(9, 0);
               });
    tx.commit();
}

// The date given, 2024.11.01, is later than the last invoice, since 300 days from the start of
// 2024 end in October. The raw statement yields ten columns, of which rawRead() fetches the first
// six.
Timed daiselaRun(const ImportCompany &company) {
    QTemporaryDir out;
    QElapsedTimer c;
    c.start();
    const exchange::DaiselaExportResult r =
        exchange::ExportDaiselaDebts(company.data, out.path(), QStringLiteral("300111222"), QDate(2024, 11, 1));
    Timed t;
    t.seconds = c.nsecsElapsed() / 1e9;
    t.note = QStringLiteral("%1 lines, %2 MB %3").arg(r.lines).arg(QFileInfo(r.file).size() / 1e6, 0, 'f', 1).arg(r.message);
    t.raw = rawRead(company.data, periodSql(company.data,
                                            "SELECT p.FaktNr, p.DokumentoNr, p.FaktD, c.Ikodas, c.TPav, v.Zenklas, p.Suma, p.ASuma, "
                                            "m.Tipas, m.Dienos FROM %1 p LEFT JOIN %2 m ON m.Kodas = p.MTerm "
                                            "LEFT JOIN %3 c ON c.Tpkodas = p.TpKodas LEFT JOIN %4 v ON v.Kodas = p.VKodas "
                                            "WHERE p.TPoz = 'T' AND p.APoz IS NULL AND p.Avans IS NULL",
                                            {"pard1.db", "Mter.db", "Pirktiek.db", "valiuta.db"}));
    return t;
}

// ---------------------------------------------------------------- runs 22, 23
//  22 the phone-billing workbooks: 100,000 charges of 10,000 clients (two
//     services in two departments) into 10,000 unconfirmed invoices, then
//     10,000 confirmed receipts of 250.00 over 50,000 open invoices of 100.00
//     (five per client); raw: as many rows as both runs wrote.
//  23 the RKeeper dBase table of 100,000 rows: 10,000 documents of 10 rows,
//     sales and purchases by turns, of 1,000 partners; raw: as many rows as
//     the run wrote.

constexpr int kPhoneClients = 10000;

// The rows the tables hold now, all together.
qint64 phoneRowsNow(const QString &data) {
    // Sales, receipts, purchases, the ledger and the clients, so the count covers whatever the
    // phone and the dBase run may add. Some of these tables have rows before a run, and both runs
    // therefore subtract a count taken earlier.
    return rowCount(data, {"pard1.db", "pard2.db", "ipl1.db", "ipl2.db", "ipl3.db", "pirknyg1.db", "pirknyg2.db",
                           "pirkim1.db", "pirkim2.db", "pirkim3.db", "Buh1.db", "buh2.db", "dkapm.db", "Pirktiek.db"});
}

void phoneCompany(const QString &data, const QString &books) {
    emptyTables(data, {"PARDSASK.DB", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db", "mokejim.db",
                       "ipl1.db", "Lentyna.db"});
    accounts(data, {"2410", "2710", "4490"});
    // The number counter stands at 50,000, the number of the last open invoice made below, so that
    // new invoices do not meet those numbers.
    add(data, "PARDSASK.DB", {{"Faktnr", 5 * kPhoneClients}});
    add(data, "Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
    add(data, "Padal.db", {{"Kodas", 2}, {"Pava", "Filialas"}});
    add(data, "prekes.db", {{"PrKodas", 30}, {"PrPav", "Pokalbiai"}, {"PVMKodas", 1}});
    add(data, "prekes.db", {{"PrKodas", 31}, {"PrPav", "Internetas"}, {"PVMKodas", 1}});
    add(data, "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
    add(data, "mokejim.db", {{"mkod", 1}, {"Koment", "Bankas"}, {"bsask", "2710"}});
    db::Transaction tx;
    insertRows(data, "Pirktiek.db", "Tpkodas, TPav, Ikodas", 3, kPhoneClients, [](db::Query &q, int i) {
        q.bindInteger(1, 1000 + i);
        q.bindText(2, QStringLiteral("Klientas %1").arg(i));
        q.bindText(3, QString::number(300000000 + i));
    });
    // Invoice i goes to client 1000 + i % 10,000, so the clients are gone through five times and
    // each ends up with five open invoices of 100.00.
    insertRows(data, "pard1.db", "FaktNr, FaktD, TpKodas, TPoz, Suma, Vsuma, BSask, PKodas, BuhPoz", 9, 5 * kPhoneClients,
               [](db::Query &q, int i) {
                   q.bindInteger(1, 1 + i);
                   q.bindText(2, QDate(2024, 1, 1).addDays(i % 60).toString(QStringLiteral("yyyy.MM.dd")));
                   q.bindInteger(3, 1000 + i % kPhoneClients);
                   q.bindText(4, QStringLiteral("T"));
                   q.bindReal(5, 100);
                   q.bindReal(6, 100);
                   q.bindText(7, QStringLiteral("2410"));
                   q.bindInteger(8, 1);
                   q.bindInteger(9, 1);
               });
    tx.commit();
    // The recoding table belongs to the folder of the workbooks and not to the company. It is
    // opened after the commit and then gets the two codes used in the charges, T100 for goods 30
    // and T200 for goods 31.
    exchange::OpenPhoneCodeTable(books, {data});
    add(books, "PrekiuKodai.db", {{"Sask", "T100"}, {"PrekKodas", 30}});
    add(books, "PrekiuKodai.db", {{"Sask", "T200"}, {"PrekKodas", 31}});
}

void phoneWorkbooks(const QString &books) {
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas1"));
        // Each round of 10,000 rows visits every client once. The department changes with each
        // round and the service with every second: rounds 0 and 1 are T100 in departments 1 and 2,
        // rounds 2 and 3 T200 in the same two. With ten rounds a client has ten charges. Every
        // third row brings a VAT of 2.10, the others 0.
        for (int i = 0; i < kLines; ++i) {
            const int r = i + 1;
            s.setNumber(r, 1, 1000 + i % kPhoneClients);
            s.setNumber(r, 2, 1 + (i / kPhoneClients) % 2);
            s.setText(r, 3, (i / (2 * kPhoneClients)) % 2 ? QStringLiteral("T200") : QStringLiteral("T100"));
            s.setNumber(r, 4, 12.10);
            s.setNumber(r, 5, i % 3 ? 0 : 2.10);
            s.setText(r, 6, QStringLiteral("2024-03"));
        }
        wb.save(QDir(books).filePath(QStringLiteral("Tel_pardavimas.xlsx")));
    }
    // The second workbook is made after the block has released the first, so the two are not in
    // memory together. Each client pays 250.00, more than two and less than three of the open
    // invoices of 100.00, so one of them is paid in part.
    excel::Workbook wb;
    excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas1"));
    for (int i = 0; i < kPhoneClients; ++i) {
        s.setNumber(i + 1, 1, 1000 + i);
        s.setNumber(i + 1, 2, 250);
        s.setText(i + 1, 3, QStringLiteral("2024-03"));
    }
    wb.save(QDir(books).filePath(QStringLiteral("Tel_Iplauka.xlsx")));
}

Timed phoneRun(const ImportCompany &company, const QString &books) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    // Taken before the import, because the copy already holds 50,000 invoices and 10,000 clients.
    const qint64 before = phoneRowsNow(data);
    Timed t;
    {
        exchange::PhoneBillingImport phone(data, work.path());
        exchange::PhoneOptions o;
        o.date = QStringLiteral("2024.03.31");
        o.confirmReceipts = true;
        QElapsedTimer c;
        c.start();
        // The charges come first and the receipts second, in the same object, and the time covers
        // both; the seconds of the first part are noted separately.
        const exchange::PhoneRun sales = phone.ImportSales(company.pdb, books, QStringLiteral("1000"), o);
        const double salesSeconds = c.nsecsElapsed() / 1e9;
        const exchange::PhoneRun receipts = phone.ImportReceipts(company.pdb, books, QStringLiteral("1"), o);
        t.seconds = c.nsecsElapsed() / 1e9;
        t.note = QStringLiteral("%1 invoices in %2 s, %3 receipts, %4 protocol lines%5; %6; %7; %8")
                     .arg(sales.formed).arg(salesSeconds, 0, 'f', 2).arg(receipts.formed)
                     .arg(sales.report.errorLines().size() + receipts.report.errorLines().size())
                     .arg(sales.stop.isEmpty() && receipts.stop.isEmpty() ? QString()
                                                                          : QStringLiteral(", stopped: ") + sales.stop + receipts.stop)
                     .arg(sumOf(data, "pard2.db", "PVMsuma"), sumOf(data, "pard1.db", "ASuma"), sumOf(data, "buh2.db", "Suma"));
    }
    t.raw = rawLineInserts(data, work.path(), int(phoneRowsNow(data) - before));
    return t;
}

constexpr int kRKeeperPartners = 1000;

void rkeeperCompany(const QString &data) {
    // This setup also changes the process-wide account settings, which most other runs do beside
    // their call. The recoding rows lead the file's codes R500 and R600 to the goods 30 and 31.
    emptyTables(data, {"PARDSASK.DB", "PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pard1.db",
                       "RKeeperPrekKod.db", "pirknyg1.db", "pirkim1.db"});
    accounts(data, {"2410", "4430", "5000", "6000"});
    core::CompanySettings &cs = core::companySettings();
    cs.salesAccounts.fill(QString());
    cs.purchaseAccounts.fill(QString());
    cs.salesAccounts[0] = QStringLiteral("2410");
    cs.purchaseAccounts[0] = QStringLiteral("4430");
    add(data, "PARDSASK.DB", {{"Faktnr", 0}});
    add(data, "PIRKSASK.DB", {{"Faktnr", 0}, {"Knygnr", 0}});
    add(data, "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"PardSa", "5000"}, {"PirkSa", "6000"}});
    add(data, "prekes.db", {{"PrKodas", 30}, {"PrPav", "Maistas"}, {"LNr", 4}});
    add(data, "prekes.db", {{"PrKodas", 31}, {"PrPav", "Produktai"}, {"LNr", 4}});
    add(data, "RKeeperPrekKod.db", {{"Bsask", "R500"}, {"PrKodas", 30}});
    add(data, "RKeeperPrekKod.db", {{"Bsask", "R600"}, {"PrKodas", 31}});
    db::Transaction tx;
    // Partners have the company codes 100000 to 100999, the range that rkeeperFile() goes through.
    insertRows(data, "Pirktiek.db", "Tpkodas, TPav, Ikodas, Ksask1", 4, kRKeeperPartners, [](db::Query &q, int i) {
        q.bindInteger(1, 1000 + i);
        q.bindText(2, QStringLiteral("Partneris %1").arg(i));
        q.bindText(3, QString::number(100000 + i));
        q.bindText(4, QStringLiteral("2410"));
    });
    tx.commit();
}

void rkeeperFile(const QString &path) {
    QList<testsupport::DbfRecord> records;
    records.reserve(kLines);
    // Ten rows in turn make one document. Even documents are sales, with an empty type and the
    // code R500 on the credit side; odd ones are purchases, with type 0 and R600 on the debit
    // side. The eleven values stand in the order of the field list below, and the two must be
    // changed together.
    for (int i = 0; i < kLines; ++i) {
        const int doc = i / 10;
        const bool sale = doc % 2 == 0;
        const QString date = QDate(2024, 3, 1).addDays(doc % 28).toString(QStringLiteral("yyyyMMdd"));
        const QString partner = QString::number(100000 + doc % kRKeeperPartners);
        records.append({{doc + 1, date, QStringLiteral("RK-%1").arg(doc + 1), sale ? QString() : QStringLiteral("0"),
                         partner, QString(), QString(), QString(), sale ? QStringLiteral("R-D") : QStringLiteral("R600"),
                         sale ? QStringLiteral("R500") : QStringLiteral("4430"), 10.0 + i % 7}});
    }
    testsupport::WriteDbf(path,
                          {{"Rid", 'N', 10}, {"Doc_Date", 'C', 8}, {"Abbr_Text", 'C', 15}, {"DOC_TYPE", 'C', 2},
                           {"Abbr_From", 'C', 15}, {"Abbr_To", 'C', 15}, {"From_Name", 'C', 40}, {"To_Name", 'C', 40},
                           {"Debit_Name", 'C', 10}, {"Credit_Nam", 'C', 10}, {"TotalSum", 'N', 12, 2}},
                          records);
}

// The period is the whole of March, and the file's dates stop at the 28th, so every row is within
// it. The rows written are counted as the difference from before, since the partners are there
// already.
Timed rkeeperRun(const ImportCompany &company, const QString &file) {
    QTemporaryDir scratch, work;
    const QString data = company.copy(scratch);
    core::session().dataFolder = data;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    const qint64 before = phoneRowsNow(data);
    Timed t;
    {
        exchange::RKeeperDocumentsImport rk(data, work.path());
        exchange::RKeeperOptions o;
        o.from = QStringLiteral("2024.03.01");
        o.to = QStringLiteral("2024.03.31");
        QElapsedTimer c;
        c.start();
        const exchange::RKeeperRun r = rk.ImportuotiButtonClick(company.pdb, file, o);
        t.seconds = c.nsecsElapsed() / 1e9;
        t.note = QStringLiteral("%1 sales, %2 purchases, %3 protocol lines%4; %5; %6; %7")
                     .arg(r.sales).arg(r.purchases).arg(r.report.errorLines().size())
                     .arg(r.stop.isEmpty() ? QString() : QStringLiteral(", stopped: ") + r.stop)
                     .arg(sumOf(data, "pard1.db", "Suma"), sumOf(data, "pirkim2.db", "PrSuma"), sumOf(data, "buh2.db", "Suma"));
    }
    t.raw = rawLineInserts(data, work.path(), int(phoneRowsNow(data) - before));
    return t;
}

// A run gets the root folder and the number of the repetition. Repetition 0 first prepares the
// company and its input, later ones find them ready; the preparing is not timed, as the functions
// start their clocks after it.
struct Run {
    const char *name;
    std::function<Timed(const QString &root, int repeat)> run;
};

// The state each import run prepares once per process.
std::unique_ptr<ImportCompany> g_company;
// Points to the temporary folder of runOne() and is null outside it. Input files are made there,
// and g_input keeps the path of the current run's file or folder from repetition 0 to the later
// ones.
QTemporaryDir *g_files = nullptr;
QString g_input;

// The position in this table is the number given to "run", and runOne() tests some numbers
// directly. A new run belongs at the end; inserted in between, it would shift those numbers.
const Run kRuns[] = {
    {"document import from CSV, 100,000 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             csvCompany(g_company->data);
             salesAndPurchaseSettings();
             // The program's clock is set to two days after the last date in the file, so that
             // every document lies in the past on whatever day the benchmark is run.
             core::setClock(QDateTime(QDate(2024, 3, 30), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("import.csv"));
             writeFile(g_input, csvFile());
         }
         return csvRun(*g_company, g_input);
     }},
    {"DVT import, 100,000 records (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             dvtCompany(g_company->data);
             salesAndPurchaseSettings();
             core::setClock(QDateTime(QDate(2024, 3, 30), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("dvt.txt"));
             writeFile(g_input, dvtFile());
         }
         return dvtRun(*g_company, g_input);
     }},
    {"payroll month into the ledger, 100,000 rows (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             // The clock stands in the month after the payroll month of May 2024.
             core::setClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
             core::companySettings().company.Pr_Kiek = 2;
             g_input = g_files->filePath(QStringLiteral("payroll"));
             QDir().mkpath(g_input);
             // This work folder is needed only while the payroll folder is prepared and goes at
             // the end of the block; payrollRun() makes one of its own each time.
             QTemporaryDir work;
             payrollFolder(g_company->data, g_input, work.path());
         }
         return payrollRun(*g_company, g_input);
     }},
    {"dump of the closing company (goal 120 s)",
     [](const QString &root, int) { return dumpRun(root, bench::ReportDataFolder(root)); }},
    {"load of that dump, compared row for row (goal 120 s)",
     [](const QString &root, int) { return loadRun(root, bench::ReportDataFolder(root)); }},
    {"estimate import from text, 100,000 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             ledgerCompany(g_company->data);
             g_input = g_files->filePath(QStringLiteral("samata.txt"));
             writeFile(g_input, estimateFile());
         }
         return estimateRun(*g_company, g_input);
     }},
    {"Velkora fixed-asset operations, newer form, 100,000 entries (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             ledgerCompany(g_company->data);
             g_input = g_files->filePath(QStringLiteral("velkora.csv"));
             writeFile(g_input, velkoraFile());
         }
         return velkoraRun(*g_company, g_input);
     }},
    {"sales invoice CSV export, 100,000 invoices of 3 lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             salesExportCompany(g_company->data);
             core::companySettings().company.Pard_Kain = 2;
             core::companySettings().company.Pr_Kiek = 2;
         }
         return salesCsvRun(*g_company);
     }},
    {"XML invoice packet, 100,000 invoices (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             salesExportCompany(g_company->data);
         }
         return packetRun(*g_company);
     }},
    {"ledger operations from a workbook, 12 sheets x 9 dates x 200 rows (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             workbookCompany(g_company->data);
             g_input = g_files->filePath(QStringLiteral("samata.xlsx"));
             writeWorkbook(g_input);
         }
         return workbookRun(*g_company, g_input);
     }},
    {"inventory accounting year from another database (goal 60 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             // The sizes must be set before the other company is filled, since inventoryOther()
             // and inventoryRun() both read them. They are worked out from fixed numbers each
             // time, so calling this again does no harm.
             scaleYear();
             g_input = g_files->filePath(QStringLiteral("other"));
             QDir().mkpath(g_input);
             // The own company's tables are emptied so that the copy writes into empty ones and
             // cannot meet numbers already in use.
             for (const char *t : kInventoryTables) db::Folder::emptyTable(g_company->data, QLatin1String(t));
             inventoryOther(g_company->data, g_input);
         }
         return inventoryRun(*g_company, g_input);
     }},
    {"stock write-offs CSV export, 100,000 write-offs of 3 lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             // Each of the three period exports builds this company for itself and uses only a
             // part of it.
             periodExportCompany(g_company->data);
         }
         return writeOffsCsvRun(*g_company);
     }},
    {"payments and receipts CSV export, 100,000 documents of 3 lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             periodExportCompany(g_company->data);
         }
         return paymentsCsvRun(*g_company);
     }},
    {"cash and actual expenses CSV export, 300,000 payment and 300,000 ledger lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             periodExportCompany(g_company->data);
         }
         return expensesCsvRun(*g_company);
     }},
    {"Velkora fixed-asset operations, older form, 100,000 entries (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             workbookCompany(g_company->data);
             g_input = g_files->filePath(QStringLiteral("velkora.txt"));
             writeFile(g_input, velkoraOlderFile());
         }
         return velkoraOlderRun(*g_company, g_input);
     }},
    {"Rivilė files of 10 departments, 100,000 lines read and checked (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             // The folder passed here is written into the settings rows, so it has to be the one
             // rivileFiles() fills next.
             rivileCompany(g_company->data, g_files->path());
             rivileFiles(g_files->path());
         }
         return rivileReadRun(*g_company);
     }},
    {"Rivilė files of 10 departments, 100,000 lines written (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             rivileCompany(g_company->data, g_files->path());
             rivileFiles(g_files->path());
         }
         return rivileWriteRun(*g_company);
     }},
    {"Lotus Notes selection, 20,000 documents of 100,000 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             lotusCompany(g_company->data);
             // The account list is cleared and one position set, for the selection as well as for
             // the forming in the next run, which prepares itself in the same way.
             core::companySettings().salesAccounts.fill(QString());
             core::companySettings().salesAccounts[0] = QStringLiteral("2410");
             core::setClock(QDateTime(QDate(2024, 3, 30), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("lotus.txt"));
             writeFile(g_input, lotusFile());
         }
         return lotusSelectRun(*g_company, g_input);
     }},
    {"Lotus Notes forming, 20,000 documents of 100,000 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             lotusCompany(g_company->data);
             core::companySettings().salesAccounts.fill(QString());
             core::companySettings().salesAccounts[0] = QStringLiteral("2410");
             core::setClock(QDateTime(QDate(2024, 3, 30), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("lotus.txt"));
             writeFile(g_input, lotusFile());
         }
         return lotusFormRun(*g_company, g_input);
     }},
    {"NewHotel day, 10,000 company invoices of 50,000 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             hotelCompany(g_company->data);
             // Only the positions set here hold an account during the run. They name accounts that
             // hotelCompany() adds, 4492 and 5001.
             core::CompanySettings &cs = core::companySettings();
             cs.salesAccounts.fill(QString());
             cs.salesAccounts[1] = QStringLiteral("4492");
             cs.salesAccounts[4] = QStringLiteral("5001");
             core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("nh"));
             QDir().mkpath(g_input);
             hotelFiles(g_input);
         }
         return hotelRun(*g_company, g_input);
     }},
    {"service invoices from a workbook, 20,000 rows of five services (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             sheetSalesCompany(g_company->data);
             core::CompanySettings &cs = core::companySettings();
             cs.salesAccounts.fill(QString());
             cs.salesAccounts[0] = QStringLiteral("2410");
             cs.salesAccounts[1] = QStringLiteral("4492");
             cs.salesAccounts[4] = QStringLiteral("5000");
             // Ten days after the date that every row of the workbook carries.
             core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("pardavimai.xlsx"));
             sheetSalesFile(g_input);
         }
         return sheetSalesRun(*g_company, g_input);
     }},
    {"stock balances from a workbook, 10,000 rows (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             balanceCompany(g_company->data);
             // Four days after the date of the balances, 2024.01.01, which balanceRun() passes.
             core::setClock(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("likuciai.xlsx"));
             balanceFile(g_input);
         }
         return balanceRun(*g_company, g_input);
     }},
    {"phone-billing charges and receipts, 100,000 charges of 10,000 clients, 50,000 open invoices (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             core::companySettings().salesAccounts.fill(QString());
             core::companySettings().salesAccounts[6] = QStringLiteral("4490");
             core::setClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("tel"));
             // The folder must exist before phoneCompany() is called, because the recoding table
             // is opened in it; the workbooks follow in the same folder.
             QDir().mkpath(g_input);
             phoneCompany(g_company->data, g_input);
             phoneWorkbooks(g_input);
         }
         return phoneRun(*g_company, g_input);
     }},
    {"RKeeper documents, a .dbf of 100,000 rows (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             rkeeperCompany(g_company->data);
             core::setClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
             g_input = g_files->filePath(QStringLiteral("rkeeper.dbf"));
             rkeeperFile(g_input);
         }
         return rkeeperRun(*g_company, g_input);
     }},
    {"Rivilė I06/I07 file, 100,000 invoices of 300,000 lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             rivileExportCompany(g_company->data);
         }
         return rivileExportRun(*g_company, exchange::RivileFormatKind::I06);
     }},
    {"Rivilė full (Zelvora) file, 100,000 invoices of 300,000 lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             rivileExportCompany(g_company->data);
         }
         return rivileExportRun(*g_company, exchange::RivileFormatKind::Zelvora);
     }},
    {"TELEMA E-Documents of 10,000 invoices of 3 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             // The number of invoices is fixed here, so a line count given on the command line
             // does not change this run or the two after it.
             partnerCompany(g_company->data, 10000, 3);
         }
         return norfaRun(*g_company, true);
     }},
    {"Norfa Document-Invoices of 10,000 invoices of 3 lines (goal 30 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             partnerCompany(g_company->data, 10000, 3);
         }
         return norfaRun(*g_company, false);
     }},
    {"Sanitex requests of 20,000 invoices, 100,000 lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             partnerCompany(g_company->data, 20000, 5);
         }
         return sanitexRun(*g_company);
     }},
    {"goods balance XML, 5,000 goods over 275,000 lots (goal 5 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             goodsBalanceCompany(g_company->data);
         }
         return goodsBalanceRun(*g_company);
     }},
    {"Michelin balances over 1,000,000 ledger lines (goal 10 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             michelinCompany(g_company->data);
         }
         return michelinRun(*g_company);
     }},
    {"DAISELA debts over 200,000 invoices (goal 5 s)",
     [](const QString &, int repeat) {
         if (repeat == 0) {
             g_company = std::make_unique<ImportCompany>();
             debtCompany(g_company->data);
         }
         return daiselaRun(*g_company);
     }},
};
// Taken from the table itself, so the loops in main() reach a run added at its end.
constexpr int kRunCount = int(std::size(kRuns));

// Runs one entry of the table kRepeats times, prints each time and then the medians. Everything
// the repetitions share is held in the globals and released at the end.
int runOne(const QString &root, int index) {
    QTemporaryDir files;
    g_files = &files;
    const Run &r = kRuns[index];
    std::printf("%s\n", r.name);
    if (index == 19 && !g_linesGiven) kLines = 50000;
    if (index < 3 || index == 5 || index == 6 || index == 10 || index >= 14) std::printf("  %d lines, records or rows this time\n", kLines);
    std::vector<Timed> times;
    for (int i = 0; i < kRepeats; ++i) {
        const Timed t = r.run(root, i);
        std::printf("  run %d: %.2f s, raw %.2f s (%s)\n", i + 1, t.seconds, t.raw, qPrintable(t.note));
        times.push_back(t);
    }
    // The raw times are sorted on their own, so the median raw time may come from another
    // repetition than the median run. That evens out a single disturbed measurement on either
    // side.
    std::sort(times.begin(), times.end(), [](const Timed &a, const Timed &b) { return a.seconds < b.seconds; });
    std::vector<double> raws;
    for (const Timed &t : times) raws.push_back(t.raw);
    std::sort(raws.begin(), raws.end());
    const double median = times[kRepeats / 2].seconds, raw = raws[kRepeats / 2];
    double load[3] = {0, 0, 0};
    // getloadavg() returns the number of samples it could give. With fewer than three all are
    // shown as -1, which cannot be taken for an idle machine.
    if (getloadavg(load, 3) != 3) load[0] = load[1] = load[2] = -1;
    // The ratio says how many times longer the run took than its raw statement, and is 0.0 when no
    // raw time was measured. The peak is that of the whole process up to now, the preparing and
    // the raw statements included.
    std::printf("%s: median %.2f s, raw median %.2f s, ratio %.1f, peak memory %.0f MB, load average %.2f %.2f %.2f\n",
                r.name, median, raw, raw > 0 ? median / raw : 0.0, bench::PeakKilobytes() / 1024.0, load[0], load[1],
                load[2]);
    // The company is released here and not at the program's exit, and the pointer is cleared
    // before the folder it points to goes out of scope.
    g_company.reset();
    g_files = nullptr;
    db::shutdown();
    return 0;
}

// The closing company with every table of its data folder but the users'
// and Dbaze.db itself listed in group "s".
int makeCompany(const QString &root) {
    // The closing company comes from the report benchmarks' own function; when it fails, its code
    // is passed on and nothing is listed.
    const int rc = make(root);
    if (rc) return rc;
    const QString data = bench::ReportDataFolder(root);
    const QStringList loadable = exchange::LoadableTables(root);
    db::Transaction tx;
    db::Table t(data, QStringLiteral("Dbaze.db"));
    t.open();
    // Only tables the load accepts are listed. A table that could be dumped but not loaded would
    // appear in the comparison of run 4 as missing rows. Dbaze.db is left out, as it would
    // otherwise be emptied and loaded while it holds the list.
    for (const QString &table : db::Folder::listTables(data)) {
        if (table.compare(QLatin1String("Dbaze.db"), Qt::CaseInsensitive) == 0) continue;
        if (!loadable.contains(table, Qt::CaseInsensitive)) continue;
        bench::AppendRow(t, {{"Lentele", table}, {"Grupe", "s"}});
    }
    tx.commit();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    // Output is written line by line also into a pipe or a file, so the lines of the separate
    // processes keep their order and progress can be followed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <folder> [make | run <n> | time]\n", argv[0]);
        return 2;
    }
    // Made absolute because the same path is handed to the child processes below.
    const QString root = QDir(args[1]).absolutePath();
    const QString command = args.value(2);
    if (command == QLatin1String("make")) {
        const int rc = makeCompany(root);
        db::shutdown();
        return rc;
    }
    if (command == QLatin1String("run")) {
        // A fifth argument is the number of lines. Whether it was given is remembered too, since
        // run 19 takes its own default only without it.
        g_linesGiven = args.size() > 4;
        if (g_linesGiven) kLines = args.value(4).toInt();
        return runOne(root, args.value(3).toInt());
    }
    // The same as "run", but with the tracing on and a single repetition, as the plans do not
    // change from one to the next.
    if (command == QLatin1String("plans")) {
        g_plans = true;
        kRepeats = 1;
        g_linesGiven = args.size() > 4;
        if (g_linesGiven) kLines = args.value(4).toInt();
        return runOne(root, args.value(3).toInt());
    }
    // All runs in this one process. The peak memory never falls, so each run shows at least the
    // peak of the ones before it; the separate processes below avoid that.
    if (command == QLatin1String("time")) {
        for (int i = 0; i < kRunCount; ++i) runOne(root, i);
        return 0;
    }
    // The program file in the folder is taken as the sign that the company has been made, and an
    // existing one is used again.
    if (!QFile::exists(QDir(root).filePath(QStringLiteral("Imone.pdb")))) {
        makeCompany(root);
        db::shutdown();
    }
    for (int i = 0; i < kRunCount; ++i) {
        // One process after another, each with its output passed straight through. Waiting without
        // a limit keeps the runs from overlapping and disturbing each other's times.
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(app.applicationFilePath(), {root, QStringLiteral("run"), QString::number(i)});
        p.waitForFinished(-1);
    }
    return 0;
}
