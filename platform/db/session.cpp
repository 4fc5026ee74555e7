// The process-wide SQLite connection, attached folders, statement cache and
// transactions.
#include "platform/db/db_internal.h"
#include "platform/db/memory_journals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

namespace db {

DbError::DbError(ErrorCode code, const QString &message)
    : std::runtime_error(message.toStdString()), code_(code), message_(message) {}

QString dateToText(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QDate textToDate(const QString &text) {
    if (text.size() != 10 || text[4] != u'.' || text[7] != u'.')
        return QDate();
    // By hand: parsing with a format string costs more than the write it serves.
    int part[3] = {0, 0, 0};
    static const int starts[3] = {0, 5, 8}, lens[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lens[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return QDate();
            part[p] = part[p] * 10 + (c - u'0');
        }
    }
    QDate d(part[0], part[1], part[2]);
    return d.isValid() ? d : QDate();
}

namespace detail {

void fail(ErrorCode code, const QString &message) { throw DbError(code, message); }

QString folderKey(const QString &folder) {
    if (folder.isEmpty())
        fail(ErrorCode::BadArgument, QStringLiteral("No folder given"));
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isTableFileName(const QString &fileName, QString *base) {
    QString b = fileName;
    if (b.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        b.chop(3);
    if (b.isEmpty() || b.contains(u'.'))
        return false;
    for (QChar c : b) {
        if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@' ||
            c == u'-' || c == u'~')
            continue;
        return false;
    }
    if (b.startsWith(QLatin1String("_tv_"), Qt::CaseInsensitive) ||
        b.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    if (base)
        *base = b.toLower();
    return true;
}

QString tableKey(const QString &table) {
    QString base;
    if (!isTableFileName(table, &base))
        fail(ErrorCode::BadArgument, QStringLiteral("Not a table name: \"%1\"").arg(table));
    return base;
}

QByteArray quoteIdent(const QString &name) {
    QByteArray s = name.toUtf8();
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

// ---------------------------------------------------------------- session

void removeLeftoverFolders();      // waits.cpp
bool fastDurability();             // waits.cpp
int busyHandler(void *p, int count);  // waits.cpp

namespace {

std::unique_ptr<Session> g_session;

// The table a DROP TABLE being prepared names: its own delete check must pass
// (ignoring it would skip the drop silently).
thread_local std::string g_dropping;
thread_local bool g_queryPrepare = false;
thread_local bool g_queryDenied = false;

bool engineTable(const char *t) {
    return t && (strncasecmp(t, "_tv_", 4) == 0 || strncasecmp(t, "sqlite_", 7) == 0);
}

// Pragmas Query may run: inquiries that change nothing.
bool readingPragma(const char *name, const char *arg) {
    static const char *const withArg[] = {"table_info", "table_xinfo", "index_info", "index_xinfo",
                                          "index_list", "foreign_key_list", "foreign_key_check",
                                          "integrity_check", "quick_check"};
    static const char *const bare[] = {"database_list", "collation_list", "function_list",
                                       "module_list", "pragma_list", "compile_options",
                                       "table_list", "user_version", "application_id",
                                       "schema_version", "data_version", "page_count",
                                       "page_size", "freelist_count", "encoding", "journal_mode",
                                       "synchronous", "foreign_keys"};
    if (!name)
        return false;
    for (const char *p : withArg)
        if (strcasecmp(name, p) == 0)
            return true;
    if (arg)
        return false;  // setting a value
    for (const char *p : bare)
        if (strcasecmp(name, p) == 0)
            return true;
    return false;
}

// Query's statements: reading and changing rows of the tables, nothing else.
int queryAuthorizer(int action, const char *a1, const char *a2) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
        return engineTable(a1) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_DELETE:
        // Row by row, so the update hook sees every row (see below).
        return engineTable(a1) ? SQLITE_DENY : SQLITE_IGNORE;
    case SQLITE_FUNCTION:
        return a2 && strcasecmp(a2, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        return readingPragma(a1, a2) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

int authorizer(void *, int action, const char *a1, const char *a2, const char *, const char *) {
    if (g_queryPrepare) {
        const int r = queryAuthorizer(action, a1, a2);
        g_queryDenied = g_queryDenied || r == SQLITE_DENY;
        return r;
    }
    if (action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE) {
        g_dropping = a1 ? a1 : "";
        return SQLITE_OK;
    }
    // Deleting row by row keeps the update hook informed of every row (the
    // truncate shortcut would bypass it).
    if (action == SQLITE_DELETE && a1 && std::strncmp(a1, "sqlite_", 7) != 0) {
        if (!g_dropping.empty() && g_dropping == a1) {
            g_dropping.clear();
            return SQLITE_OK;
        }
        return SQLITE_IGNORE;
    }
    return SQLITE_OK;
}

void updateHook(void *p, int, const char *dbName, const char *table, sqlite3_int64) {
    auto *s = static_cast<Session *>(p);
    for (CursorWatch *w : s->watches) {
        if (!w->stale && w->table == table && w->alias == dbName)
            w->stale = true;
    }
}

// Finalizes a statement made for one run.
struct Finalize {
    sqlite3_stmt *st;
    ~Finalize() { sqlite3_finalize(st); }
};

}  // namespace

QueryPrepare::QueryPrepare() {
    g_queryPrepare = true;
    g_queryDenied = false;
}
QueryPrepare::~QueryPrepare() { g_queryPrepare = false; }
bool QueryPrepare::denied() const { return g_queryDenied; }

QByteArray firstKeyword(const QByteArray &sql) {
    const char *p = sql.constData(), *e = p + sql.size();
    while (p < e) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == ';') {
            ++p;
        } else if (p + 1 < e && p[0] == '-' && p[1] == '-') {
            while (p < e && *p != '\n')
                ++p;
        } else if (p + 1 < e && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p + 1 < e && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = p + 1 < e ? p + 2 : e;
        } else {
            break;
        }
    }
    QByteArray w;
    while (p < e && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_'))
        w += *p++;
    return w.toUpper();
}

Session &Session::get() {
    if (!g_session)
        g_session.reset(new Session());
    return *g_session;
}

bool Session::active() { return g_session != nullptr; }

namespace {
// A catalog's page cache (up to 32 MiB) goes with its detach, which every
// write transaction does to the catalogs nobody uses at its start (often the
// data folder a save read just before), and comes back page by page at the
// next attach. The C library gave such memory back to the system at once, so
// each page of the new cache was a fresh page fault (tens of microseconds on
// a busy machine): most of a 300-line write-off's time. Freed memory is now
// kept for reuse up to 64 MiB; blocks up to 32 MiB (the library's own upper
// bound for its moving threshold, which any setting fixes) stay in the heap.
void keepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
}  // namespace

Session::Session() {
    keepFreedMemory();
    removeLeftoverFolders();
    // The main database is SQLite's temporary one: no file of ours outside
    // the folders, and no cross-file super-journal that a folder's recovery
    // would need. One thread uses the engine (its caches are not guarded
    // either): no per-call connection mutex.
    int rc = sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        fail(ErrorCode::IoError, QStringLiteral("Cannot open the engine session: ") + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, busyHandler, this);
    registerCollation(db_);
    sqlite3_set_authorizer(db_, authorizer, nullptr);
    sqlite3_update_hook(db_, updateHook, this);
    rng_ = quint64(reinterpret_cast<quintptr>(this)) ^ quint64(::getpid()) * 0x9E3779B97F4A7C15ull;
}

Session::~Session() {
    held_.clear();  // closing the lock files drops their locks
    finalizeCache();
    if (db_)
        sqlite3_close_v2(db_);
}

// The kernel keeps one entry per byte range a lock file's opens hold and
// walks all of them at every lock call, so a transaction locking tens of
// thousands of scattered records would pay for each lock in proportion to
// those it holds. Past kWholeTableAfter locks in one table the session takes
// the table's whole record range instead, which merges its single locks
// into one entry; when another open holds a record of that table it goes on
// record by record and tries again later.
constexpr int kWholeTableAfter = 1024;

struct Session::HeldLocks {
    LockFile file;
    QSet<qint64> offsets;
    QHash<qint64, int> perTable;  // single locks held, by table slot
    QSet<qint64> wholeTables;     // table slots whose every record is held
};

bool Session::holdsRecordLock(const QString &folderKey, qint64 offset) const {
    if (!anyHeld_)
        return false;
    auto it = held_.find(folderKey);
    if (it == held_.end())
        return false;
    const HeldLocks &h = *it->second;
    return h.offsets.contains(offset) ||
           (!h.wholeTables.isEmpty() && h.wholeTables.contains(LockFile::recordTableSlot(offset)));
}

bool Session::holdRecordLock(const QString &folderKey, qint64 offset) {
    auto it = held_.find(folderKey);
    if (it == held_.end()) {
        auto h = std::make_unique<HeldLocks>();
        h->file.open(folderKey);
        it = held_.emplace(folderKey, std::move(h)).first;
    }
    HeldLocks &h = *it->second;
    if (h.offsets.contains(offset))
        return true;
    const qint64 slot = LockFile::recordTableSlot(offset);
    if (!h.wholeTables.isEmpty() && h.wholeTables.contains(slot))
        return true;
    if (!h.file.lock(offset, true)) {
        if (h.offsets.isEmpty() && h.wholeTables.isEmpty())
            held_.erase(it);
        return false;
    }
    h.offsets.insert(offset);
    anyHeld_ = true;
    if (slot >= 0) {
        int &n = h.perTable[slot];
        if (++n % kWholeTableAfter == 0 && h.file.lockTableRecords(quint32(slot)))
            h.wholeTables.insert(slot);
    }
    return true;
}

void Session::InsertedRows::add(qint64 rid) {
    if (last < first) {
        first = last = rid;
    } else if (rid == last + 1) {
        last = rid;
    } else if (rid == first - 1) {
        first = rid;
    } else if (rid < first || rid > last) {
        others.insert(rid);
    }
}

bool Session::InsertedRows::contains(qint64 rid) const {
    return (rid >= first && rid <= last) || (!others.isEmpty() && others.contains(rid));
}

void Session::noteInserted(const QString &folderKey, const QString &tableKey, qint64 rid) {
    inserted_[folderKey][tableKey].add(rid);
}

bool Session::insertedHere(const QString &folderKey, const QString &tableKey, qint64 rid) const {
    if (inserted_.isEmpty())
        return false;
    auto f = inserted_.constFind(folderKey);
    if (f == inserted_.constEnd())
        return false;
    auto t = f->constFind(tableKey);
    return t != f->constEnd() && t->contains(rid);
}

void Session::releaseHeldLocks() {
    inserted_.clear();
    if (!anyHeld_)
        return;
    anyHeld_ = false;
    // Closing the opens drops their locks in one call each, and the next
    // transaction opens the lock file afresh (a folder may be made anew).
    held_.clear();
    const std::vector<CursorWatch *> ws = watches;
    for (CursorWatch *w : ws)
        w->heldLocksReleased();
}

void Session::unwatch(CursorWatch *w) {
    auto it = std::find(watches.begin(), watches.end(), w);
    if (it != watches.end())
        watches.erase(it);
}

void Session::markAllStale() {
    for (CursorWatch *w : watches)
        w->stale = true;
}

void Session::levelEnded(int level, bool committed) {
    if (!committed)
        structureChanged();  // a table made or changed inside is as before
    const std::vector<CursorWatch *> ws = watches;
    for (CursorWatch *w : ws)
        w->levelEnded(level, committed);
}

void Session::throwSql(int rc, const QString &context) const {
    QString msg = context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_));
    int primary = rc & 0xff;
    ErrorCode code = ErrorCode::SqlError;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY ||
        rc == SQLITE_CONSTRAINT_ROWID)
        code = ErrorCode::KeyViolation;
    else if (rc == SQLITE_CONSTRAINT_NOTNULL)
        code = ErrorCode::RequiredField;
    else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        code = ErrorCode::TableBusy;
    else if (primary == SQLITE_READONLY)
        code = ErrorCode::DbReadOnly;
    else if (primary == SQLITE_AUTH)
        code = ErrorCode::NotAllowed;
    else if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL)
        code = ErrorCode::IoError;
    throw DbError(code, msg);
}

namespace {

// BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT and RELEASE count as reading
// statements for SQLite, but they end what a running reader relies on.
bool controlsTransaction(sqlite3_stmt *st) {
    const char *p = sqlite3_sql(st);
    if (!p)
        return false;
    while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')
        ++p;
    for (const char *w : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (strncasecmp(p, w, std::strlen(w)) == 0)
            return true;
    return false;
}

}  // namespace

void Session::removeStream(ReadStream *r) {
    auto it = std::find(streams_.begin(), streams_.end(), r);
    if (it != streams_.end())
        streams_.erase(it);
}

void Session::settleStreams() {
    const std::vector<ReadStream *> running = streams_;
    for (ReadStream *r : running) {
        r->toBuffer();
        ++streamsSettled_;
    }
    settleLiveReads();
}

namespace {
// A cursor left inside its page (a loop that stopped early, a window
// showing its record) holds the catalog's read lock; the event loop lets it
// go a moment after the work returned to it.
constexpr int kIdleSettleMs = 200;
}  // namespace

void Session::addLiveRead(ReadStream *r) {
    liveReads_.push_back(r);
    if (idleSettleDue_)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    idleSettleDue_ = true;
    QTimer::singleShot(kIdleSettleMs, app, [] {
        if (!Session::active())
            return;
        Session &s = Session::get();
        s.idleSettleDue_ = false;
        s.settleLiveReads();
    });
}

void Session::removeLiveRead(ReadStream *r) {
    auto it = std::find(liveReads_.begin(), liveReads_.end(), r);
    if (it != liveReads_.end())
        liveReads_.erase(it);
}

void Session::settleLiveReads() {
    const std::vector<ReadStream *> running = liveReads_;
    for (ReadStream *r : running)
        r->toBuffer();
}

int Session::step(sqlite3_stmt *st, bool restartable) {
    // Only a statement's first step writes or ends a transaction (a stream's
    // later steps come here too).
    if (restartable && (!streams_.empty() || !liveReads_.empty()) &&
        (!sqlite3_stmt_readonly(st) || controlsTransaction(st)))
        settleStreams();
    for (;;) {
        gaveUp_ = false;
        const int rc = sqlite3_step(st);
        if ((rc & 0xff) == SQLITE_BUSY && gaveUp_ && restartable) {
            // Nothing of this statement is done: run it again after asking.
            sqlite3_reset(st);
            if (keepWaiting())
                continue;
        }
        if (waiting_)
            endWait();
        return rc;
    }
}

int Session::stepToEnd(sqlite3_stmt *st, const QByteArray &sql, QString *error) {
    int rc;
    bool first = true;
    while ((rc = step(st, first)) == SQLITE_ROW)
        first = false;
    if (rc == SQLITE_DONE)
        return SQLITE_OK;
    if (error)
        *error = QString::fromUtf8(sql.left(200)) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_));
    return rc;
}

int Session::tryExec(const QByteArray &sql, QString *error) {
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr);
    Finalize fin{st};
    if (rc == SQLITE_OK)
        return stepToEnd(st, sql, error);
    if (error)
        *error = QString::fromUtf8(sql.left(200)) + QStringLiteral(": ") +
                 QString::fromUtf8(sqlite3_errmsg(db_));
    return rc;
}

