// Posting of ledger operations on two sides: through a posting service
// (`core::LedgerPosting` or TPranDlg's forwarders) into the ledger tables as
// the structure file defines them, and by raw prepared SQLite statements
// writing the same rows (headers, lines, monthly turnovers) into comparable
// tables of a file of their own. Both sides run in one transaction, so the
// figures compare the work per row, not the disk flushes.
#pragma once

#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "tests/support/table_defs.h"

#include <sqlite3.h>

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace bench {

// The raw run, postOperations and the batch bench all number operations from 1 to this count, so
// each stores 10000 * 4 = 40,000 lines, the figure the bench checks compare against.
constexpr int kPostOperations = 10000;
constexpr int kPostLinesPerOperation = 4;

// Side 1 is debit and goes to Dsuma; any other side is treated as credit and goes to Ksuma.
struct PostedLine {
    const char *account;
    int side;
};
// The array size comes from kPostLinesPerOperation: raising that constant without adding entries
// here leaves null accounts at the end. Each account sits on one side only, so a turnover row
// gathers just debit or just credit.
constexpr PostedLine kPostedLines[kPostLinesPerOperation] = {{"2410", 1}, {"5000", 2}, {"4492", 2}, {"6000", 1}};

// The day stays within 1 to 28, so the date is valid in every month. Operation 27 gives month 27 %
// 12 + 1 = 4 and day 27 % 28 + 1 = 28, that is "2026.04.28". The zero padding keeps the first
// seven characters a fixed-width year and month, which run() relies on.
inline QString postedDate(int op) {
    return QStringLiteral("2026.%1.%2").arg(op % 12 + 1, 2, 10, QChar('0')).arg(op % 28 + 1, 2, 10, QChar('0'));
}
inline double postedAmount(int op, int line) { return double((op * 37 + line * 11) % 100000) / 100.0; }

// Accepts three codes because exec and prepare report success as SQLITE_OK, while a step reports
// SQLITE_ROW or SQLITE_DONE. Anything else ends the process, so a failed write cannot yield a
// timing.
inline void checkRaw(int rc, sqlite3 *db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The ledger tables as the structure file defines them.
inline void createLedgerTables(const QString &folder) {
    using T = db::FieldType;
    using testsupport::fieldDef;
    using testsupport::primaryIndex;
    using testsupport::secondaryIndex;
    db::TableDef h;
    h.fields = {fieldDef("Dtip", T::Short),        fieldDef("Dnum", T::Integer),  fieldDef("Odata", T::Date),
                fieldDef("Rdata", T::Date),        fieldDef("Koment", T::Alpha, 100), fieldDef("Dvieta", T::Integer),
                fieldDef("Kdata", T::Date),        fieldDef("Dokumentas", T::Alpha, 40), fieldDef("Rpoz", T::Integer)};
    h.indexes = {primaryIndex({"Dtip", "Dnum"}), secondaryIndex("Rdata", {"Rdata"}),
                 secondaryIndex("DtipRdata", {"Dtip", "Rdata"})};
    db::Folder::createTable(folder, "Buh1.db", h);
    db::TableDef l;
    l.fields = {fieldDef("Dtip", T::Short),     fieldDef("Dnum", T::Integer),       fieldDef("Sapoz", T::Short),
                fieldDef("Bsask", T::Alpha, 10), fieldDef("Pkodas", T::Integer),    fieldDef("Tekstas", T::Alpha, 100),
                fieldDef("Rdata", T::Date),     fieldDef("Suma", T::Number),        fieldDef("Projekt", T::Alpha, 10),
                fieldDef("Objekt", T::Alpha, 10)};
    // The raw schema repeats this key and these indexes on its buh2, so that both sides maintain
    // as many indexes per line; change them together.
    l.indexes = {primaryIndex({"Dtip", "Dnum", "Sapoz", "Bsask", "Pkodas", "Tekstas", "Projekt", "Objekt"}),
                 secondaryIndex("DtipDnum", {"Dtip", "Dnum"}), secondaryIndex("BsaskRdata", {"Bsask", "Rdata"}),
                 secondaryIndex("Tekstas", {"Tekstas"}, true)};
    db::Folder::createTable(folder, "buh2.db", l);
    db::TableDef k;
    // Data is seven characters wide because it holds the year and month, not a full date.
    k.fields = {fieldDef("Bsask", T::Alpha, 10), fieldDef("Data", T::Alpha, 7),    fieldDef("Pkodas", T::Integer),
                fieldDef("Projekt", T::Alpha, 10), fieldDef("Objekt", T::Alpha, 10), fieldDef("Dsuma", T::Number),
                fieldDef("Ksuma", T::Number)};
    k.indexes = {primaryIndex({"Bsask", "Data", "Pkodas", "Projekt", "Objekt"})};
    db::Folder::createTable(folder, "dkapm.db", k);
    // bh1 and bh2 have no counterpart in the raw schema, which holds only buh1, buh2 and dkapm.
    db::TableDef bh1;
    bh1.fields = {fieldDef("Bh1Nr", T::AutoInc)};
    bh1.indexes = {primaryIndex({"Bh1Nr"})};
    db::Folder::createTable(folder, "bh1.db", bh1);
    db::TableDef bh2;
    bh2.fields = {fieldDef("Nr", T::AutoInc), fieldDef("Bh1Nr", T::Integer)};
    bh2.indexes = {primaryIndex({"Nr"}), secondaryIndex("Bh1Nr", {"Bh1Nr"})};
    db::Folder::createTable(folder, "bh2.db", bh2);
}

// Posts every operation (a header and four lines) through the service in
// one transaction.
template <typename Service>
void postOperations(Service &p) {
    // Opened before the first header and committed after the last line, so the timed part includes
    // a single commit for all the operations.
    db::Transaction tx;
    for (int op = 1; op <= kPostOperations; ++op) {
        const QString date = postedDate(op);
        p.WriteOperationHeader(2, op, date, date, QStringLiteral("Pardavimas"), QString::number(op));
        for (int i = 0; i < kPostLinesPerOperation; ++i)
            p.PostOperationLine(2, op, QString::fromLatin1(kPostedLines[i].account), QStringLiteral("Eilutė"),
                                QString(), kPostedLines[i].side, date, postedAmount(op, i), QString(), QString());
    }
    tx.commit();
}

// The raw side: its tables made and its statements prepared by the
// constructor (outside the timing), the rows written by run().
class RawPosting {
public:
    // Needs a file without these tables: the CREATE statements have no IF NOT EXISTS, so a second
    // construction on the same file aborts.
    explicit RawPosting(const QString &file) {
        checkRaw(sqlite3_open(file.toUtf8().constData(), &db_), db_);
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
            "CREATE INDEX buh2_t ON buh2(Tekstas COLLATE NOCASE);"
            "CREATE TABLE dkapm(Bsask TEXT, Data TEXT, Pkodas INTEGER, Projekt TEXT, Objekt TEXT, Dsuma REAL,"
            " Ksuma REAL, PRIMARY KEY(Bsask, Data, Pkodas, Projekt, Objekt));";
        // The schema must run before the prepares below, since SQLite compiles a statement against
        // tables that already exist.
        checkRaw(sqlite3_exec(db_, schema, nullptr, nullptr, nullptr), db_);
        checkRaw(sqlite3_prepare_v2(db_, "INSERT INTO buh1 VALUES(?,?,?,?,?,?,?,?,0)", -1, &hdr_, nullptr), db_);
        // Pkodas is NULL here, and SQLite counts NULLs as distinct in a unique index, so buh2_k is
        // kept up to date but does not reject a repeated line.
        checkRaw(sqlite3_prepare_v2(db_, "INSERT INTO buh2 VALUES(?,?,?,?,NULL,?,?,?,'','')", -1, &line_, nullptr),
                 db_);
        // Pkodas is 0 rather than NULL so that a repeated key conflicts and adds to the stored
        // row. Operations 1 and 13 both fall in month 02, so account 2410 gets 0.37, then 0.37 +
        // 4.81 = 5.18. Rounding at each addition keeps binary fractions from building up over
        // thousands of lines.
        checkRaw(sqlite3_prepare_v2(db_,
                                    "INSERT INTO dkapm VALUES(?,?,0,'','',?,?) ON CONFLICT DO UPDATE SET"
                                    " Dsuma=round(Dsuma+excluded.Dsuma,2), Ksuma=round(Ksuma+excluded.Ksuma,2)",
                                    -1, &turn_, nullptr),
                 db_);
    }
    ~RawPosting() {
        // Statements go before the connection, because sqlite3_close refuses to close while any
        // are still open. Finalizing a null statement does nothing.
        sqlite3_finalize(hdr_);
        sqlite3_finalize(line_);
        sqlite3_finalize(turn_);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection twice.
    RawPosting(const RawPosting &) = delete;
    // The lines stored (a check that the run wrote them).
    qint64 lines() {
        sqlite3_stmt *st = nullptr;
        checkRaw(sqlite3_prepare_v2(db_, "SELECT count(*) FROM buh2", -1, &st, nullptr), db_);
        // count(*) without grouping yields one row even for an empty table, so a single step is
        // enough; the value is read before finalize discards it.
        checkRaw(sqlite3_step(st), db_);
        const qint64 n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    RawPosting &operator=(const RawPosting &) = delete;

    // Can run once per file: a second run repeats the keys (2, op) in buh1 and aborts.
    void run() {
        checkRaw(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db_);
        for (int op = 1; op <= kPostOperations; ++op) {
            const QByteArray date = postedDate(op).toUtf8();
            const QByteArray num = QByteArray::number(op);
            sqlite3_bind_int(hdr_, 1, 2);
            sqlite3_bind_int(hdr_, 2, op);
            // SQLITE_TRANSIENT makes SQLite copy the text, as the buffer lasts only for this
            // operation; the literals can be SQLITE_STATIC because they outlive the statement.
            sqlite3_bind_text(hdr_, 3, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(hdr_, 4, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(hdr_, 5, "Pardavimas", -1, SQLITE_STATIC);
            sqlite3_bind_int(hdr_, 6, 0);
            sqlite3_bind_text(hdr_, 7, "2026.03.04", -1, SQLITE_STATIC);
            sqlite3_bind_text(hdr_, 8, num.constData(), -1, SQLITE_TRANSIENT);
            checkRaw(sqlite3_step(hdr_), db_);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, so each parameter that varies has to be bound anew.
            sqlite3_reset(hdr_);
            for (int i = 0; i < kPostLinesPerOperation; ++i) {
                const double amount = postedAmount(op, i);
                sqlite3_bind_int(line_, 1, 2);
                sqlite3_bind_int(line_, 2, op);
                sqlite3_bind_int(line_, 3, kPostedLines[i].side);
                sqlite3_bind_text(line_, 4, kPostedLines[i].account, -1, SQLITE_STATIC);
                sqlite3_bind_text(line_, 5, "Eilutė", -1, SQLITE_STATIC);
                sqlite3_bind_text(line_, 6, date.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(line_, 7, amount);
                checkRaw(sqlite3_step(line_), db_);
                sqlite3_reset(line_);
                sqlite3_bind_text(turn_, 1, kPostedLines[i].account, -1, SQLITE_STATIC);
                // The length 7 cuts "2026.02.02" to "2026.02", so the 40,000 upserts gather into 4
                // accounts * 12 months = 48 rows.
                sqlite3_bind_text(turn_, 2, date.constData(), 7, SQLITE_TRANSIENT);
                sqlite3_bind_double(turn_, 3, kPostedLines[i].side == 1 ? amount : 0.0);
                sqlite3_bind_double(turn_, 4, kPostedLines[i].side == 1 ? 0.0 : amount);
                checkRaw(sqlite3_step(turn_), db_);
                sqlite3_reset(turn_);
            }
        }
        // The commit belongs to run(), so its write to disk counts in the raw time, as the commit
        // does on the other sides.
        checkRaw(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), db_);
    }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *hdr_ = nullptr, *line_ = nullptr, *turn_ = nullptr;
};

}  // namespace bench
