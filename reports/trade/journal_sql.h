// The statement of a journal as it is put together: its parts, the values
// bound by name (the user's value lists' placeholders named in order), the
// period on the date the journal goes by.
#pragma once

#include "core/text_helpers.h"
#include "platform/forward.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace trade {
struct InvoiceJournalParams;
}

namespace trade::journalsql {

struct Statement {
    QString select, from, where, order;
    QList<QPair<QString, QVariant>> binds;

    void bind(const QString &name, const QVariant &value) { binds << qMakePair(name, value); }
    // The lines of a value list, its '?' named and bound in order.
    void addList(const core::SqlLines &lines);
    // " AND " and the value list's condition on the field, when the list is not empty.
    void addCondition(const QString &field, const QString &valueList, const QString &quote);
    void bindTo(db::Query &q) const;
    // The rows the statement gives, by a count over its joins and conditions.
    qint64 count(db::Query &q) const;
    // Prepares, binds and runs it.
    void open(db::Query &q) const;
    QString sql() const;
};

// The period on the header's date: FaktD, KData with the entry-date basis,
// the receipt field (purchases: Fondas, a date kept as text) with the
// receipt-date basis, every row whose receipt date is blank left out. The
// values are bound as :datap and :datag.
QString periodCondition(const db::SqlTable &header, const QString &receiptField, const InvoiceJournalParams &p);

// " LEFT JOIN" of a sales header's payment term (as mter) and its client (as
// pirktiek), on the header's MTerm and TpKodas.
QString termAndClientJoins(const QString &folder, const db::SqlTable &header);

}  // namespace trade::journalsql
