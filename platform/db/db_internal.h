// Private parts of the data engine shared by its source files.
#pragma once

#include "platform/db/db.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace db::detail {

// ---------------------------------------------------------------- names

// The catalog and lock file of a folder. Neither ends in ".db": work folders
// get their "*.db" files deleted.
inline constexpr const char *kCatalogFile = "tarvel.sqlite";
inline constexpr const char *kLockFile = "tarvel.lck";

QString folderKey(const QString &folder);  // absolute, clean path
// "PIRKTIEK.DB" -> "pirktiek"; BadArgument for anything but a plain table name.
QString tableKey(const QString &table);
// True for "x.db" or "x" (no other extension); *base gets the lower-case base.
bool isTableFileName(const QString &fileName, QString *base = nullptr);
QByteArray quoteIdent(const QString &name);  // "name" with inner quotes doubled
[[noreturn]] void fail(ErrorCode code, const QString &message);

// ---------------------------------------------------------------- collation

void registerCollation(sqlite3 *db);

// The folder key of the scratch folder (db::setScratchFolder), or empty.
const QString &scratchFolderKey();
// The LTNOCASE order of two UTF-8 texts (<0, 0, >0).
int ltCompare(const char *a, int na, const char *b, int nb);

// The LTNOCASE order a catalog's indexes were built with, recorded as its
// PRAGMA user_version: 0 the order of the first versions (each Lithuanian
// letter of its own after its base letter), 1 the CLDR Lithuanian collation.
inline constexpr int kOrderVersion = 1;
// Rebuilds the LTNOCASE indexes of an attached catalog recording another
// order, and records this one; inside a transaction as part of it. True when
// it rebuilt. KeyViolation when a unique index has keys equal in this order.
bool reorderCatalog(const QString &alias, const QString &folder);

// ---------------------------------------------------------------- session

class Stmt;

struct TableInfo {
    QString sqlName;   // lower-case base name
    QString fileName;  // as created
    TableDef def;
    QStringList indexSqlNames;  // beside def.indexes
};

// A table's definition as a cursor's open last read it from the catalog,
// with the key columns each index holds; valid while the structure
// generation and the catalog's schema version are those it was read at.
struct KnownTable {
    quint64 generation = 0;
    qint64 schemaVersion = -1;
    TableInfo info;
    QHash<int, QStringList> indexColumns;  // by index position
};

// One open table cursor as the session sees it: writes to its table mark it
// stale so it re-reads before moving.
struct CursorWatch {
    virtual ~CursorWatch() = default;
    virtual void sessionClosing() {}
    // The record locks held for a write transaction were let go.
    virtual void heldLocksReleased() {}
    // A transaction level ended. Rolled back: the edits begun inside it are
    // void. Committed: they belong to the enclosing level now.
    virtual void levelEnded(int /*level*/, bool /*committed*/) {}
    QByteArray alias;
    QByteArray table;
    bool stale = false;
};

// A query result read while its statement runs (Query's stream).
struct ReadStream {
    virtual ~ReadStream() = default;
    // Reads the rest of the result into memory and resets the statement.
    virtual void toBuffer() = 0;
};

// Figures of the waits for other processes' locks (tests, benchmarks).
struct WaitStats {
    qint64 waits = 0;      // waits begun
    qint64 longestMs = 0;  // the longest single wait
    qint64 totalMs = 0;
    qint64 questions = 0;  // times the busy question was asked
    qint64 givenUp = 0;    // waits that ended in TableBusy
};

// Patience before the busy question, and the limit of a wait with no
// question installed (tests shorten them).
inline constexpr int kPatienceMs = 10000;
inline constexpr int kGiveUpMs = 60000;
void setWaitLimits(int patienceMs, int giveUpMs);

class Session {
public:
    static Session &get();
    static bool active();
    ~Session();

    sqlite3 *db() const { return db_; }

    // Attaches the folder when needed and counts one more user. With create
    // the catalog is made when missing; without it an empty alias means the
    // folder has no catalog (so no tables). Inside a write transaction the
    // folder's write lock is taken at once.
    QString acquire(const QString &folder, bool create);
    void releaseAlias(const QString &alias);
    QString aliasOf(const QString &folder) const;
    QString folderOfAlias(const QString &alias) const;
    // Alias and path of each folder attached, in the order of attachment.
    std::vector<std::pair<QString, QString>> attachedFolders() const;
    void detachIfUnused(const QString &folder);
    void detachAllUnused();