int Session::tryExecKept(const QByteArray &sql, QString *error) {
    sqlite3_stmt *st = take(sql);  // a statement of a few words: it fails to prepare only out of memory
    int rc;
    try {
        rc = stepToEnd(st, sql, error);
    } catch (...) {
        giveBack(st);
        throw;
    }
    giveBack(st);
    return rc;
}

void Session::execKept(const QByteArray &sql) {
    // The reset at the give back leaves the step's error with the connection.
    const int rc = tryExecKept(sql, nullptr);
    if (rc != SQLITE_OK)
        throwSql(rc, QString::fromUtf8(sql.left(200)));
}

void Session::exec(const QByteArray &sql) {
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr);
    Finalize fin{st};
    if (rc != SQLITE_OK)
        throwSql(rc, QString::fromUtf8(sql.left(200)));
    if ((rc = stepToEnd(st, sql, nullptr)) != SQLITE_OK)
        throwSql(rc, QString::fromUtf8(sql.left(200)));
}

sqlite3_stmt *Session::take(const QByteArray &sql) {
    auto it = idle_.find(sql);
    if (it != idle_.end()) {
        const auto e = *it;
        sqlite3_stmt *st = e->st;
        idle_.erase(it);
        taken_.insert(st, Taken{std::move(e->sql)});
        lru_.erase(e);
        return st;
    }
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throwSql(rc, QString::fromUtf8(sql.left(300)));
    }
    ++prepares_;
    taken_.insert(st, Taken{sql});
    return st;
}

