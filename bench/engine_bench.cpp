// The table cursor and the ledger posting beside raw prepared SQLite
// statements doing the same work on comparable tables (same columns and
// indexes) in a file of their own: walk, walk in case-insensitive name
// order, find, ranges per key, append and posting in one run, then the
// ratios (CPU time of ours over raw); and scattered edits in one write
// transaction at three sizes, whose time must grow with the edits only (twice
// as many, twice the time).
#include "core/big_buffer.h"
#include "bench/posting_sides.h"
#include "core/ledger/ledger_posting.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/table_defs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Measures pairs of functions that do one job through db::Table or LedgerPosting and through plain
// SQLite. Apart from posting, which makes fresh folders, they share the World that world() fills
// on its first call with equal rows on both sides. Each function prepares its cursor, statement
// and keys outside the timed part, and the reading ones reject a run whose row count is off.
// RatioReporter collects the times under the benchmark names and divides them at the end, so
// function names, registrations and its tables must agree.
constexpr int kWalkRows = 1000000;
constexpr int kAppendRows = 100000;
constexpr int kFinds = 100000;
constexpr int kNameRows = 200000;
constexpr int kNameFinds = 50000;

// Must stay in ascending order: makeRow takes them one after another as the row number grows, and
// its rows are in key order only because of that.
const char *const kTypes[] = {"BN", "KA", "PR", "PV", "SF"};

// One record in both forms. u holds the texts alone, in the order dtip, dnum, data, saskd, saskk,
// val, pastaba; eil and suma are not in it, so u[2] is data although data is the fourth column.
// The byte arrays must outlive the statements they are bound to.
struct Row {
    QString dtip, dnum, data, saskd, saskk, val, pastaba;
    QByteArray u[7];  // the same texts in UTF-8 for the raw side
    qint64 eil;
    double suma;
};

// Rows in primary key order (Dtip;Dnum;Eil).
Row makeRow(int i, int total) {
    Row r;
    r.dtip = kTypes[qint64(i) * 5 / total];
    r.dnum = QStringLiteral("%1").arg(i / 5, 8, 10, QChar(u'0'));
    r.eil = i % 5 + 1;
    // The product passes the int range for large i (999,999 * 7919 is about 7.9 billion), hence
    // qint64. Row 1 lies 7919 % 1500 = 419 days after the start, on 2021-02-23.
    r.data = db::dateToText(QDate(2020, 1, 1).addDays((qint64(i) * 7919) % 1500));
    // Gives 977 different debit accounts, so many rows share one value in the Saskd index.
    r.saskd = QStringLiteral("24%1").arg((i * 31) % 977);
    r.saskk = QStringLiteral("44%1").arg((i * 17) % 331);
    // Amounts run from 0.00 to 999.99: row 1 has 0.37, row 3000 has 111000 % 100000 / 100 =
    // 110.00.
    r.suma = double((i * 37) % 100000) / 100.0;
    r.val = QStringLiteral("EUR");
    r.pastaba = QStringLiteral("Pastaba Nr. %1 šiai eilutei").arg(i);
    // This order fixes what each index of u means; bindRow and the raw finds rely on it.
    const QString *t[] = {&r.dtip, &r.dnum, &r.data, &r.saskd, &r.saskk, &r.val, &r.pastaba};
    for (int k = 0; k < 7; ++k)
        r.u[k] = t[k]->toUtf8();
    return r;
}

// The field order is a contract: valuesOf returns bare values in this order, and the raw table
// lines has its columns in the same one. The three indexes match those of kRawSchema, so an append
// has as many indexes to keep on either side.
db::TableDef linesDef() {
    using T = db::FieldType;
    using testsupport::fieldDef;
    db::TableDef def;
    def.fields = {fieldDef("Dtip", T::Alpha, 3),  fieldDef("Dnum", T::Alpha, 20),  fieldDef("Eil", T::Integer),
                  fieldDef("Data", T::Date),      fieldDef("Saskd", T::Alpha, 12), fieldDef("Saskk", T::Alpha, 12),
                  fieldDef("Suma", T::Money),     fieldDef("Val", T::Alpha, 3),    fieldDef("Pastaba", T::Alpha, 60)};
    def.indexes = {testsupport::primaryIndex({"Dtip", "Dnum", "Eil"}), testsupport::secondaryIndex("Data", {"Data"}),
                   testsupport::secondaryIndex("Saskd", {"Saskd"}, true)};
    return def;
}

