/*
 * Lists the cards bought within a span of months, optionally for one purchase reason, and formats
 * the rows into seven columns. BuildNewlyAcquired makes one pass over the cards in purchase order,
 * sums their opening values and ends with a separator and a company total. It borrows the row and
 * report types of the fully depreciated list but leaves their accumulated and remaining amounts at
 * 0, so NewlyAcquiredCells has no column for them.
 */
#include "fixedassets/reports/newly_acquired.h"

#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace fixedassets {

// Kinds this report does not build, such as headers and group totals, come out as seven empty
// texts, like the blank first row.
QStringList NewlyAcquiredCells(const FullyDepreciatedRow &row) {
    QStringList c(7);
    switch (row.kind) {
    case StatusRowKind::Card:
        c[0] = core::PadNumberLeft(QString::number(row.number), 4);
        c[1] = row.code;
        c[2] = row.invNr;
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, 10);
        c[5] = PaddedAmount(row.norm, 6);
        c[6] = row.purchaseMonth;
        break;
    case StatusRowKind::Dashes:
        c[4] = QStringLiteral("-----------------");
        break;
    case StatusRowKind::CompanyTotal:
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, 10);
        break;
    default:
        break;
    }
    return c;
}

FullyDepreciatedReport BuildNewlyAcquired(const QString &folder, const QString &firstMonth, const QString &lastMonth,
                                          const QVariant &reason, core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    // The purchase month within first..last as texts: the dates from the
    // first month's to any day of the last month's.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8")
                      .arg(a.field(L(A::InvNr)), a.field(L(A::Pavadinimas)), a.field(L(A::AmSifras)),
                           a.field(L(A::PradVerte)), a.field(L(A::AmNorma)), a.field(L(A::PirkData)), a.from(),
                           a.between(L(A::PirkData), QStringLiteral(":first"), QStringLiteral(":last")));
    // A null reason means no restriction. The clause and its bind further down depend on the same
    // test and must stay paired.
    if (!reason.isNull()) sql += QStringLiteral(" AND ") + a.where(L(A::PirkPriez), QStringLiteral("="), QStringLiteral(":reason"));
    sql += QStringLiteral(" ORDER BY %1, %2").arg(a.key(L(A::PirkData)), a.key(L(A::InvNr)));
    q.prepare(sql);
    q.bind(QStringLiteral(":first"), firstMonth);
    // Compared as text, "2024.03" sorts before "2024.03.01", and "2024.05.99" after "2024.05.31",
    // so both end months are covered whole whatever their length.
    q.bind(QStringLiteral(":last"), lastMonth + QStringLiteral(".99"));
    if (!reason.isNull()) q.bind(QStringLiteral(":reason"), reason);

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    q.exec();
    FullyDepreciatedReport out;
    out.rows.append(FullyDepreciatedRow());
    int number = 1;
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        FullyDepreciatedRow c;
        c.kind = StatusRowKind::Card;
        c.number = number++;
        c.invNr = q.value(0).toString();
        c.text = q.value(1).toString();
        c.code = q.value(2).toString();
        c.value = q.value(3).toDouble();
        c.norm = q.value(4).toDouble();
        // The full purchase date is kept here, not cut to the month.
        c.purchaseMonth = q.value(5).toString();
        out.rows.append(c);
        // Each value is rounded before it is added, so the total agrees with amounts shown in
        // cents: 10.004 twice gives 20.00, where the raw sum 20.008 would round to 20.01. The row
        // itself keeps the unrounded value.
        out.value += core::RoundReal(2, c.value);
    }
    // Added even when no card was found, so an empty span still ends with a zero total; only
    // cancelling leaves these two rows out.
    FullyDepreciatedRow dashes;
    dashes.kind = StatusRowKind::Dashes;
    out.rows.append(dashes);
    FullyDepreciatedRow total;
    total.kind = StatusRowKind::CompanyTotal;
    total.text = QStringLiteral("    IŠ VISO ĮMONĖJE:");
    total.value = out.value;
    out.rows.append(total);
    return out;
}

}  // namespace fixedassets
