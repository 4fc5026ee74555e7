/*
 * Gives the act models their shared database steps: listing the numbers of a header table, working
 * out where a move leads and deleting an act's rows. ActMoveTarget is pure arithmetic on a list
 * such as ActNumbers returns, and relies on its ascending order. The other two open their own
 * query on the folder. Table and field names come from the calling code and go into the SQL text,
 * while the act's number is bound as a parameter.
 */
#include "fixedassets/acts/act_common.h"

#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace fixedassets {

QList<int> ActNumbers(const QString &folder, const char *table, const char *field) {
    db::Query q(folder);
    const db::SqlTable h(folder, QString::fromLatin1(table), QStringLiteral("h"));
    const QString f = QString::fromLatin1(field);
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(h.field(f), h.from(), h.key(f)));
    QList<int> out;
    for (; !q.eof(); q.next()) out << q.value(0).toInt();
    return out;
}

// With numbers 3, 5, 9 and current 5, at is 1, so prior gives 0 and next gives 2. For a new act at
// is -1: prior gives 2, the last act, and next gives -1. A current number that is no longer in the
// list is treated the same way. An unknown value of where leads nowhere.
qsizetype ActMoveTarget(const QList<int> &numbers, int current, bool isNew, int where) {
    if (numbers.isEmpty()) return -1;
    const qsizetype at = isNew ? -1 : numbers.indexOf(current);
    qsizetype to = -1;
    switch (where) {
    case 0: to = 0; break;
    case 3: to = numbers.size() - 1; break;
    case 1: to = at > 0 ? at - 1 : (at < 0 ? numbers.size() - 1 : -1); break;
    case 2: to = at >= 0 && at + 1 < numbers.size() ? at + 1 : -1; break;
    default: break;
    }
    // Asking for the first or last act while already on it counts as no move, so the caller does
    // not reload the same act.
    if (to < 0 || (to == at && !isNew)) return -1;
    return to;
}

// One query object is prepared afresh for each table, since a table name cannot be a bound
// parameter. A table without matching rows is no error.
void DeleteActRows(const QString &folder, std::initializer_list<const char *> tables, const char *field, int id) {
    db::Query q(folder);
    for (const char *table : tables) {
        const db::SqlTable t(folder, QString::fromLatin1(table), QStringLiteral("t"));
        q.prepare(QStringLiteral("DELETE FROM %1 AS t WHERE %2").arg(t.sqlName(), t.where(QString::fromLatin1(field), QStringLiteral("="), QStringLiteral(":id"))));
        q.bind(QStringLiteral("id"), id);
        q.exec();
    }
}

}  // namespace fixedassets
