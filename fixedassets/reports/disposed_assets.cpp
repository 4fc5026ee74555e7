/*
 * Reads the disposed cards of a period with one query and turns them into report rows and company
 * sums. BuildDisposedAssets fetches each card together with its value changes and depreciation as
 * correlated subqueries, picks the accumulated depreciation from three candidates and closes the
 * list with a dashes row and a total row. DisposedPeriodEnd supplies the last day up to which
 * value changes count. DisposedAssetsCells later turns one row into grid texts and must get the
 * same sold flag as the request, because the padding depends on it.
 */
#include "fixedassets/reports/disposed_assets.h"

#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QDate>

namespace fixedassets {

// Fills only the cells that the row's kind uses. The others stay empty strings, so a row of any
// other kind gives ten empty cells and the grid still gets its full width.
QStringList DisposedAssetsCells(const FullyDepreciatedRow &row, bool sold) {
    QStringList c(10);
    const int wide = sold ? 10 : 8;
    switch (row.kind) {
    case StatusRowKind::Card:
        c[0] = core::PadNumberLeft(QString::number(row.number), sold ? 4 : 5);
        c[1] = row.code;
        c[2] = row.invNr;
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, wide);
        c[5] = PaddedAmount(row.period, wide);
        c[6] = PaddedAmount(row.accumulated, wide);
        c[7] = PaddedAmount(row.remaining, wide);
        c[8] = PaddedAmount(row.norm, sold ? 6 : 8);
        c[9] = row.purchaseMonth;
        break;
    case StatusRowKind::Dashes:
        for (int i = 4; i <= 7; ++i) c[i] = QStringLiteral("-----------------");
        break;
    case StatusRowKind::CompanyTotal:
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, wide);
        c[5] = PaddedAmount(row.period, wide);
        c[6] = PaddedAmount(row.accumulated, wide);
        c[7] = PaddedAmount(row.remaining, wide);
        break;
    default:
        break;
    }
    return c;
}

// The last month is clamped to 1 to 12, so a missing month part counts as January. "2024.01" and
// "2024.02" give "2024.02.29", the day coming from the calendar. A first month without a usable
// year gives an empty string.
QString DisposedPeriodEnd(const QString &firstMonth, const QString &lastMonth) {
    const int year = firstMonth.left(4).toInt(), month = lastMonth.mid(5, 2).toInt();
    const QDate first(year, qBound(1, month, 12), 1);
    return first.isValid() ? QStringLiteral("%1.%2.%3")
                                 .arg(year, 4, 10, QLatin1Char('0'))
                                 .arg(first.month(), 2, 10, QLatin1Char('0'))
                                 .arg(first.daysInMonth(), 2, 10, QLatin1Char('0'))
                           : QString();
}

