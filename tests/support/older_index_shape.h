// A table's indexes as an earlier build made them, for tests and benchmarks
// of catalogs made before: a non-unique index then ended with the row id,
// without the primary key's key columns after it.
#pragma once

#include "platform/db/db_internal.h"
#include "platform/db/folder.h"

#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

// Makes the table's non-unique indexes again in the older shape; their
// definitions stay. Returns how many were made so.
inline int makeIndexesOlder(const QString &folder, const QString &table) {
    using db::detail::Session;
    using db::detail::Stmt;
    db::Folder::tableDef(folder, table);  // the folder is attached from here on
    const QString alias = Session::get().aliasOf(folder);
    QString key = table.toLower();
    if (key.endsWith(QLatin1String(".db")))
        key.chop(3);
    QList<QPair<QString, QString>> made;
    {
        Stmt st(("SELECT name, sql FROM \"" + alias +
                 "\".sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql LIKE '%_rid%,%'")
                    .toUtf8());
        st.bindText(1, key);
        while (st.step())
            made.append({st.text(0), st.text(1)});
    }
    int n = 0;
    for (const auto &[name, sql] : made) {
        // "... ON "t"(_c1, _rid, _k0)" or "(_k3 DESC, _rid DESC, _k0)": cut after the row id.
        const qsizetype rid = sql.indexOf(QLatin1String("_rid"));
        qsizetype end = rid + 4;
        if (sql.mid(end, 5) == QLatin1String(" DESC"))
            end += 5;
        if (rid < 0 || sql.at(end) != u',')
            continue;
        QString older = sql.left(end) + u')';
        older.replace(QLatin1String("INDEX \""), "INDEX \"" + alias + "\".\"");
        Session::get().exec(("DROP INDEX \"" + alias + "\".\"" + name + '"').toUtf8());
        Session::get().exec(older.toUtf8());
        ++n;
    }
    if (n)
        Session::get().forgetStatements(("\"" + alias + "\"").toUtf8());
    return n;
}

}  // namespace testsupport
