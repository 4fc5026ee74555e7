// The goods exports to cash registers and the receipt list's totals:
//   bench_register_exports_bench [name [goods]]
// Runs, each three times on the same company (the median shown) beside a raw
// SQLite statement of comparable work through the same connection, the load
// of the moment and the run's peak memory (reset before the first timing):
//   totals      the receipt list's totals over 100,000 receipts (goal 1 s);
//               raw: the three rounded sums by one SELECT over cekis1;
//   cashmanager CM10_Items.DBF of 50,000 goods by code range (goal 5 s);
//   omron       SendPLU.txt of 50,000 goods (goal 5 s);
//   vilkasa     the Vilkasa POS file of 50,000 goods, written (goal 5 s);
//   euro        Eura_PLU.DBF formed anew of 50,000 goods (goal 5 s);
//   mp500x      PLU_imp.dbf "Iš naujo" of 50,000 goods (goal 5 s);
//   papildant   PLU_imp.dbf "Papildant": the register's 10,000 rows of
//               PLU_exp.dbf (every other code of 1..20,000) copied, then the
//               50,000 goods not among them (40,000) added (goal 5 s);
//   the exports' raw: the goods joined to their VAT and group rows, read
//   whole by one statement.
// Each output is checked: rows of the dBase table, lines of the file, the
// totals against figures worked out by hand. Without a name every run goes
// in a process of its own.
#include "core/big_buffer.h"
#include "bench/bench_company.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/dbf/dbf_table.h"
#include "platform/output/output_file.h"
#include "reports/trade/register_receipts.h"
#include "sales/registers/goods_export.h"
#include "tests/support/dbf_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

namespace reg = sales::registers;

// Not changed by the goods argument. The figures that the totals run compares with hold just for
// this count, so changing it means working them out again.
constexpr int kReceipts = 100000;
// The rows take the odd codes 1 to 19,999; see pluTables in runOne.
constexpr int kRegisterRows = 10000;

QString reT(const char *name) { return QString::fromLatin1(name); }

// One-minute load average, or -1 where /proc/loadavg cannot be opened.
double loadNow() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// Reads the highest resident memory so far from the VmHWM line: the text after the label is
// trimmed and its first word is the number of KiB. Gives -1 when the file or the line is not
// there.
long peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The peak counts from here on (the company's making left out).
void resetPeak() {
    // On Linux, writing 5 to clear_refs sets the peak resident size back to the present one. If
    // the file cannot be opened nothing is reset, and the peak then includes making the company.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Sorts its own copy. With the three runs made here it returns the second fastest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString sqlName(const QString &folder, const char *table) { return db::Folder::sqlName(folder, reT(table)); }

// Goods 1..n in 50 groups with four VAT codes; every other one has a search name.
void fillGoods(const QString &folder, int goods) {
    db::Transaction tx;
    // Cleared so that the four codes below are the whole table and cannot meet existing keys. Each
    // code is also its own rate.
    db::Folder::emptyTable(folder, reT(ddf::pvm::table_));
    db::Query v(folder);
    v.prepare(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (:k, :r, 0)")
                  .arg(sqlName(folder, ddf::pvm::table_)));
    for (int code : {21, 18, 5, 0}) {
        v.bind(QStringLiteral("k"), code);
        v.bind(QStringLiteral("r"), double(code));
        v.exec();
    }
    db::Query l(folder);
    l.prepare(QStringLiteral("INSERT INTO %1 (Lnr, LPav) VALUES (:n, :p)").arg(sqlName(folder, ddf::Lentyna::table_)));
    for (int g = 1; g <= 50; ++g) {
        l.bind(QStringLiteral("n"), g);
        l.bind(QStringLiteral("p"), QStringLiteral("Grupė %1").arg(g));
        l.exec();
    }
    db::Query p(folder);
    p.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Paieska, Artikulas, Vienet, Kdata, LNr, PVMKodas, "
                             "KainaSuPVM, RKaina) VALUES (:g, :n, :s, :a, 'vnt', '2030.01.15', :l, :v, :k, :r)")
                  .arg(sqlName(folder, ddf::prekes::table_)));
    // Goods g takes the entry at g % 4: goods 1 gets 18, goods 2 gets 5, goods 3 gets 0 and goods
    // 4 gets 21. The values must be among the codes inserted above, or the goods would have no VAT
    // row to join.
    const int vat[] = {21, 18, 5, 0};
    for (int g = 1; g <= goods; ++g) {
        p.bind(QStringLiteral("g"), g);
        p.bind(QStringLiteral("n"), QStringLiteral("Šokoladas Karūna Nr. %1").arg(g));
        p.bind(QStringLiteral("s"), g % 2 == 0 ? QStringLiteral("Šokoladas %1").arg(g) : QString());
        // Gives a 13-digit article, 4770000000001 for goods 1. The LL suffix makes the sum a
        // 64-bit one.
        p.bind(QStringLiteral("a"), QString::number(4770000000000LL + g));
        // Groups run from 1 to 50: goods 49 is in group 50 and goods 50 in group 1, so each goods
        // item has its group row.
        p.bind(QStringLiteral("l"), g % 50 + 1);
        p.bind(QStringLiteral("v"), vat[g % 4]);
        // Both prices repeat after 1000 goods. Goods 123 costs 2.44 in KainaSuPVM and 2.23 in
        // RKaina; the gap is 0.21 whatever the VAT code.
        p.bind(QStringLiteral("k"), 1.21 + (g % 1000) / 100.0);
        p.bind(QStringLiteral("r"), 1.0 + (g % 1000) / 100.0);
        p.exec();
    }
    tx.commit();
}

