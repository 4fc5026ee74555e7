/*
 * Turns typed filter text into codes, ranges and SQL conditions, and query values into text for
 * the journals. Empty filter text means no restriction: numRange returns its defaults, singleCode
 * gives nothing and valueListCondition adds no SQL.
 */
#include "debts/journals/journal_common.h"

#include "core/text_helpers.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QStringList>

#include <cmath>

namespace debts::journals {

QString padded(double v) {
    // Anything that would round to zero becomes a plain 0; otherwise -0.004 would print as -0.00.
    if (std::abs(v) < 0.005) v = 0;
    return core::PadNumberLeft(QString::number(v, 'f', 2), 12);
}

NumRange numRange(const QString &typed) {
    NumRange r;
    const QString t = typed.trimmed();
    if (t.isEmpty()) return r;
    r.set = true;
    const int dash = t.indexOf(QLatin1Char('-'));
    // Without a dash both ends take the same number, so 7 gives 7 to 7 and 10-20 gives 10 to 20.
    // An end that is no number, as in "10-", keeps the default of NumRange.
    const QString a = (dash < 0 ? t : t.left(dash)).trimmed(), b = (dash < 0 ? t : t.mid(dash + 1)).trimmed();
    bool ok = false;
    const int f = a.toInt(&ok);
    if (ok) r.from = f;
    const int e = b.toInt(&ok);
    if (ok) r.to = e;
    return r;
}

std::optional<int> singleCode(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char(',')) || t.contains(QLatin1Char(';'))) return std::nullopt;
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() > 2) return std::nullopt;
    bool ok = false, okTo = true;
    const int from = parts[0].trimmed().toInt(&ok);
    const int to = parts.size() == 2 ? parts[1].trimmed().toInt(&okTo) : from;
    // A range with equal ends counts as one code: 5-5 gives 5, 5-7 gives nothing.
    return ok && okTo && from == to ? std::optional<int>(from) : std::nullopt;
}

QString dictionaryName(const QString &folder, const char *table, const char *nameField, int code) {
    db::Query q(folder);
    const db::SqlTable t(folder, bn(table), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(t.field(bn(nameField)), t.from(), t.where(QStringLiteral("Kodas"), QStringLiteral("="),
                                                                 QStringLiteral(":k"))));
    q.bind(QStringLiteral(":k"), code);
    q.exec();
    return q.eof() ? QString() : q.value(0).toString();
}

QString valueListCondition(const QString &field, const QString &typed, bool text,
                           QList<std::pair<QString, QVariant>> *binds) {
    if (typed.trimmed().isEmpty()) return QString();
    const core::SqlLines lines = core::BuildValueListCondition(field, typed, text ? QStringLiteral("'") : QString());
    int n = 0;
    QString cond = QStringLiteral(" AND");
    for (const QString &line : lines.lines)
        for (QChar ch : line) {
            if (ch != u'?') {
                cond += ch;
                continue;
            }
            // The name comes from the list's size before the append, so calls sharing one list do
            // not collide: with two binds present the next is :v2, then :v3.
            const QString name = QStringLiteral(":v%1").arg(binds->size());
            cond += name;
            binds->append(std::pair{name, lines.binds.value(n++)});
        }
    return cond;
}

QString text(const db::Query &q, int i) {
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace debts::journals
