// The data engine: folders of tables on SQLite, in the manner of the old
// desktop table engines (tables named by file name, cursors walking an index,
// shared/exclusive/record locks between processes).
//
// One process-wide Session owns one SQLite connection. Every folder in use is
// attached to it, so one Query can join tables of the data folder and the work
// folder. The engine is used from one thread.
//
// A transaction that writes two folders commits each folder atomically, not
// both together: after a crash one folder may hold the new state and the other
// the old one. Each folder's recovery needs nothing outside that folder. Work
// that must not be half done across folders is ordered so that a crash leaves
// a repeatable state (copy first, remove the original in a later transaction).
#pragma once

#include "platform/db/db_types.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {

// ---------------------------------------------------------------- folders

// A value appendRecordsByName could not carry over whole.
struct ValueLoss {
    QString key;       // the source record's primary key values joined by "; ", else "#<row>"
    QString field;
    QString oldValue;  // its text form
    bool cut = false;  // a text cut shorter; otherwise it did not convert and stays blank
};

// A folder holding tables. Paths are kept as given (absolute recommended).
// Table names are file names ("pard1.db", "PIRKTIEK.DB") matched without
// regard to case; the extension ".db" is optional when naming a table.
class Folder {
public:
    // Mask matching with '?' and '*' without regard to case.
    static bool matchesMask(const QString &name, const QString &mask);

    static bool tableExists(const QString &folder, const QString &table);
    // "param.px" exists when table "param" has its primary index; any other
    // name is looked up as a table, then as a real file of the folder.
    static bool fileExists(const QString &folder, const QString &fileName);
    // Table file names ("name.db", as created) matching the mask, in name order.
    static QStringList listTables(const QString &folder, const QString &mask = "*.db");
    // Real files and table files ("x.db" and "x.px" for a table with a primary
    // index) of the folder matching the mask.
    static QStringList listFiles(const QString &folder, const QString &mask);

    static void createTable(const QString &folder, const QString &table, const TableDef &def);
    static void dropTable(const QString &folder, const QString &table);  // no error when missing
    static void renameTable(const QString &folder, const QString &from, const QString &to);
    // Copies a whole table (structure, indexes and rows) into another folder,
    // replacing a table of that name there.
    static void copyTable(const QString &fromFolder, const QString &table, const QString &toFolder,
                          const QString &newName = QString());
    static void moveTable(const QString &fromFolder, const QString &table, const QString &toFolder);
    static void emptyTable(const QString &folder, const QString &table);

    // Acts on a table when the name is a table file (".db"; ".px" and other
    // index files are part of their table), otherwise on the real file.
    static bool copyFile(const QString &fromFolder, const QString &fileName, const QString &toFolder);
    static bool moveFile(const QString &fromFolder, const QString &fileName, const QString &toFolder);
    static bool removeFile(const QString &folder, const QString &fileName);

    static TableDef tableDef(const QString &folder, const QString &table);
    static void addIndex(const QString &folder, const QString &table, const IndexDef &index);
    static void dropIndex(const QString &folder, const QString &table, const QString &indexName);
    static void dropAllIndexes(const QString &folder, const QString &table);
    // Every index of every table of the folder (what deleting index files did).
    static void dropAllIndexesInFolder(const QString &folder);
    // Rebuilds the table to a new definition, copying fields by name through
    // their text conversion; a value that does not convert is left blank.
    static void restructure(const QString &folder, const QString &table, const TableDef &newDef);
    // Appends every row of a table to a table of another folder (or the same),
    // field by field by equal names in row order: values pass as they are
    // where the types agree, else through their text form. A value that does
    // not convert stays blank, a text longer than its new field is cut; each
    // is reported to onLoss. One transaction.
    static void appendRecordsByName(const QString &fromFolder, const QString &fromTable,
                                    const QString &toFolder, const QString &toTable,
                                    const std::function<void(const ValueLoss &)> &onLoss = {});
    static void pack(const QString &folder, const QString &table);
    // Gives back the free space of the whole catalog once (packing every
    // table); TableBusy while another open of any table exists. Nothing
    // happens inside a transaction.
    static void packAll(const QString &folder);
    // A consistent copy of the folder's whole catalog, as last committed, written
    // to a new file (backups and database copies read this, never the live
    // file). Not inside a transaction; the target must not exist.
    static void snapshot(const QString &folder, const QString &targetFile);
    // The catalog file's name inside a data folder.
    static QString catalogFileName();
    // Throws DbError(IoError) naming the fault unless the file is a sound
    // catalog holding only what the engine makes (no views or triggers).
    static void checkCatalogFile(const QString &file);
    // Puts a checked copy of the catalog file in place of the folder's
    // catalog in one write transaction: it completes or the old catalog stays.
    // Not inside a transaction; hold the folder (FolderHold) around it.
    static void replaceCatalog(const QString &folder, const QString &catalogFile);

