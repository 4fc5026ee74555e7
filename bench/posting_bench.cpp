// Ledger posting through TPranDlg beside raw prepared SQLite statements that
// write the same rows (see posting_sides.h). engine_bench times the posting
// service itself beside the other engine work.
#include "bench/posting_sides.h"
#include "core/ui/dialogs.h"
#include "core/session_state.h"
#include "platform/db/engine.h"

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
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // TPranDlg is a window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
