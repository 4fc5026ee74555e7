// The dictionary frame at chart size: a change cache of 5,000 edited
// accounts applied in one transaction, and a chart of 10,000 accounts
// printed to PDF through the list printer.
#include "core/big_buffer.h"
#include "core/company_settings.h"
#include "core/dictionary/change_cache.h"
#include "core/ui/text_list_printer.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/table_defs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Times two jobs over the same kind of generated chart. Each benchmark makes its own temporary
// folder, fills it through createChart ahead of the timed loop, and calls db::shutdown while that
// folder still exists. One stages edits in a change cache with the timer stopped and then measures
// the apply; the other measures a read-only cursor feeding the printer row by row through a
// callback.
constexpr int kAccounts = 10000;
constexpr int kChanged = 5000;

// SASK.DB as the structure file defines it, filled with kAccounts accounts.
void createChart(const QString &folder) {
    using T = db::FieldType;
    using testsupport::fieldDef;
    db::TableDef def;
    def.fields = {fieldDef("BSASK", T::Alpha, 10, true), fieldDef("SAPAV", T::Alpha, 50),
                  fieldDef("SATIP", T::Short),           fieldDef("Kdata", T::Date),
                  fieldDef("Detali", T::Short),          fieldDef("Poz1", T::Integer),
                  fieldDef("Poz2", T::Integer)};
    def.indexes = {testsupport::primaryIndex({"BSASK"})};
    db::Folder::createTable(folder, QStringLiteral("SASK.DB"), def);
    db::Transaction tr;
    db::Table t(folder, QStringLiteral("SASK.DB"));
    t.open();
    for (int i = 0; i < kAccounts; ++i) {
        t.insert();
        // Codes run from 100000 to 109999, six digits throughout, so their text order equals their
        // number order.
        t.field("BSASK").setAsString(QString::number(100000 + i));
        t.field("SAPAV").setAsString(QStringLiteral("Sąskaita Nr. %1").arg(i));
        t.field("SATIP").setAsInteger(i % 7 + 1);
        t.post();
    }
    tr.commit();
}

void BM_ApplyChangedAccounts(benchmark::State &state) {
    QTemporaryDir dir;
    createChart(dir.path());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core::ChangeCache cache(dir.path(), QStringLiteral("SASK.DB"), {QStringLiteral("BSASK")});
        // Starts at 1 and goes into each staged name, so no iteration applies names that the table
        // already holds.
        ++round;
        // Takes every second code, 100000, 100002 up to 109998, so each edit names a stored
        // account; 2 * kChanged must not exceed kAccounts.
        for (int i = 0; i < kChanged; ++i)
            cache.editStored({QString::number(100000 + i * 2)},
                             {{QStringLiteral("SAPAV"), QStringLiteral("Pakeista %1 %2").arg(i).arg(round)},
                              {QStringLiteral("SATIP"), (i + round) % 7 + 1}});
        state.ResumeTiming();
        if (!core::ChangeCache::apply({&cache})) state.SkipWithError("apply failed");
    }
    db::shutdown();
}
BENCHMARK(BM_ApplyChangedAccounts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintChartToPdf(benchmark::State &state) {
    QTemporaryDir dir;
    createChart(dir.path());
    core::TextListLayout layout;
    layout.title = QStringLiteral("Sąskaitų planas");
    layout.rules = {0, 30, 160};
    // Each column starts 5 to the right of its rule: 0 and 5, 30 and 35, 160 and 165.
    layout.columns = {{5, QStringLiteral("Kodas")}, {35, QStringLiteral("Pavadinimas")}, {165, QStringLiteral("Tipas")}};
    int pages = 0;
    for (auto _ : state) {
        db::Table t(dir.path(), QStringLiteral("SASK.DB"));
        t.open(db::OpenMode::ReadOnly);
        t.first();
        const core::PageDescription d = core::PrintTextList(
            layout,
            [&t](QStringList *texts) {
                // At the end the callback returns false and leaves texts alone. Otherwise the
                // fields are read before next() moves the cursor, or the first account would be
                // lost.
                if (t.eof()) return false;
                *texts = {t.field("BSASK").asString(), t.field("SAPAV").asString(), t.field("SATIP").asString()};
                t.next();
                return true;
            },
            dir.filePath(QStringLiteral("chart.pdf")));
        pages = d.pageCount();
    }
    state.counters["pages"] = pages;
    db::shutdown();
}
BENCHMARK(BM_PrintChartToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // Qt picks its platform plugin in the QApplication constructor, so this must be set first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