void Session::evict() {
    while (int(lru_.size()) > cacheCap_) {
        auto e = std::prev(lru_.end());
        for (auto it = idle_.find(e->sql); it != idle_.end() && it.key() == e->sql; ++it) {
            if (*it == e) {
                idle_.erase(it);
                break;
            }
        }
        sqlite3_finalize(e->st);
        lru_.erase(e);
    }
}

void Session::setCacheCapacity(int n) {
    cacheCap_ = n < 1 ? 1 : n;
    evict();
}

bool Session::isCached(const QByteArray &sql) const {
    if (idle_.contains(sql))
        return true;
    for (const Taken &t : taken_)
        if (!t.forgotten && t.sql == sql)
            return true;
    return false;
}

QList<QByteArray> Session::keptTexts() const {
    QList<QByteArray> out;
    for (const Idle &e : lru_)
        out << e.sql;
    for (const Taken &t : taken_)
        if (!t.forgotten)
            out << t.sql;
    return out;
}

void Session::giveBack(sqlite3_stmt *st) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    auto it = taken_.find(st);
    if (it == taken_.end() || it->forgotten) {
        if (it != taken_.end())
            taken_.erase(it);
        sqlite3_finalize(st);
        return;
    }
    lru_.push_front(Idle{std::move(it->sql), st});
    taken_.erase(it);
    idle_.insert(lru_.front().sql, lru_.begin());
    evict();
}

