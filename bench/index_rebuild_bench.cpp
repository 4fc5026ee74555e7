// The whole "&8. Indeksų atkūrimas" command on a company database holding
// about a million ledger lines, and the pack it ends with: once per folder
// beside once per table (what the pack did before).
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "core/prompter.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kLines = 1000000;

using Company = bench::ProgramCompany;

Company *g_company = nullptr;

// A company database made as the program makes one, its ledger lines filled.
Company &company() {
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

void BM_RebuildIndexesOnly(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        if (!maintenance::RebuildIndexes(c.dataFolder, nullptr)) state.SkipWithError("refused");
    }
}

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

BENCHMARK(BM_IndexRebuildCommand)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildIndexesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackOncePerFolder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackOncePerTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) { return bench::RunCoreBenchmarks(argc, argv); }
