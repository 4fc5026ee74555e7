#include "platform/db/typed_query.h"

#include "platform/db/rows.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

namespace db {

using namespace detail;

namespace {

// ---------------------------------------------------------------- the capped VFS
//
// The typed connection's files go through this layer over the system's VFS:
// it counts the bytes of SQLite's temporary files (sorts, the tables of
// DISTINCT, UNION and recursive queries, spilled page caches) and refuses a
// write that would take them past the cap with SQLITE_FULL.

struct CapState {
    qint64 bytes = 0;  // now in the temporary files
    qint64 cap = 0;    // 0: none
    bool over = false;  // a write was refused
};
CapState g_cap;

struct CappedFile {
    sqlite3_file base;
    qint64 size;  // bytes counted for it
    bool temporary;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_vfs *g_realVfs = nullptr;

CappedFile *capped(sqlite3_file *f) { return reinterpret_cast<CappedFile *>(f); }

void grow(CappedFile *f, qint64 end) {
    if (f->temporary && end > f->size) {
        g_cap.bytes += end - f->size;
        f->size = end;
    }
}

int cClose(sqlite3_file *f) {
    CappedFile *c = capped(f);
    if (c->temporary)
        g_cap.bytes -= c->size;
    c->size = 0;
    return c->real()->pMethods->xClose(c->real());
}
int cRead(sqlite3_file *f, void *p, int n, sqlite3_int64 at) {
    return capped(f)->real()->pMethods->xRead(capped(f)->real(), p, n, at);
}
int cWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 at) {
    CappedFile *c = capped(f);
    if (c->temporary && g_cap.cap > 0 && at + n > c->size && g_cap.bytes + (at + n - c->size) > g_cap.cap) {
        g_cap.over = true;
        return SQLITE_FULL;
    }
    const int rc = c->real()->pMethods->xWrite(c->real(), p, n, at);
    if (rc == SQLITE_OK)
        grow(c, at + n);
    return rc;
}
int cTruncate(sqlite3_file *f, sqlite3_int64 size) {
    CappedFile *c = capped(f);
    const int rc = c->real()->pMethods->xTruncate(c->real(), size);
    if (rc == SQLITE_OK && c->temporary && size < c->size) {
        g_cap.bytes -= c->size - size;
        c->size = size;
    }
    return rc;
}
int cSync(sqlite3_file *f, int flags) { return capped(f)->real()->pMethods->xSync(capped(f)->real(), flags); }
int cFileSize(sqlite3_file *f, sqlite3_int64 *size) {
    return capped(f)->real()->pMethods->xFileSize(capped(f)->real(), size);
}
int cLock(sqlite3_file *f, int l) { return capped(f)->real()->pMethods->xLock(capped(f)->real(), l); }
int cUnlock(sqlite3_file *f, int l) { return capped(f)->real()->pMethods->xUnlock(capped(f)->real(), l); }
int cCheckReserved(sqlite3_file *f, int *out) {
    return capped(f)->real()->pMethods->xCheckReservedLock(capped(f)->real(), out);
}
int cFileControl(sqlite3_file *f, int op, void *arg) {
    return capped(f)->real()->pMethods->xFileControl(capped(f)->real(), op, arg);
}
int cSectorSize(sqlite3_file *f) { return capped(f)->real()->pMethods->xSectorSize(capped(f)->real()); }
int cDevice(sqlite3_file *f) { return capped(f)->real()->pMethods->xDeviceCharacteristics(capped(f)->real()); }

// Version 1 only: no shared memory (rollback journals) and no memory map, so
// every byte read or written passes the methods above.
const sqlite3_io_methods kCappedMethods = {1,       cClose,       cRead,         cWrite,      cTruncate,
                                           cSync,   cFileSize,    cLock,         cUnlock,     cCheckReserved,
                                           cFileControl, cSectorSize, cDevice, nullptr, nullptr,
                                           nullptr, nullptr,      nullptr,       nullptr};

int cOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    CappedFile *c = capped(f);
    c->base.pMethods = nullptr;
    c->size = 0;
    c->temporary = (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB |
                             SQLITE_OPEN_SUBJOURNAL)) != 0;
    const int rc = g_realVfs->xOpen(g_realVfs, name, c->real(), flags, outFlags);
    if (c->real()->pMethods)
        c->base.pMethods = &kCappedMethods;
    return rc;
}

