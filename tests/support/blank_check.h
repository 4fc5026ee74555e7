// The rule for blanks in the tables the invoice journals read: an empty text
// or date is NULL, whichever path wrote it (the journals select "Tpoz is
// null", "IsKur is null", "not fondas is null"). The save and delete tests of
// every writer of these tables call it after their cases.
#pragma once

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// "table.field: n" for each column of pard1, pard3, parduz1, pirknyg1,
// pirknyg2, pirkim1, pirkim2 and pirkuz1 holding an empty text; empty when
// none does.
inline QStringList EmptyTextColumns(const QString &folder) {
    static const char *const tables[] = {"pard1.db",    "pard3.db",    "parduz1.db", "pirknyg1.db",
                                         "pirknyg2.db", "pirkim1.db",  "pirkim2.db", "Pirkuz1.db"};
    QStringList out;
    for (const char *name : tables) {
        const QString table = QString::fromLatin1(name);
        if (!db::Folder::tableExists(folder, table)) continue;
        const db::TableDef def = db::Folder::tableDef(folder, table);
        const db::SqlTable t(folder, table, QStringLiteral("t"));
        QStringList sums;
        for (const db::FieldDef &f : def.fields)
            sums << QStringLiteral("COALESCE(SUM(%1 = ''), 0)").arg(t.field(f.name));
        db::Query q(folder);
        q.exec(QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QStringLiteral(", ")), t.from()));
        if (q.eof()) continue;
        for (int i = 0; i < def.fields.size(); ++i)
            if (q.value(i).toLongLong() > 0)
                out << QStringLiteral("%1.%2: %3").arg(table, def.fields[i].name).arg(q.value(i).toLongLong());
    }
    return out;
}

}  // namespace testsupport
