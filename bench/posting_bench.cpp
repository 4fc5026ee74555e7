// Ledger posting through TPranDlg (one line at a time) and through the
// posting batch of the imports (the lines of each operation at once, each
// turnover row written once at the end), beside raw prepared SQLite
// statements that write the same rows (see posting_sides.h). engine_bench
// times the posting service itself beside the other engine work.
#include "core/big_buffer.h"
#include "bench/posting_sides.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/ui/dialogs.h"
#include "core/session_state.h"
#include "platform/db/engine.h"
#include "platform/db/query.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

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

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // TPranDlg is a window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
