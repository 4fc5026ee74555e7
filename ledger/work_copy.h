// The per-window work copy a ledger editor works over: a table
// "<prefix><time tag>.db" in the work folder with Nr (row order) as its key,
// dropped with the object, and the editor's grid over it, which caches every
// edit until the editor's save has written the data folder.
#pragma once

#include "platform/db/db_types.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace ledger {

// A name "<prefix><time tag>.db" that no table of the work folder has yet:
// the time tag carries a counter of the run, so every window gets its own.
QString freeWorkTableName(const QString &workFolder, const QString &prefix);

class WorkCopy {
public:
    // Creates the table: Nr, then the fields given.
    WorkCopy(const QString &workFolder, const QString &prefix, const QList<db::FieldDef> &fields);
    ~WorkCopy();
    WorkCopy(const WorkCopy &) = delete;
    WorkCopy &operator=(const WorkCopy &) = delete;

    QString folder() const { return workFolder_; }
    QString table() const { return table_; }

protected:
    // Empties the table and writes the rows (the values after Nr; Nr counts
    // from 1) in one transaction.
    void refill(const QList<QVariantList> &rows);

private:
    QString workFolder_;
    QString table_;
};

// The editor's grid over its copy: keyed by Nr, every edit cached, a new row
// numbered after the rows read.
std::unique_ptr<core::GridEditModel> workCopyGrid(const WorkCopy &copy, const QList<core::GridEditColumn> &columns);

// Question 7; on "Taip" removeStored deletes what the row stands for in the
// data folder (an engine error is shown and the row stays) and the row
// leaves the grid. False when nothing was deleted.
bool deleteWorkCopyRow(core::GridEditModel &grid, int row, const std::function<void()> &removeStored);

}  // namespace ledger
