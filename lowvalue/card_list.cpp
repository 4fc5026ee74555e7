/*
 * Reads the grouped card list with a single SELECT that joins the batches to their card rows and
 * lets the database do the summing. The result is copied into a plain list, so callers hold no
 * open query.
 */
#include "lowvalue/card_list.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace lowvalue {

QList<CardListRow> readCardList(const QString &folder, bool inUseOnly) {
    db::Query q(folder);
    const db::SqlTable t(folder, QString::fromLatin1(ddf::ttkort::table_), QStringLiteral("t"));
    const db::SqlTable p(folder, QString::fromLatin1(ddf::TTKortP::table_), QStringLiteral("p"));
    const QString card = t.field(QStringLiteral("KortNr")), price = t.field(QStringLiteral("Kaina"));
    // The left join keeps batches whose card row is missing, with an empty name; max() satisfies
    // the grouping, which has no name column. A null counts as 0: batches of 10 less 4 and 5 less
    // null leave 11.
    QString sql = QStringLiteral("SELECT %1, max(%2), %3, sum(coalesce(%4, 0) - coalesce(%5, 0)), "
                                 "sum(coalesce(%6, 0) - coalesce(%7, 0)) FROM %8 LEFT JOIN %9 ON %10")
                      .arg(card, p.field(QStringLiteral("Pavad")), price, t.field(QStringLiteral("Kiekis")),
                           t.field(QStringLiteral("PardKie")), t.field(QStringLiteral("Suma")),
                           t.field(QStringLiteral("PardSum")), t.from(), p.from())
                      .arg(p.where(QStringLiteral("KortNr"), QStringLiteral("="), card));
    // A null PardPoz counts as still in use.
    if (inUseOnly) sql += QStringLiteral(" WHERE coalesce(%1, 0) = 0").arg(t.field(QStringLiteral("PardPoz")));
    // One row per card and price, in the order of the card numbers.
    sql += QStringLiteral(" GROUP BY %1, %2 ORDER BY %1, %2").arg(t.key(QStringLiteral("KortNr")), price);
    q.prepare(sql);
    q.exec();
    QList<CardListRow> out;
    for (; !q.eof(); q.next())
        out << CardListRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                           q.value(4).toDouble()};
    q.close();
    return out;
}

}  // namespace lowvalue