// Client names in mixed case with every Lithuanian letter, most sharing a long
// prefix, so that each comparison of the case-insensitive index walks letters.
QString makeName(int i) {
    static const char *const kForms[] = {"UAB", "AB", "MB", "IĮ", "ŽŪB"};
    static const char *const kWords[] = {"Ąžuolas", "šaltinis", "Čiurlionis", "ūkis",  "Žemaitija",
                                         "ėjimas",  "Yla",      "įėjimas",    "ųjų",   "Ęsti",
                                         "azotas",  "Avis",     "ciklas",     "SAULĖ", "tyla",
                                         "Vilkas",  "Zarasai",  "dėžė",       "ietis", "Kazys"};
    constexpr int n = int(sizeof kWords / sizeof *kWords);
    // The three-text arg call fills %1 to %3 and leaves %4 for the number. Row 7 gives form 7 % 5
    // = 2, words 7 / 5 = 1 and 7 / 97 = 0: MB „šaltinis Ąžuolas“ 7. Word pairs repeat, but the
    // number at the end keeps every name different, so a lookup has one match.
    return QStringLiteral("%1 „%2 %3“ %4")
        .arg(QString::fromUtf8(kForms[i % 5]), QString::fromUtf8(kWords[(i / 5) % n]),
             QString::fromUtf8(kWords[(i / 97) % n]))
        .arg(i);
}

// Used for the table klientai. Its case-insensitive index on Pavad serves the name walks and
// finds.
db::TableDef namesDef() {
    using testsupport::fieldDef;
    db::TableDef def;
    def.fields = {fieldDef("Kodas", db::FieldType::Integer), fieldDef("Pavad", db::FieldType::Alpha, 80)};
    def.indexes = {testsupport::primaryIndex({"Kodas"}), testsupport::secondaryIndex("Pavad", {"Pavad"}, true)};
    return def;
}

// Run by one sqlite3_exec call. lines declares no primary key, so its key is a separate unique
// index beside SQLite's hidden row id. In names, INTEGER PRIMARY KEY makes kodas the row id
// itself, which each entry of names_pavad carries.
const char *kRawSchema =
    "CREATE TABLE lines(dtip TEXT, dnum TEXT, eil INTEGER, data TEXT, saskd TEXT, saskk TEXT, "
    "suma REAL, val TEXT, pastaba TEXT);"
    "CREATE UNIQUE INDEX lines_pk ON lines(dtip, dnum, eil);"
    "CREATE INDEX lines_data ON lines(data);"
    "CREATE INDEX lines_saskd ON lines(saskd COLLATE NOCASE);"
    "CREATE TABLE names(kodas INTEGER PRIMARY KEY, pavad TEXT);"
    "CREATE INDEX names_pavad ON names(pavad COLLATE NOCASE);"
    // The engine's shape: the code a column of its own beside the row id,
    // so the name index does not hold it.
    "CREATE TABLE names2(kodas INTEGER, pavad TEXT);"
    "CREATE UNIQUE INDEX names2_kodas ON names2(kodas);"
    "CREATE INDEX names2_pavad ON names2(pavad COLLATE NOCASE);";

