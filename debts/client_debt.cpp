/*
 * Reads one client's sales and advance receipts from the data folder and nets them into a debt
 * figure. Two walkers each run one statement and hand every row to a callback as it is read, so
 * callers can list or sum without holding the rows. ComputeClientDebt drives both from one shared
 * ClientDebtWalk: sales add to the debt first, then the unused parts of receipts are taken off.
 * Dates are compared as text throughout, which relies on a year-first, zero-padded form.
 */
#include "debts/client_debt.h"

#include "core/clock.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace debts {

namespace {

QString name(const char *n) { return QString::fromLatin1(n); }

}  // namespace

void WalkOpenSales(const ClientDebtWalk &w, const std::function<void(const OpenSale &)> &row) {
    namespace P = ddf::pard1;
    db::Query q(w.dataFolder);
    const db::SqlTable p(w.dataFolder, name(P::table_), QStringLiteral("p"));
    const db::SqlTable m(w.dataFolder, name(ddf::Mter::table_), QStringLiteral("m"));
    auto f = [&p](const char *field) { return p.field(name(field)); };
    // The first arg call fills %1 to %9 and the second %10 to %16. The column order must stay in
    // step with the q.value indexes below.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16 ")
                      .arg(f(P::FaktNr), f(P::FaktD), f(P::DokumentoNr), f(P::BSask), f(P::PKodas), f(P::VKodas),
                           f(P::Vkursas), f(P::Sutartis), f(P::APoz))
                      .arg(f(P::MTerm), m.field(name(ddf::Mter::Tipas)), m.field(name(ddf::Mter::Kodas)), f(P::Suma),
                           f(P::ASuma), f(P::Vsuma), f(P::Vapsuma));
    // The left join keeps a sale whose payment term has no match in the terms table. IS NOT,
    // unlike <>, also lets through rows where the field is null.
    sql += QStringLiteral("FROM %1 LEFT JOIN %2 ON %3 WHERE %4 AND %5 = 'T' AND %6 IS NOT 'G'")
               .arg(p.from(), core::PaymentTermsSql(w.dataFolder, m.alias()),
                    core::PaymentTermOn(m.alias(), f(P::MTerm)),
                    p.where(name(P::TpKodas), QStringLiteral("="), QStringLiteral(":c")),
                    f(P::TPoz), f(P::Tipas));
    if (w.unpaidOnly) sql += QStringLiteral(" AND %1 IS NOT 'A'").arg(f(P::APoz));
    // Zero means no invoice is skipped. Each optional condition here needs its bind under the same
    // test below, so that placeholders and values match.
    if (w.skipInvoice != 0) sql += QStringLiteral(" AND %1 <> :skip").arg(f(P::FaktNr));
    if (!w.invoicesBefore.isEmpty()) sql += QStringLiteral(" AND %1 < :before").arg(f(P::FaktD));
    q.prepare(sql);
    q.bind(QStringLiteral("c"), w.client);
    if (w.skipInvoice != 0) q.bind(QStringLiteral("skip"), w.skipInvoice);
    if (!w.invoicesBefore.isEmpty()) q.bind(QStringLiteral("before"), w.invoicesBefore);
    for (q.exec(); !q.eof(); q.next()) {
        OpenSale s;
        s.FaktNr = q.value(0).toLongLong();
        s.FaktD = q.value(1).toString();
        s.DokumentoNr = q.value(2).toString();
        s.BSask = q.value(3).toString();
        s.PKodas = q.value(4).toInt();
        s.VKodas = q.value(5).toInt();
        s.Vkursas = q.value(6).toDouble();
        s.Sutartis = q.value(7).toInt();
        s.APoz = q.value(8).toString().trimmed();
        s.MTerm = q.value(9).toString();
        // A blank term gives an empty type. A term with no joined row sets nothing, so termType
        // keeps the default of OpenSale.
        if (s.MTerm.trimmed().isEmpty())
            s.termType = QString();
        else if (!q.value(11).isNull())
            s.termType = q.value(10).toString().trimmed();
        const double suma = q.value(12).toDouble(), asuma = q.value(13).toDouble();
        const double vsuma = q.value(14).toDouble(), vapsuma = q.value(15).toDouble();
        // A return term gives the paid part back as well: kept as decided.
        if (s.returnTerm()) {
            s.open = -(asuma + suma);
            s.openCurrency = -(vsuma + vapsuma);
        } else {
            // A sale of 100 with 30 paid leaves 70 open.
            s.open = suma - asuma;
            s.openCurrency = vsuma - vapsuma;
        }
        row(s);
    }
}

