/*
 * Puts together a journal's SELECT from its parts and runs it. A caller fills select, from, where
 * and order, while an added value list appends its text to where and its values to binds in one
 * step, so the two stay matched by name. count and open then prepare the text and bind the stored
 * values. Two helpers supply the period condition and the joins that such a statement is built
 * from.
 */
#include "reports/trade/journal_sql.h"

#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "reports/trade/invoice_journal.h"

namespace trade::journalsql {

void Statement::addList(const core::SqlLines &lines) {
    int n = 0;
    for (const QString &line : lines.lines) {
        // The lines hold only field names, keywords and '?'.
        QString named;
        for (QChar c : line) {
            if (c != u'?') {
                named += c;
                continue;
            }
            // The number of values already bound makes the name, so names stay distinct while
            // binds only grows: after datap and datag the first '?' becomes :v2, the next :v3.
            const QString name = QStringLiteral("v%1").arg(binds.size());
            named += u':' + name;
            bind(name, lines.binds.value(n++));
        }
        where += named;
    }
}

void Statement::addCondition(const QString &field, const QString &valueList, const QString &quote) {
    // A blank list means no restriction. Otherwise where must already hold a condition, as the AND
    // is put in front without looking.
    if (valueList.trimmed().isEmpty()) return;
    where += QStringLiteral(" AND ");
    addList(core::BuildValueListCondition(field, valueList, quote));
}

void Statement::bindTo(db::Query &q) const {
    for (const auto &[name, value] : binds) q.bind(name, value);
}

QString Statement::sql() const {
    QString s = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) s += QStringLiteral(" ORDER BY ") + order;
    return s;
}

qint64 Statement::count(db::Query &q) const {
    // Shares from and where with sql(), so rows multiplied by a join are counted too; q is closed
    // afterwards so that the same query can go on to open.
    q.prepare(QStringLiteral("SELECT count(*) FROM ") + from + QStringLiteral(" WHERE ") + where);
    bindTo(q);
    q.exec();
    const qint64 n = q.eof() ? 0 : q.value(0).toLongLong();
    q.close();
    return n;
}

void Statement::open(db::Query &q) const {
    q.prepare(sql());
    bindTo(q);
    q.exec();
}

QString periodCondition(const db::SqlTable &h, const QString &receiptField, const InvoiceJournalParams &p) {
    const QString lo = QStringLiteral(":datap"), hi = QStringLiteral(":datag");
    if (!receiptField.isEmpty() && p.receiptDateBasis) {
        // A text field: its index is served by the leading digits of the dates.
        const QString f = h.field(receiptField);
        const QString digits = h.leadingDigits(receiptField, p.dateFrom, p.dateTo);
        const QString plain = QStringLiteral("%1 >= %2 AND %1 <= %3").arg(f, lo, hi);
        return digits.isEmpty() ? u'(' + plain + u')' : QStringLiteral("(%1 AND %2)").arg(digits, plain);
    }
    return h.between(p.entryDateBasis ? QStringLiteral("KData") : QStringLiteral("FaktD"), lo, hi);
}

// LEFT joins keep an invoice whose term or client is not found, with NULL in the joined fields.
QString termAndClientJoins(const QString &folder, const db::SqlTable &h) {
    const db::SqlTable m(folder, QLatin1String(ddf::Mter::table_), QStringLiteral("mter"));
    const db::SqlTable c(folder, QLatin1String(ddf::Pirktiek::table_), QStringLiteral("pirktiek"));
    // The terms as their one rule reads them: mter.Tipas "G" is every return term.
    return QStringLiteral(" LEFT JOIN ") +
           core::PaymentTermJoin(folder, m.alias(), h.field(QStringLiteral("MTerm"))) +
           QStringLiteral(" LEFT JOIN ") + c.from() + QStringLiteral(" ON ") +
           c.where(QLatin1String(ddf::Pirktiek::Tpkodas), QStringLiteral("="),
                   h.field(QStringLiteral("TpKodas")));
}

}  // namespace trade::journalsql
