#include "sales/container/client_debt.h"

#include "core/clock.h"
#include "ddf/names.h"
#include "platform/db/db.h"

namespace sales {

QString DebtDate(const QString &invoiceDate) {
    const QString today = db::dateToText(core::today());
    return invoiceDate > today ? today : invoiceDate;
}

ClientDebt ComputeClientDebt(const ClientDebtQuery &q) {
    ClientDebt out;
    const QString &folder = q.dataFolder;
    {
        db::Query inv(folder);
        // The term's type comes with the invoice: no look-up per row.
        QString sql = QStringLiteral(
                          "SELECT p.%1, p.%2, p.%3, p.%4, m.%5 FROM %6 p LEFT JOIN %7 m ON m.%8 = p.%9 "
                          "WHERE p.%10 = ? AND p.%11 IS NOT 'A' AND p.%12 = 'T' AND p.%13 IS NOT 'G' "
                          "AND p.%1 <> ?")
                          .arg(QLatin1String(ddf::pard1::FaktNr), QLatin1String(ddf::pard1::FaktD),
                               QLatin1String(ddf::pard1::Suma), QLatin1String(ddf::pard1::ASuma),
                               QLatin1String(ddf::Mter::Tipas), db::Folder::sqlName(folder, ddf::pard1::table_),
                               db::Folder::sqlName(folder, ddf::Mter::table_), QLatin1String(ddf::Mter::Kodas),
                               QLatin1String(ddf::pard1::MTerm))
                          .arg(QLatin1String(ddf::pard1::TpKodas), QLatin1String(ddf::pard1::APoz),
                               QLatin1String(ddf::pard1::TPoz), QLatin1String(ddf::pard1::Tipas));
        if (!q.invoicesBefore.isEmpty())
            sql += QStringLiteral(" AND p.%1 < ?").arg(QLatin1String(ddf::pard1::FaktD));
        inv.prepare(sql);
        inv.bind(1, q.client);
        inv.bind(2, q.skipInvoice);
        if (!q.invoicesBefore.isEmpty())
            inv.bind(3, q.invoicesBefore);
        inv.exec();
        for (; !inv.eof(); inv.next()) {
            const QString date = inv.value(1).toString();
            const double suma = inv.value(2).toDouble();
            const double asuma = inv.value(3).toDouble();
            const bool returnTerm = inv.value(4).toString().trimmed() == QLatin1String("G");
            // A return term subtracts the paid part too: kept as decided.
            const double delta = returnTerm ? -(asuma + suma) : suma - asuma;
            out.debt += delta;
            if (!q.debtDate.isEmpty() && date < q.debtDate)
                out.debtToDate += delta;
        }
    }
    {
        db::Query rec(folder);
        QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = 'T' AND %7 = 1")
                          .arg(QLatin1String(ddf::ipl1::Mdata), QLatin1String(ddf::ipl1::Suma),
                               QLatin1String(ddf::ipl1::ASuma), db::Folder::sqlName(folder, ddf::ipl1::table_),
                               QLatin1String(ddf::ipl1::Tpkodas), QLatin1String(ddf::ipl1::Tpoz),
                               QLatin1String(ddf::ipl1::Avans));
        if (q.receipts == ClientDebtQuery::Receipts::UpToLimit)
            sql += QStringLiteral(" AND %1 <= ?").arg(QLatin1String(ddf::ipl1::Mdata));
        else if (q.receipts == ClientDebtQuery::Receipts::BeforeLimit)
            sql += QStringLiteral(" AND %1 < ?").arg(QLatin1String(ddf::ipl1::Mdata));
        rec.prepare(sql);
        rec.bind(1, q.client);
        if (q.receipts != ClientDebtQuery::Receipts::All)
            rec.bind(2, q.receiptLimit);
        rec.exec();
        for (; !rec.eof(); rec.next()) {
            const double left = rec.value(1).toDouble() - rec.value(2).toDouble();
            if (left <= 0.009)
                continue;
            out.debt -= left;
            if (!q.debtDate.isEmpty() && rec.value(0).toString() < q.debtDate)
                out.debtToDate -= left;
        }
    }
    return out;
}

}  // namespace sales