// Receipts 1..n of register 2: BendraSuma 10.004 + (i % 100) / 100 (shown
// 10.00 + (i % 100) / 100), PVMSuma 2.10, NuolAntkSuma -0.10 on every tenth.
void fillReceipts(const QString &folder, int receipts) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (KasosNr, KasosID, CekisNr, CekisData, Kasininkas, BendraSuma, PVMSuma, "
                             "NuolAntkSuma, FaktNr) VALUES (2, '000123', :n, :d, 7, :s, 2.1, :a, :f)")
                  .arg(sqlName(folder, ddf::cekis1::table_)));
    for (int i = 1; i <= receipts; ++i) {
        q.bind(QStringLiteral("n"), i);
        // The date moves on with each 300th number: receipts 1 to 299 are on 1 January and 300
        // starts the next day. The 100,000 receipts reach 30 November. FaktNr changes at the same
        // steps.
        q.bind(QStringLiteral("d"), db::dateToText(QDate(2030, 1, 1).addDays(i / 300)));
        // The extra 0.004 shows whether each receipt is rounded before adding. Over 100,000
        // receipts it would add 400.00, giving 1049900.00 in place of 1049500.00.
        q.bind(QStringLiteral("s"), 10.004 + (i % 100) / 100.0);
        q.bind(QStringLiteral("a"), i % 10 == 0 ? -0.1 : 0.0);
        q.bind(QStringLiteral("f"), i / 300 + 1);
        q.exec();
    }
    tx.commit();
}

// The goods with their VAT and group rows, every column read: the exports' raw cost.
double rawGoodsRead(const QString &folder, qint64 *rows) {
    QElapsedTimer c;
    c.start();
    db::Query q(folder);
    // The left joins keep goods that have no VAT or group row, so the number of rows stays the
    // number of goods.
    q.prepare(QStringLiteral("SELECT p.PrKodas, p.PrPav, p.Paieska, p.Artikulas, p.Vienet, p.Kdata, p.KainaSuPVM, "
                             "p.RKaina, p.PVMKodas, p.LNr, v.PVMPr1, l.LPav FROM %1 p LEFT JOIN %2 v ON v.PVMKod = "
                             "p.PVMKodas LEFT JOIN %3 l ON l.Lnr = p.LNr ORDER BY p.PrKodas")
                  .arg(sqlName(folder, ddf::prekes::table_), sqlName(folder, ddf::pvm::table_),
                       sqlName(folder, ddf::Lentyna::table_)));
    qint64 n = 0;
    for (q.exec(); !q.eof(); q.next()) {
        // 12 is the number of columns in the SELECT above and has to change with it. The values
        // are dropped; fetching them is the work being measured.
        for (int i = 0; i < 12; ++i) q.value(i);
        ++n;
    }
    *rows = n;
    return c.nsecsElapsed() / 1e9;
}

double rawTotals(const QString &folder, QString *figures) {
    QElapsedTimer c;
    c.start();
    db::Query q(folder);
    // Rounds each receipt first and then adds. The result is put into the same form as the run's
    // own note, three amounts with two decimals, so the printed line shows them side by side.
    q.prepare(QStringLiteral("SELECT SUM(ROUND(BendraSuma, 2)), SUM(ROUND(PVMSuma, 2)), SUM(ROUND(NuolAntkSuma, 2)) "
                             "FROM %1")
                  .arg(sqlName(folder, ddf::cekis1::table_)));
    q.exec();
    *figures = QStringLiteral("%1 %2 %3").arg(q.value(0).toDouble(), 0, 'f', 2).arg(q.value(1).toDouble(), 0, 'f', 2)
                   .arg(q.value(2).toDouble(), 0, 'f', 2);
    return c.nsecsElapsed() / 1e9;
}

