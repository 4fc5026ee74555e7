// Indexes of a folder whose SQLite shape is older than what their
// definition makes today, and their making again (the database update).
#pragma once

#include <QList>
#include <QString>

namespace db {

struct IndexRef {
    QString table;  // the table's file name, as created
    QString index;  // the index's name in the table's definition
};

// Indexes of the folder's tables (of one table when given) that hold other
// key columns than an index of their definition made now would: non-unique
// indexes made before they held the primary key's key columns after the row
// id, which a walk in their order must look up in the table row by row.
QList<IndexRef> outdatedIndexes(const QString &folder, const QString &table = QString());

// Makes the index again in today's shape; its definition and the table's
// rows stay. One transaction (a savepoint inside the caller's); TableBusy
// while another open of the table exists.
void remakeIndex(const QString &folder, const QString &table, const QString &index);

}  // namespace db
