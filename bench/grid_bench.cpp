// The sortable grid over a table of a million rows: opening and showing the
// first page, jumping to the last row, sorting by an indexed column.
//   bench_grid_bench                   the benchmarks below (warm repeats)
//   bench_grid_bench cold <folder>     the first opening in a fresh process,
//                                      three times, each in a process of its
//                                      own (the table made once in the folder),
//                                      beside the raw SQLite statements
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/big_buffer.h"
#include "bench/process_time.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/table_defs.h"

namespace {

constexpr int kRows = 1000000;

void makeTable(const QString &path) {
    using testsupport::fieldDef;
    db::TableDef def;
    def.fields = {fieldDef("Kodas", db::FieldType::Alpha, 10), fieldDef("Pavad", db::FieldType::Alpha, 40),
                  fieldDef("Kiekis", db::FieldType::Integer), fieldDef("Data", db::FieldType::Date),
                  fieldDef("Suma", db::FieldType::Money)};
    def.indexes = {testsupport::primaryIndex({"Kodas"}),
                   testsupport::secondaryIndex("ixPavad", {"Pavad"}, true),
                   testsupport::secondaryIndex("ixKiekis", {"Kiekis"})};
    db::Folder::createTable(path, "prekes.db", def);
    db::Table t(path, "prekes.db");
    t.open();
    db::Transaction tx;
    const QDate base(2020, 1, 1);
    for (int i = 0; i < kRows; ++i)
        t.appendRecord({QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')),
                        QStringLiteral("Prekė %1").arg((qint64(i) * 7919) % kRows, 7, 10, QLatin1Char('0')),
                        qint64((qint64(i) * 37) % kRows), db::dateToText(base.addDays(i % 2000)), i * 0.25});
    tx.commit();
}

QString g_folder;  // the cold runs' folder; a temporary one otherwise

const QString &folder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (g_folder.isEmpty())
        g_folder = dir.path();
    if (!made && dir.path() == g_folder) {
        made = true;
        makeTable(g_folder);
    }
    return g_folder;
}

struct Grid {
    db::Table table;
    core::TDataSource source;
    core::TDBSortGrid grid;
    Grid() {
        table.setFolder(folder());
        table.setTableName("prekes.db");
        table.open();
        source.setTable(&table);
        grid.resize(800, 600);
        grid.setDataSource(&source);
        grid.setIndexColumns({"Kodas", "Pavad", "Kiekis"});
        grid.show();
        QApplication::processEvents();
    }
    void paint() { grid.viewport()->grab(); }
};

void BM_OpenAndShowFirstPage(benchmark::State &state) {
    folder();
    for (auto _ : state) {
        Grid g;
        g.paint();
        benchmark::DoNotOptimize(g.grid.gridModel()->rowCount());
    }
}
BENCHMARK(BM_OpenAndShowFirstPage)->Unit(benchmark::kMillisecond);

void BM_JumpToLastRow(benchmark::State &state) {
    Grid g;
    g.paint();
    g.grid.gridModel()->learnCount();
    const int last = g.grid.gridModel()->rowCount() - 1;
    for (auto _ : state) {
        state.PauseTiming();
        g.grid.selectRow(0);
        g.grid.gridModel()->reload();  // nothing cached
        g.paint();
        state.ResumeTiming();
        g.grid.selectRow(last);
        g.paint();
    }
    if (g.table.field("Kodas").asString() != QStringLiteral("K0999999"))
        state.SkipWithError("not on the last row");
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMillisecond);

void BM_JumpToMiddleRow(benchmark::State &state) {
    Grid g;
    g.grid.gridModel()->learnCount();
    const int middle = g.grid.gridModel()->rowCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        g.grid.selectRow(0);
        g.grid.gridModel()->reload();
        g.paint();
        state.ResumeTiming();
        g.grid.selectRow(middle);
        g.paint();
    }
}
BENCHMARK(BM_JumpToMiddleRow)->Unit(benchmark::kMillisecond);