const char *const kCappedVfsName = "tarvel-typed";

sqlite3_vfs *cappedVfs() {
    static sqlite3_vfs vfs;
    static std::once_flag once;
    std::call_once(once, [] {
        g_realVfs = sqlite3_vfs_find(nullptr);
        vfs = *g_realVfs;
        vfs.iVersion = std::min(vfs.iVersion, 3);
        vfs.szOsFile = int(sizeof(CappedFile)) + g_realVfs->szOsFile;
        vfs.zName = kCappedVfsName;
        vfs.pNext = nullptr;
        vfs.pAppData = nullptr;
        vfs.xOpen = cOpen;
        // The rest (delete, access, full path, randomness, time ...) are the
        // system VFS's own, taking the VFS object they were given: theirs.
        vfs.xDelete = [](sqlite3_vfs *, const char *n, int sync) { return g_realVfs->xDelete(g_realVfs, n, sync); };
        vfs.xAccess = [](sqlite3_vfs *, const char *n, int flags, int *out) {
            return g_realVfs->xAccess(g_realVfs, n, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs *, const char *n, int size, char *out) {
            return g_realVfs->xFullPathname(g_realVfs, n, size, out);
        };
        vfs.xDlOpen = nullptr;
        vfs.xDlError = nullptr;
        vfs.xDlSym = nullptr;
        vfs.xDlClose = nullptr;
        vfs.xRandomness = [](sqlite3_vfs *, int n, char *out) { return g_realVfs->xRandomness(g_realVfs, n, out); };
        vfs.xSleep = [](sqlite3_vfs *, int us) { return g_realVfs->xSleep(g_realVfs, us); };
        vfs.xCurrentTime = [](sqlite3_vfs *, double *t) { return g_realVfs->xCurrentTime(g_realVfs, t); };
        vfs.xGetLastError = [](sqlite3_vfs *, int n, char *out) {
            return g_realVfs->xGetLastError ? g_realVfs->xGetLastError(g_realVfs, n, out) : 0;
        };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs *, sqlite3_int64 *t) {
            return g_realVfs->xCurrentTimeInt64(g_realVfs, t);
        };
        vfs.xSetSystemCall = nullptr;
        vfs.xGetSystemCall = nullptr;
        vfs.xNextSystemCall = nullptr;
        sqlite3_vfs_register(&vfs, 0);
    });
    return &vfs;
}

// ---------------------------------------------------------------- the connection

constexpr char kAlias[] = "data";

// Engine steps between two calls of the progress handler: few, so that a
// row of values of megabytes (printf, substr: tens of milliseconds each)
// meets it at once. It reads a coarse clock (a few nanoseconds) and looks at
// the limits and the caller only every few milliseconds.
constexpr int kStepsBetweenChecks = 10;
constexpr qint64 kMsBetweenLooks = 5;

qint64 coarseMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// The functions a report calls: aggregates and window functions, dates,
// text, arithmetic, and the engine's own collation helper. Every other is
// refused: those that reach the engine's insides (fts3_tokenizer registers a
// pointer and hands out a code address, load_extension loads code), those
// that tell of the connection or the build, and those that make values of
// any length from nothing (randomblob, zeroblob). Sorted for the look-up.
constexpr std::string_view kReportFunctions[] = {
    "abs",          "avg",          "ceil",         "ceiling",           "char",
    "coalesce",     "concat",       "concat_ws",    "count",             "cume_dist",
    "current_date", "current_time", "current_timestamp", "date",         "datetime",
    "dense_rank",   "exp",          "first_value",  "floor",             "format",
    "glob",         "group_concat", "hex",          "ifnull",            "iif",
    "instr",        "julianday",    "lag",          "last_value",        "lead",
    "length",       "like",         "ln",           "log",               "log10",
    "log2",         "lower",        "lt_match",     "ltrim",             "max",
    "min",          "mod",          "nth_value",    "ntile",             "nullif",
    "octet_length", "percent_rank", "pi",           "pow",               "power",
    "printf",       "quote",        "rank",         "replace",           "round",
    "row_number",   "rtrim",        "sign",         "sqrt",              "strftime",
    "string_agg",   "substr",       "substring",    "sum",               "time",
    "timediff",     "total",        "trim",         "trunc",             "typeof",
    "unicode",      "unixepoch",    "upper",
};

