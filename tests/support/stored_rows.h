// Every stored row of some tables exactly as the engine keeps it: the row
// id, then each field with its storage kind (a blank is "-", a number to
// its last bit, a text quoted), so that a change in how an import writes
// shows as a difference from the golden file of its rows.
#pragma once

#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>

namespace testsupport {

inline QString StoredRows(const QString &folder, const QStringList &tables) {
    QString out;
    db::Query q(folder);
    for (const QString &table : tables) {
        QStringList columns{QStringLiteral("_rid")};
        QStringList names;
        for (const db::FieldDef &f : db::Folder::tableDef(folder, table).fields) {
            columns << QLatin1Char('"') + f.name + QLatin1Char('"');
            names << f.name;
        }
        out += QStringLiteral("# %1: %2\n").arg(table, names.join(u' '));
        q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY _rid")
                   .arg(columns.join(u','), db::Folder::sqlName(folder, table)));
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) {
                switch (q.kind(i)) {
                case db::Query::Kind::Null: row << QStringLiteral("-"); break;
                case db::Query::Kind::Integer: row << QString::number(q.integer(i)); break;
                case db::Query::Kind::Real: row << QLatin1Char('r') + QString::number(q.real(i), 'g', 17); break;
                case db::Query::Kind::Text:
                    row << QLatin1Char('"') + QString::fromUtf8(q.utf8(i)) + QLatin1Char('"');
                    break;
                case db::Query::Kind::Blob: row << QLatin1String("x") + QString::fromLatin1(q.utf8(i).toByteArray().toHex()); break;
                }
            }
            out += row.join(u'|') + u'\n';
        }
    }
    return out;
}

}  // namespace testsupport
