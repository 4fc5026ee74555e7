// Bank exchange over a large company:
//   bench_bank_bench [clients] [invoices] [payments] [statement]
//   bench_bank_bench fund|ledger|debts|itella   (the imports and supplier payments;
//   each prints its seconds beside a raw statement's, the load and the peak
//   memory: run it three times and take the medians)
//   (default 20000 clients with bank accounts, 200000 open sales invoices,
//   5000 payments of one method, a statement of 10000 payments; fixed seed)
// Times the payment-order selection into its work table, the four file
// writers over the selected orders, reading and staging the statement
// (layout A, payers recognised by code), and forming its receipts confirmed
// in one transaction with their postings.
#include "core/big_buffer.h"
#include "bench_database.h"
#include "bench/process_time.h"
#include "bank/imports/health_fund_import.h"
#include "bank/imports/statement_ledger.h"
#include "bank/orders/order_selection.h"
#include "bank/orders/supplier_debts.h"
#include "bank/orders/supplier_payments.h"
#include "bank/orders/order_writers.h"
#include "bank/receipts/itella_import.h"
#include "bank/receipts/receipt_forming.h"
#include "bank/receipts/statement_staging.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Reading leaves the timer running, so a caller that times several phases with one timer must
// restart it between them.
double seconds(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e9; }

// A prepared insert of the named fields into a table of the folder.
struct Insert {
    db::Query q;
    QStringList fields;
    // Writes one "?" for each name, so three fields give "VALUES (?, ?, ?)". The SQL is prepared
    // once here and the same statement runs for every row.
    Insert(const QString &folder, const char *table, QStringList names) : q(folder), fields(std::move(names)) {
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(db::Folder::sqlName(folder, QString::fromLatin1(table)), fields.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", "))));
    }
    // Binds by position, counting from 1, so the values must come in the order of the names given
    // to the constructor, one for each.
    void operator()(const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values.at(i));
        q.exec();
    }
};

