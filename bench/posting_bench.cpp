// Ledger posting through TPranDlg beside raw prepared SQLite statements that
// write the same rows (headers, lines, monthly turnovers) into comparable
// tables in a file of their own. Both sides run in one transaction, so the
// figures compare the work per row, not the disk flushes.
#include "core/ui/dialogs.h"
#include "core/session_state.h"
#include "platform/db/db.h"
#include "tests/support/table_defs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kOperations = 10000;
constexpr int kLinesPerOperation = 4;

struct Line {
    const char *account;
    int side;
};
constexpr Line kLines[kLinesPerOperation] = {{"2410", 1}, {"5000", 2}, {"4492", 2}, {"6000", 1}};

QString dateOf(int op) { return QStringLiteral("2026.%1.%2").arg(op % 12 + 1, 2, 10, QChar('0')).arg(op % 28 + 1, 2, 10, QChar('0')); }
double amountOf(int op, int line) { return double((op * 37 + line * 11) % 100000) / 100.0; }

using testsupport::fieldDef;
using testsupport::primaryIndex;
using testsupport::secondaryIndex;

// The ledger tables as the structure file defines them.
void createLedgerTables(const QString &folder) {
    using T = db::FieldType;
    db::TableDef h;
    h.fields = {fieldDef("Dtip", T::Short), fieldDef("Dnum", T::Integer),
                fieldDef("Odata", T::Date), fieldDef("Rdata", T::Date),
                fieldDef("Koment", T::Alpha, 100), fieldDef("Dvieta", T::Integer),
                fieldDef("Kdata", T::Date), fieldDef("Dokumentas", T::Alpha, 40),
                fieldDef("Rpoz", T::Integer)};
    h.indexes = {primaryIndex({"Dtip", "Dnum"}), secondaryIndex("Rdata", {"Rdata"}),
                 secondaryIndex("DtipRdata", {"Dtip", "Rdata"})};
    db::Folder::createTable(folder, "Buh1.db", h);
    db::TableDef l;
    l.fields = {fieldDef("Dtip", T::Short), fieldDef("Dnum", T::Integer),
                fieldDef("Sapoz", T::Short), fieldDef("Bsask", T::Alpha, 10),
                fieldDef("Pkodas", T::Integer), fieldDef("Tekstas", T::Alpha, 100),
                fieldDef("Rdata", T::Date), fieldDef("Suma", T::Number),
                fieldDef("Projekt", T::Alpha, 10), fieldDef("Objekt", T::Alpha, 10)};
    l.indexes = {primaryIndex({"Dtip", "Dnum", "Sapoz", "Bsask", "Pkodas", "Tekstas", "Projekt", "Objekt"}),
                 secondaryIndex("DtipDnum", {"Dtip", "Dnum"}), secondaryIndex("BsaskRdata", {"Bsask", "Rdata"})};
    db::Folder::createTable(folder, "buh2.db", l);
    db::TableDef k;
    k.fields = {fieldDef("Bsask", T::Alpha, 10), fieldDef("Data", T::Alpha, 7),
                fieldDef("Pkodas", T::Integer), fieldDef("Projekt", T::Alpha, 10),
                fieldDef("Objekt", T::Alpha, 10), fieldDef("Dsuma", T::Number),
                fieldDef("Ksuma", T::Number)};
    k.indexes = {primaryIndex({"Bsask", "Data", "Pkodas", "Projekt", "Objekt"})};
    db::Folder::createTable(folder, "dkapm.db", k);
    db::TableDef bh1;
    bh1.fields = {fieldDef("Bh1Nr", T::AutoInc)};
    bh1.indexes = {primaryIndex({"Bh1Nr"})};
    db::Folder::createTable(folder, "bh1.db", bh1);
    db::TableDef bh2;
    bh2.fields = {fieldDef("Nr", T::AutoInc), fieldDef("Bh1Nr", T::Integer)};
    bh2.indexes = {primaryIndex({"Nr"}), secondaryIndex("Bh1Nr", {"Bh1Nr"})};
    db::Folder::createTable(folder, "bh2.db", bh2);
}

void BM_PostThroughTPranDlg(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        createLedgerTables(dir.path());
        core::session().dataFolder = dir.path();
        core::TPranDlg &p = core::PranDlg();
        state.ResumeTiming();
        {
            db::Transaction tx;
            for (int op = 1; op <= kOperations; ++op) {
                const QString date = dateOf(op);
                p.WriteOperationHeader(2, op, date, date, QStringLiteral("Pardavimas"), QString::number(op));
                for (int i = 0; i < kLinesPerOperation; ++i)
                    p.PostOperationLine(2, op, QString::fromLatin1(kLines[i].account), QStringLiteral("Eilutė"),
                                        QString(), kLines[i].side, date, amountOf(op, i), QString(), QString());
            }
            tx.commit();
        }
        state.PauseTiming();
        p.CloseLookupTables();
        db::shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOperations * kLinesPerOperation);
}

