/*
 * Lists the cards whose value is depreciated down to the liquidation value, and turns a report row
 * into nine texts. One query reads the cards together with their summed value changes and summed
 * depreciation; the loop then drops the cards with a cent or more left and appends rows in query
 * order, closing a group when its code changes. Group sums restart with each new code, while the
 * report's own sums run on to the closing company row. SQL text and positional binds are built
 * side by side and must stay in the same order.
 */
#include "fixedassets/reports/fully_depreciated.h"

#include "core/work_progress.h"
#include "fixedassets/reports/report_sheet.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace fixedassets {

// The list starts as nine empty strings, so a kind fills only its own columns and an Empty row
// still has full width. The group code goes into column 2 only for a short total; a detailed one
// already has the code in its text.
QStringList FullyDepreciatedCells(const FullyDepreciatedRow &row) {
    QStringList c(9);
    switch (row.kind) {
    case StatusRowKind::Empty:
        break;
    case StatusRowKind::Header:
        c[3] = row.text;
        break;
    case StatusRowKind::Card:
        c[0] = core::PadNumberLeft(QString::number(row.number), 4);
        c[1] = row.code;
        c[2] = row.invNr;
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, 10);
        c[5] = PaddedAmount(row.accumulated, 8);
        c[6] = PaddedAmount(row.remaining, 10);
        c[7] = PaddedAmount(row.norm, 6);
        c[8] = row.purchaseMonth;
        break;
    case StatusRowKind::Dashes:
        for (int i = 4; i <= 6; ++i) c[i] = QStringLiteral("-----------------");
        break;
    case StatusRowKind::GroupTotal:
        if (row.shortForm) c[2] = row.groupCode;
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, 10);
        c[5] = PaddedAmount(row.accumulated, 8);
        c[6] = PaddedAmount(row.remaining, 10);
        break;
    case StatusRowKind::CompanyTotal:
        c[3] = row.text;
        c[4] = PaddedAmount(row.value, 10);
        c[5] = PaddedAmount(row.accumulated, 10);
        c[6] = PaddedAmount(row.remaining, 10);
        break;
    }
    return c;
}