void Session::forgetStatements(const QByteArray &part) {
    structureChanged();
    for (auto e = lru_.begin(); e != lru_.end();) {
        if (!e->sql.contains(part)) {
            ++e;
            continue;
        }
        for (auto it = idle_.find(e->sql); it != idle_.end() && it.key() == e->sql; ++it) {
            if (*it == e) {
                idle_.erase(it);
                break;
            }
        }
        sqlite3_finalize(e->st);
        e = lru_.erase(e);
    }
    for (Taken &t : taken_)
        if (t.sql.contains(part))
            t.forgotten = true;
}

void Session::finalizeCache() {
    for (const Idle &e : lru_)
        sqlite3_finalize(e.st);
    lru_.clear();
    idle_.clear();
    for (Taken &t : taken_)
        t.forgotten = true;
}

void Session::durabilityOf(const QByteArray &q, bool scratch) {
    if (fastDurability()) {
        exec("PRAGMA " + q + ".journal_mode=MEMORY");
        exec("PRAGMA " + q + ".synchronous=OFF");
    } else {
        exec("PRAGMA " + q + ".journal_mode=DELETE");
        exec("PRAGMA " + q + (scratch ? ".synchronous=OFF" : ".synchronous=FULL"));
    }
}

void Session::applyDurability() {
    if (!sqlite3_get_autocommit(db_))
        return;  // the next attach sets it; a running transaction keeps its journal
    for (const Attached &a : attached_)
        durabilityOf('"' + a.alias.toUtf8() + '"', a.path == scratchFolderKey());
}

