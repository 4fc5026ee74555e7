/*
 * Builds the list of cards out of use at a date from one SQL query and turns its rows into grid
 * texts. The query joins each card to two grouped subqueries, one for its value changes and one
 * for its latest depreciation month, so a card gives one result row. The walk adds a row per card
 * while it sums the totals, then closes with a dashes row and a company total. Row type and cell
 * layout are borrowed from the fully depreciated report, so a change of columns there also changes
 * this one.
 */
#include "fixedassets/reports/conserved_assets.h"

#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace fixedassets {

QStringList ConservedAssetsCells(const FullyDepreciatedRow &row) {
    QStringList c = FullyDepreciatedCells(row);
    // Cell 5 holds the accumulated depreciation; only the company total departs from the shared
    // layout.
    if (row.kind == StatusRowKind::CompanyTotal) c[5] = PaddedAmount(row.accumulated, 8);
    return c;
}

FullyDepreciatedReport BuildConservedAssets(const QString &folder, const QString &date, core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    const Sql s{folder};
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    core::SqlLines sql;
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, v.s, e.s FROM %9")
                     .arg(a.field(L(A::InvNr)), a.field(L(A::Pavadinimas)), a.field(L(A::AmSifras)),
                          a.field(L(A::PradVerte)), a.field(L(A::PradNusdv)), a.field(L(A::AmNorma)),
                          a.field(L(A::EksplData)), a.field(L(A::Stovis)), a.from());
    // Changes dated up to the date; the running total of the card's latest
    // depreciation month, whatever its date (SQLite takes the bare column
    // from the row of the MAX).
    sql.lines << QStringLiteral(" LEFT JOIN (SELECT %1 AS vk, SUM(%2) AS s FROM %3 WHERE %4 <= ? GROUP BY %5) v ON v.vk = %6")
                     .arg(L(V::InvNr), L(V::Suma), s.table(V::table_), L(V::Data), s.primary(V::table_, V::InvNr),
                          a.field(L(A::InvNr)));
    // Binds follow the order of the question marks in the text: this one serves the change
    // subquery, the later one the WHERE clause. Moving a line means moving its bind.
    sql.binds << date;
    sql.lines << QStringLiteral(" LEFT JOIN (SELECT %1 AS ek, %2 AS s, MAX(%3) FROM %4 GROUP BY %5) e ON e.ek = %6")
                     .arg(L(E::InvNr), L(E::AmIsViso), L(E::SkaicData), s.table(E::table_),
                          s.primary(E::table_, E::InvNr), a.field(L(A::InvNr)));
    sql.lines << QStringLiteral(" WHERE %1 IS NULL OR %1 > ? OR %2 = 2 ORDER BY %3")
                     .arg(a.field(L(A::EksplData)), a.field(L(A::Stovis)), a.key(L(A::InvNr)));
    sql.binds << date;

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    core::PrepareWithBinds(q, sql);
    q.exec();

    FullyDepreciatedReport out;
    out.rows.append(FullyDepreciatedRow());
    int number = 1;
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // A cancelled run returns the rows gathered so far, without the dashes and the total row.
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        // A card without changes has a null sum, which reads as 0 and leaves the opening value.
        const double value = q.value(3).toDouble() + q.value(8).toDouble();
        // The test is for null, not zero: a stored running total of 0 stands, and the opening
        // depreciation is used only when there is no total.
        const double accumulated = q.value(9).isNull() ? q.value(4).toDouble() : q.value(9).toDouble();
        FullyDepreciatedRow c;
        c.kind = StatusRowKind::Card;
        c.number = number++;
        c.invNr = q.value(0).toString();
        c.text = q.value(1).toString();
        c.code = q.value(2).toString();
        c.value = value, c.accumulated = accumulated, c.remaining = core::RoundReal(2, value - accumulated);
        c.norm = q.value(5).toDouble();
        const QString used = q.value(6).toString();
        c.purchaseMonth = used.isEmpty() ? QStringLiteral("<nėra>") : used.left(7);
        out.rows.append(c);
        // Each card is rounded before it is added, so the total matches the cents of the lines:
        // two cards of 10.004 give 20.00, not 20.01.
        out.value += core::RoundReal(2, value);
        out.accumulated += core::RoundReal(2, accumulated);
        out.remaining += c.remaining;
    }
    FullyDepreciatedRow dashes;
    dashes.kind = StatusRowKind::Dashes;
    out.rows.append(dashes);
    FullyDepreciatedRow total;
    total.kind = StatusRowKind::CompanyTotal;
    total.text = QStringLiteral("    IŠ VISO ĮMONĖJE:");
    total.value = out.value, total.accumulated = out.accumulated, total.remaining = out.remaining;
    out.rows.append(total);
    return out;
}

}  // namespace fixedassets