FullyDepreciatedReport BuildFullyDepreciated(const QString &folder, const FullyDepreciatedRequest &r,
                                             core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    const Sql s{folder};
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const db::SqlTable k(folder, L(ddf::klases::table_), QStringLiteral("k"));
    const db::SqlTable t(folder, L(ddf::SASK::table_), QStringLiteral("t"));
    const db::SqlTable d(folder, L(ddf::Padal::table_), QStringLiteral("d"));
    // NULL stands in for the group code and name in the plain list, so the select list keeps its
    // length and the two sums stay at positions 10 and 11 for every type.
    QString groupColumn = QStringLiteral("NULL"), nameColumn = QStringLiteral("NULL"), joins;
    if (r.type == 1) {
        // The account is two steps from the card: its class first, then the class's account. Left
        // joins keep a card whose class or account is not found; its group code then reads as
        // empty.
        joins = QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                    .arg(k.from(), k.where(L(ddf::klases::klaseid), QStringLiteral("="), a.field(L(A::Klase))), t.from(),
                         t.where(L(ddf::SASK::BSASK), QStringLiteral("="), k.field(L(ddf::klases::TurtoSask))));
        groupColumn = k.field(L(ddf::klases::TurtoSask));
        nameColumn = t.field(L(ddf::SASK::SAPAV));
    } else if (r.type == 2) {
        joins = QStringLiteral(" LEFT JOIN %1 ON %2")
                    .arg(d.from(), d.where(L(ddf::Padal::Kodas), QStringLiteral("="), a.field(L(A::Padal))));
        groupColumn = d.field(L(ddf::Padal::Kodas));
        nameColumn = d.field(L(ddf::Padal::Pava));
    }
    core::SqlLines sql;
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(a.field(L(A::InvNr)), a.field(L(A::Pavadinimas)), a.field(L(A::AmSifras)),
                          a.field(L(A::PradVerte)), a.field(L(A::PradNusdv)), a.field(L(A::LikvVerte)),
                          a.field(L(A::AmNorma)), a.field(L(A::PirkData)), groupColumn)
              << QStringLiteral("%1, v.s, e.s FROM %2%3").arg(nameColumn, a.from(), joins);
    // Every change dated before the date, and the depreciation of the months
    // before the date's, each card's in one grouped walk of the primary index.
    sql.lines << QStringLiteral(" LEFT JOIN (SELECT %1 AS vk, SUM(%2) AS s FROM %3 WHERE %4 < ? GROUP BY %5) v ON v.vk = %6")
                     .arg(L(V::InvNr), L(V::Suma), s.table(V::table_), L(V::Data), s.primary(V::table_, V::InvNr),
                          a.field(L(A::InvNr)));
    // Strictly before: a value change dated on the report date itself is not counted, though a
    // card bought on that day can be listed.
    sql.binds << r.date;
    sql.lines << QStringLiteral(" LEFT JOIN (SELECT %1 AS ek, SUM(%2) AS s FROM %3 WHERE %4 < ? GROUP BY %5) e ON e.ek = %6")
                     .arg(L(E::InvNr), L(E::AmSuma), s.table(E::table_), L(E::SkaicData), s.primary(E::table_, E::InvNr),
                          a.field(L(A::InvNr)));
    // Cut to the month because depreciation is compared by month text: "2024.05.31" gives
    // "2024.05", so April is summed and May is not.
    sql.binds << r.date.left(7);
    // The keyed comparison names its value twice: a bind for each mark.
    const QString bought = a.where(L(A::PirkData), QStringLiteral("<="), QStringLiteral("?"));
    sql.lines << QStringLiteral(" WHERE %1 AND (%2 IS NULL OR %2 > ?) AND (%3 IS NULL OR %3 > ?)")
                     .arg(bought, a.field(L(A::NursData)), a.field(L(A::PardData)));
    // One date for each mark in the purchase comparison; if it holds two marks, these and the two
    // below make four. The binds follow the order of the marks in the text, so the caller's
    // condition may only be appended after them.
    for (qsizetype i = bought.count(u'?'); i > 0; --i) sql.binds << r.date;
    sql.binds << r.date << r.date;
    if (!r.condition.isEmpty()) {
        sql.lines << QStringLiteral(" AND");
        core::AppendLines(&sql, r.condition);
    }
    // The loop below sees a group only as a run of equal codes, so the group column must sort
    // first. The inventory number orders the cards within it.
    sql.lines << QStringLiteral(" ORDER BY %1%2")
                     .arg(r.type == 1   ? groupColumn + QStringLiteral(", ")
                          : r.type == 2 ? a.field(L(A::Padal)) + QStringLiteral(", ")
                                        : QString(),
                          a.key(L(A::InvNr)));

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    core::PrepareWithBinds(q, sql);
    q.exec();

    FullyDepreciatedReport out;
    out.rows.append(FullyDepreciatedRow());
    const bool grouped = r.type == 1 || r.type == 2;
    QString code, name;
    double gValue = 0, gAccumulated = 0;
    int gCount = 0, number = 1;
    // Captures by reference and reads the code, name and sums as they stand at the call, so it has
    // to run before any of them is replaced for the next group.
    const auto groupTotal = [&] {
        FullyDepreciatedRow g;
        g.kind = StatusRowKind::GroupTotal;
        g.groupCode = code;
        g.shortForm = r.shortForm;
        g.text = r.shortForm ? name : QStringLiteral("iš viso pagal ") + code;
        g.value = gValue, g.accumulated = gAccumulated, g.remaining = gValue - gAccumulated;
        out.rows.append(g);
    };
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // Counts every card read, before the filter, so a long stretch of skipped cards can still
        // be cancelled.
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        const double value = q.value(3).toDouble() + q.value(10).toDouble();
        const double accumulated = q.value(4).toDouble() + q.value(11).toDouble();
        // The liquidation value counts only for this test. With value 1200, liquidation value 1
        // and accumulated 1198.995, 0.005 is left, which scales to 5000 and stays; 0.01 scales to
        // 10000 and is skipped. A negative difference stays too.
        const double remaining = value - (q.value(5).toDouble() + accumulated);
        // Within a cent, in whole hundredths of a cent so that 0.01 is not.
        if (qRound64(remaining * 1e6) >= 10000) continue;
        if (grouped) {
            const QString cardCode = q.value(8).toString();
            if (cardCode != code) {
                // The code starts out empty, so no total is written ahead of the first group.
                if (!code.isEmpty()) groupTotal();
                code = cardCode;
                name = q.value(9).toString();
                if (!r.shortForm) {
                    FullyDepreciatedRow h;
                    h.kind = StatusRowKind::Header;
                    h.groupCode = code;
                    h.text = code;
                    out.rows.append(h);
                }
                gValue = gAccumulated = 0;
                gCount = 0;
            }
        }
        out.value += value;
        out.accumulated += accumulated;
        gValue += value;
        gAccumulated += accumulated;
        // The short form leaves out cards only when the report is grouped; a plain list shows them
        // whatever the flag says. The sums above are taken either way.
        if (!grouped || !r.shortForm) {
            FullyDepreciatedRow c;
            c.kind = StatusRowKind::Card;
            // Runs on across groups and is not restarted by a new header.
            c.number = number++;
            c.invNr = q.value(0).toString();
            c.text = q.value(1).toString();
            c.code = q.value(2).toString();
            // Shown without deducting the liquidation value: a card worth 1200 with 1199
            // accumulated and a liquidation value of 1 shows 1 remaining.
            c.value = value, c.accumulated = accumulated, c.remaining = value - accumulated;
            c.norm = q.value(6).toDouble();
            c.purchaseMonth = q.value(7).toString().left(7);
            c.groupCode = code;
            out.rows.append(c);
        }
        ++gCount;
    }
    // The loop closes a group only when another follows, so the last one is closed here. The count
    // keeps a report without cards from getting a group total.
    if (grouped && gCount > 0) groupTotal();
    out.remaining = out.value - out.accumulated;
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
