/*
 * Works out what one buyer owes by letting SQL add up the amounts, so only totals come back.
 * ComputeClientDebt totals the invoices first and then, unless the caller wants invoices alone,
 * takes off the unused advance receipts. Both steps yield a full total and one cut at the debt
 * date, and the two travel side by side into the result. DebtDate gives callers a value for that
 * cut.
 */
#include "sales/container/client_debt.h"

#include "core/clock.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "sales/container/fill_common.h"

namespace sales {

// Texts in yyyy.mm.dd order sort like dates: an invoice dated tomorrow gives today, one dated
// yesterday keeps its own date. An empty date sorts first and comes back empty.
QString DebtDate(const QString &invoiceDate) {
    const QString today = db::dateToText(core::today());
    return invoiceDate > today ? today : invoiceDate;
}

ClientDebt ComputeClientDebt(const ClientDebtQuery &q) {
    ClientDebt out;
    const QString &folder = q.dataFolder;
    {
        // Summed in the query, the term's type joined: the client's rows are
        // found through the index and none of them is handed over.
        db::Query inv(folder);
        // One arg call takes nine texts here, so %10 to %13 come from the second call. IS NOT lets
        // rows with a NULL field through, while = 'T' drops them. An ordinary invoice of 100 with
        // 30 paid adds 70.
        QString sql = QStringLiteral(
                          "SELECT ifnull(sum(d), 0), ifnull(sum(CASE WHEN dt < :dd THEN d END), 0) FROM ("
                          "SELECT p.%1 AS dt, CASE WHEN trim(m.%2) = 'G' "
                          // a return term subtracts the paid part too: kept as decided
                          "THEN -(ifnull(p.%3, 0) + ifnull(p.%4, 0)) ELSE ifnull(p.%4, 0) - ifnull(p.%3, 0) END AS d "
                          "FROM %5 p LEFT JOIN %6 m ON m.%7 = p.%8 "
                          "WHERE p.%9 = :c AND p.%10 IS NOT 'A' AND p.%11 = 'T' AND p.%12 IS NOT 'G' "
                          "AND p.%13 <> :skip")
                          .arg(QLatin1String(ddf::pard1::FaktD), QLatin1String(ddf::Mter::Tipas),
                               QLatin1String(ddf::pard1::ASuma), QLatin1String(ddf::pard1::Suma),
                               db::Folder::sqlName(folder, ddf::pard1::table_),
                               db::Folder::sqlName(folder, ddf::Mter::table_),
                               fill::keyColumn(folder, ddf::Mter::table_, ddf::Mter::Kodas),
                               QLatin1String(ddf::pard1::MTerm),
                               fill::keyColumn(folder, ddf::pard1::table_, ddf::pard1::TpKodas))
                          .arg(QLatin1String(ddf::pard1::APoz), QLatin1String(ddf::pard1::TPoz),
                               QLatin1String(ddf::pard1::Tipas), QLatin1String(ddf::pard1::FaktNr));
        if (!q.invoicesBefore.isEmpty())
            sql += QStringLiteral(" AND p.%1 < :before").arg(QLatin1String(ddf::pard1::FaktD));
        sql += u')';
        inv.prepare(sql);
        inv.bind(QStringLiteral("dd"), q.debtDate);
        inv.bind(QStringLiteral("c"), q.client);
        inv.bind(QStringLiteral("skip"), q.skipInvoice);
        if (!q.invoicesBefore.isEmpty())
            inv.bind(QStringLiteral("before"), q.invoicesBefore);
        inv.exec();
        // A sum without GROUP BY yields one row even when no invoice matches, and ifnull turns its
        // NULL into 0, so no eof test is needed.
        out.debt = inv.value(0).toDouble();
        out.debtToDate = inv.value(1).toDouble();
    }
    if (q.receipts == ClientDebtQuery::Receipts::None) return out;
    {
        db::Query rec(folder);
        QString sql = QStringLiteral(
                          "SELECT ifnull(sum(l), 0), ifnull(sum(CASE WHEN dt < :dd THEN l END), 0) FROM ("
                          "SELECT %1 AS dt, ifnull(%2, 0) - ifnull(%3, 0) AS l FROM %4 "
                          "WHERE %5 = :c AND %6 = 'T' AND %7 = 1")
                          .arg(QLatin1String(ddf::ipl1::Mdata), QLatin1String(ddf::ipl1::Suma),
                               QLatin1String(ddf::ipl1::ASuma), db::Folder::sqlName(folder, ddf::ipl1::table_),
                               fill::keyColumn(folder, ddf::ipl1::table_, ddf::ipl1::Tpkodas),
                               QLatin1String(ddf::ipl1::Tpoz), QLatin1String(ddf::ipl1::Avans));
        if (q.receipts == ClientDebtQuery::Receipts::UpToLimit)
            sql += QStringLiteral(" AND %1 <= :lim").arg(QLatin1String(ddf::ipl1::Mdata));
        else if (q.receipts == ClientDebtQuery::Receipts::BeforeLimit)
            sql += QStringLiteral(" AND %1 < :lim").arg(QLatin1String(ddf::ipl1::Mdata));
        // Tested per receipt, before summing: one of 50 with 60 used gives -10 and is left out
        // instead of raising the debt.
        sql += QStringLiteral(") WHERE l > 0.009");
        rec.prepare(sql);
        rec.bind(QStringLiteral("dd"), q.debtDate);
        rec.bind(QStringLiteral("c"), q.client);
        // The condition must match the one that put :lim into the text; None has already returned
        // above.
        if (q.receipts != ClientDebtQuery::Receipts::All)
            rec.bind(QStringLiteral("lim"), q.receiptLimit);
        rec.exec();
        // Advances may exceed the invoices, and the debt then goes below zero: 70 owed less 100
        // unused gives -30.
        out.debt -= rec.value(0).toDouble();
        out.debtToDate -= rec.value(1).toDouble();
    }
    return out;
}

}  // namespace sales