namespace {
bool statCatalog(const QString &folder, quint64 *dev, quint64 *ino) {
    struct stat sb;
    QByteArray p = QFile::encodeName(folder + u'/' + QLatin1String(kCatalogFile));
    if (::stat(p.constData(), &sb) != 0)
        return false;
    *dev = sb.st_dev;
    *ino = sb.st_ino;
    return true;
}
}  // namespace

QString Session::acquire(const QString &folder, bool create) {
    const QString path = folderKey(folder);
    quint64 dev = 0, ino = 0;
    bool exists = statCatalog(path, &dev, &ino);
    for (size_t i = 0; i < attached_.size(); ++i) {
        Attached &a = attached_[i];
        if (a.path != path)
            continue;
        if (exists && a.dev == dev && a.ino == ino) {
            if (a.reorderDue && txLevel == 0) {
                const QString alias = a.alias;
                reorder(alias);  // throws when it fails again; may move the entries
                ++attachedAs(alias)->refs;
                return alias;
            }
            ++a.refs;
            return a.alias;
        }
        // The catalog was replaced or removed behind our back.
        if (a.refs > 0 || txLevel > 0) {
            ++a.refs;
            return a.alias;
        }
        if (!detach(i)) {
            ++a.refs;
            return a.alias;
        }
        break;
    }
    if (!exists && !create)
        return QString();
    if (!QFileInfo(path).isDir())
        fail(ErrorCode::IoError, QStringLiteral("Folder does not exist: %1").arg(path));

    if (attached_.size() >= 10) {
        for (size_t i = attached_.size(); i-- > 0;) {
            if (attached_[i].refs == 0 && txLevel == 0 && detach(i))
                break;
        }
        if (attached_.size() >= 10)
            fail(ErrorCode::DirBusy, QStringLiteral("Too many folders in use at once"));
    }
    QString alias;
    for (int n = 1;; ++n) {
        alias = QStringLiteral("f%1").arg(n);
        bool used = false;
        for (const Attached &a : attached_)
            used = used || a.alias == alias;
        if (!used)
            break;
    }
    const QString file = path + u'/' + QLatin1String(kCatalogFile);
    {
        Stmt st("ATTACH DATABASE ?1 AS " + alias.toUtf8());
        st.bindText(1, file);
        st.run();
    }
    attached_.push_back(Attached{path, alias, 1, 0, 0});
    try {
        const QByteArray q = '"' + alias.toUtf8() + '"';
        // Pages kept between reads (up to 32 MiB a catalog, taken as used):
        // a walk in the order of a secondary index visits the table's pages
        // out of order, and the default 2 MiB sends it to the file again and
        // again.
        exec("PRAGMA " + q + ".cache_size=-32768");
        // Not allowed inside a transaction; SQLite's defaults (a journal
        // file, full syncing) then hold for this catalog.
        if (sqlite3_get_autocommit(db_))
            durabilityOf(q, path == scratchFolderKey());
        // ATTACH read the schema: preparing (without running) tells whether
        // the catalog tables are there, taking no lock.
        bool hasMeta = false;
        {
            sqlite3_stmt *probe = nullptr;
            const QByteArray sql = "SELECT 1 FROM " + q + "._tv_tables";
            hasMeta = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &probe, nullptr) ==
                      SQLITE_OK;
            sqlite3_finalize(probe);
        }
        // A write transaction holds the write lock of every catalog it
        // touches: take this one's now, before anything reads it (a read
        // lock could not wait its way up to a write lock later).
        struct Target {
            QString &t;
            Target(QString &t, const QString &p) : t(t) { t = p; }
            ~Target() { t.clear(); }
        } target(waitTarget_, path);
        if (holdingLocks() && hasMeta)
            exec("UPDATE " + q + "._tv_tables SET name_lc=name_lc WHERE 0");
        if (!hasMeta) {
            // Its first statement writes, so it waits for the write lock.
            Transaction tx{Transaction::Deferred{}};
            exec("CREATE TABLE IF NOT EXISTS " + q +
                 "._tv_tables(name_lc TEXT PRIMARY KEY, file_name TEXT NOT NULL, "
                 "autoinc_next INTEGER NOT NULL DEFAULT 1)");
            exec("CREATE TABLE IF NOT EXISTS " + q +
                 "._tv_fields(tbl TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL, "
                 "type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL, "
                 "PRIMARY KEY(tbl, pos))");
            exec("CREATE TABLE IF NOT EXISTS " + q +
                 "._tv_indexes(tbl TEXT NOT NULL, name TEXT NOT NULL, seq INTEGER NOT NULL, "
                 "fields TEXT NOT NULL, is_primary INTEGER NOT NULL, is_unique INTEGER NOT NULL, "
                 "nocase INTEGER NOT NULL, descending INTEGER NOT NULL, sql_name TEXT NOT NULL, "
                 "PRIMARY KEY(tbl, name))");
            exec("PRAGMA " + q + ".user_version = " + QByteArray::number(kOrderVersion));
            tx.commit();
        } else if (reorderCatalog(alias, path) && txLevel > 0) {
            attached_.back().reorderedInTx = true;
        }
    } catch (...) {
        --attached_.back().refs;
        if (txLevel == 0)
            detach(attached_.size() - 1);
        throw;
    }
    statCatalog(path, &attached_.back().dev, &attached_.back().ino);
    return alias;
}

