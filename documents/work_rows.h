// The indexes of a document window's buffer and its rows written in place
// (see work_table.h); the buffers a model keeps by name (the invoices' several
// tables) go through the same functions as a WorkTable.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace db {
struct IndexDef;
}  // namespace db

namespace documents {

// A buffer's primary key over fields, named by them joined with ';'.
db::IndexDef WorkPrimaryKey(const QStringList &fields);
// A buffer's secondary index, case-insensitive.
db::IndexDef WorkIndex(const char *name, const QStringList &fields);

// Writes each row's values over the row of table numbered by its first, in
// one write; the first value (the number) stays, a row gone is passed over.
void UpdateWorkRows(const QString &folder, const QString &table, const QList<std::pair<int, QVariantList>> &rows);

// A new table of def in folder under a name of its own (prefix and the time
// of day, never one that is there); its name.
QString CreateWorkTable(const QString &folder, const char *prefix, const db::TableDef &def);
// Drops the tables; one still busy stays behind for the work folder's
// clean-up (safe in a destructor).
void DropWorkTables(const QString &folder, const QStringList &tables);
// Every record of table in key order.
void ForEachWorkRecord(const QString &folder, const QString &table, const std::function<void(db::Table &)> &each);
int WorkRowCount(const QString &folder, const QString &table);
// Empties table and writes rows (their values as they are) in one write.
void RefillWorkTable(const QString &folder, const QString &table, const QList<QVariantList> &rows);
// Appends a row and returns its number (the first field).
int AppendWorkRow(const QString &folder, const QString &table, const QVariantList &values);
// Writes the values of row nr (the number itself stays); false when gone.
bool UpdateWorkRow(const QString &folder, const QString &table, int nr, const QVariantList &values);
void RemoveWorkRow(const QString &folder, const QString &table, int nr);
// The rows a loop appends or changes one by one in buffers (the lines of an
// imported file, a list filled row by row) as one write of the work folder:
// one commit for them all, not one per row. The scope is opened before the
// loop and committed after it; left without its commit (an exception, an
// early return) what was written is committed all the same, so that a
// buffer keeps step with its model, as row-by-row writes did. Inside a write
// transaction it is a part of it. Reads of the buffers inside see the rows
// written; other folders read inside keep their read locks until the end.
class OneWorkWrite {
public:
    OneWorkWrite();
    ~OneWorkWrite();
    OneWorkWrite(const OneWorkWrite &) = delete;
    OneWorkWrite &operator=(const OneWorkWrite &) = delete;
    void commit();

private:
    std::unique_ptr<db::Transaction> tx_;
};

// The rows after a computation over those before it (values, the number
// first): only the changed ones written in place, or all again when rows
// came, went or moved, or more than a few changed (a refill costs less).
void WriteChangedWorkRows(const QString &folder, const QString &table, const QList<QVariantList> &before,
                          const QList<QVariantList> &after);

// Typed rows of a buffer kept by name.
template <class Row>
QList<Row> ReadWorkRows(const QString &folder, const QString &table, Row (*rowOf)(db::Table &)) {
    QList<Row> out;
    ForEachWorkRecord(folder, table, [&](db::Table &t) { out << rowOf(t); });
    return out;
}
template <class Row>
QList<QVariantList> WorkValues(const QList<Row> &rows, QVariantList (*valuesOf)(const Row &)) {
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const Row &r : rows) out << valuesOf(r);
    return out;
}

// A buffer record's fields read into members by position from first:
// `WorkRecordReader(t) >> r.Nr >> r.Name >> ...` (a whole number, a number,
// a text or a flag each, as the member is).
class WorkRecordReader {
public:
    explicit WorkRecordReader(db::Table &table, int first = 0) : table_(table), at_(first) {}
    WorkRecordReader &operator>>(int &member);
    WorkRecordReader &operator>>(double &member);
    WorkRecordReader &operator>>(QString &member);
    WorkRecordReader &operator>>(bool &member);

private:
    db::Table &table_;
    int at_;
};

// A buffer row's values read into members in field order:
// `WorkRowReader(values) >> r.Nr >> r.Name >> ...`.
class WorkRowReader {
public:
    explicit WorkRowReader(const QVariantList &values) : values_(values) {}
    WorkRowReader &operator>>(int &member) { return take(member, next().toInt()); }
    WorkRowReader &operator>>(double &member) { return take(member, next().toDouble()); }
    WorkRowReader &operator>>(QString &member) { return take(member, next().toString()); }
    WorkRowReader &operator>>(bool &member) { return take(member, next().toBool()); }

private:
    QVariant next() { return values_.value(at_++); }
    template <class T>
    WorkRowReader &take(T &member, const T &value) {
        member = value;
        return *this;
    }
    const QVariantList &values_;
    int at_ = 0;
};

}  // namespace documents
