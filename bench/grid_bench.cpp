// The sortable grid over a table of a million rows: opening and showing the
// first page, jumping to the last row, sorting by an indexed column.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>

#include "core/widgets/sort_grid.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/table_defs.h"

namespace {

constexpr int kRows = 1000000;

const QString &folder() {
    static QTemporaryDir dir;
    static const QString path = dir.path();
    static bool made = false;
    if (!made) {
        made = true;
        using testsupport::fieldDef;
        db::TableDef def;
        def.fields = {fieldDef("Kodas", db::FieldType::Alpha, 10), fieldDef("Pavad", db::FieldType::Alpha, 40),
                      fieldDef("Kiekis", db::FieldType::Integer), fieldDef("Data", db::FieldType::Date),
                      fieldDef("Suma", db::FieldType::Money)};
        def.indexes = {testsupport::primaryIndex({"Kodas"}),
                       testsupport::secondaryIndex("ixPavad", {"Pavad"}, true),
                       testsupport::secondaryIndex("ixKiekis", {"Kiekis"})};
        db::Folder::createTable(dir.path(), "prekes.db", def);
        db::Table t(dir.path(), "prekes.db");
        t.open();
        db::Transaction tx;
        const QDate base(2020, 1, 1);
        for (int i = 0; i < kRows; ++i)
            t.appendRecord({QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')),
                            QStringLiteral("Prekė %1").arg((qint64(i) * 7919) % kRows, 7, 10, QLatin1Char('0')),
                            qint64((qint64(i) * 37) % kRows), db::dateToText(base.addDays(i % 2000)), i * 0.25});
        tx.commit();
    }
    return path;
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

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::shutdown();
    return 0;
}