Session::Attached *Session::attachedAs(const QString &alias) {
    for (Attached &a : attached_)
        if (a.alias == alias)
            return &a;
    return nullptr;
}

void Session::reorder(const QString &alias) {
    Attached *a = attachedAs(alias);
    if (!a)
        return;
    a->reorderDue = true;
    // Held meanwhile: the transaction of the rebuild lets go of unused folders.
    ++a->refs;
    struct Unhold {
        Session &s;
        const QString &alias;
        ~Unhold() {
            if (Attached *a = s.attachedAs(alias))
                --a->refs;
        }
    } unhold{*this, alias};
    reorderCatalog(alias, a->path);
    if ((a = attachedAs(alias)))
        a->reorderDue = false;
}

void Session::setTempInMemory(bool on) {
    if (on == tempInMemory_)
        return;
    // Only the temporary schema, which the engine never creates, is dropped
    // by the change; a failure leaves SQLite's choice and costs only speed.
    QString error;
    if (tryExec(on ? QByteArrayLiteral("PRAGMA temp_store=MEMORY") : QByteArrayLiteral("PRAGMA temp_store=DEFAULT"),
                &error) != SQLITE_OK)
        qWarning("Setting the temporary storage failed: %s", qUtf8Printable(error));
    tempInMemory_ = on;
}

void Session::outerEnded(bool committed) {
    setTempInMemory(false);  // reports and sorts spill to files again
    QStringList undone;
    for (Attached &a : attached_) {
        if (a.reorderedInTx && !committed)
            undone << a.alias;
        a.reorderedInTx = false;
    }
    // The rollback brought back the indexes of the old order.
    for (const QString &alias : undone) {
        try {
            reorder(alias);
        } catch (const DbError &e) {
            qWarning("Rebuilding the indexes of %s failed: %s", qUtf8Printable(alias),
                     qUtf8Printable(e.message()));
        }
    }
}

QString Session::waitedFor() const {
    if (!waitTarget_.isEmpty())
        return waitTarget_;
    QStringList paths;
    for (const Attached &a : attached_)
        paths << a.path;
    return paths.join(QStringLiteral(", "));
}

void Session::releaseAlias(const QString &alias) {
    for (Attached &a : attached_) {
        if (a.alias == alias) {
            if (a.refs > 0)
                --a.refs;
            return;
        }
    }
}

