/*
 * Remakes indexes by editing the CREATE INDEX text SQLite keeps for them: matching definitions are
 * collected, then each is dropped and created again, cut after the row id.
 */
#include "support/older_index_shape.h"

#include "platform/db/db_internal.h"
#include "platform/db/folder.h"

#include <QList>
#include <QPair>

namespace testsupport {

int makeIndexesOlder(const QString &folder, const QString &table) {
    using db::detail::Session;
    using db::detail::Stmt;
    db::Folder::tableDef(folder, table);  // the folder is attached from here on
    const QString alias = Session::get().aliasOf(folder);
    // "Prekes.DB" becomes "prekes"; the comparison with tbl_name is case-sensitive.
    QString key = table.toLower();
    if (key.endsWith(QLatin1String(".db")))
        key.chop(3);
    // Collected first, so the SELECT is finished before any DROP INDEX, which SQLite refuses while
    // a read is pending.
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
        // Only a comma here means more columns follow; "_rid)" already ends with the row id and is
        // left alone.
        if (rid < 0 || sql.at(end) != u',')
            continue;
        QString older = sql.left(end) + u')';
        // The stored text names no database, so the alias is put in to create the index in the
        // attached catalog.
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
