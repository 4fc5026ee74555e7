// The monthly turnover rebuild over a generated book of a million entry
// lines: the first run writes back the lines whose rounding changes them,
// the second finds none. Reports the time and the peak memory of the run.
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "bench/ledger_book.h"
#include "core/prompter.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/index_rebuild.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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
        state.ResumeTiming();
    }
}

// Writes back the lines the generator left with three decimals.
void BM_RebuildFirst(benchmark::State &state) { runRebuild(state); }
// Every line is rounded already: only the turnovers are written.
void BM_RebuildAgain(benchmark::State &state) { runRebuild(state); }

BENCHMARK(BM_RebuildFirst)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) { return bench::RunCoreBenchmarks(argc, argv); }