void WalkUnusedReceipts(const ClientDebtWalk &w, const std::function<void(const UnusedReceipt &)> &row) {
    namespace I = ddf::ipl1;
    db::Query q(w.dataFolder);
    const db::SqlTable i(w.dataFolder, name(I::table_), QStringLiteral("i"));
    auto f = [&i](const char *field) { return i.field(name(field)); };
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 AND %12 = 'T' AND %13 = 1")
                      .arg(f(I::Mnum), f(I::Mdata), f(I::Vkodas), f(I::Vkursas), f(I::Sutartis), f(I::Suma),
                           f(I::ASuma), f(I::VSuma), f(I::AVsuma))
                      .arg(i.from(), i.where(name(I::Tpkodas), QStringLiteral("="), QStringLiteral(":c")), f(I::Tpoz),
                           f(I::Avans));
    // The first bound includes its own day and the second leaves it out; if both are set, both
    // apply.
    if (!w.receiptsUpTo.isEmpty()) sql += QStringLiteral(" AND %1 <= :upto").arg(f(I::Mdata));
    if (!w.receiptsBefore.isEmpty()) sql += QStringLiteral(" AND %1 < :before").arg(f(I::Mdata));
    q.prepare(sql);
    q.bind(QStringLiteral("c"), w.client);
    if (!w.receiptsUpTo.isEmpty()) q.bind(QStringLiteral("upto"), w.receiptsUpTo);
    if (!w.receiptsBefore.isEmpty()) q.bind(QStringLiteral("before"), w.receiptsBefore);
    for (q.exec(); !q.eof(); q.next()) {
        UnusedReceipt r;
        r.MNum = q.value(0).toLongLong();
        r.MData = q.value(1).toString();
        r.VKodas = q.value(2).toInt();
        r.Vkursas = q.value(3).toDouble();
        r.Sutartis = q.value(4).toString().trimmed();
        // A receipt of 50 with 20 already used leaves 30. The value is passed on even when zero or
        // negative, so callers must filter.
        r.unused = q.value(5).toDouble() - q.value(6).toDouble();
        r.unusedCurrency = q.value(7).toDouble() - q.value(8).toDouble();
        row(r);
    }
}

// Caps the date at today: a later invoice date becomes today, an earlier one is returned
// unchanged. An empty date sorts before today and stays empty.
QString DebtDate(const QString &invoiceDate) {
    const QString today = db::dateToText(core::today());
    return invoiceDate > today ? today : invoiceDate;
}

// The total counts every row walked, while debtToDate takes only rows dated strictly before
// debtDate. With 70 open and an unused receipt of 30, the debt is 40; if only the sale is dated
// before debtDate, debtToDate is 70.
ClientDebt ComputeClientDebt(const ClientDebtQuery &q) {
    ClientDebt out;
    ClientDebtWalk w;
    w.dataFolder = q.dataFolder;
    w.client = q.client;
    w.unpaidOnly = true;
    w.skipInvoice = q.skipInvoice;
    w.invoicesBefore = q.invoicesBefore;
    // An empty debt date counts nothing "to date", as a text compare with it would.
    const bool toDate = !q.debtDate.isEmpty();
    WalkOpenSales(w, [&](const OpenSale &s) {
        out.debt += s.open;
        if (toDate && s.FaktD < q.debtDate) out.debtToDate += s.open;
    });
    if (q.receipts == ClientDebtQuery::Receipts::None) return out;
    // A limit compared with an empty text lets no receipt through.
    if (q.receipts != ClientDebtQuery::Receipts::All && q.receiptLimit.isEmpty()) return out;
    // With Receipts::All neither bound is set, so receipts of any date count.
    if (q.receipts == ClientDebtQuery::Receipts::UpToLimit) w.receiptsUpTo = q.receiptLimit;
    if (q.receipts == ClientDebtQuery::Receipts::BeforeLimit) w.receiptsBefore = q.receiptLimit;
    WalkUnusedReceipts(w, [&](const UnusedReceipt &r) {
        // Drops negative remainders and those under a cent left by floating-point subtraction:
        // 0.005 is ignored, 0.01 counts.
        if (r.unused <= 0.009) return;
        out.debt -= r.unused;
        if (toDate && r.MData < q.debtDate) out.debtToDate -= r.unused;
    });
    return out;
}

}  // namespace debts
