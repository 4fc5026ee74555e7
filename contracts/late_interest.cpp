/*
 * Sums interest on overdue invoices in two stages: load() fills four hashes from the database, and
 * accrued() and interestOf() then work from those hashes alone. The invoice selection is built
 * once and used again as a subquery, so receipts and settlements are fetched for the same
 * invoices. Because the hashes are shared state that load() replaces, interestOf() answers only
 * for what the latest load covered. The rate is not read here but passed in with the computation.
 */
#include "contracts/late_interest.h"

#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace contracts {

namespace {

QString lin(const char *s) { return QString::fromLatin1(s); }

// Packs the client into the upper 32 bits and the contract into the lower ones; client 2 with
// contract 5 gives 2 * 4294967296 + 5 = 8589934597. The cast to quint32 keeps a negative contract
// from spreading its sign bits over the client half.
quint64 pairKey(int client, int contract) { return (quint64(quint32(client)) << 32) | quint32(contract); }

double liround2(double v) { return core::RoundToDecimals(2, v); }

// Text in another form, or empty, gives an invalid QDate, which accrued() tests for before
// counting days.
QDate lidateOf(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy.MM.dd")); }

}  // namespace

LateInterest::LateInterest(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {}

// Groups are ranked by Poz; the group key and then the item code break ties, so the same item
// comes back on every call.
QString LateInterest::GetInterestGoodsCode() {
    const db::SqlTable l(folder_, lin(ddf::Lentyna::table_), QStringLiteral("l"));
    const db::SqlTable g(folder_, lin(ddf::prekes::table_), QStringLiteral("g"));
    db::Query q(folder_);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 WHERE %5 = 'D' ORDER BY %6, %7 LIMIT 1")
                  .arg(g.field(lin(ddf::prekes::PrKodas)), l.from(), g.from(),
                       g.where(lin(ddf::prekes::LNr), QStringLiteral("="), l.field(lin(ddf::Lentyna::Lnr))),
                       l.field(lin(ddf::Lentyna::Poz)), l.key(lin(ddf::Lentyna::Lnr)), g.key(lin(ddf::prekes::PrKodas))));
    q.exec();
    return q.eof() ? QString() : QString::number(q.value(0).toLongLong());
}

// A client above 0 selects one client and contract; 0 selects the contracts with a rate. The
// hashes are emptied first, so nothing from an earlier load is added to.
void LateInterest::load(int goodsCode, const QString &date, int client, int contract) {
    date_ = lidateOf(date);
    invoices_.clear();
    receipts_.clear();
    settled_.clear();
    invoiced_.clear();
    // The yyyy.MM.dd form sorts as text in date order, which the comparison with FaktD relies on.
    // A date that does not parse is still bound as typed, but accrued() then yields 0.
    const QString d = date_.isValid() ? date_.toString(QStringLiteral("yyyy.MM.dd")) : date.trimmed();
    const db::SqlTable p(folder_, lin(ddf::pard1::table_), QStringLiteral("p"));
    const db::SqlTable m(folder_, lin(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable c(folder_, lin(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable k(folder_, lin(ddf::sutart1::table_), QStringLiteral("k"));
    // The contract's (or the rated contracts') approved invoices up to the date.
    // The subqueries' numbers are written '+' (no affinity): a number key
    // column's index serves IN only so.
    QString which;
    if (client > 0) {
        which = p.where(lin(ddf::pard1::Sutartis), QStringLiteral("="), QStringLiteral(":k")) + QStringLiteral(" AND ") +
                p.where(lin(ddf::pard1::TpKodas), QStringLiteral("="), QStringLiteral(":c"));
    } else {
        // Here the contract's own rate decides whether it is read; the branch for one contract
        // makes no such test.
        which = p.in(lin(ddf::pard1::Sutartis),
                     QStringLiteral("SELECT +%1 FROM %2 WHERE %3 AND %4 > 0")
                         .arg(k.field(lin(ddf::sutart1::Numeris)), k.from(),
                              k.where(lin(ddf::sutart1::PirkPard), QStringLiteral("="), QStringLiteral("0")),
                              k.field(lin(ddf::sutart1::tarifas))));
    }
    // The IS NULL alternatives are needed because a comparison with NULL is not true in SQL, so a
    // row with an empty field would otherwise be dropped.
    const QString invoiceWhere =
        QStringLiteral("%1 AND %2 = 'T' AND (%3 IS NULL OR %3 = 0) AND %4 <= :d AND (%5 IS NULL OR %5 <> 11)")
            .arg(which, p.field(lin(ddf::pard1::TPoz)), p.field(lin(ddf::pard1::MatAts)), p.field(lin(ddf::pard1::FaktD)),
                 c.field(lin(ddf::Pirktiek::Poztp)));
    // Both joins are inner: an invoice that matches no payment term or no client is left out,
    // along with its receipts and settlements.
    const QString invoiceFrom =
        QStringLiteral("%1 JOIN %2 ON %3 JOIN %4 ON %5")
            .arg(p.from(), core::PaymentTermsSql(folder_, m.alias()),
                 core::PaymentTermOn(m.alias(), p.field(lin(ddf::pard1::MTerm))), c.from(),
                 c.where(lin(ddf::Pirktiek::Tpkodas), QStringLiteral("="),
                         p.field(lin(ddf::pard1::TpKodas))));
    // Carries the placeholders of invoiceWhere with it, so every statement that embeds it must
    // also go through bind().
    const QString invoiceNumbers =
        QStringLiteral("SELECT +%1 FROM %2 WHERE %3").arg(p.field(lin(ddf::pard1::FaktNr)), invoiceFrom, invoiceWhere);
    // The client and contract are bound only when the selection holds their placeholders, under
    // the same test that built it.
    auto bind = [&](db::Query &q) {
        q.bind(QStringLiteral("d"), d);
        if (client > 0) {
            q.bind(QStringLiteral("c"), client);
            q.bind(QStringLiteral("k"), contract);
        }
    };
    {
        db::Query q(folder_);
        // The second arg() call fills %10, the lowest marker still left, so the texts inserted by
        // the first must contain no marker of their own.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 ORDER BY %10")
                      .arg(p.field(lin(ddf::pard1::FaktNr)), p.field(lin(ddf::pard1::FaktD)),
                           p.field(lin(ddf::pard1::TpKodas)), p.field(lin(ddf::pard1::Sutartis)),
                           p.field(lin(ddf::pard1::Suma)), m.field(lin(ddf::Mter::Tipas)), m.field(lin(ddf::Mter::Dienos)),
                           invoiceFrom, invoiceWhere)
                      .arg(p.field(lin(ddf::pard1::FaktNr))));
        bind(q);
        for (q.exec(); !q.eof(); q.next()) {
            Invoice i;
            i.number = int(q.value(0).toLongLong());
            i.date = lidateOf(q.value(1).toString());
            i.sum = q.value(4).toDouble();
            // Trimmed and put in upper case because accrued() compares the type with exact capital
            // letters.
            i.termType = q.value(5).toString().trimmed().toUpper();
            i.termDays = int(q.value(6).toLongLong());
            invoices_[pairKey(int(q.value(2).toLongLong()), int(q.value(3).toLongLong()))] << i;
        }
    }
    {
        const db::SqlTable r(folder_, lin(ddf::ipl2::table_), QStringLiteral("r"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 AND %7 = 'T' AND (%8 IS NULL OR %8 <= 0) "
                                 "AND (%9 IS NULL OR %9 <> 'M') AND %10 IS NOT NULL")
                      .arg(r.field(lin(ddf::ipl2::FaktNr)), r.field(lin(ddf::ipl2::Mdata)), r.field(lin(ddf::ipl2::Suma)),
                           r.field(lin(ddf::ipl2::KursoPasikeit)), r.from(), r.in(lin(ddf::ipl2::FaktNr), invoiceNumbers),
                           r.field(lin(ddf::ipl2::Tpoz)), r.field(lin(ddf::ipl2::Avans)), r.field(lin(ddf::ipl2::Mpoz)))
                      .arg(r.field(lin(ddf::ipl2::Gkodas))));
        bind(q);
        for (q.exec(); !q.eof(); q.next())
            receipts_[int(q.value(0).toLongLong())] << Receipt{lidateOf(q.value(1).toString()), q.value(2).toDouble(),
                                                               q.value(3).toDouble()};
    }
    {
        const db::SqlTable s(folder_, lin(ddf::Suder2::table_), QStringLiteral("s"));
        const db::SqlTable a(folder_, lin(ddf::Suder1::table_), QStringLiteral("a"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 JOIN %4 ON %5 WHERE %6 AND %7 = 'T' AND %8 = 2")
                      .arg(s.field(lin(ddf::Suder2::SaskNr)), s.field(lin(ddf::Suder2::DApmSuma)), s.from(), a.from(),
                           a.where(lin(ddf::Suder1::Numeris), QStringLiteral("="), s.field(lin(ddf::Suder2::Numeris))),
                           s.in(lin(ddf::Suder2::SaskNr), invoiceNumbers), a.field(lin(ddf::Suder1::TPoz)),
                           s.field(lin(ddf::Suder2::Tipas))));
        bind(q);
        // Added up, since an invoice can appear in several rows; the advances below go on top of
        // the same entry.
        for (q.exec(); !q.eof(); q.next()) settled_[int(q.value(0).toLongLong())] += q.value(1).toDouble();
    }
    {
        const db::SqlTable a(folder_, lin(ddf::pard5::table_), QStringLiteral("a"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                      .arg(a.field(lin(ddf::pard5::FaktNr)), a.field(lin(ddf::pard5::Suma)), a.from(),
                           a.in(lin(ddf::pard5::FaktNr), invoiceNumbers)));
        bind(q);
        for (q.exec(); !q.eof(); q.next()) settled_[int(q.value(0).toLongLong())] += q.value(1).toDouble();
    }
    // With -99 the hash stays empty and interestOf() subtracts 0.
    if (goodsCode != -99) {
        const db::SqlTable l(folder_, lin(ddf::pard2::table_), QStringLiteral("l"));
        const db::SqlTable h(folder_, lin(ddf::pard1::table_), QStringLiteral("h"));
        db::Query q(folder_);
        // Grouped by client alone, with no condition on contract or date.
        q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 JOIN %4 ON %5 WHERE %6 AND %7 = 'T'%8 GROUP BY %1")
                      .arg(h.field(lin(ddf::pard1::TpKodas)), l.field(lin(ddf::pard2::PrSuma)), l.from(), h.from(),
                           h.where(lin(ddf::pard1::FaktNr), QStringLiteral("="), l.field(lin(ddf::pard2::FaktNr))),
                           l.where(lin(ddf::pard2::PrKodas), QStringLiteral("="), QStringLiteral(":g")),
                           h.field(lin(ddf::pard1::TPoz)),
                           client > 0 ? QStringLiteral(" AND ") + h.field(lin(ddf::pard1::TpKodas)) + QStringLiteral(" = :c")
                                      : QString()));
        q.bind(QStringLiteral("g"), goodsCode);
        if (client > 0) q.bind(QStringLiteral("c"), client);
        for (q.exec(); !q.eof(); q.next())
            if (!q.value(1).isNull()) invoiced_[int(q.value(0).toLongLong())] = q.value(1).toDouble();
    }
}

// For example, 1000 at 0.05 per cent a day, with 400 received 10 days late and the date 20 days
// after the due day: 10 * 400 * 0.0005 = 2.00 for the receipt, 20 * 600 * 0.0005 = 6.00 for the
// rest, 8.00 in all. Amounts are rounded to cents one by one, before they are added.
double LateInterest::accrued(const QList<Invoice> &invoices, double rate) const {
    double total = 0;
    for (const Invoice &i : invoices) {
        // Invoices with these three term types accrue nothing, whatever their age.
        if (i.termType == QLatin1String("L") || i.termType == QLatin1String("K") || i.termType == QLatin1String("G"))
            continue;
        const QDate due = i.date.addDays(i.termDays);
        // An invoice due on the date itself is not yet late, so the day count below is at least 1.
        if (!due.isValid() || !date_.isValid() || due >= date_) continue;
        double debt = i.sum;
        for (const Receipt &r : receipts_.value(i.number)) {
            if (r.date.isValid() && r.date > due) total += liround2(due.daysTo(r.date) * r.sum * rate * 0.01);
            // Done for receipts in time as well, which lower the debt without earning interest.
            // The rate difference is added back: 400 received with a difference of 5 lowers the
            // debt by 395.
            debt = debt - r.sum + r.rateDifference;
        }
        // Settlements carry no date here, so they reduce the debt for the whole time since the due
        // day.
        debt -= settled_.value(i.number);
        // The threshold passes over remainders below a cent left by double arithmetic, and
        // overpaid invoices, whose debt is negative.
        if (debt > 0.009) total += liround2(due.daysTo(date_) * debt * rate * 0.01);
    }
    return total;
}

// Replaces whatever loadAll() had read; after this call interestOf() needs a new loadAll() before
// it can answer for other contracts.
double LateInterest::ComputeLateInterest(int client, int contract, int goodsCode, const QString &date, double rate) {
    load(goodsCode, date, client, contract);
    return interestOf(client, contract, rate);
}

void LateInterest::loadAll(int goodsCode, const QString &date) { load(goodsCode, date, 0, 0); }

// A pair with no loaded invoices accrues 0, so the result is then minus the client's invoiced
// interest. With 8.00 accrued and 5.00 invoiced it is 3.00.
double LateInterest::interestOf(int client, int contract, double rate) const {
    double total = accrued(invoices_.value(pairKey(client, contract)), rate);
    total -= invoiced_.value(client);
    return total;
}

}  // namespace contracts
