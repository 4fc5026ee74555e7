// A stored document's rows read in their table's key order: every record
// whose primary key starts with the document's number.
#pragma once

#include "platform/forward.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace documents {

// Each record of table (in folder) whose primary key starts with key.
void ForEachRecord(const QString &folder, const char *table, const QVariant &key,
                   const std::function<void(db::Table &)> &each);

// The same as the generated typed rows (ddf/rows/<table>.h) of their table.
template <class Row>
void ForEachStoredRow(const QString &folder, const QVariant &key, const std::function<void(const Row &)> &each) {
    ForEachRecord(folder, Row::table_, key, [&each](db::Table &t) {
        Row row;
        row.read(t);
        each(row);
    });
}

}  // namespace documents
