// New clients from a workbook of 10,000 rows: reading the .xlsx and writing
// the clients in one transaction, beside 10,000 clients already there; the
// clients added and stored checked against those the workbook's codes let
// in (a difference ends the run with a failure). "check": the self-check on
// 1,000 rows.
#include "bench/bench_main.h"
#include "bench/process_median.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "refdata/client_import.h"
#include "tests/support/table_defs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRows = 10000;
constexpr int kExisting = 10000;

// The rows the workbook's codes let in, worked out from how they are made:
// the company codes of every 97th row are taken (not those of every tenth,
// a personal code).
int expectedAdded(int rows) {
    int added = 0;
    for (int r = 2; r < rows + 2; ++r)
        if (r % 97 != 0 || r % 10 == 0)
            ++added;
    return added;
}

// The import's count and the clients stored against that.
bool importAgrees(const QString &folder, int added, int rows, int existing) {
    db::Query q(folder);
    q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(folder, QStringLiteral("Pirktiek.db"))));
    const qint64 stored = q.integer(0);
    std::printf("  added %d (expected %d), clients stored %lld (expected %d)\n", added, expectedAdded(rows),
                static_cast<long long>(stored), existing + expectedAdded(rows));
    return added == expectedAdded(rows) && stored == existing + expectedAdded(rows);
}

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

void fillExisting(const QString &folder, int existing) {
    db::Folder::emptyTable(folder, QStringLiteral("Pirktiek.db"));
    db::Transaction tr;
    db::Table t(folder, QStringLiteral("Pirktiek.db"));
    t.open();
    for (int i = 1; i <= existing; ++i) {
        t.insert();
        t.field("Tpkodas").setAsInteger(i);
        t.field("TPav").setAsString(QStringLiteral("Klientas %1").arg(i));
        t.field("Ikodas").setAsString(QString::number(100000000 + i));
        t.post();
    }
    tr.commit();
}

// The workbook of `rows` new clients; its path.
QString writeWorkbook(const QString &dir, int rows) {
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Klientai"));
    for (int r = 2; r < rows + 2; ++r) {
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
    const QString path = QDir(dir).filePath(QStringLiteral("klientai.xlsx"));
    book.save(path);
    return path;
}

void BM_ImportClientsFromWorkbook(benchmark::State &state) {
    QTemporaryDir dir;
    createClients(dir.path());
    const QString path = writeWorkbook(dir.path(), kRows);
    for (auto _ : state) {
        state.PauseTiming();
        fillExisting(dir.path(), kExisting);
        state.ResumeTiming();
        const refdata::ClientImportResult r = refdata::ImportClientsFromWorkbook(dir.path(), path);
        state.PauseTiming();
        state.counters["added"] = r.added;
        state.counters["skipped"] = r.skipped;
        bench::Require(importAgrees(dir.path(), r.added, kRows, kExisting), "the clients differ from the workbook's");
        state.ResumeTiming();
    }
    db::shutdown();
}
BENCHMARK(BM_ImportClientsFromWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The self-check (scripts/test): 1,000 rows beside 1,000 clients, checked;
// then one stored client gone, which the check must find.
int selfCheck(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        QTemporaryDir dir;
        createClients(dir.path());
        const QString path = writeWorkbook(dir.path(), 1000);
        fillExisting(dir.path(), 1000);
        const refdata::ClientImportResult r = refdata::ImportClientsFromWorkbook(dir.path(), path);
        if (!importAgrees(dir.path(), r.added, 1000, 1000)) {
            std::printf("SELF-CHECK FAILED: the imported clients differ from the workbook's\n");
            rc = 1;
        }
        db::Query(dir.path())
            .exec(QStringLiteral("DELETE FROM %1 WHERE _rid = (SELECT max(_rid) FROM %1)")
                      .arg(db::Folder::sqlName(dir.path(), QStringLiteral("Pirktiek.db"))));
        if (importAgrees(dir.path(), r.added, 1000, 1000)) {
            std::printf("SELF-CHECK FAILED: a changed row went unnoticed\n");
            rc = 1;
        }
    }
    db::shutdown();
    if (rc == 0)
        std::printf("passes, and fails on a changed row: the client import\n");
    return rc;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return selfCheck(argc, argv);
    return bench::RunCoreBenchmarks(argc, argv);
}