// A row deleted in a dBase table stays in the file with a mark, so the marked ones are left out of
// the count. Gives -1 when the table cannot be opened, which never equals an expected count.
qint64 dbfRecords(const QString &path) {
    dbf::Table t;
    if (!t.open(path)) return -1;
    qint64 n = 0;
    for (int r = 0; r < t.recordCount(); ++r)
        if (!t.isDeleted(r)) ++n;
    return n;
}

// Counts line ends, not lines: a last line without its CR LF would be missing from the figure.
// Gives -1 when the file cannot be opened.
qint64 fileLines(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count("\r\n") : -1;
}

const QList<testsupport::DbfField> &cashManagerFields() {
    static const QList<testsupport::DbfField> f{
        {"LongName", 'C', 30},   {"Name", 'C', 22},       {"Code", 'C', 9},        {"GodGroupNa", 'C', 25},
        {"Price", 'C', 10},      {"GoodGroup", 'C', 9},   {"TaxRateNam", 'C', 10}, {"CurrencyNa", 'C', 5},
        {"CashPrice", 'C', 10},  {"MinAval", 'C', 10},    {"MaxAval", 'C', 10},    {"SupplierNa", 'C', 25},
        {"LoacationN", 'C', 25}, {"StandName", 'C', 25}};
    return f;
}

// Shared by PLU_exp.dbf and PLU_imp.dbf. The records made in pluTables list their values in this
// order, from PLUCOD to KOREG.
const QList<testsupport::DbfField> &pluFields() {
    static const QList<testsupport::DbfField> f{{"PLUCOD", 'C', 13}, {"PLUBAR", 'C', 13}, {"PLUIME", 'C', 30},
                                                {"CENA", 'N', 10, 2},  {"DPT", 'N', 2},     {"GRP", 'N', 2},
                                                {"VAT", 'C', 1},       {"KOREG", 'N', 1}};
    return f;
}

// What one timed run did: its seconds and the output it left to check.
struct Outcome {
    double seconds = 0;
    qint64 produced = -1;  // rows or lines
    QString note;
};

// One entry of the benchmark's table. The goal is in seconds, and prepare is called before each of
// the three repetitions, so all of them start from the same files.
struct Run {
    const char *name;
    const char *what;
    double goal;
    qint64 expected;  // rows or lines the output must hold
    std::function<void()> prepare;  // untimed: the target files as a user has them
    std::function<Outcome()> run;
};