static_assert(std::ranges::is_sorted(kReportFunctions));

bool reportFunction(const char *name) {
    if (!name)
        return false;
    const QByteArray lower = QByteArray(name).toLower();
    return std::ranges::binary_search(kReportFunctions,
                                      std::string_view(lower.constData(), size_t(lower.size())));
}

// What the statement being prepared or run may read.
struct Reach {
    QSet<QString> tables;  // lower-case, without ".db"
    QStringList families;  // lower-case prefixes of a family's tables ("atask" of "atask?.db")
    QSet<QString> stored;  // the folder's tables, lower-case
    bool active = false;   // a typed statement is prepared
    bool writes = false;   // the statement refused would change rows
    QString refusedFunction;  // the first function refused
};

int typedAuthorizer(void *p, int action, const char *a1, const char *a2, const char *dbName, const char *) {
    Reach *r = static_cast<Reach *>(p);
    if (!r->active)
        return SQLITE_OK;  // the connection's own set-up
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Rows of a table; the schema's own rows are a structure change's.
        if (a1 && sqlite3_strnicmp(a1, "sqlite_", 7) != 0)
            r->writes = true;
        return SQLITE_DENY;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        // A column of a table of the folder (its database named), or a table
        // read without a column (count(*)) or a name of the statement's own
        // (a WITH table), which SQLite passes without a database.
        if (!a1 || (dbName && std::strcmp(dbName, kAlias) != 0))
            return SQLITE_DENY;
        const QString table = QString::fromUtf8(a1).toLower();
        if (r->tables.contains(table))
            return SQLITE_OK;
        for (const QString &f : r->families)
            if (table.size() > f.size() && table.startsWith(f))
                return SQLITE_OK;
        if (dbName || r->stored.contains(table) || table.startsWith(QLatin1String("sqlite_")) ||
            table.startsWith(QLatin1String("_tv_")))
            return SQLITE_DENY;
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION:
        if (reportFunction(a2))
            return SQLITE_OK;
        if (r->refusedFunction.isEmpty())
            r->refusedFunction = QString::fromUtf8(a2 ? a2 : "");
        return SQLITE_DENY;
    default:
        return SQLITE_DENY;  // writes, PRAGMA, ATTACH, transactions, structure
    }
}

qint64 g_typedOpened = 0;

class TypedConnection {
public:
    ~TypedConnection() {
        if (db_)
            sqlite3_close_v2(db_);
    }

    sqlite3 *db() const { return db_; }
    Reach &reach() { return reach_; }
    // The query whose statement runs (prepared and not yet read to its end),
    // and how to ask it whether it stops.
    void *running = nullptr;
    bool (*stopRunning)(void *) = nullptr;

    // The folder's catalog attached read only (the only one attached).
    void useFolder(const QString &folder) {
        open();
        const QString catalog = folder + u'/' + QLatin1String(kCatalogFile);
        if (catalog == attached_)
            return;
        if (!attached_.isEmpty()) {
            sqlite3_exec(db_, "DETACH DATABASE data", nullptr, nullptr, nullptr);
            attached_.clear();
        }
        if (!QFileInfo::exists(catalog))
            fail(ErrorCode::NoSuchTable, QStringLiteral("No tables in %1").arg(folder));
        if (!attachReadOnly(db_, catalog, kAlias))
            failed("attach");
        sqlite3_exec(db_, "PRAGMA data.cache_size=-8192", nullptr, nullptr, nullptr);
        attached_ = catalog;
    }