// Fills the tables in one transaction and returns the bytes of a statement whose payers are the
// clients just stored. The fixed seed makes runs with equal counts alike, but adding or moving a
// random draw changes everything drawn after it. `clients` must be at least 1, or the range of
// anyClient is invalid. For every payment line to name a stored invoice, `invoices` must reach 2 *
// payments + 1: 10001 for the default 5000 payments.
QByteArray fillCompany(const QString &folder, int clients, int invoices, int payments, int statement) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> cents(1000, 99999);
    std::uniform_int_distribution<int> anyClient(1, clients);
    db::Transaction tx;
    Insert sask(folder, ddf::SASK::table_, {"BSASK", "SAPAV"});
    for (const char *a : {"2710", "2410", "4490", "4430"}) sask({QString::fromLatin1(a), QStringLiteral("Sąskaita")});
    Insert method(folder, ddf::mokejim::table_, {"mkod", "bsask", "asask", "BankoKodas"});
    method({1, QStringLiteral("2710"), QStringLiteral("LT001"), QStringLiteral("70440")});
    Insert banks(folder, ddf::banks::table_, {"BankCode", "BankInfo", "BankSwift"});
    banks({QStringLiteral("70440"), QStringLiteral("SEB bankas"), QStringLiteral("CBVILT2X")});
    Insert client(folder, ddf::Pirktiek::table_, {"Tpkodas", "TPav", "Ikodas", "Sasknr1", "Banki", "Boadr", "Adres", "Ksask2", "Ksask3"});
    // The company code is "3" and the client number padded to eight digits: client 42 gets
    // "300000042". The statement below rebuilds codes by the same formula, so the two must change
    // together.
    for (int c = 1; c <= clients; ++c)
        client({c, QStringLiteral("UAB Klientas %1").arg(c), QStringLiteral("3%1").arg(c, 8, 10, QLatin1Char('0')),
                QStringLiteral("LT%1").arg(c, 18, 10, QLatin1Char('0')), QStringLiteral("70440"), QStringLiteral("SEB"),
                QStringLiteral("Vilnius"), QStringLiteral("4430"), QStringLiteral("4490")});
    Insert invoice(folder, ddf::pard1::table_, {"FaktNr", "FaktD", "TpKodas", "BSask", "Suma", "Vsuma", "TPoz"});
    for (int i = 1; i <= invoices; ++i) {
        // Draws of 1000 to 99999 cents become sums of 10.00 to 999.99.
        const double sum = cents(random) / 100.0;
        // Invoice 13 is dated 2029.02.14: month 1 + 13 % 12, day 1 + 13 % 28. Days stop at 28, so
        // the date exists in every month. Invoices go round the clients in turn, ten each with the
        // default counts.
        invoice({i, QStringLiteral("2029.%1.%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 1 + i % clients, QStringLiteral("2410"), sum, sum, QStringLiteral("T")});
    }
    Insert header(folder, ddf::mok1::table_, {"Mnum", "Mbud", "Mdata", "Tpkodas", "Suma", "VSuma", "Vkodas", "Pnum", "Tekstas", "Tpoz"});
    Insert line(folder, ddf::mok2::table_, {"Mnum", "Mbud", "FaktNr", "TfaktNr", "Faktd", "Suma"});
    for (int p = 1; p <= payments; ++p) {
        const double sum = cents(random) / 100.0;
        // The days run from 01 to 28 of January 2030, inside the period main selects, and the 1 in
        // Mbud is the method it asks for. Moving either would leave the selection without these
        // payments.
        header({p, 1, QStringLiteral("2030.01.%1").arg(1 + p % 28, 2, 10, QLatin1Char('0')), anyClient(random), sum, sum, 0,
                QString::number(p), QStringLiteral("Už prekes"), QStringLiteral("T")});
        // Payment p settles invoices 2p and 2p + 1, half its sum on each: payment 3 names 6 and 7.
        // No invoice is shared by two payments.
        line({p, 1, 2 * p, QStringLiteral("F%1").arg(2 * p), QStringLiteral("2029.12.01"), sum / 2});
        line({p, 1, 2 * p + 1, QStringLiteral("F%1").arg(2 * p + 1), QStringLiteral("2029.12.02"), sum / 2});
    }
    // The stored data is complete here; what follows only builds bytes in memory.
    tx.commit();
    QByteArray file;
    for (int s = 1; s <= statement; ++s) {
        QByteArray l;
        // The payer is drawn once for the line, before its amount. Drawing in the field loop
        // instead would give another file for the same seed.
        const int c = anyClient(random);
        for (int n = 1; n <= 20; ++n) {
            QByteArray f = n == 1 ? QByteArray("010") : QByteArray();
            if (n == 3) f = "20300205";
            // The amount goes out as whole cents with no decimal point, unlike the one fillItella
            // writes.
            if (n == 5) f = QByteArray::number(cents(random));
            if (n == 7) f = "C";
            if (n == 10) f = QByteArray::number(100000 + s);
            if (n == 14) f = "Apmokejimas";
            if (n == 19) f = QStringLiteral("3%1").arg(c, 8, 10, QLatin1Char('0')).toLatin1();
            // The tab follows every field, the twentieth too, so each line ends with a tab before
            // its CR LF.
            l += f + '\t';
        }
        file += l + "\r\n";
    }
    return file;
}

// The first number of /proc/loadavg is the one-minute load average. Where the file cannot be
// opened the result is 0.
double loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

// VmHWM is the largest resident memory the process has had so far. It never goes down, so a later
// phase reports at least the peak of the phases before it. The result is 0 if the file or the
// entry is missing.
long peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // In an entry such as "VmHWM:   51200 kB", mid(6) cuts the label, trimming removes the
    // padding, and the first word left is 51200.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The raw engine's pace for the same count of rows: one prepared INSERT of
// `rows` rows of four fields into a scratch table, one transaction.
double rawInserts(const QString &work, int rows) {
    db::TableDef def;
    def.fields = {{QStringLiteral("A"), db::FieldType::Integer, 0, false}, {QStringLiteral("B"), db::FieldType::Alpha, 10, false},
                  {QStringLiteral("C"), db::FieldType::Number, 0, false}, {QStringLiteral("D"), db::FieldType::Alpha, 10, false}};
    // The table of an earlier call stays in the work folder, and one run may call this several
    // times. Dropping it makes each measurement start from an empty table.
    db::Folder::dropTable(work, QStringLiteral("Raw.db"));
    db::Folder::createTable(work, QStringLiteral("Raw.db"), def);
    // Starts after the table is created, so the time covers the prepare, the inserts and the
    // commit, but not the table's making.
    QElapsedTimer c;
    c.start();
    db::Transaction tx;
    Insert raw(work, "Raw.db", {"A", "B", "C", "D"});
    for (int i = 0; i < rows; ++i) raw({i, QStringLiteral("4430"), i * 0.01, QStringLiteral("2030.01.05")});
    tx.commit();
    return seconds(c);
}

// With s = 2.0 and raw = 0.5 the ratio is 4.0; a raw time of 0 prints 0.0 instead of dividing. The
// caller's raw inserts run as an argument, so they are over before the load and the peak are read
// here and can show in both. A negative `cpu` means it was not measured, and that part is left
// out.
void report(const char *what, double s, double raw, double cpu = -1) {
    std::printf("%s: %.3f s; raw statement %.3f s, ratio %.1f; load %.2f; peak %ld KiB", what, s, raw,
                raw > 0 ? s / raw : 0.0, loadAverage(), peakKiB());
    if (cpu >= 0) std::printf("; processor %.3f s", cpu);
    std::printf("\n");
}

// Suppliers with company codes, open purchase documents with a goods line
// of item 6110, the method 3 of account 2710.
void fillSuppliers(const QString &folder, int suppliers, int documents) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cents(1000, 99999);
    db::Transaction tx;
    Insert sask(folder, ddf::SASK::table_, {"BSASK", "SAPAV", "Poz1"});
    sask({QStringLiteral("2710"), QStringLiteral("Bankas"), 0});
    sask({QStringLiteral("4430"), QStringLiteral("Tiekėjai"), 101});
    // The fund run puts this same account, 2440, into the company settings by hand.
    sask({QStringLiteral("2440"), QStringLiteral("Avansai"), 105});
    Insert method(folder, ddf::mokejim::table_, {"mkod", "bsask", "asask", "LastNum"});
    method({3, QStringLiteral("2710"), QStringLiteral("LT003"), 0});
    Insert supplier(folder, ddf::Pirktiek::table_, {"Tpkodas", "TPav", "Ikodas", "Sasknr1"});
    // Supplier codes begin with "5": supplier 42 is "500000042". statementLines builds the same
    // codes for its fund lines.
    for (int c = 1; c <= suppliers; ++c)
        supplier({c, QStringLiteral("UAB Tiekėjas %1").arg(c), QStringLiteral("5%1").arg(c, 8, 10, QLatin1Char('0')),
                  QStringLiteral("LT%1").arg(c, 18, 10, QLatin1Char('0'))});
    Insert doc(folder, ddf::pirknyg1::table_, {"FaktNr", "FaktD", "TpKodas", "TFaktNr", "BSask", "Suma", "Vsuma", "TPoz"});
    Insert line(folder, ddf::pirknyg2::table_, {"Faktnr", "Bsask", "Istraipsnis", "Suma", "Otipas"});
    for (int d = 1; d <= documents; ++d) {
        const double sum = cents(random) / 100.0;
        // Document 12345 with 20000 suppliers is "SF12345" of supplier 12346. statementLines works
        // out the number and the supplier's code by the same rule, so a fund line agrees with a
        // stored document only if both are given the same supplier count.
        doc({d, QStringLiteral("2029.%1.%2").arg(1 + d % 12, 2, 10, QLatin1Char('0')).arg(1 + d % 28, 2, 10, QLatin1Char('0')),
             1 + d % suppliers, QStringLiteral("SF%1").arg(d), QStringLiteral("4430"), sum, sum, QStringLiteral("T")});
        line({d, QStringLiteral("6000"), QStringLiteral("6110"), sum, QStringLiteral("t")});
    }
    tx.commit();
}

// With `fund`, each line names a purchase document and its supplier's code; without it, only a
// receiver's name. `suppliers` is used as a divisor in the fund case alone, so 0 may be passed
// otherwise, as the ledger run does.
QByteArray statementLines(int lines, int suppliers, bool fund) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> cents(1000, 99999);
    QByteArray file;
    for (int s = 1; s <= lines; ++s) {
        const int d = 1 + (s - 1) % 100000;
        QByteArray l;
        for (int n = 1; n <= 20; ++n) {
            QByteArray f = n == 1 ? QByteArray("010") : QByteArray();
            if (n == 2) f = "MK";
            if (n == 3) f = "20300105";
            // Drawn apart from the documents' sums, so a line's amount does not in general equal
            // what its document has open.
            if (n == 5) f = QByteArray::number(cents(random));
            if (n == 7) f = "D";
            if (n == 10) f = QByteArray::number(200000 + s);
            if (n == 14) f = fund ? QByteArray("SF") + QByteArray::number(d) + ";2030-01-05;" : QByteArray("Mokejimas");
            // The names repeat every 5000 lines, so 100,000 lines hold 5000 different receivers
            // with 20 lines each.
            if (n == 19)
                f = fund ? QStringLiteral("5%1").arg(1 + d % suppliers, 8, 10, QLatin1Char('0')).toLatin1()
                         : QByteArray("UAB Gavejas ") + QByteArray::number(s % 5000);
            l += f + '\t';
        }
        file += l + "\r\n";
    }
    return file;
}

