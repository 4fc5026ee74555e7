// New clients from a workbook of 10,000 rows: reading the .xlsx and writing
// the clients in one transaction, beside 10,000 clients already there.
#include "bench/bench_main.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "refdata/client_import.h"
#include "tests/support/table_defs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 10000;
constexpr int kExisting = 10000;

// The fields of Pirktiek.db the import writes, with its key and company-code index.
void createClients(const QString &folder) {
    using T = db::FieldType;
    using testsupport::fieldDef;
    db::TableDef def;
    def.fields = {fieldDef("Tpkodas", T::Integer),    fieldDef("TPav", T::Alpha, 60),
                  fieldDef("Kontakt", T::Alpha, 40),  fieldDef("Adres", T::Alpha, 40),
                  fieldDef("Telef", T::Alpha, 20),    fieldDef("Ikodas", T::Alpha, 15),
                  fieldDef("PVMMokKodas", T::Alpha, 15)};
    def.indexes = {testsupport::primaryIndex({"Tpkodas"}),
                   testsupport::secondaryIndex("Ikodas", {"Ikodas"}, true)};
    db::Folder::createTable(folder, QStringLiteral("Pirktiek.db"), def);
}

void fillExisting(const QString &folder) {
    db::Folder::emptyTable(folder, QStringLiteral("Pirktiek.db"));
    db::Transaction tr;
    db::Table t(folder, QStringLiteral("Pirktiek.db"));
    t.open();
    for (int i = 1; i <= kExisting; ++i) {
        t.insert();
        t.field("Tpkodas").setAsInteger(i);
        t.field("TPav").setAsString(QStringLiteral("Klientas %1").arg(i));
        t.field("Ikodas").setAsString(QString::number(100000000 + i));
        t.post();
    }
    tr.commit();
}

void BM_ImportClientsFromWorkbook(benchmark::State &state) {
    QTemporaryDir dir;
    createClients(dir.path());
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Klientai"));
    for (int r = 2; r < kRows + 2; ++r) {
        s.setText(r, 1, QStringLiteral("Vardas"));
        s.setText(r, 2, QStringLiteral("Pavardė"));
        s.setText(r, 3, QStringLiteral("UAB Naujas %1").arg(r));
        // Every tenth a personal code too long for a client code, some taken.
        if (r % 10 == 0) s.setNumber(r, 4, 38000000000.0 + r);
        else s.setNumber(r, 4, 300000000 + r - (r % 97 == 0 ? 200000000 : 0));
        s.setText(r, 5, QStringLiteral("LT%1").arg(r));
        s.setText(r, 6, QStringLiteral("Vilnius"));
        s.setText(r, 7, QStringLiteral("+370 5 %1").arg(r));
    }
    const QString path = dir.filePath(QStringLiteral("klientai.xlsx"));
    book.save(path);
    for (auto _ : state) {
        state.PauseTiming();
        fillExisting(dir.path());
        state.ResumeTiming();
        const refdata::ClientImportResult r = refdata::ImportClientsFromWorkbook(dir.path(), path);
        state.counters["added"] = r.added;
        state.counters["skipped"] = r.skipped;
    }
    db::shutdown();
}
BENCHMARK(BM_ImportClientsFromWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) { return bench::RunCoreBenchmarks(argc, argv); }
