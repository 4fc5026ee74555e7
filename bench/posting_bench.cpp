// Ledger posting through TPranDlg (one line at a time) and through the
// posting batch of the imports (the lines of each operation at once, each
// turnover row written once at the end), beside raw prepared SQLite
// statements that write the same rows (see posting_sides.h). engine_bench
// times the posting service itself beside the other engine work.
//
// Without arguments: three rounds, each posting TPranDlg's way, the batch's
// way and the raw way into fresh folders; each round's times and ratios to
// the raw side, their medians, the load average before and after, and a
// check of every side's stored lines and turnovers (a failed check ends the
// bench with a failure). With --benchmark_* arguments: Google Benchmark.
#include "core/big_buffer.h"
#include "bench/posting_sides.h"
#include "bench/process_median.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/ui/dialogs.h"
#include "core/session_state.h"
#include "platform/db/engine.h"
#include "platform/db/query.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void BM_PostThroughTPranDlg(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        bench::createLedgerTables(dir.path());
        core::session().dataFolder = dir.path();
        core::TPranDlg &p = core::PranDlg();
        state.ResumeTiming();
        bench::postOperations(p);
        state.PauseTiming();
        p.CloseLookupTables();
        db::shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kPostOperations * bench::kPostLinesPerOperation);
}

// The same operations and lines through core::PostingBatch in one
// transaction, flushed before the commit.
void postBatch(const QString &folder) {
    core::PostingBatch batch(folder);
    db::Transaction tx;
    for (int op = 1; op <= bench::kPostOperations; ++op) {
        const QString date = bench::postedDate(op);
        core::OperationHeader h;
        h.Dtip = 2;
        h.Dnum = op;
        h.Odata = h.Rdata = date;
        h.Koment = QStringLiteral("Pardavimas");
        h.Dokumentas = QString::number(op);
        QList<core::OperationLine> lines;
        for (int i = 0; i < bench::kPostLinesPerOperation; ++i) {
            core::OperationLine l;
            l.Bsask = QString::fromLatin1(bench::kPostedLines[i].account);
            l.Tekstas = QStringLiteral("Eilutė");
            l.Sapoz = bench::kPostedLines[i].side;
            l.Suma = bench::postedAmount(op, i);
            l.Rdata = date;
            lines.append(l);
        }
        batch.ReplaceOperation(h, lines);
    }
    batch.flush();
    tx.commit();
}

void BM_PostThroughPostingBatch(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        bench::createLedgerTables(dir.path());
        core::session().dataFolder = dir.path();
        state.ResumeTiming();
        postBatch(dir.path());
        state.PauseTiming();
        {
            // Every line stored: the output is real.
            db::Query q(dir.path());
            q.exec(QStringLiteral("SELECT count(*), sum(Suma) FROM %1").arg(db::Folder::sqlName(dir.path(), QStringLiteral("buh2.db"))));
            if (q.value(0).toLongLong() != qint64(bench::kPostOperations) * bench::kPostLinesPerOperation)
                state.SkipWithError("lines missing");
        }
        db::shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kPostOperations * bench::kPostLinesPerOperation);
}

void BM_RawSqlite(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        {
            bench::RawPosting raw(dir.path() + "/raw.sqlite");
            state.ResumeTiming();
            raw.run();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kPostOperations * bench::kPostLinesPerOperation);
}

BENCHMARK(BM_PostThroughTPranDlg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostThroughPostingBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// The lines' count and sum the postings must store, and the turnovers'
// debit and credit sums (each line rounded to cents as posted).
struct Expected {
    qint64 lines = 0;
    double sum = 0, debit = 0, credit = 0;
};

Expected expected() {
    Expected e;
    for (int op = 1; op <= bench::kPostOperations; ++op)
        for (int i = 0; i < bench::kPostLinesPerOperation; ++i) {
            const double a = std::round(bench::postedAmount(op, i) * 100) / 100;
            ++e.lines;
            e.sum += a;
            (bench::kPostedLines[i].side == 1 ? e.debit : e.credit) += a;
        }
    return e;
}

bool near(double a, double b) { return std::abs(a - b) < 0.005; }

// Every line and turnover stored by the service side.
void checkStored(const QString &folder, const char *side) {
    const Expected e = expected();
    db::Query q(folder);
    q.exec(QStringLiteral("SELECT count(*), sum(Suma) FROM %1").arg(db::Folder::sqlName(folder, "buh2.db")));
    bench::Require(q.value(0).toLongLong() == e.lines && near(q.value(1).toDouble(), e.sum), side);
    q.exec(QStringLiteral("SELECT sum(Dsuma), sum(Ksuma), count(*) FROM %1").arg(db::Folder::sqlName(folder, "dkapm.db")));
    bench::Require(near(q.value(0).toDouble(), e.debit) && near(q.value(1).toDouble(), e.credit) &&
                       q.value(2).toLongLong() > 0,
                   side);
    q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(folder, "Buh1.db")));
    bench::Require(q.value(0).toLongLong() == bench::kPostOperations, side);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int rounds() {
    const int kRounds = 3;
    std::vector<double> pran, batch, raw, pranRatio, batchRatio;
    std::printf("load average %s\n", qPrintable(bench::LoadAverage()));
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        double ms = 0;
        {
            QTemporaryDir dir;
            bench::createLedgerTables(dir.path());
            core::session().dataFolder = dir.path();
            core::TPranDlg &p = core::PranDlg();
            t.start();
            bench::postOperations(p);
            ms = t.nsecsElapsed() / 1e6;
            p.CloseLookupTables();
            checkStored(dir.path(), "TPranDlg posting");
            db::shutdown();
        }
        pran.push_back(ms);
        {
            QTemporaryDir dir;
            bench::createLedgerTables(dir.path());
            core::session().dataFolder = dir.path();
            t.start();
            postBatch(dir.path());
            ms = t.nsecsElapsed() / 1e6;
            checkStored(dir.path(), "batch posting");
            db::shutdown();
        }
        batch.push_back(ms);
        {
            QTemporaryDir dir;
            bench::RawPosting side(dir.path() + "/raw.sqlite");
            t.start();
            side.run();
            ms = t.nsecsElapsed() / 1e6;
            bench::Require(side.lines() == qint64(bench::kPostOperations) * bench::kPostLinesPerOperation,
                           "raw posting");
        }
        raw.push_back(ms);
        pranRatio.push_back(pran.back() / raw.back());
        batchRatio.push_back(batch.back() / raw.back());
        std::printf("round %d: TPranDlg %.0f ms (%.2fx), batch %.0f ms (%.2fx), raw %.0f ms\n", r + 1, pran.back(),
                    pranRatio.back(), batch.back(), batchRatio.back(), raw.back());
    }
    std::printf("median: TPranDlg %.0f ms, %.2fx raw; batch %.0f ms, %.2fx raw; raw %.0f ms (%d operations of %d "
                "lines)\n",
                median(pran), median(pranRatio), median(batch), median(batchRatio), median(raw),
                bench::kPostOperations, bench::kPostLinesPerOperation);
    std::printf("load average %s\n", qPrintable(bench::LoadAverage()));
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // TPranDlg is a window
    if (argc < 2)
        return rounds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