// Buyers with company codes and confirmed sales invoices on 2410 carrying
// document numbers "AB<n>"; an ITELLA file of payments, each naming an
// invoice by its document number and its buyer by company code.
QByteArray fillItella(const QString &folder, int buyers, int invoices, int payments) {
    // `invoices` must be at least 1 for the range of anyInvoice to be valid.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> cents(1000, 99999);
    std::uniform_int_distribution<int> anyInvoice(1, invoices);
    db::Transaction tx;
    Insert sask(folder, ddf::SASK::table_, {"BSASK", "SAPAV"});
    for (const char *a : {"2710", "2410", "4490"}) sask({QString::fromLatin1(a), QStringLiteral("Sąskaita")});
    Insert method(folder, ddf::mokejim::table_, {"mkod", "bsask", "asask"});
    method({5, QStringLiteral("2710"), QStringLiteral("LT005")});
    Insert client(folder, ddf::Pirktiek::table_, {"Tpkodas", "TPav", "Ikodas", "Ksask3"});
    for (int c = 1; c <= buyers; ++c)
        client({c, QStringLiteral("UAB Pirkėjas %1").arg(c), QStringLiteral("3%1").arg(c, 8, 10, QLatin1Char('0')),
                QStringLiteral("4490")});
    Insert invoice(folder, ddf::pard1::table_, {"FaktNr", "FaktD", "TpKodas", "BSask", "DokumentoNr", "Suma", "Vsuma", "TPoz"});
    // One element more than there are invoices, so that an invoice's number is its index; element
    // 0 stays unused. The payments below take their amounts from here without reading the
    // database.
    QList<double> sums(invoices + 1);
    for (int i = 1; i <= invoices; ++i) {
        sums[i] = cents(random) / 100.0;
        invoice({i, QStringLiteral("2029.%1.%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 1 + i % buyers, QStringLiteral("2410"), QStringLiteral("AB%1").arg(i), sums[i], sums[i], QStringLiteral("T")});
    }
    tx.commit();
    QByteArray file;
    for (int p = 1; p <= payments; ++p) {
        // The same invoice may be drawn more than once. For an invoice of 100.00, payment 10
        // brings 105.00 and payment 11 brings 50.00, so two ordinary payments of one invoice cover
        // it exactly.
        const int i = anyInvoice(random);
        // Most pay part of the invoice, some more than is open (an excess).
        const double paid = p % 10 == 0 ? sums[i] + 5 : sums[i] / 2;
        QByteArray l;
        for (int n = 1; n <= 14; ++n) {
            QByteArray f = n == 1 ? QByteArray("1") : QByteArray();
            if (n == 3) f = "2030.01.15";
            // The document number follows the letters "ITL": invoice 17, stored as "AB17", is
            // written "ITLAB17".
            if (n == 4) f = "ITL" + QByteArray("AB") + QByteArray::number(i);
            if (n == 7) f = QByteArray::number(paid, 'f', 2);
            if (n == 10) f = QByteArray::number(300000 + p);
            // Repeats the rule that gave the invoice its buyer, so the code always belongs to the
            // buyer of the invoice named in field 4.
            if (n == 14) f = QStringLiteral("3%1").arg(1 + i % buyers, 8, 10, QLatin1Char('0')).toLatin1();
            l += f;
            // Here tabs stand only between fields, so the code in field 14 is directly followed by
            // the line's end.
            if (n < 14) l += '\t';
        }
        file += l + "\r\n";
    }
    return file;
}

// Makes a new company in temporary folders, fills it for one mode and times that mode. Returns 0
// when done, 1 if the database or the input file cannot be made, and 2 for an unknown mode, which
// is found out only after the company is created. The folders are declared first, so they are
// removed after the tables that use them are gone.
int runMode(const QString &mode) {
    QTemporaryDir dir;
    QTemporaryDir work;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Bankas"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    // The session is shared by the whole process, so it is pointed at the new company before any
    // bank function is called. The work folder must be set before the next call reads it.
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    QElapsedTimer clock;
    if (mode == QLatin1String("fund")) {
        fillSuppliers(folder, 20000, 100000);
        // What the database's opening reads from the chart: position 105.
        core::companySettings().purchaseAccounts[4] = QStringLiteral("2440");
        const QString path = work.filePath(QStringLiteral("tlk.acc"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(statementLines(100000, 20000, true));
        // QFile buffers what it writes; closing puts the whole statement on disk before the import
        // opens it by path.
        f.close();
        bank::TlkTable table(work.path());
        bank::TlkImportRequest r;
        r.mode = bank::TlkMode::ImportList;
        r.layout = bank::TlkLayout::Statement;
        r.path = path;
        r.methodText = QStringLiteral("3");
        double cpu = bench::ProcessSeconds();
        clock.start();
        const bank::TlkImportResult in = bank::ImportTlkFile(folder, table, r);
        const double read = seconds(clock);
        // Both times are taken before report is called, since its raw inserts would otherwise add
        // to them.
        const double readCpu = bench::ProcessSeconds() - cpu;
        std::printf("health fund: %d rows staged, %lld error lines\n", in.staged, qint64(in.errors.size()));
        report("  reading and staging 100,000 statement lines", read, rawInserts(work.path(), in.staged), readCpu);
        bank::TlkFormingRequest fr;
        fr.layout = bank::TlkLayout::Statement;
        fr.confirm = true;
        cpu = bench::ProcessSeconds();
        clock.restart();
        const bank::TlkFormingOutcome out = bank::FormTlkPayments(folder, table, fr);
        const double formed = seconds(clock);
        const double formedCpu = bench::ProcessSeconds() - cpu;
        std::printf("  %lld payments formed, %lld refused\n", qint64(out.payments.size()), qint64(out.refused.size()));
        // The yardstick is four raw rows for each staged one: 100,000 staged rows are set against
        // 400,000 inserts.
        report("  forming confirmed with postings, one transaction", formed, rawInserts(work.path(), 4 * in.staged),
               formedCpu);
    } else if (mode == QLatin1String("ledger")) {
        fillSuppliers(folder, 10, 10);
        const QString path = work.filePath(QStringLiteral("israsas.acc"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        // The supplier count of 0 is never divided by, because these lines are not fund lines.
        f.write(statementLines(100000, 0, false));
        f.close();
        clock.start();
        const bank::StatementLedgerOutcome out = bank::ImportStatementToLedger(folder, path, QStringLiteral("3"));
        const double s = seconds(clock);
        std::printf("statement into the ledger: %lld operations, %lld new accounts\n", qint64(out.operations.size()),
                    qint64(out.newAccounts.size()));
        report("  100,000 lines posted, one transaction", s, rawInserts(work.path(), 3 * 100000));
    } else if (mode == QLatin1String("debts")) {
        fillSuppliers(folder, 2000, 50000);
        clock.start();
        // The date lies after every document fillSuppliers writes, the latest being 2029.12.28.
        const bank::DebtCalculation c = bank::CalculateDebts(folder, {QStringLiteral("2030.12.31"), {}, {}});
        const double s = seconds(clock);
        clock.restart();
        {
            // The yardstick in this mode is one grouped query read to its end, not inserts. The
            // block ends the query before the payments are formed.
            db::Query raw(folder);
            const QString p = db::Folder::sqlName(folder, QString::fromLatin1(ddf::pirknyg1::table_));
            // A null ASuma counts as 0. Without coalesce the difference would be null, and sum()
            // would pass over that document.
            raw.exec(QStringLiteral("SELECT TpKodas, BSask, sum(Suma - coalesce(ASuma, 0)) FROM %1 WHERE TPoz = 'T' GROUP BY 1, 2").arg(p));
            while (!raw.eof()) raw.next();
        }
        std::printf("supplier debts: %d rows\n", c.rows);
        report("  debts over 50,000 purchase documents", s, seconds(clock));
        // This call and the next run before the clock restarts, so their time is not part of the
        // forming.
        bank::CopyDebtsToPayAmounts(folder, QString());
        bank::SetAllConfirm(folder, QString(), true);
        const double cpu = bench::ProcessSeconds();
        clock.restart();
        const bank::SupplierPaymentOutcome out =
            bank::FormSupplierPayments(folder, QString(), QStringLiteral("3"), QStringLiteral("2030.12.31"));
        const double formed = seconds(clock);
        const double formedCpu = bench::ProcessSeconds() - cpu;
        std::printf("  %lld supplier payments formed\n", qint64(out.payments.size()));
        report("  2,000 supplier payments formed confirmed", formed, rawInserts(work.path(), 4 * 50000), formedCpu);
    } else if (mode == QLatin1String("itella")) {
        const QByteArray file = fillItella(folder, 20000, 200000, 100000);
        // The same account 4490 that fillItella stores with each buyer in Ksask3.
        core::companySettings().salesAccounts[6] = QStringLiteral("4490");
        const QString path = work.filePath(QStringLiteral("itella.txt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(file);
        f.close();
        bank::StatementTable table(work.path(), QStringLiteral("PavedimITELA"));
        double cpu = bench::ProcessSeconds();
        clock.start();
        const bank::ItellaStaging staged = bank::StageItellaFile(folder, QStringLiteral("5"), path, table);
        const double read = seconds(clock);
        const double readCpu = bench::ProcessSeconds() - cpu;
        std::printf("ITELLA: %d payments staged, %lld error lines %s\n", staged.staged, qint64(staged.errors.size()),
                    qPrintable(staged.stop));
        report("  reading and staging 100,000 payments", read, rawInserts(work.path(), staged.staged), readCpu);
        bank::FormingOptions o;
        o.style = bank::FormingStyle::Document;
        o.methodText = QStringLiteral("5");
        // Comes from the staging result, so the file must be staged before these options are
        // filled.
        o.bankAccount = staged.bankAccount;
        o.confirmAll = true;
        cpu = bench::ProcessSeconds();
        clock.restart();
        const bank::FormingOutcome out = bank::FormStagedReceipts(folder, table, o);
        const double formed = seconds(clock);
        const double formedCpu = bench::ProcessSeconds() - cpu;
        std::printf("  %lld receipts formed %s\n", qint64(out.receipts.size()), qPrintable(out.message.left(200)));
        report("  forming confirmed with postings, one transaction", formed, rawInserts(work.path(), 4 * staged.staged),
               formedCpu);
        // Adds the two phases, leaving out the raw inserts run between them, and compares the
        // total with a new run of five raw rows per staged payment.
        report("  read, staged and formed", read + formed, rawInserts(work.path(), 5 * staged.staged), readCpu + formedCpu);
    } else {
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as soon as its line ends, even when the output goes to a
    // pipe or a file. It has to be set before the first print.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A first argument that starts with a digit is a count; anything else names a mode, and an
    // empty argument ends in runMode's code 2.
    if (argc > 1 && !QChar::fromLatin1(argv[1][0]).isDigit()) return runMode(QString::fromLatin1(argv[1]));
    // Counts go by position: to change the payments, the clients and invoices must be given too.
    // atoi turns text without a leading number into 0.
    const int clients = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int invoices = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int payments = argc > 3 ? std::atoi(argv[3]) : 5000;
    const int statement = argc > 4 ? std::atoi(argv[4]) : 10000;
    QTemporaryDir dir;
    QTemporaryDir work;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Bankas"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    const QByteArray file = fillCompany(folder, clients, invoices, payments, statement);
    std::printf("company: %d clients, %d open invoices, %d payments; statement of %d payments\n", clients, invoices,
                payments, statement);

    bank::SelectionRequest r;
    // Covers all of January 2030, so every payment fillCompany stored falls within it.
    r.periodText = QStringLiteral("2030.01.01-2030.01.31");
    r.from = QStringLiteral("2030.01.01");
    r.to = QStringLiteral("2030.01.31");
    r.methodText = QStringLiteral("1");
    r.bankIndex = 0;
    bank::OrderWorkTable table(work.path());
    QElapsedTimer clock;
    clock.start();
    const QString message = bank::RunSelection(folder, table, r, bank::PurposeSettings());
    std::printf("selection of %d payments into the work table: %.3f s %s\n", table.count(), seconds(clock),
                qPrintable(message));
    // Taken out of the work table once, so the writers' times below do not include reading it.
    const QList<bank::OrderRow> rows = table.rows();
    // The account LT001 and the bank code 70440 are those stored with method 1.
    const bank::OrderCompany c{QStringLiteral("UAB Bankas"), QStringLiteral("111"), QStringLiteral("LT001"), QStringLiteral("70440")};
    // The lambdas hold references to `rows` and `c`, so both must live until the loop below has
    // run.
    const struct {
        const char *name;
        std::function<QByteArray()> write;
    } writers[] = {
        {"tagged", [&] { return bank::WriteTaggedDomestic(rows, c); }},
        {"comma-separated (SEB)", [&] { return bank::WriteSebDomestic(rows, c, true); }},
        {"fixed-width (Swedbank)", [&] { return bank::WriteSwedbankDomestic(rows, c, false); }},
        {"LITAS-ESIS", [&] { return bank::WriteLitasEsis(rows, c, false); }},
    };
    for (const auto &w : writers) {
        // Each writer is timed alone, and its bytes stay in memory, so no disk writing is counted.
        clock.restart();
        const QByteArray bytes = w.write();
        std::printf("  %s writer over %lld orders: %.3f s, %lld bytes\n", w.name, qint64(rows.size()), seconds(clock),
                    qint64(bytes.size()));
    }

    const QString path = work.filePath(QStringLiteral("israsas.acc"));
    {
        // The file closes at the end of this block, which puts the buffered bytes on disk before
        // StageStatement reads the path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(file);
    }
    bank::StatementTable staged(work.path());
    bank::StagingRequest s;
    s.filePath = path;
    clock.restart();
    const bank::StagingResult st = bank::StageStatement(folder, staged, s);
    std::printf("reading and staging the statement: %.3f s, %d staged, %lld error lines %s\n", seconds(clock), st.staged,
                qint64(st.errorLines.size()), qPrintable(st.message));
    // Matches the Ksask3 account of the clients, and must be set before the receipts are formed.
    core::companySettings().salesAccounts[6] = QStringLiteral("4490");
    bank::FormingOptions o;
    o.methodText = QStringLiteral("1");
    o.bankAccount = QStringLiteral("LT001");
    o.confirmAll = true;
    // Staging has ended by now, so this time covers the forming alone.
    clock.restart();
    const bank::FormingOutcome out = bank::FormStagedReceipts(folder, staged, o);
    std::printf("forming %lld receipts confirmed, one transaction with postings: %.3f s %s\n", qint64(out.receipts.size()),
                seconds(clock), qPrintable(out.message));
    return 0;
}
