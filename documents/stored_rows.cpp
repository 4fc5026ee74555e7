/*
 * Opens a table read-only, narrows it to one leading key value and hands its records to a callback
 * in key order.
 */
#include "documents/stored_rows.h"

#include "platform/db/table.h"

namespace documents {

void ForEachRecord(const QString &folder, const char *table, const QVariant &key,
                   const std::function<void(db::Table &)> &each) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({key}, {key});
    // The callback receives the live cursor, so moving it would upset the walk.
    for (t.first(); !t.eof(); t.next()) each(t);
}

}  // namespace documents