// Makes a company, fills the data the named run needs and repeats that run three times. Returns 0
// when all outputs were right, 1 when there is no company, 2 for an unknown name and 3 for a wrong
// output. A missed goal is printed but does not change the result.
int runOne(const QString &name, int goods) {
    QTemporaryDir dir, work, registerFolder;
    core::ScriptedPrompter quiet;
    core::ScopedPrompter scope(&quiet);
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Kasos"), quiet);
    if (company.folder.isEmpty()) return 1;
    core::session().dataFolder = company.folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    const QString folder = company.folder;
    const QString regFolder = registerFolder.path();
    const QString range = QStringLiteral("1-%1").arg(goods);
    // Times the whole of f, and the functions passed below also count their output inside it. The
    // seconds therefore include reading the finished file back.
    const auto timed = [](const std::function<qint64(QString *)> &f) {
        QElapsedTimer c;
        c.start();
        Outcome o;
        o.produced = f(&o.note);
        o.seconds = c.nsecsElapsed() / 1e9;
        return o;
    };
    const QString cm = QDir(work.path()).filePath(QStringLiteral("CM10_Items.dbf"));
    const QString euro = QDir(regFolder).filePath(QStringLiteral("Eura_PLU.dbf"));
    const QString imp = QDir(regFolder).filePath(QStringLiteral("PLU_imp.dbf"));
    const QString exp = QDir(regFolder).filePath(QStringLiteral("PLU_exp.dbf"));
    // Puts back the state before a transfer: PLU_exp.dbf with the register's rows and an empty
    // PLU_imp.dbf. Without this a second repetition would find the first one's output.
    const auto pluTables = [&](int registerRows) {
        QList<testsupport::DbfRecord> rows;
        for (int i = 1; i <= registerRows; ++i) {
            // Row 1 has code 1, row 2 code 3 and row 10,000 code 19,999. The appended result
            // equals the number of goods just when these codes all lie in the goods range, so that
            // run needs at least 19,999 goods.
            const QString code = QString::number(2 * i - 1);
            rows.append({{code, code, QStringLiteral("REGISTRO PREKĖ %1").arg(code), 9.99, 3, 4, QStringLiteral("1"), 0}});
        }
        testsupport::WriteDbf(exp, pluFields(), rows);
        testsupport::WriteDbf(imp, pluFields(), {});
    };
    // Returns the function to be timed. The choice is copied into it because the local one is gone
    // when transfer returns; folder and work are held by reference and live as long as runOne.
    const auto transfer = [&](bool append) {
        reg::Prekes2KasaChoice c;
        c.range = range;
        c.department = QStringLiteral("1");
        c.group = QStringLiteral("1");
        c.append = append;
        return [c, &folder, regFolder, &work, imp](QString *note) -> qint64 {
            const reg::Prekes2KasaResult r = reg::TransferToRegister(folder, regFolder, work.path(), c);
            *note = r.error.isEmpty() ? QStringLiteral("added %1").arg(r.added) : r.error;
            // Counts the rows of the finished table and not r.added, so register rows copied in
            // append mode are included.
            return dbfRecords(imp);
        };
    };
    // The entries hold references to the locals of this function, so the list must not leave it.
    // Building it runs nothing; just the chosen entry's functions are called.
    const QList<Run> runs{
        {"totals", "receipt list totals over 100,000 receipts", 1, kReceipts, [] {},
         [&] {
             return timed([&](QString *note) -> qint64 {
                 const trade::ReceiptTotals t = trade::ComputeReceiptTotals(folder, {});
                 *note = trade::ReceiptAmountText(t.total) + QLatin1Char(' ') + trade::ReceiptAmountText(t.vat) +
                         QLatin1Char(' ') + trade::ReceiptAmountText(t.discount);
                 // By hand: each of 0.00..0.99 on 1,000 receipts over 10.00; 2.10 each; -0.10 on every tenth.
                 return *note == QLatin1String("1049500.00 210000.00 -1000.00") ? kReceipts : -1;
             });
         }},
        {"cashmanager", "CashManager CM10_Items.DBF", 5, goods,
         [&] { testsupport::WriteDbf(cm, cashManagerFields(), {}); },
         [&] {
             return timed([&](QString *note) -> qint64 {
                 const reg::ExportResult r = reg::ExportToCashManager(folder, company.pdb, cm,
                                                                      {QStringLiteral("1"), QString::number(goods), {}, {}, {}});
                 *note = r.error;
                 return dbfRecords(cm);
             });
         }},
        {"omron", "Omron SendPLU.txt", 5, goods, [] {},
         [&] {
             return timed([&](QString *note) -> qint64 {
                 // All three repetitions write this same path with nothing cleared in between. The
                 // export has to replace the file, since lines added to the old ones would double
                 // the count.
                 const QString path = QDir(work.path()).filePath(QStringLiteral("SendPLU.txt"));
                 *note = reg::ExportOmron(folder, path, range, QString(), true, QStringLiteral("01"));
                 return fileLines(path);
             });
         }},
        {"vilkasa", "Vilkasa POS file", 5, goods, [] {},
         [&] {
             return timed([&](QString *note) -> qint64 {
                 reg::VilkasaChoice c;
                 c.registerNumber = QStringLiteral("7");
                 c.groupNumber = QStringLiteral("3");
                 // Looks up the name of group 3, which fillGoods stored, so this lookup is part of
                 // the measured time.
                 c.groupName = reg::GoodsGroupName(folder, 3);
                 c.departmentNumber = QStringLiteral("1");
                 c.departmentName = QStringLiteral("Parduotuvė");
                 const QString path = QDir(work.path()).filePath(QStringLiteral("imp.txt"));
                 // Covers making the lines, turning them into bytes and writing them; the count
                 // afterwards comes from the file itself.
                 const QStringList lines = reg::VilkasaLines(folder, 1, goods, c);
                 output::writeFile(path, reg::TextLinesBytes(lines), note);
                 return fileLines(path);
             });
         }},
        {"euro", "Euro-2000T Eura_PLU.DBF anew", 5, goods,
         [&] {
             // Starts each repetition with an empty table of these fields, so the rows counted
             // afterwards come from that repetition alone.
             testsupport::WriteDbf(euro,
                                   {{"Nr", 'N', 6},
                                    {"Pavadin", 'C', 20},
                                    {"Kodas", 'C', 13},
                                    {"Kaina", 'C', 12},
                                    {"Kiekis", 'N', 10, 3},
                                    {"Suma", 'N', 12, 2},
                                    {"Pozym1", 'C', 10},
                                    {"Pozym2", 'N', 8}},
                                   {});
         },
         [&] {
             return timed([&](QString *note) -> qint64 {
                 reg::Euro2000tChoice c;
                 c.codeRange = range;
                 c.department = QStringLiteral("05");
                 const reg::ExportResult r = reg::ExportToEuro2000t(folder, regFolder, c, 2, nullptr);
                 *note = r.error;
                 return dbfRecords(euro);
             });
         }},
        {"mp500x", "DATECS MP-500x PLU_imp.dbf anew", 5, goods, [&] { pluTables(kRegisterRows); },
         [&] { return timed(transfer(false)); }},
        {"papildant", "DATECS MP-500x Papildant over 10,000 register rows", 5, goods,
         [&] { pluTables(kRegisterRows); }, [&] { return timed(transfer(true)); }},
    };
    // Points into runs, which is not changed afterwards and lives to the end of the function, so
    // the pointer stays valid.
    const Run *chosen = nullptr;
    for (const Run &r : runs)
        if (name == QLatin1String(r.name)) chosen = &r;
    if (!chosen) {
        std::fprintf(stderr, "unknown run %s\n", qPrintable(name));
        return 2;
    }
    // Fills just the data the chosen run needs: receipts for the totals, goods for the exports.
    if (name == QLatin1String("totals"))
        fillReceipts(folder, kReceipts);
    else
        fillGoods(folder, goods);
    // Placed after the company is made and filled. From here the peak takes in the timed runs,
    // their preparation and the raw statements.
    resetPeak();
    std::vector<double> times, raws;
    bool real = true;
    for (int i = 1; i <= 3; ++i) {
        chosen->prepare();
        const double load = loadNow();
        const Outcome o = chosen->run();
        QString rawFigures;
        qint64 rawRows = 0;
        // The raw statement runs right after each repetition, so both figures come from about the
        // same load of the machine.
        const double raw = name == QLatin1String("totals") ? rawTotals(folder, &rawFigures) : rawGoodsRead(folder, &rawRows);
        const bool ok = o.produced == chosen->expected;
        // One wrong output is enough to make the whole run fail, even when the other repetitions
        // were right.
        real = real && ok;
        std::printf("  %s %d (load %.1f): %.3f s; raw %.3f s; %lld rows/lines%s; %s%s\n", chosen->name, i, load,
                    o.seconds, raw, static_cast<long long>(o.produced), ok ? "" : " (WRONG)", qPrintable(o.note),
                    rawFigures.isEmpty() ? "" : qPrintable(QStringLiteral(" (raw ") + rawFigures + QLatin1Char(')')));
        times.push_back(o.seconds);
        raws.push_back(raw);
    }
    const double m = median(times), r = median(raws);
    // The goal counts as met just when the median is below it. The ratio falls back to 0 when the
    // raw time is 0.
    std::printf("%s: %s median of 3 %.3f s (goal %.0f s, %s); raw %.3f s, ratio %.1f; load now %.1f; peak %ld KiB%s\n",
                chosen->name, chosen->what, m, chosen->goal, m < chosen->goal ? "met" : "MISSED", r, r > 0 ? m / r : 0.0,
                loadNow(), peakKiB(), real ? "" : "; OUTPUT WRONG");
    return real ? 0 : 3;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The count is the second argument, so it takes effect together with a name; a call without
    // arguments uses 50,000 throughout.
    const int goods = argc > 2 ? std::atoi(argv[2]) : 50000;
    int rc = 0;
    if (argc > 1) {
        rc = runOne(QString::fromLocal8Bit(argv[1]), goods);
        // runOne returns from several places, so the shutdown stands here once for all of them.
        db::shutdown();
        return rc;
    }
    // These names have to match the entries in runOne; one that does not ends its child with code
    // 2.
    for (const char *name : {"totals", "cashmanager", "omron", "vilkasa", "euro", "mp500x", "papildant"}) {
        QProcess p;
        // The child writes straight to this process's output, so its lines appear as they come.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(name), QString::number(goods)});
        // -1 waits without a limit; the default of 30 seconds could give up on a long run.
        p.waitForFinished(-1);
        // A failed run does not stop the ones after it. The last failing code becomes the exit
        // code of the whole.
        if (p.exitCode() != 0) rc = p.exitCode();
    }
    return rc;
}
