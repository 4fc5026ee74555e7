// A row written by field names, as the tests lay out a company's tables.
#pragma once

#include "platform/db/db.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace testsupport {

using FieldValues = QList<QPair<QString, QVariant>>;

// Inserts one row into `table` of `folder` with the named fields set; a
// failed post leaves no pending insert behind.
inline void InsertRow(const QString &folder, const QString &table, const FieldValues &values) {
    db::Table t(folder, table);
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : values)
        t.field(name).setValue(value);
    row.post();
}

}  // namespace testsupport
