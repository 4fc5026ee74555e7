// Rows written and read by field names, as the tests lay out a company's
// tables and check what a step stored. The bodies are compiled once in a
// shared library of their own, so a test that goes through here alone does
// not rebuild when the cursor's header changes.
#pragma once

#include "platform/db/db_types.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Table;
}

namespace testsupport {

using FieldValues = QList<QPair<QString, QVariant>>;

// How a changed field takes its value: as given (the cursor's setValue) or
// converted from its text the way a typed value is (setAsString).
enum class SetBy { Value, Text };

// Inserts one row into `table` of `folder` with the named fields set; a
// failed post leaves no pending insert behind.
void InsertRow(const QString &folder, const QString &table, const FieldValues &values);

// Sets the named fields of the first row of the primary key `key`; false
// (nothing written) when no row has it.
bool UpdateRow(const QString &folder, const QString &table, const QVariantList &key, const FieldValues &values,
               SetBy by = SetBy::Value);

// Inserts the rows, each as InsertRow, through one cursor.
void InsertRows(const QString &folder, const QString &table, const QList<FieldValues> &rows);

// Sets the named fields of every row `filter` passes, walking the table in
// primary order; returns how many rows were changed.
int UpdateRows(const QString &folder, const QString &table, const db::Condition &filter, const FieldValues &values);

// Appends one row in a single write (the cursor's appendRecord), the named
// fields set and the others blank.
void AppendRow(const QString &folder, const QString &table, const FieldValues &values);

// Appends one row whose fields are given in definition order.
void AppendValues(const QString &folder, const QString &table, const QVariantList &values);
// Appends the rows, each as AppendValues, through one cursor.
void AppendValueRows(const QString &folder, const QString &table, const QList<QVariantList> &rows);

// Every row of the tables, each as "table|value|value|..." in field order,
// for the tests that compare all a step may write before and after it.
QStringList TableSnapshot(const QString &folder, const QStringList &tables);

// How many rows `table` holds (those `filter` passes).
int RowCount(const QString &folder, const QString &table, const db::Condition &filter = db::Condition());

// Sets the named fields of the first row, or of a new one when the table is
// empty (a one-row table such as a counter).
void SetFirstRow(const QString &folder, const QString &table, const FieldValues &values, SetBy by = SetBy::Value);

// The chosen fields' texts of each row joined by "|", in primary order.
QStringList FieldTexts(const QString &folder, const QString &table, const QStringList &fields);

// Deletes every row, one by one as a user would.
void RemoveAllRows(const QString &folder, const QString &table);

// Deletes every row of the primary key `key` (a partial key deletes every
// row it starts); returns how many went.
int RemoveRows(const QString &folder, const QString &table, const QVariantList &key);

// One stored row's fields as the cursor gave them when it was read.
class StoredRow {
public:
    QVariant value(const QString &field) const;  // null for a blank
    QString text(const QString &field) const;    // the cursor's asString
    double number(const QString &field) const;   // asFloat: blank 0
    qint64 integer(const QString &field) const;  // asInteger: blank 0
    bool boolean(const QString &field) const;    // asBoolean: blank false
    QDate date(const QString &field) const;      // asDate: blank or bad invalid
    bool isBlank(const QString &field) const;