QString Session::aliasOf(const QString &folder) const {
    const QString path = folderKey(folder);
    for (const Attached &a : attached_)
        if (a.path == path)
            return a.alias;
    return QString();
}

QString Session::folderOfAlias(const QString &alias) const {
    for (const Attached &a : attached_)
        if (a.alias == alias)
            return a.path;
    return QString();
}

std::vector<std::pair<QString, QString>> Session::attachedFolders() const {
    std::vector<std::pair<QString, QString>> out;
    for (const Attached &a : attached_)
        out.emplace_back(a.alias, a.path);
    return out;
}

bool Session::detach(size_t i) {
    QByteArray alias = attached_[i].alias.toUtf8();
    // Statements naming the alias would name another folder attached under
    // it later.
    forgetStatements('"' + alias + '"');
    forgetStatements('\'' + alias + '\'');
    char *err = nullptr;
    int rc = sqlite3_exec(db_, ("DETACH DATABASE \"" + alias + '"').constData(), nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    // Still in use by a running statement: it stays attached (and its alias
    // taken) until a later detach succeeds.
    if (rc != SQLITE_OK)
        return false;
    attached_.erase(attached_.begin() + i);
    return true;
}

void Session::detachIfUnused(const QString &folder) {
    if (txLevel > 0)
        return;
    const QString path = folderKey(folder);
    for (size_t i = 0; i < attached_.size(); ++i) {
        if (attached_[i].path == path && attached_[i].refs == 0) {
            detach(i);
            return;
        }
    }
}

void Session::detachAllUnused() {
    if (txLevel > 0)
        return;
    for (size_t i = attached_.size(); i-- > 0;)
        if (attached_[i].refs == 0)
            detach(i);
}

// ---------------------------------------------------------------- FolderUse

void FolderUse::reset(const QString &folder, bool create) {
    clear();
    folder_ = folder;
    alias_ = Session::get().acquire(folder, create);
}

void FolderUse::clear() {
    if (!alias_.isEmpty() && Session::active())
        Session::get().releaseAlias(alias_);
    alias_.clear();
}

QByteArray FolderUse::qualify(const QString &sqlTable) const {
    return '"' + alias_.toUtf8() + "\"." + quoteIdent(sqlTable);
}

// ---------------------------------------------------------------- statements

Stmt::Stmt(const QByteArray &sql) : sql_(sql) { st_ = Session::get().take(sql_); }

Stmt::~Stmt() {
    if (borrowed_) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return;
    }
    if (st_ && Session::active())
        Session::get().giveBack(st_);
}

void Stmt::check(int rc) {
    if (rc != SQLITE_OK)
        Session::get().throwSql(rc, QStringLiteral("Binding a value"));
}

void Stmt::bindText(int i, const QString &v) {
    QByteArray u = v.toUtf8();
    check(sqlite3_bind_text(st_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT));
}

void Stmt::bindUtf8(int i, const QByteArray &v) {
    check(sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT));
}

void Stmt::bind(int i, const QVariant &v) { bindValue(st_, i, v); }

bool Stmt::step() {
    Session &s = Session::get();
    int rc = s.step(st_, !stepped_);
    if (rc == SQLITE_ROW) {
        stepped_ = true;
        return true;
    }
    stepped_ = false;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(st_);
    s.throwSql(rc, QString::fromUtf8(sql_.left(300)));
}

void Stmt::run() {
    while (step()) {
    }
}

void Stmt::reset() {
    sqlite3_reset(st_);
    stepped_ = false;
}

QString Stmt::text(int c) const {
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, c));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, c)) : QString();
}

QVariant Stmt::value(int c) const { return columnValue(st_, c); }

QVariant columnValue(sqlite3_stmt *st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, c)));
    }
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_column_blob(st, c));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, c)));
    }
    default:
        return QVariant();
    }
}

double finiteOrFail(double d) {
    if (!std::isfinite(d))
        fail(ErrorCode::ConvertError, QStringLiteral("\"%1\" is no number a field can keep").arg(d));
    return d;
}

