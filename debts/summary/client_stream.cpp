/*
 * Selects the clients whose codes lie in a range, once as an ordered list and once as a count;
 * both use the same table, condition and bound values, so the count fits the list.
 */
#include "debts/summary/client_stream.h"

#include "ddf/names.h"
#include "platform/db/sql_keys.h"

namespace debts::detail {

namespace {

QString cn(const char *s) { return QString::fromLatin1(s); }

// The names must stay those written into both statements below.
QList<std::pair<QString, QVariant>> rangeBinds(const CodeRange &r) {
    return {{QStringLiteral(":c1"), QVariant(r.from)}, {QStringLiteral(":c2"), QVariant(r.to)}};
}

}  // namespace

Statement clientsOfRange(const QString &folder, const CodeRange &range) {
    const db::SqlTable c(folder, cn(ddf::Pirktiek::table_), QStringLiteral("c"));
    // A ClientStream only moves forward, so this walk has to go up by code: a lower code after a
    // higher one would find its rows already passed.
    return {QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 ORDER BY %8")
                .arg(c.field(cn(ddf::Pirktiek::Tpkodas)), c.field(cn(ddf::Pirktiek::TPav)),
                     c.field(cn(ddf::Pirktiek::PTKat)), c.field(cn(ddf::Pirktiek::Agentas)),
                     c.field(cn(ddf::Pirktiek::Poztp)), c.from(),
                     c.between(cn(ddf::Pirktiek::Tpkodas), QStringLiteral(":c1"), QStringLiteral(":c2")),
                     c.key(cn(ddf::Pirktiek::Tpkodas))),
            rangeBinds(range)};
}

qint64 countClientsOfRange(const QString &folder, const CodeRange &range) {
    const db::SqlTable c(folder, cn(ddf::Pirktiek::table_), QStringLiteral("c"));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                  .arg(c.from(), c.between(cn(ddf::Pirktiek::Tpkodas), QStringLiteral(":c1"), QStringLiteral(":c2"))));
    for (const auto &[name, value] : rangeBinds(range)) q.bind(name, value);
    q.exec();
    return q.eof() ? 0 : q.integer(0);
}

}  // namespace debts::detail