    // The folder's tables as they are now (read before a statement is
    // prepared: the authorizer tells them from the statement's own names).
    void readStored() {
        reach_.stored.clear();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT lower(name) FROM data.sqlite_master WHERE type IN ('table', 'view')", -1,
                               &st, nullptr) != SQLITE_OK)
            failed("tables");
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            reach_.stored.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            if ((rc & 0xff) == SQLITE_BUSY)
                fail(ErrorCode::TableBusy, QString::fromUtf8(sqlite3_errmsg(db_)));
            failed("tables");
        }
    }

    [[noreturn]] void failed(const char *what) const {
        fail(ErrorCode::IoError,
             QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db_))));
    }

private:
    void open() {
        if (db_)
            return;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        if (sqlite3_open_v2("", &db_, flags, cappedVfs()->zName) != SQLITE_OK)
            failed("open");
        ++g_typedOpened;
        sqlite3_extended_result_codes(db_, 1);
        registerCollation(db_);
        // Temporary tables and sorts in files, where the cap sees them.
        sqlite3_exec(db_, "PRAGMA temp_store=FILE; PRAGMA cache_size=-8192", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_set_authorizer(db_, typedAuthorizer, &reach_);
        registerTypedFunctions(db_, stopFromCall);
    }

    // Asked by the functions of the connection while they work.
    static bool stopFromCall();

    sqlite3 *db_ = nullptr;
    QString attached_;
    Reach reach_;
};

std::unique_ptr<TypedConnection> g_typed;

TypedConnection &typedConnection() {
    if (!g_typed)
        g_typed = std::make_unique<TypedConnection>();
    return *g_typed;
}

bool TypedConnection::stopFromCall() {
    return g_typed && g_typed->running && g_typed->stopRunning && g_typed->stopRunning(g_typed->running);
}

}  // namespace

void detail::closeTypedConnection() { g_typed.reset(); }
qint64 typedConnectionsOpened() { return g_typedOpened; }

// ---------------------------------------------------------------- TypedQuery

struct TypedQuery::Impl {
    QString folder;
    QSet<QString> readable;
    QStringList families;
    TypedQueryLimits limits;
    std::function<bool()> keepGoing;
    sqlite3_stmt *st = nullptr;
    TypedQueryEnd end = TypedQueryEnd::Done;
    qint64 kept = 0;  // what the caller keeps of the rows
    QElapsedTimer clock;
    qint64 lastCall = 0;
    qint64 stoppedAt = 0;  // ms from the start to a stop
    qint64 nextLook = 0;   // coarseMs() of the progress handler's next look
    bool streaming = false;
    bool hasRow = false;
    // A whole result: the first rows in head, the rest in the spill file, of
    // which chunk holds the page being read.
    Page head, chunk;
    SpillFile spill;
    bool inHead = true;
    int pos = 0;

    ~Impl() { finish(); }

    qint64 resultBytes() const { return qint64(head.bytes() + chunk.bytes()) + spill.size(); }

    // Called by SQLite every few steps: non-zero stops the statement.
    static int progress(void *p) {
        Impl *d = static_cast<Impl *>(p);
        const qint64 now = coarseMs();
        if (now < d->nextLook)
            return 0;
        d->nextLook = now + kMsBetweenLooks;
        return d->stopNow() ? 1 : 0;
    }
    // Called by the connection's functions as they work.
    static bool stopFromCall(void *p) { return static_cast<Impl *>(p)->stopNow(); }
    bool stopNow() {
        if (end != TypedQueryEnd::Done)
            return true;
        if (g_cap.over || g_cap.bytes + resultBytes() + kept > limits.temporaryBytes)
            return stop(TypedQueryEnd::StorageLimit);
        const qint64 now = clock.elapsed();
        if (now > limits.timeMs)
            return stop(TypedQueryEnd::TimeLimit);
        if (keepGoing && now - lastCall >= 100) {
            lastCall = now;
            if (!keepGoing())
                return stop(TypedQueryEnd::Cancelled);
        }
        return false;
    }
    // The first reason to stop stands, and when it came.
    bool stop(TypedQueryEnd why) {
        if (end == TypedQueryEnd::Done) {
            end = why;
            stoppedAt = clock.elapsed();
        }
        return true;
    }