    struct Cell {
        QVariant value;
        QString text;
        double number = 0;
        qint64 integer = 0;
        bool boolean = false;
        QDate date;
        bool blank = true;
    };
    db::TableDef def;
    QList<Cell> cells;  // in field order

private:
    const Cell &cell(const QString &field) const;  // throws for a missing field, as the cursor does
};

// The first row of `table` with the (partial) key of `index` (the primary
// key when empty); none when no row has it.
std::optional<StoredRow> FindRow(const QString &folder, const QString &table, const QVariantList &key,
                                 const QString &index = QString());

// The first row, in primary order, that `filter` passes; none when no row does.
std::optional<StoredRow> FirstRow(const QString &folder, const QString &table,
                                  const db::Condition &filter = db::Condition());

// Every row of `table` in the order of `index` (the primary key when empty).
QList<StoredRow> ReadRows(const QString &folder, const QString &table, const QString &index = QString());

// The rows whose (partial) key `key` of the index on `indexFields` ("A;B";
// the primary key when empty) matches, in that index's order.
QList<StoredRow> ReadKeyRows(const QString &folder, const QString &table, const QString &indexFields,
                             const QVariantList &key);

// Keeps `table` open as another user's program would, until released or
// destroyed.
class HeldTable {
public:
    enum class Mode { Shared, Exclusive };
    HeldTable(const QString &folder, const QString &table, Mode mode = Mode::Shared);
    ~HeldTable();
    HeldTable(const HeldTable &) = delete;
    HeldTable &operator=(const HeldTable &) = delete;
    // Starts an edit of the first row and keeps it pending, as a station
    // with the row open in a window.
    void editFirstRow();
    void release();  // closes the table; a pending edit is cancelled

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A row held in an edit by another station.
// Keeps an edit of the first row with the (partial) key of the index on
// `indexFields` ("A;B"; the primary key when empty) pending, as a station
// with that row open in a window, until released or destroyed.
class HeldRow {
public:
    HeldRow(const QString &folder, const QString &table, const QVariantList &key,
            const QString &indexFields = QString());
    ~HeldRow();
    HeldRow(const HeldRow &) = delete;
    HeldRow &operator=(const HeldRow &) = delete;
    bool found() const;  // false: no row has the key, nothing is held
    void release();      // the edit is cancelled and the table closed

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rows through a filter, and the cursor a product object hands out.
// Every row `filter` passes, in primary order.
QList<StoredRow> FilteredRows(const QString &folder, const QString &table, const db::Condition &filter);
// Every row of a cursor the product keeps (a window's list), walked from
// its first row; the cursor is left past the last, as a walk leaves it.
QList<StoredRow> WalkRows(db::Table &cursor);
// Puts such a cursor on its row `n` from the first (0 the first), or from
// the last when `n` is negative (-1 the last).
void MoveToRow(db::Table &cursor, int n);

// Row ids, and deletion by a test of each row.
// The row id (the cursor's bookmark) of the first row with the (partial)
// primary key `key`; none when no row has it.
std::optional<qint64> FindRowId(const QString &folder, const QString &table, const QVariantList &key);
// Walks `table` in primary order and deletes, one by one, every row `remove`
// picks; returns how many went.
int RemoveRowsIf(const QString &folder, const QString &table,
                 const std::function<bool(const StoredRow &)> &remove);

// A cursor a window or model hands out, and a caller's own work on a cursor.

// The cursor's current record, read as FindRow reads a row.
StoredRow RowAtCursor(db::Table &cursor);
// Starts an edit of the cursor's current record and cancels it; throws what
// the cursor's edit throws (one opened read only refuses).
void EditAndCancelAtCursor(db::Table &cursor);
// Inserts one row whose fields `fill` sets on the cursor (a generated row's
// write).
void InsertRowWith(const QString &folder, const QString &table, const std::function<void(db::Table &)> &fill);
// Opens `table` read only and hands `read` the cursor on the first row of
// the primary key `key` (on the table's first row when `key` is empty);
// false, `read` not called, when there is none.
bool ReadRowWith(const QString &folder, const QString &table, const QVariantList &key,
                 const std::function<void(db::Table &)> &read);
// Filters the cursor's rows, as a window's filter button does.
void SetCursorFilter(db::Table &cursor, const db::Condition &filter);

// A table's definition and orders as the cursor opens them, and rows found
// by their field values (the cursor's locate: the first, in primary order,
// whose fields equal the values).
// Opens `table` read-only and returns its definition; throws as the open does.
db::TableDef OpenedTableDef(const QString &folder, const QString &table);
// Opens `table` read-only and sets its order by index fields ("A;B");
// throws as the cursor does for a table with no such index.
void SetIndexFields(const QString &folder, const QString &table, const QString &indexFields);
// Sets the named fields of the located row; false (nothing written) when
// no row has the values.
bool UpdateLocatedRow(const QString &folder, const QString &table, const QStringList &fields,
                      const QVariantList &values, const FieldValues &changes);
// Keeps an edit of the located row pending, as another station with the
// row open in a window, until released or destroyed.
class HeldLocatedRow {
public:
    HeldLocatedRow(const QString &folder, const QString &table, const QStringList &fields, const QVariantList &values);
    ~HeldLocatedRow();
    HeldLocatedRow(const HeldLocatedRow &) = delete;
    HeldLocatedRow &operator=(const HeldLocatedRow &) = delete;
    bool found() const;  // false: no row has the values, nothing is held
    void release();      // the edit is cancelled and the table closed

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A cursor a test hands to a product function, and its moves.
struct TableCloser {
    void operator()(db::Table *cursor) const;  // closes it
};
using OpenedTable = std::unique_ptr<db::Table, TableCloser>;
// Opens `table` of `folder` on its first row, shared or read only.
OpenedTable OpenTable(const QString &folder, const QString &table, bool readOnly = false);
// Puts the cursor on the row with the row id (a bookmark's); false when gone.
bool GotoRow(db::Table &cursor, qint64 rid);

}  // namespace testsupport