    // True when another open of the table (in this or another process) holds
    // a lock that keeps an exclusive open out.
    static bool isTableBusy(const QString &folder, const QString &table);
    // Closes the folder's catalog if nothing uses it (before a folder is
    // moved or deleted).
    static void release(const QString &folder);
    // Qualified SQL name of a table ("f2"."pard1") for queries joining folders.
    static QString sqlName(const QString &folder, const QString &table);
};

// TableBusy naming the table in use.
class BusyTableError : public DbError {
public:
    explicit BusyTableError(const QString &table);
    QString table() const { return table_; }

private:
    QString table_;
};

// Holds every table of a folder exclusively from acquire() until the hold
// ends, so that no other open (another process's, or a cursor of this one)
// gets at a table between a busy check and the work that follows it. The
// folder operations of this process (drop, copy over, move, restructure,
// index changes, pack) go on meanwhile. Tables made during the hold are not
// held. A second hold of a folder this process already holds acquires
// nothing of its own.
class FolderHold {
public:
    FolderHold();
    // Acquires at once; BusyTableError names the first table in use.
    explicit FolderHold(const QString &folder);
    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;
    // False, holding nothing, when a table is in use; *busyTable then names it.
    bool acquire(const QString &folder, QString *busyTable = nullptr);
    void release();
    bool isHeld() const;
    QStringList tables() const;  // the tables held

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---------------------------------------------------------------- transactions

// Nestable: the outer level is a transaction, inner levels are savepoints.
// The destructor rolls back what was not committed. Rolling back a level
// cancels every pending edit and insert begun inside it on every cursor.
// The outer level takes the write lock of every folder in use, waiting while
// another process writes (see setBusyQuestion); a folder first used inside the
// transaction is locked at that moment. A COMMIT that meets readers waits the
// same way with the transaction intact; only when the wait is given up is it
// rolled back, and then TableBusy is thrown.
class Transaction {
public:
    Transaction();
    // Begins the outer level as a deferred transaction (locks taken as the
    // catalogs are touched): for short engine-internal units.
    struct Deferred {};
    explicit Transaction(Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    int level_ = 0;
    bool done_ = false;
};

bool inTransaction();

// ---------------------------------------------------------------- waiting

// While another process holds a folder, the engine waits with short growing
// sleeps. After about 10 s of waiting it asks this hook whether to go on
// (what: the folder or folders waited for); true waits again, false gives up
// with DbError(TableBusy). The hook runs between attempts, never inside an
// SQLite call, so it may use the engine, but not the cursor or query whose
// call is waiting. With no hook the engine waits up to 60 s before giving up.
// An empty function removes the hook.
void setBusyQuestion(std::function<bool(const QString &what)> ask);

// ---------------------------------------------------------------- sort order

// Case-insensitive indexes (and case-insensitive filters) use the Lithuanian
// collation of the Unicode CLDR at secondary strength: Č, Š, Ž are letters of
// their own, Ą Ę Ė Į Ų Ū and Y (as I) differ from their base letter only when
// the letters of two texts are otherwise equal; case never counts. A folder
// whose catalog records another order has those indexes rebuilt when it is
// first attached, before anything reads it. This hook reports the rebuild:
// done 0 of total before the first index, then after each one; done == total
// also when the rebuild failed. An empty function removes the hook.
void setReindexProgress(std::function<void(const QString &folder, int done, int total)> report);

// Two texts in the order of a case-insensitive index (<0, 0, >0), for work
// kept in memory that must sort as the table it is written to.
int compareNoCase(const QString &a, const QString &b);
// The same for texts already in UTF-8 (a sort that converts each key once).
int compareNoCaseUtf8(const QByteArray &a, const QByteArray &b);

// Tests only: no syncing and the rollback journal in memory, so a test
// process runs fast; rollback still works, a crash may corrupt. Never used by
// the program.
void setTestDurability(bool fast);

// ---------------------------------------------------------------- cursor

class Table;

// A field of the table's current record.
class Field {
public:
    QString name() const;
    FieldType type() const;
    int size() const;
    bool required() const;
    int position() const;  // 0-based, definition order

    bool isNull() const;  // blank: an empty text and a null are the same
    QVariant value() const;  // null QVariant for a blank
    QString asString() const;  // text form: dates yyyy.mm.dd, numbers plain, blank ""
    double asFloat() const;    // blank 0
    qint64 asInteger() const;  // blank 0
    bool asBoolean() const;    // blank false
    QDate asDate() const;      // blank or bad: invalid date