    // Statements kept by SQL text. A statement taken is its taker's until
    // given back (a cursor keeps its reads and writes while open); given
    // back it is reset, unbound and kept for the next taker of the same text,
    // so the cursors of a table opened again and again prepare nothing. A
    // text in use is prepared once more for a second taker (nested cursors
    // of one table), and both are kept. Idle statements beyond the capacity
    // go least recently used first.
    sqlite3_stmt *take(const QByteArray &sql);
    void giveBack(sqlite3_stmt *st);
    // Every kept statement whose text holds the part (a table's qualified
    // name, an attached folder's quoted alias) is finalized, a taken one at
    // its give back: before a table is dropped or altered, nothing prepared
    // on it is used again.
    void forgetStatements(const QByteArray &part);
    void setCacheCapacity(int n);
    // Bumped by every structural change of this process (forgetStatements)
    // and every rollback: the tables known before are read again.
    quint64 structureGeneration() const { return structureGen_; }
    void structureChanged() { ++structureGen_; }
    QHash<QString, KnownTable> knownTables;  // by alias '.' table key
    int cacheSize() const { return int(lru_.size() + taken_.size()); }  // kept, idle and taken
    bool isCached(const QByteArray &sql) const;
    QList<QByteArray> keptTexts() const;  // idle and taken, not forgotten (tests)
    qint64 prepares() const { return prepares_; }

    // Steps a statement, waiting while another process holds a lock it
    // needs. restartable: no row came since the last reset, so a step that
    // gave up waiting may be reset and run again (after the busy question).
    // Returns the step's result code.
    // Before a statement that writes or begins or ends a transaction, every
    // running stream reads the rest of its result and lets its statement go:
    // no reader holds a statement across a write or a commit of this
    // connection (nor, holding a read lock, waits on another writer for its
    // own write lock).
    int step(sqlite3_stmt *st, bool restartable);
    void exec(const QByteArray &sql);  // to the end, no results; throws
    int tryExec(const QByteArray &sql, QString *error);  // the code instead of a throw
    // Steps a statement to its end: SQLITE_OK, or the code with the error
    // described in `error`.
    int stepToEnd(sqlite3_stmt *st, const QByteArray &sql, QString *error);
    // As tryExec, the statement kept for the next run of the same text (the
    // transaction statements: each save begins and ends several).
    int tryExecKept(const QByteArray &sql, QString *error);
    void execKept(const QByteArray &sql);
    const WaitStats &waitStats() const { return stats_; }
    // Called by the busy handler of the connection.
    int onBusy(int count);

    int txLevel = 0;
    // Counts outer transactions; writeTx while the outer level is a BEGIN
    // IMMEDIATE one. Rows read within such a transaction cannot be changed by
    // another process before it ends (it holds the folders' write lock).
    quint64 txEpoch = 0;
    bool writeTx = false;
    // The epoch rows read now stay current in (changes of this connection
    // aside, which the update hook reports); 0 outside a write transaction.
    quint64 heldEpoch() const {
        return writeTx && txLevel > 0 && !sqlite3_get_autocommit(db_) ? txEpoch : 0;
    }
    // Record locks taken inside an outer write transaction are kept until it
    // ends, on one open of each folder's lock file owned by the session: so
    // another process cannot lock the record, read the old row and write
    // over ours after the commit, while this process's own cursors, asking
    // here first, pass.
    bool holdingLocks() const { return writeTx && txLevel > 0; }
    bool holdsRecordLock(const QString &folderKey, qint64 offset) const;
    bool holdRecordLock(const QString &folderKey, qint64 offset);  // false: another open has it
    void releaseHeldLocks();  // at the end of the outer transaction
    // Rows this session inserted in the running outer write transaction: no
    // other process sees them before the commit, so an edit of one needs no
    // record lock (a long run editing what it wrote keeps the lock file's
    // list, which every lock call walks, short).
    void noteInserted(const QString &folderKey, const QString &tableKey, qint64 rid);
    bool insertedHere(const QString &folderKey, const QString &tableKey, qint64 rid) const;

    std::vector<CursorWatch *> watches;
    void watch(CursorWatch *w) { watches.push_back(w); }
    void addStream(ReadStream *r) { streams_.push_back(r); }
    void removeStream(ReadStream *r);
    void settleStreams();
    qint64 streamsSettled() const { return streamsSettled_; }  // Query streams only
    // Cursors standing inside a running page statement (a walk reads its rows
    // from the statement): settled with the streams, and also once the
    // program's event loop has run for a moment, so that no read lock
    // outlives the work that took it (another station's commit waits for it).
    void addLiveRead(ReadStream *r);
    void removeLiveRead(ReadStream *r);
    void settleLiveReads();
    bool anyLiveRead() const { return !liveReads_.empty(); }
    void unwatch(CursorWatch *w);
    void markAllStale();
    void levelEnded(int level, bool committed);
    // The outer transaction ended: catalogs re-indexed inside a rolled back
    // one are re-indexed again.
    void outerEnded(bool committed);
    // SQLite's temporary storage (savepoint journals, temporary tables) in
    // memory rather than in files; set outside a transaction, back to the
    // default when the outer transaction ends.
    void setTempInMemory(bool on);