    // The connection free for another statement (this one stays, reset).
    void release() {
        // After the engine's shutdown there is no connection to free.
        if (!g_typed || g_typed->running != this)
            return;
        g_typed->running = nullptr;
        g_typed->reach().active = false;
        sqlite3_progress_handler(g_typed->db(), 0, nullptr, nullptr);
    }

    // A stream at its end or stopped: its read lock and the connection go.
    void endStream() {
        sqlite3_reset(st);
        release();
    }

    void finish() {
        hasRow = false;
        if (st) {
            release();
            sqlite3_finalize(st);
            st = nullptr;
        }
        streaming = false;
        head.clear();
        chunk.clear();
        spill.close();
        inHead = true;
        pos = 0;
    }

    // A step's result: a row, the end, a stop, or an error thrown.
    bool stepped(int rc) {
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        const int primary = rc & 0xff;
        if (primary == SQLITE_INTERRUPT || (primary == SQLITE_FULL && g_cap.over)) {
            stop(g_cap.over ? TypedQueryEnd::StorageLimit : TypedQueryEnd::Cancelled);
            return false;
        }
        // A value past the connection's length limit: refused before it was made.
        if (primary == SQLITE_TOOBIG) {
            stop(TypedQueryEnd::ValueLimit);
            return false;
        }
        const QString text = QString::fromUtf8(sqlite3_errmsg(typedConnection().db()));
        finish();
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            fail(ErrorCode::TableBusy, text);
        fail(ErrorCode::SqlError, text);
    }

    void addRow() { addBufferedRow(st, head, chunk, spill); }

    void readWhole() {
        head.width = chunk.width = sqlite3_column_count(st);
        while (stepped(sqlite3_step(st))) {
            addRow();
            // Rows that cost SQLite few steps each still pass the checks.
            if (stopNow())
                break;
        }
        if (chunk.rows() > 0)
            spill.write(chunk);
        chunk.clear();
        // The statement ends here: its read lock goes, its columns' names stay.
        sqlite3_reset(st);
        inHead = true;
        pos = 0;
        hasRow = head.rows() > 0;
    }

    const Page &current() const { return inHead ? head : chunk; }
};

TypedFunctionRefused::TypedFunctionRefused(const QString &function)
    : DbError(ErrorCode::NotAllowed, QStringLiteral("Function not allowed: %1").arg(function)),
      function_(function) {}

TypedQuery::TypedQuery(const QString &folder, const QStringList &readable) : d(std::make_unique<Impl>()) {
    d->folder = folder;
    for (const QString &t : readable) {
        // "atask?.db": the tables of a family, named by a prefix.
        const qsizetype q = t.indexOf(u'?');
        if (q > 0)
            d->families << t.left(q).toLower();
        else if (q < 0)
            d->readable.insert(detail::tableKey(t));
    }
}

TypedQuery::~TypedQuery() = default;

void TypedQuery::setLimits(const TypedQueryLimits &limits) { d->limits = limits; }

void TypedQuery::setProgress(std::function<bool()> keepGoing) { d->keepGoing = std::move(keepGoing); }

