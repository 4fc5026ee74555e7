// The whole "&8. Indeksų atkūrimas" command on a company database holding
// about a million ledger lines, and the pack it ends with: once per folder
// beside once per table (what the pack did before).
//   bench_index_rebuild_bench older    a company whose client indexes an
//       earlier build made (without the code after the row id): the walk in
//       name order before and after the database update, beside the raw
//       SQLite walk, median of three each, and the update's time
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "bench/process_time.h"
#include "core/prompter.h"
#include "maintenance/database_update.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/index_shape.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/older_index_shape.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kLines = 1000000;

using Company = bench::ProgramCompany;

// Made by the first benchmark that asks and then shared, so what one benchmark does to the data is
// there for the next.
Company *g_company = nullptr;

// A company database made as the program makes one, its ledger lines filled.
Company &company() {
    // The benchmarks call this before their timing loop, so the filling is in no result.
    if (g_company) return *g_company;
    g_company = new Company;
    Company &c = *g_company;
    db::Transaction tx;
    db::Table t(c.dataFolder, "buh2.db");
    t.open();
    for (int i = 0; i < kLines; ++i) {
        t.appendRecord({2 + i % 5, i / 4, 1 + i % 2, QStringLiteral("24%1").arg(i % 977), i % 13,
                        QStringLiteral("Eilutė %1").arg(i), QStringLiteral("2024.05.17"),
                        double(i % 100000) / 100.0, QString(), QString()});
    }
    t.close();
    tx.commit();
    return c;
}

// Size on disk of the one catalog file; QFileInfo gives 0 if it doesn't exist.
qint64 catalogBytes(const QString &folder) {
    return QFileInfo(QDir(folder).filePath(db::Folder::catalogFileName())).size();
}

// Deleted rows leave free pages for the pack to give back.
void deleteSome(const QString &folder) {
    db::Query q(folder);
    q.exec("DELETE FROM " + db::Folder::sqlName(folder, "buh2.db") + " WHERE Dnum % 10 = 0");
}

void BM_IndexRebuildCommand(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        if (!maintenance::RunIndexRebuildCommand(c.dataFolder, false)) state.SkipWithError("refused");
    }
    state.counters["rows"] = kLines;
}

// The rebuild without the rest of the command; set beside BM_IndexRebuildCommand it shows how much
// of that time goes to the indexes themselves.
void BM_RebuildIndexesOnly(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        if (!maintenance::RebuildIndexes(c.dataFolder, nullptr)) state.SkipWithError("refused");
    }
}

// Deleting rows and reading the size beforehand happen with the clock paused, so the pack is what
// gets measured. The two counters show how much the file shrank.
void BM_PackOncePerFolder(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        deleteSome(c.dataFolder);
        const qint64 before = catalogBytes(c.dataFolder);
        state.ResumeTiming();
        db::Folder::packAll(c.dataFolder);
        state.counters["MB_before"] = double(before) / 1e6;
        state.counters["MB_after"] = double(catalogBytes(c.dataFolder)) / 1e6;
    }
}

// Packs each listed table in turn; the listing is inside the timed part too. The tables counter
// tells how many packs the time covers.
void BM_PackOncePerTable(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        deleteSome(c.dataFolder);
        state.ResumeTiming();
        for (const QString &t : db::Folder::listTables(c.dataFolder, "*.db"))
            db::Folder::pack(c.dataFolder, t);
    }
    state.counters["tables"] = double(db::Folder::listTables(c.dataFolder, "*.db").size());
}

// Benchmarks run in the order registered, so both rebuilds see all the lines before the packs
// delete some. The fixed single iteration keeps the library from repeating such long runs to
// settle its timing.
BENCHMARK(BM_IndexRebuildCommand)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildIndexesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackOncePerFolder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackOncePerTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

constexpr int kClients = 200000;

// Client names in mixed case with Lithuanian letters, most sharing a long
// prefix (as the engine bench's).
QString clientName(int i) {
    // The number at the end makes every name unique, while the form and the two words repeat at
    // different rates. For i = 123 the picks are 123 % 5 = 3, 24 % 20 = 4 and 1 % 20 = 1, giving
    // IĮ „Žemaitija šaltinis“ 123.
    static const char *const kForms[] = {"UAB", "AB", "MB", "IĮ", "ŽŪB"};
    static const char *const kWords[] = {"Ąžuolas", "šaltinis", "Čiurlionis", "ūkis",  "Žemaitija",
                                         "ėjimas",  "Yla",      "įėjimas",    "ųjų",   "Ęsti",
                                         "azotas",  "Avis",     "ciklas",     "SAULĖ", "tyla",
                                         "Vilkas",  "Zarasai",  "dėžė",       "ietis", "Kazys"};
    constexpr int n = int(sizeof kWords / sizeof *kWords);
    return QStringLiteral("%1 „%2 %3“ %4")
        .arg(QString::fromUtf8(kForms[i % 5]), QString::fromUtf8(kWords[(i / 5) % n]),
             QString::fromUtf8(kWords[(i / 97) % n]))
        .arg(i);
}