    void applyDurability();  // to every attached catalog

    [[noreturn]] void throwSql(int rc, const QString &context) const;

private:
    Session();
    struct Attached {
        QString path;
        QString alias;
        int refs = 0;
        quint64 dev = 0;
        quint64 ino = 0;
        bool reorderedInTx = false;  // its indexes were rebuilt in the running transaction
        bool reorderDue = false;     // a rebuild was undone and could not be done again
    };
    Attached *attachedAs(const QString &alias);
    // Rebuilds the LTNOCASE indexes of an attached folder when due.
    void reorder(const QString &alias);
    bool detach(size_t i);  // false while a running statement uses it
    void finalizeCache();
    void evict();
    void durabilityOf(const QByteArray &quotedAlias, bool scratch);
    bool tempInMemory_ = false;
    bool keepWaiting();
    void endWait();
    QString waitedFor() const;
    sqlite3 *db_ = nullptr;
    std::vector<Attached> attached_;
    std::vector<ReadStream *> streams_;
    qint64 streamsSettled_ = 0;
    std::vector<ReadStream *> liveReads_;
    bool idleSettleDue_ = false;  // a settle of the live reads waits for the event loop
    struct Idle {
        QByteArray sql;
        sqlite3_stmt *st = nullptr;
    };
    std::list<Idle> lru_;  // idle statements, the most recently given back first
    QMultiHash<QByteArray, std::list<Idle>::iterator> idle_;  // by text
    struct Taken {
        QByteArray sql;
        bool forgotten = false;  // finalized at its give back
    };
    QHash<sqlite3_stmt *, Taken> taken_;
    int cacheCap_ = 512;
    quint64 structureGen_ = 1;
    qint64 prepares_ = 0;
    struct HeldLocks;
    std::map<QString, std::unique_ptr<HeldLocks>> held_;  // by folder key
    bool anyHeld_ = false;
    // The rows inserted: appended rows take the next row ids, so a run of
    // them is kept as its first and last, any other row id in the set.
    struct InsertedRows {
        qint64 first = 0, last = -1;
        QSet<qint64> others;
        void add(qint64 rid);
        bool contains(qint64 rid) const;
    };
    QHash<QString, QHash<QString, InsertedRows>> inserted_;  // by folder key, then table key

    // The wait in progress: begun at the first busy call, ended when the
    // statement got through or gave up.
    bool waiting_ = false;
    bool gaveUp_ = false;  // the busy handler gave up in the last step
    qint64 waitStart_ = 0, patienceStart_ = 0;  // monotonic ms
    QString waitTarget_;  // the folder waited for when known
    WaitStats stats_;
    quint64 rng_ = 0;
};

// Holds a folder attached for the life of the object.
class FolderUse {
public:
    FolderUse() = default;
    FolderUse(const QString &folder, bool create) { reset(folder, create); }
    ~FolderUse() { clear(); }
    FolderUse(const FolderUse &) = delete;
    FolderUse &operator=(const FolderUse &) = delete;
    FolderUse(FolderUse &&o) noexcept : alias_(o.alias_), folder_(o.folder_) { o.alias_.clear(); }
    void reset(const QString &folder, bool create);
    void clear();
    const QString &alias() const { return alias_; }
    const QString &folder() const { return folder_; }
    bool hasCatalog() const { return !alias_.isEmpty(); }
    // "f1"."name"
    QByteArray qualify(const QString &sqlTable) const;

private:
    QString alias_;
    QString folder_;
};

// A statement taken from the cache for one use; reset when dropped.
class Stmt {
public:
    explicit Stmt(const QByteArray &sql);
    // A statement its user prepared and keeps (a cursor's reads): reset and
    // its values cleared when dropped, not given back to the cache.
    struct Borrowed {};
    Stmt(sqlite3_stmt *st, const QByteArray &sql, Borrowed) : sql_(sql), st_(st), borrowed_(true) {}
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    sqlite3_stmt *raw() const { return st_; }

    void bindNull(int i) { check(sqlite3_bind_null(st_, i)); }
    void bindInt(int i, qint64 v) { check(sqlite3_bind_int64(st_, i, v)); }
    void bindDouble(int i, double v) { check(sqlite3_bind_double(st_, i, v)); }
    void bindText(int i, const QString &v);
    void bindUtf8(int i, const QByteArray &v);
    void bind(int i, const QVariant &v);  // storage form already (see toStorage)
    bool step();      // true while a row is there
    void run();       // steps to the end
    void reset();
    qint64 int64(int c) const { return sqlite3_column_int64(st_, c); }
    double dbl(int c) const { return sqlite3_column_double(st_, c); }
    QString text(int c) const;
    bool isNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    QVariant value(int c) const;

private:
    void check(int rc);
    QByteArray sql_;
    sqlite3_stmt *st_ = nullptr;
    bool borrowed_ = false;
    bool stepped_ = false;  // a row came since the last reset
};

