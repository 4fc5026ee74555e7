// A cursor over one table of a folder, walking an index in the manner of the
// old desktop table engines, with shared/exclusive/record locks between
// processes; its fields and the guards of its edits and locks.
#pragma once

#include "platform/db/db_types.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {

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
    // Reads every field from now on: for a cursor whose caller reads most of
    // a row's fields (otherwise each field first asked for makes it read
    // with another statement).
    void readEveryField();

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
    // Appends the records as appendRecord would, one after another, all or
    // none; an auto-numbered table's counter is taken once for all of them.
    void appendRecords(const QList<QVariantList> &rows);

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

}  // namespace db