    void setValue(const QVariant &v);  // text cut to size; QDate stored as text
    void setAsString(const QString &text);  // the field's conversion; DbError(ConvertError)
    void setAsFloat(double v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDate(const QDate &d) { setValue(d); }
    void clear() { setValue(QVariant()); }

private:
    friend class Table;
    Field(Table *t, int pos) : table_(t), pos_(pos) {}
    Table *table_;
    int pos_;
};

struct Bookmark {
    qint64 rid = 0;
    bool isValid() const { return rid != 0; }
};

enum class OpenMode { Shared, Exclusive, ReadOnly };

// A cursor over one table in the order of an index (or insertion order when no
// index is chosen and the table has no primary index). It pages through the
// table with keyset queries and never loads the whole table.
class Table {
public:
    Table();
    Table(const QString &folder, const QString &name);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    void setFolder(const QString &folder);
    QString folder() const;
    void setTableName(const QString &name);
    QString tableName() const;

    // Opens and positions on the first record. Exclusive fails with TableBusy
    // when another open exists; Shared fails with TableBusy while another
    // holds the table exclusively. NoSuchTable when missing.
    void open(OpenMode mode = OpenMode::Shared);
    void close();  // cancels a pending edit
    bool isOpen() const;
    bool exists() const;

    // Index choice: by name ("" = primary, or insertion order), or by field list
    // ("Dtip;Dnum") which picks the index whose fields start with the list.
    // The current record stays current.
    void setIndex(const QString &indexName);
    void setIndexFields(const QString &fieldList);
    QString indexName() const;
    QStringList indexFields() const;  // key fields of the current order

    // Structure.
    const TableDef &def() const;
    int fieldCount() const;
    Field field(const QString &name);  // DbError(NoSuchField)
    Field fieldByPos(int pos);
    bool hasField(const QString &name) const;
    int fieldPos(const QString &name) const;  // -1 when missing

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;  // after a next() past the last record, or empty
    bool bof() const;  // after a prior() before the first record, or empty
    bool isEmpty();
    qint64 recordCount();  // within range and filter
    qint64 recNo();        // 1-based position in the current order; 0 when none

    // Key search on the current index; the values may be a prefix of the key.
    bool findKey(const QVariantList &key);  // exact: first record with that (partial) key
    void findNearest(const QVariantList &key);  // first record with key >= given; eof when none
    // True while the current record's leading key fields equal the values.
    bool keyMatches(const QVariantList &key);

    // Range on the current index: records with start <= key <= end, each a
    // (possibly partial) key. An empty list leaves that side open.
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();

    // Structured filter; cleared with an empty Condition.
    void setFilter(const Condition &c);
    Condition filter() const;

    // Searches in the current order from the first record for the first record
    // whose fields equal the values; positions there and returns true.
    bool locate(const QStringList &fields, const QVariantList &values,
                bool caseInsensitive = false, bool partialKey = false);

    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &b);  // false when the record is gone

    // Reading a window of the current order (range and filter applied)
    // without moving the cursor, for grids over large tables. Fields are
    // given by position; -1 and blob fields give a null.
    struct Rows {
        QList<qint64> rids;          // Bookmark::rid of each row
        QList<QVariantList> values;  // per row, the fields asked for (stored form)
    };
    // count rows from the 0-based position; fromEnd counts the position back
    // from the end (0: the rows end with the last record). Far positions cost
    // an index walk, so read them from the nearer end.
    Rows rowsAt(qint64 position, int count, const QList<int> &fields, bool fromEnd = false);
    // count rows right after (or right before) the bookmarked record; none
    // when it is gone.
    Rows rowsNextTo(const Bookmark &b, int count, bool before, const QList<int> &fields);
    // The first record after the bookmarked one (from the first record when
    // the bookmark is invalid) meeting the condition; invalid when none.
    Bookmark findNext(const Bookmark &after, const Condition &c);

    // Editing. edit() takes the record lock (RecordLocked when another holds
    // it still after a quarter of a second) and re-reads the record; post() writes and positions on the written
    // record; cancel() drops the changes and releases the lock.
    enum class State { Inactive, Browse, Edit, Insert };
    State state() const;
    void edit();
    void insert();  // new blank record, written at post()
    void append() { insert(); }
    void post();
    void cancel();
    // Deletes the current record; the cursor then stands on the next one (or
    // the new last one; eof when the table becomes empty).
    void remove();
    void refresh();  // re-reads the current page

    // Appends a record from values by position in one call (fast path for bulk
    // work; no cursor movement until the next navigation call).
    void appendRecord(const QVariantList &values);