// Sorts its own copy, so the caller's figures stay in the order they were run and can be printed
// so. For an even count it takes the upper of the two middle values: the fourth of six. The vector
// must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The clients in name order through the cursor (name and code); CPU seconds.
double cursorWalk(const QString &data) {
    db::Table t(data, "Pirktiek.db");
    t.open();
    // Chosen before first(), so that the walk starts and goes on in name order.
    t.setIndex("TPav");
    db::Field name = t.field("TPav"), code = t.field("Tpkodas");
    // Started after the opening, so only the walk is counted.
    const double start = bench::ProcessSeconds();
    qint64 n = 0, len = 0;
    // Both fields are read on every row and summed, which keeps the reads from being optimised
    // away.
    for (t.first(); !t.eof(); t.next(), ++n)
        len += name.asString().size() + code.asInteger();
    const double s = bench::ProcessSeconds() - start;
    // A walk over another number of rows can't be compared with the raw one, so the whole run ends
    // here.
    if (n != kClients) {
        std::fprintf(stderr, "walked %lld clients\n", static_cast<long long>(n));
        std::exit(1);
    }
    benchmark::DoNotOptimize(len);
    return s;
}

// The same walk on a raw SQLite table whose name index holds the code (it
// is the row id), with SQLite's NOCASE (ASCII letters only): the price of a
// collation at all.
double rawWalk(sqlite3 *raw) {
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT pavad, kodas FROM names ORDER BY pavad COLLATE NOCASE, kodas", -1, &st, nullptr);
    const double start = bench::ProcessSeconds();
    qint64 n = 0, len = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        // The text is turned into a QString as the cursor's is, so that both walks pay for the
        // conversion.
        len += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0))
                   .size() +
               sqlite3_column_int64(st, 1);
    }
    const double s = bench::ProcessSeconds() - start;
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(len);
    return s;
}

// Works on a company of its own, not the shared one, since it empties the client table and changes
// its indexes. The raw file lies in the same temporary folder.
int olderCatalog() {
    Company c;
    sqlite3 *raw = nullptr;
    const QByteArray rawFile = QDir(c.dir.path()).filePath("raw.sqlite").toUtf8();
    sqlite3_open_v2(rawFile.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    // The BEGIN stays open over all the inserts and is closed by the COMMIT further down.
    sqlite3_exec(raw, "CREATE TABLE names(kodas INTEGER PRIMARY KEY, pavad TEXT); BEGIN", nullptr, nullptr, nullptr);
    {
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO names VALUES(?,?)", -1, &ins, nullptr);
        // Clients already in a new company would upset the exact count that cursorWalk checks.
        db::Folder::emptyTable(c.dataFolder, "Pirktiek.db");
        db::Table t(c.dataFolder, "Pirktiek.db");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < kClients; ++i) {
            const QString name = clientName(i);
            t.appendRecord({i + 1, name});
            const QByteArray u = name.toUtf8();
            // Both tables get the same codes, 1 to kClients, and the same names.
            sqlite3_bind_int64(ins, 1, i + 1);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, as u is gone at the
            // end of each pass.
            sqlite3_bind_text(ins, 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        tx.commit();
        sqlite3_finalize(ins);
    }
    // The index is made after the rows are in, which is cheaper than keeping it up at every
    // insert.
    sqlite3_exec(raw, "COMMIT; CREATE INDEX names_pavad ON names(pavad COLLATE NOCASE)", nullptr, nullptr, nullptr);
    const int older = testsupport::makeIndexesOlder(c.dataFolder, "Pirktiek.db");
    db::shutdown();  // the walks below start from a catalog read afresh

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("%d clients, %d indexes made in the older shape\n", kClients, older);
    std::vector<double> before, raws, after;
    // The two walks take turns, so a change in the machine's load falls on both.
    for (int k = 0; k < 3; ++k) {
        before.push_back(cursorWalk(c.dataFolder));
        raws.push_back(rawWalk(raw));
    }
    // Taken before the update, which makes these indexes again; afterwards there would be nothing
    // to count.
    const auto outdated = db::outdatedIndexes(c.dataFolder);
    QElapsedTimer clock;
    // The update is timed by the wall clock, the walks by CPU time, so the two kinds of seconds
    // don't compare directly.
    clock.start();
    maintenance::DatabaseUpdate update(c.dataFolder);
    const auto result = update.run();
    const double updateSeconds = clock.nsecsElapsed() / 1e9;
    for (int k = 0; k < 3; ++k) {
        after.push_back(cursorWalk(c.dataFolder));
        raws.push_back(rawWalk(raw));
    }
    // The update doesn't touch the raw table, so its walks from before and after go into one
    // median, and both ratios share that base. A walk of 0.30 s against a raw 0.20 s prints as
    // 1.50.
    const double r = median(raws);
    std::printf("raw name-order walk: %.3f s (median of 6)\n", r);
    std::printf("older catalog:  %.3f s (%.3f %.3f %.3f), ratio %.2f\n", median(before), before[0], before[1],
                before[2], median(before) / r);
    std::printf("database update: %.2f s, %lld indexes made again, %s\n", updateSeconds,
                static_cast<long long>(outdated.size()),
                result == maintenance::DatabaseUpdate::Result::Done ? "done" : "NOT DONE");
    std::printf("after the update: %.3f s (%.3f %.3f %.3f), ratio %.2f\n", median(after), after[0], after[1],
                after[2], median(after) / r);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, the filling
    // included.
    std::printf("peak memory %.0f MB\n", u.ru_maxrss / 1024.0);
    sqlite3_close(raw);
    db::shutdown();
    // Success needs both the update's own result and a fresh look at the catalog that finds no
    // outdated index.
    return result == maintenance::DatabaseUpdate::Result::Done && db::outdatedIndexes(c.dataFolder).isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // Only this exact single argument picks the comparison; any other arguments go on to the
    // benchmark runner.
    if (argc == 2 && std::strcmp(argv[1], "older") == 0) {
        QCoreApplication app(argc, argv);
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        return olderCatalog();
    }
    return bench::RunCoreBenchmarks(argc, argv);
}