FullyDepreciatedReport BuildDisposedAssets(const QString &folder, const DisposedAssetsRequest &r,
                                           core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const db::SqlTable e(folder, L(E::table_), QStringLiteral("e"));
    const db::SqlTable v(folder, L(V::table_), QStringLiteral("v"));
    const QString inv = a.field(L(A::InvNr));
    const QString ofCard = e.where(L(E::InvNr), QStringLiteral("="), inv);
    const QString month = a.field(L(r.sold ? A::PardData : A::NursData));
    // Each card's own rows through the primary indexes: only the cards the
    // period lists are looked at.
    const QString lastRow = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC LIMIT 1)");
    // The result columns are read by position below, so their order matters: 0 to 6 come from the
    // card, 7 is the value changes, 8 the first depreciation month, 9 the latest running total,
    // and 10 to 12 the sum, last total and row count within the period.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, ")
                      .arg(inv, a.field(L(A::Pavadinimas)), a.field(L(A::AmSifras)), a.field(L(A::PradVerte)),
                           a.field(L(A::PradNusdv)), a.field(L(A::AmNorma)), month);
    sql += QStringLiteral("(SELECT SUM(%1) FROM %2 WHERE %3 AND %4 <= :end), ")
               .arg(v.field(L(V::Suma)), v.from(), v.where(L(V::InvNr), QStringLiteral("="), inv), v.field(L(V::Data)));
    sql += QStringLiteral("(SELECT MIN(%1) FROM %2 WHERE %3), ").arg(e.key(L(E::SkaicData)), e.from(), ofCard);
    sql += lastRow.arg(e.field(L(E::AmIsViso)), e.from(), ofCard, e.key(L(E::SkaicData))) + QStringLiteral(", ");
    const QString inPeriod = ofCard + QStringLiteral(" AND ") + e.between(L(E::SkaicData), QStringLiteral(":first"), QStringLiteral(":last"));
    sql += QStringLiteral("(SELECT SUM(%1) FROM %2 WHERE %3), ").arg(e.field(L(E::AmSuma)), e.from(), inPeriod);
    sql += lastRow.arg(e.field(L(E::AmIsViso)), e.from(), inPeriod, e.key(L(E::SkaicData))) + QStringLiteral(", ");
    sql += QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2)").arg(e.from(), inPeriod);
    // Dates are compared as text. A full date such as "2024.03.01" sorts after the bare month
    // "2024.03", and the suffix ".99" bound to :lastDay sorts after every real day, so both end
    // months are covered whole.
    sql += QStringLiteral(" FROM %1 WHERE %2 = :state AND %3 >= :first AND %3 <= :lastDay")
               .arg(a.from(), a.field(L(A::Stovis)), month);
    // The asset kind is used only for written-off cards; a sold report filters by the reason even
    // when byKind is set. The binding of :code below must keep the same null test as this clause.
    if (!r.code.isNull())
        sql += QStringLiteral(" AND %1 = :code").arg(a.field(L(r.byKind && !r.sold ? A::ITRusis : A::Priezastis)));
    sql += QStringLiteral(" ORDER BY ") + a.key(L(A::InvNr));
    q.prepare(sql);
    q.bind(QStringLiteral(":end"), DisposedPeriodEnd(r.firstMonth, r.lastMonth));
    q.bind(QStringLiteral(":first"), r.firstMonth);
    q.bind(QStringLiteral(":last"), r.lastMonth);
    q.bind(QStringLiteral(":lastDay"), r.lastMonth + QStringLiteral(".99"));
    q.bind(QStringLiteral(":state"), r.sold ? 4 : 3);
    if (!r.code.isNull()) q.bind(QStringLiteral(":code"), r.code);

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    q.exec();
    FullyDepreciatedReport out;
    // A blank row takes index 0, so the card numbered n stands at rows[n].
    out.rows.append(FullyDepreciatedRow());
    int number = 1;
    qint64 done = 0;
    double period = 0;
    for (; !q.eof(); q.next()) {
        // On cancelling, the rows read so far are returned without the dashes and the total row.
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
        // A card without value changes has a null sum here, which reads as 0.
        c.value = q.value(3).toDouble() + q.value(7).toDouble();
        c.norm = q.value(5).toDouble();
        // In this report the field carries the month of disposal, not of purchase: column 6 is the
        // write-off or sale date, cut from "2024.03.15" to "2024.03".
        c.purchaseMonth = q.value(6).toString().left(7);
        const QVariant firstRow = q.value(8);
        // Months compare as text. The row count in column 12 is what tells a period without
        // depreciation rows from one whose rows add up to zero.
        if (firstRow.isNull() || firstRow.toString() > r.lastMonth) {
            c.accumulated = q.value(4).toDouble();  // no depreciation by the period's end
        } else if (q.value(12).toInt() == 0) {
            c.accumulated = q.value(9).toDouble();  // none within it: the card's last total
        } else {
            c.period = q.value(10).toDouble();
            c.accumulated = q.value(11).toDouble();
        }
        c.remaining = c.value - c.accumulated;
        out.rows.append(c);
        // Each card is rounded before adding, so the totals agree with the rounded card amounts.
        // The total remainder can therefore differ slightly from total value less total
        // accumulated: 10.004 less 5.006 adds 10.00, 5.01 and 5.00.
        out.value += core::RoundReal(2, c.value);
        period += core::RoundReal(2, c.period);
        out.accumulated += core::RoundReal(2, c.accumulated);
        out.remaining += core::RoundReal(2, c.remaining);
    }
    // The dashes and the total are added even when no card was found.
    FullyDepreciatedRow dashes;
    dashes.kind = StatusRowKind::Dashes;
    out.rows.append(dashes);
    FullyDepreciatedRow total;
    total.kind = StatusRowKind::CompanyTotal;
    total.text = QStringLiteral("    IŠ VISO ĮMONĖJE:");
    total.value = out.value, total.period = period, total.accumulated = out.accumulated, total.remaining = out.remaining;
    out.rows.append(total);
    return out;
}

}  // namespace fixedassets