    // Lock probes of the lock wait.
    bool isRecordLockedByOther();
    // The probe before a write: false when another open holds the record.
    // Inside an outer write transaction a free record is taken into the
    // session's held locks at once (one lock call instead of a probe and a
    // lock, each walking the lock file's list); outside, only a probe.
    bool holdRecordForWrite();
    bool lockTable(bool exclusive);  // extra table lock; false when refused
    void unlockTable();

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Edits the table's current record (or a new one with Insert) for the life of
// the guard: post() writes; the destructor cancels an edit still pending, so no
// path leaves the record locked.
class EditGuard {
public:
    enum class Start { Edit, Insert };
    explicit EditGuard(Table &table, Start start = Start::Edit);
    ~EditGuard();
    EditGuard(const EditGuard &) = delete;
    EditGuard &operator=(const EditGuard &) = delete;
    void post();
    void cancel();

private:
    Table &table_;
    bool active_ = true;
};

// The extra table lock of Table::lockTable for the life of the guard.
class TableLockGuard {
public:
    TableLockGuard(Table &table, bool exclusive);
    ~TableLockGuard();
    TableLockGuard(const TableLockGuard &) = delete;
    TableLockGuard &operator=(const TableLockGuard &) = delete;
    bool locked() const { return locked_; }  // false when refused
    void unlock();

private:
    Table &table_;
    bool locked_ = false;
};

// ---------------------------------------------------------------- queries

// SQL with bound parameters (":name" or "?"), read like a cursor; one
// statement per prepare. Unqualified table names resolve as SQLite resolves
// them across the attached folders: a table held by one folder in use needs no
// qualification, but when several folders in use hold a table of that name the
// folder attached earliest wins, which need not be this query's folder. Name
// such tables with Folder::sqlName() (valid while a Query or Table holds that
// folder). Write dates as text 'yyyy.mm.dd'. Remember that "x <> 1" leaves
// blank rows out: write "x IS NOT 1" where blanks must count.
// exec() of a SELECT runs the statement to its first row and reads the rest
// as next() asks (a stream): the statement is reset at the last row, on
// close(), at a new exec() or bind(), and the query's read lock lasts until
// then, so read a result to its end or close the query before waiting on
// the user. When this connection is about to write, begin or end a
// transaction while a stream runs, the stream first reads the rest of its
// result into memory (8 MB, beyond that into an unnamed temporary file) and
// lets its statement go: no reader holds a statement across a write or a
// commit. setBuffered(true) reads the whole result at exec() that way, for
// callers that write the tables they read while they read them.
// Only row work runs: SELECT, INSERT, UPDATE and DELETE of the tables.
// Structure changes, ATTACH/DETACH, VACUUM, transaction control, pragma
// writes, extensions and writes into the engine's own tables are refused
// with DbError(NotAllowed).
class Query {
public:
    explicit Query(const QString &folder = QString());
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setFolder(const QString &folder);  // makes the folder's tables reachable
    void addFolder(const QString &folder);  // further folders to join
    void prepare(const QString &sql);
    void bind(const QString &name, const QVariant &value);  // ":name"
    void bind(int pos, const QVariant &value);             // 1-based "?"
    // The same without a QVariant, for statements run for many rows: each
    // binds as bind() does the value's type (a text as UTF-8, empty too);
    // the text's UTF-8 is kept in a buffer of the parameter, reused.
    void bindNull(int pos);
    void bindInteger(int pos, qint64 value);
    void bindReal(int pos, double value);
    void bindText(int pos, QStringView value);
    // Reads the whole result at exec() (see above); drops a result read.
    void setBuffered(bool buffered);

    // A SELECT stands on the first row of its result; others run to
    // the end. Returns rows changed for statements that change data.
    qint64 exec();
    qint64 exec(const QString &sql) { prepare(sql); return exec(); }
    void close();

    bool eof() const;
    void next();
    int fieldCount() const;
    QString fieldName(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString &name) const;
    // The current row's column as SQLite keeps it, read without a QVariant
    // or a copy, for walks of many rows: its kind; integer() of an Integer
    // and real() of a Real or an Integer (0 and *ok false for the others);
    // the UTF-8 text or the bytes of a Text or Blob (a null view for the
    // others), valid until the query moves, runs again or closes, or this
    // connection writes.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int i) const;
    qint64 integer(int i, bool *ok = nullptr) const;
    double real(int i, bool *ok = nullptr) const;
    QByteArrayView utf8(int i) const;
    QString asString(const QString &name) const;
    double asFloat(const QString &name) const;
    qint64 asInteger(const QString &name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---------------------------------------------------------------- misc

// Text forms used everywhere: dates "yyyy.MM.dd", times "HH:mm:ss".
QString dateToText(const QDate &d);
QDate textToDate(const QString &text);  // invalid date when not yyyy.mm.dd

// Closes every table and detaches every folder (program end, tests).
void shutdown();

}  // namespace db
