// Writes of single records of an open table by their row ids, without a
// cursor standing on them: for a run that read its rows earlier in the
// same write transaction and writes each once.
#pragma once

#include <QList>
#include <QVariant>

#include <memory>

namespace db {

class Table;

class RowIdWriter {
public:
    // The table must be open; the writer keeps its folder attached.
    explicit RowIdWriter(Table &table);
    ~RowIdWriter();
    RowIdWriter(const RowIdWriter &) = delete;
    RowIdWriter &operator=(const RowIdWriter &) = delete;

    // Writes fields (by position) of the record through one statement kept
    // per set of fields, taking the record lock as Table::edit() does
    // (DbError RecordLocked). With expectFields, only while those fields
    // still read as `expected` (a blank as 0, "" or false), so a caller may
    // write from what it read before. `returnFields` come back in `returned`
    // as stored after the write. False when nothing was written: the record
    // is gone or reads otherwise.
    bool write(qint64 rid, const QList<int> &fields, const QVariantList &values,
               const QList<int> &expectFields = {}, const QVariantList &expected = {},
               const QList<int> &returnFields = {}, QVariantList *returned = nullptr);

    // The lock probes of Table by row id: another open holds the record;
    // the probe before a write, which inside an outer write transaction
    // takes a free record into the session's held locks at once.
    bool isLockedByOther(qint64 rid);
    bool holdForWrite(qint64 rid);

    QString tableName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace db