void BM_SortByIndexedColumn(benchmark::State &state) {
    Grid g;
    g.paint();
    int column = 1;
    for (auto _ : state) {
        g.grid.setIndexColumn(column);
        g.paint();
        column = column == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_SortByIndexedColumn)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- cold

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int binaryCollation(void *, int na, const void *a, int nb, const void *b) {
    const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
    return c ? c : na - nb;
}

// Milliseconds of a raw statement on a connection of its own (its page cache
// as cold as the grid's), every row stepped through.
double rawMs(const QString &path, const char *sql, qint64 *rows) {
    sqlite3 *raw = nullptr;
    QElapsedTimer clock;
    clock.start();
    sqlite3_open_v2(QDir(path).filePath(db::Folder::catalogFileName()).toUtf8().constData(), &raw,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Only for reading the schema: the statements use no such order.
    sqlite3_create_collation(raw, "LTNOCASE", SQLITE_UTF8, nullptr, binaryCollation);
    sqlite3_stmt *st = nullptr;
    *rows = 0;
    if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++*rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_text(st, c);
        }
    } else {
        std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(raw));
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return clock.nsecsElapsed() / 1e6;
}

// One first opening in this process: the grid made, shown and its first
// page painted; then the raw statements of the same page and of the count
// the opening made before, and what learning the count costs afterwards.
int openOnce() {
    {
        // The program's windows are up before a list opens: the widgets'
        // own first-time work (style, fonts) is not the list's.
        QTableView warm;
        warm.resize(200, 100);
        warm.show();
        QApplication::processEvents();
        warm.viewport()->grab();
    }
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = bench::ProcessSeconds() * 1e3;
    auto g = std::make_unique<Grid>();
    g->paint();
    const double openMs = clock.nsecsElapsed() / 1e6;
    const double openCpuMs = bench::ProcessSeconds() * 1e3 - cpu0;
    const QVariant first = g->grid.gridModel()->data(g->grid.gridModel()->index(0, 0));
    const int shown = g->grid.gridModel()->rowCount();
    clock.restart();
    g->grid.gridModel()->learnCount();
    const double countMs = clock.nsecsElapsed() / 1e6;
    const int counted = g->grid.gridModel()->rowCount();
    const long peak = peakKilobytes();
    g.reset();
    db::shutdown();
    qint64 pageRows = 0, countRows = 0;
    const double rawPage = rawMs(folder(),
                                 "SELECT _rid, Kodas, Pavad, Kiekis, Data, Suma FROM prekes ORDER BY _k0, _rid LIMIT 128",
                                 &pageRows);
    const double rawCount = rawMs(folder(), "SELECT count(*) FROM prekes", &countRows);
    std::printf("open %.1f ms (CPU %.1f ms; rows shown %d, first %s) | raw first page %.1f ms | learning the "
                "count %.1f ms (%d rows) | raw count %.1f ms | peak %.0f MB\n",
                openMs, openCpuMs, shown, qPrintable(first.toString()), rawPage, countMs, counted, rawCount,
                peak / 1024.0);
    if (first.toString() != QLatin1String("K0000000") || counted != kRows || pageRows != 128)
        return 1;
    return 0;
}

// Makes the table once, then opens it three times, each in a fresh process.
int cold(QApplication &app, const QString &path) {
    QDir().mkpath(path);
    g_folder = QDir(path).absolutePath();
    if (!db::Folder::tableExists(g_folder, "prekes.db"))
        makeTable(g_folder);
    db::shutdown();
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::fflush(stdout);
    std::vector<double> opens, cpus;
    for (int k = 0; k < 3; ++k) {
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("open"), g_folder});
        p.waitForFinished(-1);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        std::printf("%s\n", qPrintable(out));
        if (p.exitCode() != 0) {
            std::printf("wrong rows\n");
            return 1;
        }
        opens.push_back(out.section(u' ', 1, 1).toDouble());
        cpus.push_back(out.section(u' ', 4, 4).toDouble());
    }
    std::sort(opens.begin(), opens.end());
    std::sort(cpus.begin(), cpus.end());
    std::printf("first opening, cold: median %.1f ms (CPU %.1f ms), best %.1f ms of 3\n", opens[1], cpus[1], opens[0]);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("cold"))
        return cold(app, args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("open")) {
        g_folder = args[2];
        return openOnce();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::shutdown();
    return 0;
}