// While set, statements being prepared are Query's: only row work passes the
// authorizer.
class QueryPrepare {
public:
    QueryPrepare();
    ~QueryPrepare();
    QueryPrepare(const QueryPrepare &) = delete;
    QueryPrepare &operator=(const QueryPrepare &) = delete;
    bool denied() const;  // the authorizer refused something
};
// The first keyword of an SQL text (comments skipped), upper case.
QByteArray firstKeyword(const QByteArray &sql);
// Temporary files made for query results so far (tests, benchmarks).
qint64 spillFilesMade();
// Closes the connection of typed statements (typed_query.cpp), at shutdown.
void closeTypedConnection();
// The typed connection's own instr, replace, like, glob, trims of a set and
// group_concat (typed_functions.cpp): the engine's answers, no call running
// on for long. stop (null: never) is asked every so much work; true ends the
// call as interrupted.
void registerTypedFunctions(sqlite3 *db, bool (*stop)());
// Attaches a catalog file read only under the alias on a connection of its
// own (read_connection.cpp); true when attached.
bool attachReadOnly(sqlite3 *db, const QString &catalogFile, const QByteArray &alias);
// Called with every statement a Query prepared (setQueryPrepareHook).
std::function<void(const QString &)> &queryPrepareHook();

// Value of a column as a QVariant (null, qint64, double, QString, QByteArray).
QVariant columnValue(sqlite3_stmt *st, int c);
// Column i of a running statement's row as Query::values reads it (o as
// Query::Value() before).
void columnValue(sqlite3_stmt *st, int i, Query::Value &o);
// Every number bound goes through here or bindValue: an infinity or NaN
// is refused (ConvertError), never stored.
double finiteOrFail(double d);
void bindValue(sqlite3_stmt *st, int i, const QVariant &v);

// ---------------------------------------------------------------- values

// The stored form of a value for a field: QString (text, dates), qint64,
// double, QByteArray or a null QVariant for a blank. Throws ConvertError for
// text that is not of the field's kind when strict.
QVariant toStorage(const FieldDef &f, const QVariant &v, bool strict);
// Text form of a stored value.
QString storageToString(FieldType t, const QVariant &v);
QByteArray sqlType(FieldType t);
// The key form of a blank: '' for texts, a very small number for numbers.
QVariant blankKey(FieldType t);
QString formatNumber(double d);  // plain form: integers without ".0"

// ---------------------------------------------------------------- catalog


// Reads a table's definition from the attached catalog; false when missing.
bool loadTable(const FolderUse &fu, const QString &key, TableInfo *info);
// Generated key column for a field of an index.
QByteArray keyColumn(int fieldPos, bool caseInsensitive);
// Makes the table's key columns and indexes for one index definition.
void createIndex(const FolderUse &fu, const TableInfo &info, const IndexDef &idx);
qint64 nextAutoInc(const FolderUse &fu, const QString &key, const QString &field, qint64 given);
// The next `count` numbers of the table's counter taken at once (inside a
// transaction); the first of them.
qint64 reserveAutoInc(const FolderUse &fu, const QString &key, qint64 count);
// Whether an index field gets the case-insensitive key column.
bool keyIsNoCase(const IndexDef &idx, FieldType t);
// SQL index name of an index of a table (unique within the catalog).
QByteArray sqlIndexName(const QString &key, int seq);

// ---------------------------------------------------------------- filters

struct CompiledFilter {
    QByteArray sql;  // empty when no condition
    QVariantList binds;
};
CompiledFilter compileFilter(const Condition &c, const TableDef &def);

// ---------------------------------------------------------------- locks

// An open of the folder's lock file with POSIX open-file-description locks.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    void open(const QString &folder);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Non-blocking; false when another open holds a conflicting lock.
    bool lock(qint64 offset, bool exclusive);
    // Every record offset of one table at once (exclusive); false when
    // another open holds a lock on any of them.
    bool lockTableRecords(quint32 tableSlot);
    void unlock(qint64 offset);
    // True when another open holds a lock conflicting with the given one.
    bool conflicts(qint64 offset, bool exclusive) const;

    static qint64 tableOffset(const QString &tableKey);
    static qint64 recordOffset(const QString &tableKey, qint64 rid);
    // The table part of a record offset (-1 for a table offset).
    static qint64 recordTableSlot(qint64 offset);

private:
    int fd_ = -1;
};


}  // namespace db::detail