TypedQueryEnd TypedQuery::run(const QString &sql, bool whole) {
    d->finish();
    d->end = TypedQueryEnd::Done;
    d->kept = 0;
    TypedConnection &c = typedConnection();
    if (c.running)
        fail(ErrorCode::TableBusy, QStringLiteral("Another typed statement is running"));
    c.useFolder(d->folder);
    c.reach().active = false;
    c.readStored();
    const QByteArray text = sql.toUtf8();
    c.reach().tables = d->readable;
    c.reach().families = d->families;
    c.reach().active = true;
    c.reach().writes = false;
    c.reach().refusedFunction.clear();
    // One value is made in one step of the engine, where nothing can stop it.
    sqlite3_limit(c.db(), SQLITE_LIMIT_LENGTH,
                  int(std::clamp<qint64>(d->limits.valueBytes, 1, 1'000'000'000)));
    const char *tail = nullptr;
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v2(c.db(), text.constData(), int(text.size()), &st, &tail);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(c.db()));
        sqlite3_finalize(st);
        c.reach().active = false;
        if (c.reach().writes)
            fail(ErrorCode::DbReadOnly, QStringLiteral("Statement would change data: %1").arg(sql.left(100)));
        // The engine tells a refused function as a plain error, not SQLITE_AUTH.
        if (!c.reach().refusedFunction.isEmpty())
            throw TypedFunctionRefused(c.reach().refusedFunction);
        if ((rc & 0xff) != SQLITE_AUTH)
            fail(ErrorCode::SqlError, msg);
        fail(ErrorCode::NotAllowed, msg);
    }
    auto refuse = [&](ErrorCode code, const QString &why) {
        sqlite3_finalize(st);
        c.reach().active = false;
        fail(code, why);
    };
    if (!st)
        refuse(ErrorCode::BadArgument, QStringLiteral("No SQL statement given"));
    for (; tail && *tail; ++tail)
        if (*tail != ' ' && *tail != '\n' && *tail != '\r' && *tail != '\t' && *tail != ';')
            refuse(ErrorCode::BadArgument, QStringLiteral("Only one SQL statement may be given"));
    if (!sqlite3_stmt_readonly(st))
        refuse(ErrorCode::DbReadOnly, QStringLiteral("Statement would change data: %1").arg(sql.left(100)));
    if (sqlite3_column_count(st) == 0)
        refuse(ErrorCode::NotAllowed, QStringLiteral("Statement not allowed: %1").arg(sql.left(100)));
    d->st = st;
    c.running = d.get();
    c.stopRunning = &Impl::stopFromCall;
    g_cap.cap = d->limits.temporaryBytes;
    g_cap.over = false;
    d->clock.start();
    d->lastCall = 0;
    d->stoppedAt = 0;
    d->nextLook = 0;
    sqlite3_progress_handler(c.db(), kStepsBetweenChecks, Impl::progress, d.get());
    if (whole) {
        d->readWhole();
        // The rows are kept here: the connection is free for another statement.
        d->release();
        return d->end;
    }
    d->streaming = true;
    d->hasRow = d->stepped(sqlite3_step(st));
    if (!d->hasRow)
        d->endStream();
    return d->end;
}

TypedQueryEnd TypedQuery::end() const { return d->end; }

qint64 TypedQuery::stoppedAfterMs() const { return d->end == TypedQueryEnd::Done ? 0 : d->stoppedAt; }

void TypedQuery::countKept(qint64 bytes) { d->kept += bytes; }

int TypedQuery::fieldCount() const { return d->st ? sqlite3_column_count(d->st) : 0; }

QString TypedQuery::fieldName(int i) const {
    return d->st && i >= 0 && i < fieldCount() ? QString::fromUtf8(sqlite3_column_name(d->st, i)) : QString();
}

bool TypedQuery::eof() const { return !d->hasRow; }

void TypedQuery::next() {
    if (!d->hasRow)
        return;
    if (d->streaming) {
        d->hasRow = d->stepped(sqlite3_step(d->st));
        if (d->hasRow && d->stopNow())
            d->hasRow = false;
        if (!d->hasRow)
            d->endStream();
        return;
    }
    if (++d->pos < d->current().rows())
        return;
    d->hasRow = d->spill.isOpen() && d->spill.read(&d->chunk);
    d->inHead = false;
    d->pos = 0;
}

QVariant TypedQuery::value(int i) const {
    if (!d->hasRow || i < 0 || i >= fieldCount())
        return QVariant();
    if (d->streaming)
        return columnValue(d->st, i);
    return d->current().value(d->pos, i);
}

void TypedQuery::close() { d->finish(); }

}  // namespace db