void bindValue(sqlite3_stmt *st, int i, const QVariant &v) {
    int rc = SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(st, i);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        rc = sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(st, i, qint64(v.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(st, i, finiteOrFail(v.toDouble()));
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate: {
        QByteArray u = dateToText(v.toDate()).toUtf8();
        rc = u.isEmpty() ? sqlite3_bind_null(st, i)
                         : sqlite3_bind_text(st, i, u.constData(), int(u.size()),
                                             SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime: {
        QByteArray u = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        QByteArray u =
            v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")).toUtf8();
        rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        if (v.isNull() && v.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(st, i);
            break;
        }
        QByteArray u = v.toString().toUtf8();
        rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        Session::get().throwSql(rc, QStringLiteral("Binding a value"));
}

}  // namespace detail

// ---------------------------------------------------------------- transactions

using detail::Session;

void memoryJournalsForNextTransaction() {
    Session &s = Session::get();
    // Read by each catalog as its write transaction begins.
    if (s.txLevel == 0)
        s.setTempInMemory(true);
}

Transaction::Transaction() {
    Session &s = Session::get();
    level_ = s.txLevel + 1;
    if (level_ == 1) {
        // A write transaction locks every attached catalog: let go of the
        // folders nobody uses first.
        s.detachAllUnused();
        try {
            s.execKept("BEGIN IMMEDIATE");  // waits while another process writes
        } catch (...) {
            s.setTempInMemory(false);
            throw;
        }
        ++s.txEpoch;
        s.writeTx = true;
    } else {
        s.execKept("SAVEPOINT tv" + QByteArray::number(level_));
    }
    s.txLevel = level_;
}

Transaction::~Transaction() {
    if (done_ || !Session::active())
        return;
    // A destructor must not throw: a failed rollback is reported and left to
    // SQLite, which rolls back at the next statement or at close.
    try {
        rollback();
    } catch (const DbError &e) {
        qWarning("Transaction rollback failed: %s", qUtf8Printable(e.message()));
    } catch (const std::exception &e) {
        qWarning("Transaction rollback failed: %s", e.what());
    }
}

void Transaction::commit() {
    if (done_)
        detail::fail(ErrorCode::BadArgument, QStringLiteral("Transaction already finished"));
    Session &s = Session::get();
    if (s.txLevel != level_)
        detail::fail(ErrorCode::BadArgument,
                     QStringLiteral("Inner transaction still open at commit"));
    if (level_ == 1) {
        // A busy COMMIT waits (and asks) with the transaction intact; it is
        // rolled back only when the wait is given up, or on another error.
        QString error;
        const int rc = s.tryExecKept("COMMIT", &error);
        if (rc != SQLITE_OK) {
            rollback();
            const int primary = rc & 0xff;
            throw DbError(primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? ErrorCode::TableBusy
                          : primary == SQLITE_FULL || primary == SQLITE_IOERR ? ErrorCode::IoError
                                                                              : ErrorCode::SqlError,
                          error);
        }
        s.writeTx = false;
        ++s.txEpoch;
        done_ = true;
        s.txLevel = 0;
        s.levelEnded(1, true);
        s.releaseHeldLocks();  // only now: the rows written are committed
        s.outerEnded(true);
        return;
    }
    s.execKept("RELEASE tv" + QByteArray::number(level_));
    done_ = true;
    s.txLevel = level_ - 1;
    s.levelEnded(level_, true);
}

void Transaction::rollback() {
    if (done_)
        return;
    Session &s = Session::get();
    done_ = true;
    s.txLevel = level_ - 1;
    s.markAllStale();
    // Edits begun inside go first, so none is posted later and none keeps a
    // lock of its own.
    s.levelEnded(level_, false);
    if (level_ == 1) {
        s.writeTx = false;
        ++s.txEpoch;
        struct Release {
            Session &s;
            ~Release() {
                s.releaseHeldLocks();
                s.outerEnded(false);
            }
        } release{s};
        if (!sqlite3_get_autocommit(s.db()))
            s.exec("ROLLBACK");
        return;
    }
    if (sqlite3_get_autocommit(s.db()))
        return;  // the engine already rolled back
    {
        QByteArray n = QByteArray::number(level_);
        s.exec("ROLLBACK TO tv" + n);
        s.exec("RELEASE tv" + n);
    }
}

Transaction::Transaction(Deferred) {
    Session &s = Session::get();
    level_ = s.txLevel + 1;
    s.execKept(level_ == 1 ? QByteArray("BEGIN") : "SAVEPOINT tv" + QByteArray::number(level_));
    if (level_ == 1) {
        ++s.txEpoch;
        s.writeTx = false;
    }
    s.txLevel = level_;
}

bool inTransaction() { return Session::active() && Session::get().txLevel > 0; }

void shutdown() {
    if (!Session::active())
        return;
    Session &s = Session::get();
    std::vector<detail::CursorWatch *> ws = s.watches;
    for (detail::CursorWatch *w : ws)
        w->sessionClosing();
    while (s.txLevel > 0) {
        s.txLevel = 0;
        if (!sqlite3_get_autocommit(s.db()))
            sqlite3_exec(s.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    detail::closeTypedConnection();
    detail::g_session.reset();
}

}  // namespace db