// Accepts the three good results: OK from prepare and exec, DONE from a finished insert, ROW from
// a query. Anything else ends the program, since timings over half-filled tables would mean
// nothing.
void check(int rc, sqlite3 *db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The length of -1 makes SQLite read up to the terminating zero. The caller owns the statement and
// must finalize it, or sqlite3_close will refuse to close the connection.
sqlite3_stmt *prep(sqlite3 *db, const char *sql) {
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    return st;
}

// SQLITE_STATIC makes SQLite keep the pointers without copying, so r must stay alive and unchanged
// until the statement has been stepped and reset. Parameters count from 1 and follow the columns:
// eil is number 3, so from number 4 on the index in u lags further behind.
void bindRow(sqlite3_stmt *st, const Row &r) {
    sqlite3_bind_text(st, 1, r.u[0].constData(), int(r.u[0].size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, r.u[1].constData(), int(r.u[1].size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, r.eil);
    sqlite3_bind_text(st, 4, r.u[2].constData(), int(r.u[2].size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 5, r.u[3].constData(), int(r.u[3].size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 6, r.u[4].constData(), int(r.u[4].size()), SQLITE_STATIC);
    sqlite3_bind_double(st, 7, r.suma);
    sqlite3_bind_text(st, 8, r.u[5].constData(), int(r.u[5].size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 9, r.u[6].constData(), int(r.u[6].size()), SQLITE_STATIC);
}

// The values carry no names, so their order must be that of linesDef.
QVariantList valuesOf(const Row &r) {
    return {r.dtip, r.dnum, r.eil, r.data, r.saskd, r.saskk, r.suma, r.val, r.pastaba};
}

// The walked table on both sides, made once.
struct World {
    // Members are destroyed after the destructor's body has run, so the folder goes away once the
    // raw connection is closed and the engine is shut down.
    QTemporaryDir dir;
    QString folder;
    sqlite3 *raw = nullptr;
    std::vector<int> findRows;  // random rows to look up
    std::vector<int> findNameRows;  // random names to look up
    // Built with kAppendRows as the total, so these 100,000 rows also spread over all five types.
    std::vector<Row> appendData;

    // Writes each generated row to both sides in the same loop, then adds the names and draws the
    // lookups. The raw connection and its schema must exist before the first prep, which fails on
    // a missing table.
    World() {
        folder = dir.path();
        db::Folder::createTable(folder, "eilut", linesDef());
        QByteArray rawFile = (folder + "/raw.sqlite").toUtf8();
        // The same connection flags as the engine's.
        check(sqlite3_open_v2(rawFile.constData(), &raw,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
              raw);
        check(sqlite3_exec(raw, kRawSchema, nullptr, nullptr, nullptr), raw);
        sqlite3_stmt *ins = prep(raw, "INSERT INTO lines VALUES(?,?,?,?,?,?,?,?,?)");
        db::Table t(folder, "eilut");
        t.open();
        // One transaction per side holds the whole load. Without it SQLite would commit every
        // insert by itself, a million times over.
        db::Transaction tx;
        check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
        for (int i = 0; i < kWalkRows; ++i) {
            Row r = makeRow(i, kWalkRows);
            t.appendRecord(valuesOf(r));
            bindRow(ins, r);
            check(sqlite3_step(ins), raw);
            // A stepped statement must be reset before it takes new bindings; otherwise the next
            // bind calls fail.
            sqlite3_reset(ins);
        }
        check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
        tx.commit();
        sqlite3_finalize(ins);
        fillNames();
        // The fixed seed draws the same rows on every run with the same standard library, so runs
        // can be compared. Both ends of the range are inclusive, hence the - 1; each drawn row
        // exists, which is why the finds may demand a hit for every key. A row may be drawn more
        // than once.
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> pick(0, kWalkRows - 1);
        for (int i = 0; i < kFinds; ++i)
            findRows.push_back(pick(rng));
        for (int i = 0; i < kAppendRows; ++i)
            appendData.push_back(makeRow(i, kAppendRows));
        // Goes on with the same generator, so changing kFinds also changes which names are drawn.
        std::uniform_int_distribution<int> pickName(0, kNameRows - 1);
        for (int i = 0; i < kNameFinds; ++i)
            findNameRows.push_back(pickName(rng));
    }
    // Stores the same names three times: in klientai, in names and in names2. The codes start at 0
    // and equal the number given to makeName, so a name can be rebuilt from its code.
    void fillNames() {
        db::Folder::createTable(folder, "klientai", namesDef());
        sqlite3_stmt *ins = prep(raw, "INSERT INTO names VALUES(?,?)");
        sqlite3_stmt *ins2 = prep(raw, "INSERT INTO names2 VALUES(?,?)");
        db::Table t(folder, "klientai");
        t.open();
        db::Transaction tx;
        check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
        for (int i = 0; i < kNameRows; ++i) {
            const QString name = makeName(i);
            t.appendRecord({i, name});
            // Both raw inserts point into this buffer without a copy, so it has to live until the
            // second one has been stepped.
            const QByteArray u = name.toUtf8();
            sqlite3_bind_int64(ins, 1, i);
            sqlite3_bind_text(ins, 2, u.constData(), int(u.size()), SQLITE_STATIC);
            check(sqlite3_step(ins), raw);
            sqlite3_reset(ins);
            sqlite3_bind_int64(ins2, 1, i);
            sqlite3_bind_text(ins2, 2, u.constData(), int(u.size()), SQLITE_STATIC);
            check(sqlite3_step(ins2), raw);
            sqlite3_reset(ins2);
        }
        check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
        tx.commit();
        sqlite3_finalize(ins);
        sqlite3_finalize(ins2);
    }
    // Runs at program exit, as world() holds a static object. Statements on raw must be finalized
    // by then.
    ~World() {
        sqlite3_close(raw);
        db::shutdown();
    }
};

// The object is built on the first call. Benchmarks call this ahead of their timed loop, so the
// long fill stays out of their figures, and a run filtered to posting never pays for it.
World &world() {
    static World w;
    return w;
}

// ---------------------------------------------------------------- walk

void BM_Walk_Cursor(benchmark::State &state) {
    World &w = world();
    db::Table t(w.folder, "eilut");
    t.open();
    // The fields are looked up by name once; after each move they read the record the cursor now
    // stands on.
    db::Field dnum = t.field("Dnum"), eil = t.field("Eil"), suma = t.field("Suma");
    for (auto _ : state) {
        qint64 n = 0, len = 0, eils = 0;
        double sum = 0;
        for (t.first(); !t.eof(); t.next(), ++n) {
            len += dnum.asString().size();
            eils += eil.asInteger();
            sum += suma.asFloat();
        }
        // Guards the figure: a walk that ended early would otherwise look fast.
        if (n != kWalkRows)
            state.SkipWithError("wrong row count");
        // Uses all three totals, so the compiler cannot drop the reads that made them.
        benchmark::DoNotOptimize(len + eils + qint64(sum));
    }
    state.SetItemsProcessed(state.iterations() * kWalkRows);
}

void BM_Walk_Raw(benchmark::State &state) {
    World &w = world();
    // dnum and eil are in the index lines_pk but suma is not, so the table row must be read too.
    sqlite3_stmt *st = prep(w.raw, "SELECT dnum, eil, suma FROM lines ORDER BY dtip, dnum, eil");
    for (auto _ : state) {
        qint64 n = 0, len = 0, eils = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            // The text is stored as UTF-8, so its byte length is known without conversion. Numbers
            // are plain digits, so this equals the cursor side's character count.
            len += sqlite3_column_bytes(st, 0);
            (void)sqlite3_column_text(st, 0);
            eils += sqlite3_column_int64(st, 1);
            sum += sqlite3_column_double(st, 2);
        }
        // Takes the statement back to its start, so the next iteration walks all rows again.
        sqlite3_reset(st);
        if (n != kWalkRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(len + eils + qint64(sum));
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kWalkRows);
}

// The whole record of each row, as the cursor reads it (the walk above
// reads three of its columns).
void BM_WalkRecord_Raw(benchmark::State &state) {
    World &w = world();
    // rowid comes first and moves the table's columns up by one: dnum is 2, eil 3 and suma 7, and
    // the ten columns are rowid plus nine.
    sqlite3_stmt *st = prep(w.raw, "SELECT rowid, * FROM lines ORDER BY dtip, dnum, eil");
    for (auto _ : state) {
        qint64 n = 0, len = 0, eils = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < 10; ++c)
                (void)sqlite3_column_value(st, c);
            len += sqlite3_column_bytes(st, 2);
            (void)sqlite3_column_text(st, 2);
            eils += sqlite3_column_int64(st, 3);
            sum += sqlite3_column_double(st, 7);
        }
        sqlite3_reset(st);
        if (n != kWalkRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(len + eils + qint64(sum));
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kWalkRows);
}

// ---------------------------------------------------------------- appends

void BM_Append_Cursor(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration appends the same keys, so it has to start from a new, empty table.
        // Making it is not timed.
        db::Folder::dropTable(w.folder, "naujos");
        db::Folder::createTable(w.folder, "naujos", linesDef());
        {
            // The inner scope ends with the timer stopped, so tx and t are destroyed off the
            // clock, and the table is closed before the next iteration drops it. The commit stays
            // inside the timed part, as on the raw side.
            db::Table t(w.folder, "naujos");
            t.open();
            state.ResumeTiming();
            db::Transaction tx;
            // Building the value list counts towards this side, while the raw side binds texts
            // already converted to UTF-8.
            for (const Row &r : w.appendData)
                t.appendRecord(valuesOf(r));
            tx.commit();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAppendRows);
}

void BM_Append_Raw(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        check(sqlite3_exec(w.raw, "DROP TABLE IF EXISTS lines2;"
                                  "CREATE TABLE lines2(dtip TEXT, dnum TEXT, eil INTEGER, data TEXT, "
                                  "saskd TEXT, saskk TEXT, suma REAL, val TEXT, pastaba TEXT);"
                                  "CREATE UNIQUE INDEX lines2_pk ON lines2(dtip, dnum, eil);"
                                  "CREATE INDEX lines2_data ON lines2(data);"
                                  "CREATE INDEX lines2_saskd ON lines2(saskd COLLATE NOCASE);",
                           nullptr, nullptr, nullptr),
              w.raw);
        // Can be prepared only now, because lines2 has to exist first; it is made anew for each
        // table.
        sqlite3_stmt *ins = prep(w.raw, "INSERT INTO lines2 VALUES(?,?,?,?,?,?,?,?,?)");
        state.ResumeTiming();
        check(sqlite3_exec(w.raw, "BEGIN", nullptr, nullptr, nullptr), w.raw);
        for (const Row &r : w.appendData) {
            bindRow(ins, r);
            check(sqlite3_step(ins), w.raw);
            sqlite3_reset(ins);
        }
        check(sqlite3_exec(w.raw, "COMMIT", nullptr, nullptr, nullptr), w.raw);
        state.PauseTiming();
        sqlite3_finalize(ins);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAppendRows);
}

// ---------------------------------------------------------------- finds

void BM_Find_Cursor(benchmark::State &state) {
    World &w = world();
    // The keys are built ahead of the loop, so the cost of makeRow stays out of the lookups.
    std::vector<Row> keys;
    for (int i : w.findRows)
        keys.push_back(makeRow(i, kWalkRows));
    db::Table t(w.folder, "eilut");
    t.open();
    db::Field suma = t.field("Suma");
    for (auto _ : state) {
        int found = 0;
        double sum = 0;
        for (const Row &r : keys) {
            // A hit also moves the cursor, so suma then reads the record found.
            if (t.findKey({r.dtip, r.dnum, r.eil})) {
                ++found;
                sum += suma.asFloat();
            }
        }
        if (found != kFinds)
            state.SkipWithError("not all found");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFinds);
}

void BM_Find_Raw(benchmark::State &state) {
    World &w = world();
    std::vector<Row> keys;
    for (int i : w.findRows)
        keys.push_back(makeRow(i, kWalkRows));
    sqlite3_stmt *st = prep(w.raw, "SELECT suma FROM lines WHERE dtip=? AND dnum=? AND eil=?");
    for (auto _ : state) {
        int found = 0;
        double sum = 0;
        for (const Row &r : keys) {
            sqlite3_bind_text(st, 1, r.u[0].constData(), int(r.u[0].size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, r.u[1].constData(), int(r.u[1].size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, r.eil);
            // One step is enough, as lines_pk allows a single row per key.
            if (sqlite3_step(st) == SQLITE_ROW) {
                ++found;
                sum += sqlite3_column_double(st, 0);
            }
            // After ROW the statement is still running; the reset ends it and frees it for the
            // next key.
            sqlite3_reset(st);
        }
        if (found != kFinds)
            state.SkipWithError("not all found");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kFinds);
}

// ---------------------------------------------------------------- ranges per key
// The lines of one document after another's, as a save reads a goods item's
// lots: a range on the leading key fields, then a walk of its few rows.

constexpr int kRangeKeys = 20000;

void BM_Range_Cursor(benchmark::State &state) {
    World &w = world();
    db::Table t(w.folder, "eilut");
    t.open();
    db::Field suma = t.field("Suma");
    std::vector<Row> keys;
    for (int i : w.findRows) {
        // Takes the first 20,000 drawn rows on both sides, so the keys are the same. kRangeKeys
        // must not exceed kFinds, or the count check below fails.
        if (int(keys.size()) == kRangeKeys)
            break;
        keys.push_back(makeRow(i, kWalkRows));
    }
    for (auto _ : state) {
        qint64 n = 0;
        double sum = 0;
        for (const Row &r : keys) {
            // Both bounds give two of the three key fields, so the range covers every Eil of one
            // document. The next call replaces it.
            t.setRange({r.dtip, r.dnum}, {r.dtip, r.dnum});
            for (t.first(); !t.eof(); t.next(), ++n)
                sum += suma.asFloat();
        }
        // Each document has five lines, so 20,000 keys must give 100,000 rows, with repeated keys
        // counted again.
        if (n != qint64(kRangeKeys) * 5)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRangeKeys);
}

void BM_Range_Raw(benchmark::State &state) {
    World &w = world();
    std::vector<Row> keys;
    for (int i : w.findRows) {
        if (int(keys.size()) == kRangeKeys)
            break;
        keys.push_back(makeRow(i, kWalkRows));
    }
    sqlite3_stmt *st = prep(w.raw, "SELECT suma FROM lines WHERE dtip=? AND dnum=? ORDER BY dtip, dnum, eil");
    for (auto _ : state) {
        qint64 n = 0;
        double sum = 0;
        for (const Row &r : keys) {
            sqlite3_bind_text(st, 1, r.u[0].constData(), int(r.u[0].size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, r.u[1].constData(), int(r.u[1].size()), SQLITE_STATIC);
            // Runs until the document's lines are used up, five steps with a row and one without.
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++n;
                sum += sqlite3_column_double(st, 0);
            }
            sqlite3_reset(st);
        }
        if (n != qint64(kRangeKeys) * 5)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kRangeKeys);
}

// ---------------------------------------------------------------- case-insensitive names
// The raw side uses SQLite's NOCASE (ASCII letters only): the price of a
// collation at all, against which the Lithuanian one is measured.

void BM_NameWalk_Cursor(benchmark::State &state) {
    World &w = world();
    db::Table t(w.folder, "klientai");
    t.open();
    // Must come before first(), so that the walk follows names and not codes.
    t.setIndex("Pavad");
    db::Field pavad = t.field("Pavad"), kodas = t.field("Kodas");
    for (auto _ : state) {
        qint64 n = 0, len = 0;
        for (t.first(); !t.eof(); t.next(), ++n)
            len += pavad.asString().size() + kodas.asInteger();
        if (n != kNameRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(len);
    }
    state.SetItemsProcessed(state.iterations() * kNameRows);
}

// Shared by the two raw name walks. The query must return the name as column 0 and the code as
// column 1.
void nameWalkRaw(benchmark::State &state, const char *sql) {
    World &w = world();
    sqlite3_stmt *st = prep(w.raw, sql);
    for (auto _ : state) {
        qint64 n = 0, len = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            // Makes a QString, as the cursor's asString does, so both sides pay for one. SQLite's
            // pointer is good only until the next step, and fromUtf8 copies from it.
            len += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                     sqlite3_column_bytes(st, 0))
                       .size() +
                   sqlite3_column_int64(st, 1);
        }
        sqlite3_reset(st);
        if (n != kNameRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(len);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kNameRows);
}

// The name index holds the code (it is the row id): the walk never reads the table.
void BM_NameWalk_Raw(benchmark::State &state) {
    nameWalkRaw(state, "SELECT pavad, kodas FROM names ORDER BY pavad COLLATE NOCASE, kodas");
}

// The engine's shape: each row's code is read from the table, as the cursor does.
void BM_NameWalkShape_Raw(benchmark::State &state) {
    // Index entries with equal names are kept in row id order, so this order can be read off
    // names2_pavad without a sort.
    nameWalkRaw(state, "SELECT pavad, kodas FROM names2 ORDER BY pavad COLLATE NOCASE, rowid");
}

void BM_NameFind_Cursor(benchmark::State &state) {
    World &w = world();
    db::Table t(w.folder, "klientai");
    t.open();
    t.setIndex("Pavad");
    db::Field kodas = t.field("Kodas");
    // Looked up in upper case: the index ignores case.
    std::vector<QString> keys;
    // Row 7 is sought as MB „ŠALTINIS ĄŽUOLAS“ 7. A collation that folded ASCII letters alone
    // would miss it, so the check on found also tests the Lithuanian folding.
    for (int i : w.findNameRows)
        keys.push_back(makeName(i).toUpper());
    for (auto _ : state) {
        int found = 0;
        qint64 sum = 0;
        for (const QString &name : keys) {
            if (t.findKey({name})) {
                ++found;
                sum += kodas.asInteger();
            }
        }
        if (found != kNameFinds)
            state.SkipWithError("not all found");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNameFinds);
}

void BM_NameFind_Raw(benchmark::State &state) {
    World &w = world();
    // NOCASE folds ASCII letters only: the raw side looks names up as stored.
    std::vector<QByteArray> keys;
    for (int i : w.findNameRows)
        keys.push_back(makeName(i).toUtf8());
    // The collation must be the one of names_pavad. Without it the comparison would be binary, the
    // index could not serve it, and each lookup would scan all 200,000 names.
    sqlite3_stmt *st = prep(w.raw, "SELECT kodas FROM names WHERE pavad = ?1 COLLATE NOCASE");
    for (auto _ : state) {
        int found = 0;
        qint64 sum = 0;
        for (const QByteArray &k : keys) {
            sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) {
                ++found;
                sum += sqlite3_column_int64(st, 0);
            }
            sqlite3_reset(st);
        }
        if (found != kNameFinds)
            state.SkipWithError("not all found");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kNameFinds);
}

// ---------------------------------------------------------------- posting
// 10,000 operations of a header and four lines through core::LedgerPosting
// (lines, history check, monthly turnovers) beside raw inserts and upserts.

void BM_Post_Cursor(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        bench::createLedgerTables(dir.path());
        {
            // The inner scope destroys posting with the timer stopped and before its folder is
            // removed. Opening it is not timed either, which leaves postOperations as the measured
            // work.
            core::LedgerPosting posting(dir.path());
            state.ResumeTiming();
            bench::postOperations(posting);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kPostOperations * bench::kPostLinesPerOperation);
}

void BM_Post_Raw(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        {
            // Scoped like the other side: the constructor and destructor run off the clock, and
            // run() is what counts.
            bench::RawPosting raw(dir.path() + "/raw.sqlite");
            state.ResumeTiming();
            raw.run();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kPostOperations * bench::kPostLinesPerOperation);
}

// ---------------------------------------------------------------- held edits

// Edits of scattered records in one write transaction: each keeps its record
// lock until the end, so the cost per edit must not grow with the locks held.
void BM_HeldEdit_Cursor(benchmark::State &state) {
    World &w = world();
    const int n = int(state.range(0));
    std::vector<Row> keys;
    // 23719 shares no factor with 1,000,000, so no record comes twice before a million keys. Keys
    // 1, 2 and 3 are rows 23719, 47438 and 71157; key 43 wraps round to 19917.
    for (int j = 0; j < n; ++j)
        keys.push_back(makeRow(int((qint64(j) * 23719) % kWalkRows), kWalkRows));
    db::Table t(w.folder, "eilut");
    t.open();
    db::Field suma = t.field("Suma");
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction tx;
        state.ResumeTiming();
        int edited = 0;
        for (const Row &r : keys) {
            if (!t.findKey({r.dtip, r.dnum, r.eil}))
                continue;
            t.edit();
            // Suma is in none of the table's indexes, so an edit changes the record but moves no
            // index entry.
            suma.setValue(suma.asFloat() + 1);
            t.post();
            ++edited;
        }
        state.PauseTiming();
        // Undoes the edits off the clock, so each iteration and each later benchmark finds the
        // sums as they were loaded.
        tx.rollback();
        if (edited != n)
            state.SkipWithError("not all edited");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The usual table, then each cursor figure over its raw one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints through the base class first, then keeps the times by full name; a repeated name
    // overwrites the earlier figure. Ratios need both sides in one time unit, which holds while
    // all are registered in milliseconds.
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
            real_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const struct {
            // The texts must equal the function names. A pair with a misspelled name is left out
            // without a message.
            const char *label, *ours, *raw;
        } pairs[] = {{"walk", "BM_Walk_Cursor", "BM_Walk_Raw"},
                     {"walk (raw reads the record)", "BM_Walk_Cursor", "BM_WalkRecord_Raw"},
                     {"name-order walk", "BM_NameWalk_Cursor", "BM_NameWalk_Raw"},
                     {"name-order walk (raw of our shape)", "BM_NameWalk_Cursor", "BM_NameWalkShape_Raw"},
                     {"find", "BM_Find_Cursor", "BM_Find_Raw"},
                     {"range per key", "BM_Range_Cursor", "BM_Range_Raw"},
                     {"name find", "BM_NameFind_Cursor", "BM_NameFind_Raw"},
                     {"append", "BM_Append_Cursor", "BM_Append_Raw"},
                     {"posting", "BM_Post_Cursor", "BM_Post_Raw"}};
        std::printf("\n%-36s %8s\n", "ratio (CPU, ours / raw)", "");
        for (const auto &p : pairs) {
            const auto a = find(p.ours), b = find(p.raw);
            // find gives 0 for a benchmark that was filtered out, so its pair is skipped and
            // nothing is divided by zero.
            if (a > 0 && b > 0)
                std::printf("%-36s %8.2f\n", p.label, a / b);
        }
        // Linear when twice the edits take about twice the time.
        for (const char *pair : {"10000", "20000"}) {
            const std::string a = std::string("BM_HeldEdit_Cursor/") + pair;
            const std::string b = std::string("BM_HeldEdit_Cursor/") + (pair[0] == '1' ? "20000" : "40000");
            // The ending must match Iterations(3) in the registration; with another count these
            // lines are not printed. Wall-clock time is used here, not CPU time.
            const auto ia = real_.find(a + "/iterations:3"), ib = real_.find(b + "/iterations:3");
            // BM_HeldEdit_Cursor and its slash are 19 characters, so substr(19) leaves the count,
            // as in 20000 over 10000.
            if (ia != real_.end() && ib != real_.end() && ia->second > 0)
                std::printf("held edits %-25s %8.2f\n", (b.substr(19) + " over " + pair).c_str(),
                            ib->second / ia->second);
        }
    }

private:
    // Looks for a name that begins with the prefix and a slash, such as BM_Walk_Raw/iterations:3.
    // The slash keeps out longer names that start alike. It relies on each registration adding a
    // part after the name, as Iterations does.
    double find(const char *prefix) const {
        for (const auto &[name, t] : cpu_)
            if (name.rfind(std::string(prefix) + "/", 0) == 0)
                return t;
        return 0;
    }
    std::map<std::string, double> cpu_;
    std::map<std::string, double> real_;
};

}  // namespace

// The fixed count of three becomes part of the reported name, which find and Finalize depend on.
// It also keeps the library from choosing a count itself and calling the function again.
BENCHMARK(BM_Walk_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Walk_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkRecord_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Find_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Find_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Range_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Range_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NameWalk_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NameWalk_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NameWalkShape_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NameFind_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NameFind_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Post_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Post_Cursor)->Unit(benchmark::kMillisecond)->Iterations(3);
// The three sizes are spelled out again in Finalize, so a change here needs one there.
BENCHMARK(BM_HeldEdit_Cursor)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is an error, and a mistyped
    // filter stops here before the long run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
