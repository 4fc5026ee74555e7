// The indexes of a document window's buffer and its rows written in place
// (see work_table.h).
#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace db {
struct IndexDef;
}

namespace documents {

// A buffer's primary key over fields, named by them joined with ';'.
db::IndexDef WorkPrimaryKey(const QStringList &fields);
// A buffer's secondary index, case-insensitive.
db::IndexDef WorkIndex(const char *name, const QStringList &fields);

// Writes each row's values over the row of table numbered by its first, in
// one write; the first value (the number) stays, a row gone is passed over.
void UpdateWorkRows(const QString &folder, const QString &table, const QList<std::pair<int, QVariantList>> &rows);

}  // namespace documents
