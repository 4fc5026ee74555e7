// The monthly turnover rebuild over a generated book of a million entry
// lines: the first run writes back the lines whose rounding changes them,
// the second finds none. Reports the time and the peak memory of the run;
// each run's turnovers are checked against the raw sums of the lines (a
// difference ends it with a failure). "check": the self-check on a book of
// 4,000 lines.
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "bench/ledger_book.h"
#include "bench/process_median.h"
#include "core/prompter.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Company = bench::ProgramCompany;

Company *g_company = nullptr;

Company &company() {
    if (g_company) return *g_company;
    g_company = new Company;
    Company &c = *g_company;
    QElapsedTimer timer;
    timer.start();
    bench::FillLedgerBook(c.dataFolder);
    std::fprintf(stderr, "book of a million lines written in %.1f s\n", double(timer.elapsed()) / 1000);
    return c;
}

// Peak resident memory (kB) since the last reset, from /proc.
qint64 peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}
qint64 residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The turnovers the rebuild wrote against a raw sum of the book's lines:
// the debits and credits of every month (the lines rounded to cents by the
// first rebuild).
bool turnoversAgree(const QString &data) {
    db::Query q(data);
    q.exec(QStringLiteral("SELECT (SELECT total(Dsuma) FROM %1), (SELECT total(Ksuma) FROM %1), (SELECT total(Suma) "
                          "FROM %2 WHERE Sapoz = 1), (SELECT total(Suma) FROM %2 WHERE Sapoz = 2)")
               .arg(db::Folder::sqlName(data, QStringLiteral("dkapm.db")), db::Folder::sqlName(data, QStringLiteral("buh2.db"))));
    std::printf("  turnovers: debit %.2f, credit %.2f; the lines: debit %.2f, credit %.2f\n", q.real(0), q.real(1),
                q.real(2), q.real(3));
    return q.real(2) > 0 && std::fabs(q.real(0) - q.real(2)) < 0.01 && std::fabs(q.real(1) - q.real(3)) < 0.01;
}

void runRebuild(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = residentKb();
        state.ResumeTiming();
        const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(nullptr, c.dataFolder);
        state.PauseTiming();
        state.counters["lines"] = double(r.lines);
        state.counters["rounded"] = double(r.linesRounded);
        state.counters["rows"] = double(r.turnoverRows);
        state.counters["peak_MB"] = double(peakKb()) / 1024;
        state.counters["peak_over_start_MB"] = double(peakKb() - before) / 1024;
        bench::Require(turnoversAgree(c.dataFolder), "the turnovers differ from the lines");
        state.ResumeTiming();
    }
}

// Writes back the lines the generator left with three decimals.
void BM_RebuildFirst(benchmark::State &state) { runRebuild(state); }
// Every line is rounded already: only the turnovers are written.
void BM_RebuildAgain(benchmark::State &state) { runRebuild(state); }

BENCHMARK(BM_RebuildFirst)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The self-check (scripts/test): a book of 4,000 lines rebuilt, its turnovers
// checked against its lines; then one line's amount changed, which the check
// must find.
int selfCheck(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        Company c;
        bench::LedgerBookShape shape;
        shape.lines = 4000;
        bench::FillLedgerBook(c.dataFolder, shape);
        ledger::RecalculateLedgerBalances(nullptr, c.dataFolder);
        if (!turnoversAgree(c.dataFolder)) {
            std::printf("SELF-CHECK FAILED: the rebuilt turnovers differ from the lines\n");
            rc = 1;
        }
        db::Query(c.dataFolder)
            .exec(QStringLiteral("UPDATE %1 SET Suma = Suma + 100 WHERE _rid = (SELECT min(_rid) FROM %1)")
                      .arg(db::Folder::sqlName(c.dataFolder, QStringLiteral("buh2.db"))));
        if (turnoversAgree(c.dataFolder)) {
            std::printf("SELF-CHECK FAILED: a changed line went unnoticed\n");
            rc = 1;
        }
    }
    db::shutdown();
    if (rc == 0)
        std::printf("passes, and fails on a changed row: the turnover rebuild\n");
    return rc;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return selfCheck(argc, argv);
    return bench::RunCoreBenchmarks(argc, argv);
}
