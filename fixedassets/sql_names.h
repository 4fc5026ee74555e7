// Names for the SQL of the fixed-asset tables: a field name of the names
// header as a QString, a table's SQL name and the key column that makes the
// engine use an index.
#pragma once

#include "ledger/reports/report_common.h"
#include "platform/db/folder.h"

#include <QString>

namespace fixedassets {

inline QString L(const char *name) { return QString::fromLatin1(name); }

struct Sql {
    const QString &folder;
    QString table(const char *t) const { return ledger::sqlTable(folder, L(t)); }
    // The column comparing a field by the index where it stands earliest.
    QString key(const char *t, const char *field) const { return ledger::indexedColumn(folder, L(t), L(field)); }
    // The primary key's own column of a field (the primary order).
    QString primary(const char *t, const char *field) const {
        return QStringLiteral("_k%1").arg(db::Folder::tableDef(folder, L(t)).fieldIndex(L(field)));
    }
};

}  // namespace fixedassets