void check(int rc, sqlite3 *db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void BM_RawSqlite(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QByteArray file = (dir.path() + "/raw.sqlite").toUtf8();
        sqlite3 *db = nullptr;
        check(sqlite3_open(file.constData(), &db), db);
        const char *schema =
            "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
            "CREATE TABLE buh1(Dtip INTEGER, Dnum INTEGER, Odata TEXT, Rdata TEXT, Koment TEXT, Dvieta INTEGER,"
            " Kdata TEXT, Dokumentas TEXT, Rpoz INTEGER, PRIMARY KEY(Dtip, Dnum));"
            "CREATE INDEX buh1_r ON buh1(Rdata); CREATE INDEX buh1_tr ON buh1(Dtip, Rdata);"
            "CREATE TABLE buh2(Dtip INTEGER, Dnum INTEGER, Sapoz INTEGER, Bsask TEXT, Pkodas INTEGER, Tekstas TEXT,"
            " Rdata TEXT, Suma REAL, Projekt TEXT, Objekt TEXT);"
            "CREATE UNIQUE INDEX buh2_k ON buh2(Dtip, Dnum, Sapoz, Bsask, Pkodas, Tekstas, Projekt, Objekt);"
            "CREATE INDEX buh2_o ON buh2(Dtip, Dnum);"
            "CREATE INDEX buh2_b ON buh2(Bsask, Rdata);"
            "CREATE TABLE dkapm(Bsask TEXT, Data TEXT, Pkodas INTEGER, Projekt TEXT, Objekt TEXT, Dsuma REAL,"
            " Ksuma REAL, PRIMARY KEY(Bsask, Data, Pkodas, Projekt, Objekt));";
        check(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), db);
        sqlite3_stmt *hdr = nullptr, *line = nullptr, *turn = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO buh1 VALUES(?,?,?,?,?,?,?,?,0)", -1, &hdr, nullptr), db);
        check(sqlite3_prepare_v2(db, "INSERT INTO buh2 VALUES(?,?,?,?,NULL,?,?,?,'','')", -1, &line, nullptr), db);
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO dkapm VALUES(?,?,0,'','',?,?) ON CONFLICT DO UPDATE SET"
                                 " Dsuma=round(Dsuma+excluded.Dsuma,2), Ksuma=round(Ksuma+excluded.Ksuma,2)",
                                 -1, &turn, nullptr),
              db);
        state.ResumeTiming();
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        for (int op = 1; op <= kOperations; ++op) {
            const QByteArray date = dateOf(op).toUtf8();
            const QByteArray num = QByteArray::number(op);
            sqlite3_bind_int(hdr, 1, 2);
            sqlite3_bind_int(hdr, 2, op);
            sqlite3_bind_text(hdr, 3, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(hdr, 4, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(hdr, 5, "Pardavimas", -1, SQLITE_STATIC);
            sqlite3_bind_int(hdr, 6, 0);
            sqlite3_bind_text(hdr, 7, "2026.03.04", -1, SQLITE_STATIC);
            sqlite3_bind_text(hdr, 8, num.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(hdr), db);
            sqlite3_reset(hdr);
            for (int i = 0; i < kLinesPerOperation; ++i) {
                const double amount = amountOf(op, i);
                sqlite3_bind_int(line, 1, 2);
                sqlite3_bind_int(line, 2, op);
                sqlite3_bind_int(line, 3, kLines[i].side);
                sqlite3_bind_text(line, 4, kLines[i].account, -1, SQLITE_STATIC);
                sqlite3_bind_text(line, 5, "Eilutė", -1, SQLITE_STATIC);
                sqlite3_bind_text(line, 6, date.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(line, 7, amount);
                check(sqlite3_step(line), db);
                sqlite3_reset(line);
                sqlite3_bind_text(turn, 1, kLines[i].account, -1, SQLITE_STATIC);
                sqlite3_bind_text(turn, 2, date.constData(), 7, SQLITE_TRANSIENT);
                sqlite3_bind_double(turn, 3, kLines[i].side == 1 ? amount : 0.0);
                sqlite3_bind_double(turn, 4, kLines[i].side == 1 ? 0.0 : amount);
                check(sqlite3_step(turn), db);
                sqlite3_reset(turn);
            }
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        state.PauseTiming();
        sqlite3_finalize(hdr);
        sqlite3_finalize(line);
        sqlite3_finalize(turn);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOperations * kLinesPerOperation);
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
