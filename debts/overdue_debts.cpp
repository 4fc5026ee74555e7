/*
 * Works out who owes how much at a given date and how long each part has been overdue, for buyers
 * or for suppliers. build() drives everything: the read methods turn documents into signed
 * amounts, positive for debt and negative for money that lowers it, and pass them to add(), which
 * sorts each into an age interval. The rows gather in a map that lives only while build() runs and
 * is reached through rowsByClient_, so the readers cannot be called on their own. The rows are
 * then moved out in client code order, which the final lookup of names relies on.
 */
#include "debts/overdue_debts.h"

#include "core/lookups/payment_term_types.h"
#include "core/work_progress.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <cmath>
#include <map>

namespace debts {

namespace {

// Amounts up to this size count as zero, so the residue of subtracting doubles makes no row, while
// a real cent, 0.01, still passes.
constexpr double kCent = 0.009;
// Upper bounds used where the upper end of a range is left out or is no number: "100-" runs from
// 100 to the cap.
constexpr qint64 kClientCap = 2147483640, kCodeCap = 32760;

QString n(const char *s) { return QString::fromLatin1(s); }

// Only the first ten characters of a text are read, so a time after the date is ignored. The
// dotted form is tried before the ISO one; text in neither form gives an invalid date.
QDate dateOf(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid()) d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

// Year first and zero padded, so comparing such texts gives the same order as comparing the dates.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

// "a-b" or "a" split at the dash; an end that is no number is 0 below and
// the cap above.
void splitRange(const QString &typed, qint64 cap, bool *given, qint64 *lo, qint64 *hi) {
    const QString t = typed.trimmed();
    *given = !t.isEmpty();
    // A blank range leaves both bounds unwritten, so callers must look at the given flag before
    // using them.
    if (!*given) return;
    const int dash = t.indexOf(QLatin1Char('-'));
    // Without a dash both ends come from the same text: "15" gives 15 to 15. With a leading dash
    // the lower part is empty, so "-5" gives 0 to 5.
    const QString a = (dash < 0 ? t : t.left(dash)).trimmed();
    const QString b = (dash < 0 ? t : t.mid(dash + 1)).trimmed();
    bool ok = false;
    *lo = a.toLongLong(&ok);
    if (!ok) *lo = 0;
    *hi = b.toLongLong(&ok);
    if (!ok) *hi = cap;
}

// Pads but does not cut: a number longer than the width keeps all its digits and pushes the
// following columns to the right.
QString amountText(double v, int width) { return QString::number(v, 'f', 2).rightJustified(width); }

}  // namespace

// Maps a column of figures to its field: 0 the whole debt, 1 the part not yet due, then the
// intervals, and past them the oldest part. With 4 intervals, columns 2 to 5 read Uzdelsta[0] to
// Uzdelsta[3] and column 6 reads UzdelstaD.
double OverdueDebtRow::amount(int column, int intervals) const {
    if (column == 0) return Skola;
    if (column == 1) return Neuzdelsta;
    if (column - 2 < intervals) return Uzdelsta[size_t(column - 2)];
    return UzdelstaD;
}

// Brings the parameters into the ranges the other methods count on and splits the typed ranges
// once, so that the readers only test flags and bind bounds.
OverdueDebts::OverdueDebts(OverdueDebtParams params) : p_(std::move(params)) {
    // Only 4 or 12 intervals exist; any other number becomes 4.
    if (p_.intervals != 12) p_.intervals = 4;
    // A length below one day would make the interval limits coincide or run backwards.
    if (p_.interval < 1) p_.interval = 1;
    splitRange(p_.clientRange, kClientCap, &client_.given, &client_.lo, &client_.hi);
    splitRange(p_.cityRange, kCodeCap, &city_.given, &city_.lo, &city_.hi);
    splitRange(p_.managerRange, kCodeCap, &manager_.given, &manager_.lo, &manager_.hi);
    // Account bounds stay text, unlike the numeric ranges, because accounts are compared as
    // strings. A single account typed without a dash becomes both bounds and so matches only
    // itself.
    const QString acc = p_.accountRange.trimmed();
    accounts_ = !acc.isEmpty();
    if (accounts_) {
        const int dash = acc.indexOf(QLatin1Char('-'));
        accountLo_ = (dash < 0 ? acc : acc.left(dash)).trimmed();
        accountHi_ = (dash < 0 ? acc : acc.mid(dash + 1)).trimmed();
    }
}

// Returns 0 for a debt not yet due, 1 to intervals for the overdue ones, and intervals + 1 for
// anything older. With 4 intervals of 30 days, 0 to 30 days give 1, 31 gives 2, 120 gives 4 and
// 121 gives 5.
int OverdueDebts::intervalOf(const QDate &due, const QDate &date, int interval, int intervals) {
    // A debt due on the report date itself is not caught here: it has 0 days and goes to the first
    // interval.
    if (due > date) return 0;
    const qint64 days = due.daysTo(date);
    if (days <= interval) return 1;
    // The first limit that holds the days wins, so the limits must be tried in rising order. The
    // product is taken in 64 bits so that a long interval cannot overflow.
    for (int k = 2; k <= intervals; ++k)
        if (days <= qint64(k) * interval) return k;
    return intervals + 1;
}

// The titles after the client and its name follow the column order of amount(), so title t belongs
// to amount column t - 2; a change to one needs the same change to the other.
QStringList OverdueDebts::columnTitles() const {
    QStringList t{QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"), QStringLiteral("Skola"),
                  QStringLiteral("Nereik.mok.")};
    const int N = p_.interval;
    t << QStringLiteral("0 - %1d.").arg(N);
    // Each interval starts a day after the previous one ends, matching the limits in intervalOf():
    // for 30 days "31 - 60d.", then "61 - 90d.".
    for (int k = 2; k <= p_.intervals; ++k) t << QStringLiteral("%1 - %2d.").arg((k - 1) * N + 1).arg(k * N);
    t << QStringLiteral("> %1d.").arg(p_.intervals * N);
    return t;
}

// With 4 intervals the line holds every figure, the oldest part included. With 12 it stops after
// the fifth interval, though the whole debt at its start still counts the rest.
QString OverdueDebts::totalsLine() const {
    QString s = amountText(totals_.Skola, 13) + amountText(totals_.Neuzdelsta, 11);
    // The five columns after "not yet due", as the grid shows them first.
    for (int c = 2; c < 7; ++c) s += amountText(totals_.amount(c, p_.intervals), 11);
    return s;
}

// Clears the earlier result first, so it can be run again on the same object. The progress object
// is optional and is tested before each use.
void OverdueDebts::build(core::WorkProgress *progress) {
    rows_.clear();
    totals_ = OverdueDebtRow();
    if (progress) progress->start(QStringLiteral("Uždelstos klientų skolos"), 3);
    // An ordered map, so the rows come out by ascending client code without a separate sort;
    // readNames() needs that order.
    std::map<int, OverdueDebtRow> byClient;
    // Lets add() reach the local map; the pointer is reset once the last reader is done, before
    // the map goes out of scope.
    rowsByClient_ = &byClient;
    readInvoices();
    if (progress) progress->step(1);
    readAdvances();
    if (progress) progress->step(2);
    // The third source applies only to buyers of a company of type 1; otherwise the step is passed
    // over.
    if (p_.buyers && p_.companyType == 1) readReceiptsWithoutInvoice();
    rowsByClient_ = nullptr;
    rows_.reserve(byClient.size());
    for (auto &[code, row] : byClient) rows_.push_back(std::move(row));
    // Must come after the rows are filled, since it takes its code range from the first and last
    // of them.
    readNames();
    if (progress) progress->finish();
}

// Adds one signed amount to the client's row and to the totals together, so the totals stay the
// sum of the rows. The whole debt grows along with exactly one of its parts, which keeps it equal
// to their sum.
void OverdueDebts::add(int client, const QDate &due, double amount) {
    // Tested before the map is touched, because the lookup below creates a row for a client not
    // yet there. Amounts that cancel out later still leave a row with zeros.
    if (std::fabs(amount) <= kCent) return;
    OverdueDebtRow &r = (*rowsByClient_)[client];
    r.client = client;
    r.Skola += amount;
    totals_.Skola += amount;
    const int k = intervalOf(due, p_.date, p_.interval, p_.intervals);
    if (k == 0) {
        r.Neuzdelsta += amount;
        totals_.Neuzdelsta += amount;
    } else if (k > p_.intervals) {
        r.UzdelstaD += amount;
        totals_.UzdelstaD += amount;
    } else {
        // Intervals count from 1 and the array from 0.
        r.Uzdelsta[size_t(k - 1)] += amount;
        totals_.Uzdelsta[size_t(k - 1)] += amount;
    }
}

namespace {

// The conditions of the client, city and manager ranges on a document's
// client column and the client card joined as c.
QString clientFilter(const QString &clientColumn, const db::SqlTable &c, bool client, bool city, bool manager) {
    // Each condition begins with AND, so the result can only follow an existing WHERE. The flags
    // must be the ones bindClientFilter() tests, or placeholders and values would not match.
    QString f;
    if (client) f += QStringLiteral(" AND %1 >= :clo AND %1 <= :chi").arg(clientColumn);
    // The client card is left joined, so a document without a card, or with an empty city on it,
    // has NULL here and drops out once this range is given. The manager range works the same way.
    if (city) f += QStringLiteral(" AND %1 >= :mlo AND %1 <= :mhi").arg(c.field(n("Miestas")));
    if (manager) f += QStringLiteral(" AND %1 >= :vlo AND %1 <= :vhi").arg(c.field(n("Vadybininkas")));
    return f;
}

}  // namespace

// The values of clientFilter's conditions.
void OverdueDebts::bindClientFilter(db::Query &q) const {
    // Only the given ranges are bound, as the placeholders of the others are not in the statement.
    if (client_.given) {
        q.bind(QStringLiteral("clo"), client_.lo);
        q.bind(QStringLiteral("chi"), client_.hi);
    }
    if (city_.given) {
        q.bind(QStringLiteral("mlo"), city_.lo);
        q.bind(QStringLiteral("mhi"), city_.hi);
    }
    if (manager_.given) {
        q.bind(QStringLiteral("vlo"), manager_.lo);
        q.bind(QStringLiteral("vhi"), manager_.hi);
    }
}

// Adds what is left of each sales or purchase invoice dated by the report date. The settlements
// are summed in subqueries rather than joined, so several payments on one invoice do not repeat
// its sum.
void OverdueDebts::readInvoices() {
    const QString &data = p_.dataFolder;
    const bool b = p_.buyers;
    db::Query q(data);
    const db::SqlTable i(data, b ? n("pard1.db") : n("pirknyg1.db"), QStringLiteral("i"));
    const db::SqlTable m(data, n("Mter.db"), QStringLiteral("m"));
    const db::SqlTable c(data, n("Pirktiek.db"), QStringLiteral("c"));
    const db::SqlTable l(data, b ? n("ipl2.db") : n("mok2.db"), QStringLiteral("l"));
    const db::SqlTable s(data, n("Suder2.db"), QStringLiteral("s"));
    const db::SqlTable a(data, n("Suder1.db"), QStringLiteral("a"));
    const db::SqlTable u(data, b ? n("pard5.db") : n("pirkim5.db"), QStringLiteral("u"));
    const QString number = i.field(n("FaktNr"));

    // What was paid by the date: receipts on sales, payments on purchases;
    // the exchange difference as each side books it.
    const QString paid =
        QStringLiteral("(SELECT SUM(COALESCE(%1, 0) %2 COALESCE(%3, 0)) FROM %4 WHERE %5 AND %6 <= :t AND %7 = 'T' "
                       "AND COALESCE(%8, 0) <= 0 AND COALESCE(%9, '') <> 'M' AND %10 IS NOT NULL)")
            .arg(l.field(n("Suma")), b ? QStringLiteral("-") : QStringLiteral("+"), l.field(n("KursoPasikeit")),
                 l.from(), l.where(n("FaktNr"), QStringLiteral("="), number), l.field(n("Mdata")),
                 l.field(n("Tpoz")), l.field(n("Avans")), l.field(n("Mpoz")))
            .arg(l.field(n("Gkodas")));
    // Settled by confirmed acts dated by then.
    const QString settled =
        QStringLiteral("(SELECT SUM(COALESCE(%1, 0)) FROM %2 JOIN %3 ON %4 WHERE %5 AND %6 = %7 AND %8 <= :t AND "
                       "%9 = 'T')")
            .arg(s.field(b ? n("DApmSuma") : n("KApmSuma")), s.from(), a.from(),
                 a.where(n("Numeris"), QStringLiteral("="), s.field(n("Numeris"))),
                 s.where(n("SaskNr"), QStringLiteral("="), number), s.field(n("Tipas")),
                 b ? QStringLiteral("2") : QStringLiteral("1"), a.field(n("Data")), a.field(n("TPoz")));
    // Covered by advances.
    const QString covered = QStringLiteral("(SELECT SUM(COALESCE(%1, 0)) FROM %2 WHERE %3)")
                                .arg(u.field(n("Suma")), u.from(),
                                     u.where(b ? n("FaktNr") : n("SaskNr"), QStringLiteral("="), number));
    // Purchases select a plain 0 here, which keeps the column positions the same for both sides.
    QString returned = QStringLiteral("0");
    if (b) {
        const db::SqlTable r(data, n("pard2.db"), QStringLiteral("r"));
        const db::SqlTable g(data, n("pard1.db"), QStringLiteral("g"));
        returned = QStringLiteral("(SELECT SUM(COALESCE(%1, 0) + COALESCE(%2, 0)) FROM %3 JOIN %4 ON %5 WHERE %6 AND "
                                  "%7 = 'G' AND %8 = 'T')")
                       .arg(r.field(n("PrSuma")), r.field(n("PVMsuma")), r.from(), g.from(),
                            g.where(n("FaktNr"), QStringLiteral("="), r.field(n("FaktNr"))),
                            r.where(n("GrazFaktura"), QStringLiteral("="), number), g.field(n("Tipas")),
                            g.field(n("TPoz")));
    }
    // The loop below reads these columns by position: date, client, sum, term type, term days,
    // then paid, settled, covered and returned.
    QString sql =
        QStringLiteral("SELECT %1, %2, COALESCE(%3, 0), %4, COALESCE(%5, 0), COALESCE(%6, 0), COALESCE(%7, 0), "
                       "COALESCE(%8, 0), COALESCE(%9, 0) FROM %10 ")
            .arg(i.field(n("FaktD")), i.field(n("TpKodas")), i.field(n("Suma")), m.field(n("Tipas")),
                 m.field(n("Dienos")), paid, settled, covered, returned)
            .arg(i.from());
    // Left joins keep invoices that have no payment term or client card. The IS NULL test beside
    // "<> 11" is needed for them, since comparing NULL with 11 is not true in SQL.
    sql +=
        QStringLiteral(
            "LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4 WHERE %5 = 'T' AND %6 IS NULL AND (%7 <> 11 OR %7 IS "
            "NULL) AND %8")
            .arg(core::PaymentTermsSql(data, m.alias()),
                 core::PaymentTermOn(m.alias(), i.field(n("MTerm"))), c.from(),
                 c.where(n("Tpkodas"), QStringLiteral("="), i.field(n("TpKodas"))),
                 i.field(n("TPoz")), i.field(b ? n("MatAts") : n("Matats")), c.field(n("Poztp")),
                 i.where(n("FaktD"), QStringLiteral("<="), QStringLiteral(":t")));
    // Documents with a type, such as the returns "G", are not debts of their own; returns are
    // taken off the invoice they refer to through the subquery above.
    if (b) sql += QStringLiteral(" AND %1 IS NULL").arg(i.field(n("Tipas")));
    sql += clientFilter(i.field(n("TpKodas")), c, client_.given, city_.given, manager_.given);
    if (accounts_) sql += QStringLiteral(" AND %1 >= :alo AND %1 <= :ahi").arg(i.field(n("BSask")));
    sql += QStringLiteral(" ORDER BY %1").arg(number);
    q.prepare(sql);
    q.bind(QStringLiteral("t"), dateText(p_.date));
    bindClientFilter(q);
    if (accounts_) {
        q.bind(QStringLiteral("alo"), accountLo_);
        q.bind(QStringLiteral("ahi"), accountHi_);
    }
    for (q.exec(); !q.eof(); q.next()) {
        const QString term = q.value(3).toString().trimmed().toUpper();
        // Charity and cash invoices are never debts.
        if (term == QLatin1String("L") || term == QLatin1String("K")) continue;
        // An invoice without a term has 0 days and is due on its own date.
        const QDate due = dateOf(q.value(0)).addDays(q.value(4).toLongLong());
        double amount = q.value(2).toDouble();
        // The sign turns before the settlements come off, so a "G" invoice of 100 with nothing
        // settled counts as -100 and lowers the debt.
        if (term == QLatin1String("G")) amount = -amount;
        // For example 1000 less 300 paid, 200 settled, 100 covered and 50 returned leaves 350.
        amount -= q.value(5).toDouble() + q.value(6).toDouble() + q.value(7).toDouble() + q.value(8).toDouble();
        add(int(q.value(1).toLongLong()), due, amount);
    }
}

// Adds the unused part of each advance as a negative debt. The four sums mirror readInvoices():
// whatever uses an advance up brings its amount back towards zero.
void OverdueDebts::readAdvances() {
    const QString &data = p_.dataFolder;
    const bool b = p_.buyers;
    db::Query q(data);
    const db::SqlTable h(data, b ? n("ipl1.db") : n("mok1.db"), QStringLiteral("h"));
    const db::SqlTable c(data, n("Pirktiek.db"), QStringLiteral("c"));
    const db::SqlTable p(data, b ? n("ipl2.db") : n("mok2.db"), QStringLiteral("p"));
    // Refunds are looked up on the opposite side: money returned to a buyer is a payment, money
    // returned by a supplier a receipt.
    const db::SqlTable r(data, b ? n("mok2.db") : n("ipl2.db"), QStringLiteral("r"));
    const db::SqlTable u(data, b ? n("pard5.db") : n("pirkim5.db"), QStringLiteral("u"));
    const db::SqlTable s(data, n("Suder2.db"), QStringLiteral("s"));
    const db::SqlTable a(data, n("Suder1.db"), QStringLiteral("a"));
    const QString number = h.field(n("Mnum"));

    const QString used = QStringLiteral("(SELECT SUM(COALESCE(%1, 0) + COALESCE(%2, 0)) FROM %3 WHERE %4)")
                             .arg(u.field(n("Suma")), u.field(n("KursoPasikeit")), u.from(),
                                  u.where(n("MokNr"), QStringLiteral("="), number));
    // Refunds of the advance.
    const QString refunded =
        QStringLiteral("(SELECT SUM(COALESCE(%1, 0) + COALESCE(%2, 0)) FROM %3 WHERE %4 AND %5 <= :t AND %6 = 'T' AND "
                       "COALESCE(%7, '') <> 'M' AND %8 IS NOT NULL AND %9 = 2)")
            .arg(r.field(n("Suma")), r.field(n("KursoPasikeit")), r.from(),
                 r.where(n("FaktNr"), QStringLiteral("="), number), r.field(n("Mdata")), r.field(n("Tpoz")),
                 r.field(n("Mpoz")), r.field(n("Gkodas")), r.field(n("Avans")));
    // Same acts as for invoices, but with the opposite sum column and the line types 4 and 3 in
    // place of 2 and 1; the number matched is that of the advance.
    const QString settled =
        QStringLiteral("(SELECT SUM(COALESCE(%1, 0)) FROM %2 JOIN %3 ON %4 WHERE %5 AND %6 = %7 AND %8 <= :t AND "
                       "%9 = 'T')")
            .arg(s.field(b ? n("KApmSuma") : n("DApmSuma")), s.from(), a.from(),
                 a.where(n("Numeris"), QStringLiteral("="), s.field(n("Numeris"))),
                 s.where(n("SaskNr"), QStringLiteral("="), number), s.field(n("Tipas")),
                 b ? QStringLiteral("4") : QStringLiteral("3"), a.field(n("Data")), a.field(n("TPoz")));
    // The account of the advance's first line, in the lines' key order.
    const QString account = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %5, %6, %7 LIMIT 1)")
                                .arg(p.field(n("Bsask")), p.from(), p.where(n("Mnum"), QStringLiteral("="), number),
                                     p.field(n("Mbud")), p.field(n("Pnum")), p.field(n("Gkodas")),
                                     p.field(n("FaktNr")));
    QString sql = QStringLiteral("SELECT %1, %2, COALESCE(%3, 0), COALESCE(%4, 0), COALESCE(%5, 0), COALESCE(%6, 0), "
                                 "(SELECT COUNT(*) FROM %7 WHERE %8), %9 FROM %10 LEFT JOIN %11 ON %12 ")
                      .arg(h.field(n("Mdata")), h.field(n("Tpkodas")), h.field(n("Suma")), used, refunded, settled,
                           p.from(), p.where(n("Mnum"), QStringLiteral("="), number), account)
                      .arg(h.from(), c.from(), c.where(n("Tpkodas"), QStringLiteral("="), h.field(n("Tpkodas"))));
    sql += QStringLiteral("WHERE %1 = 'T' AND %2 IS NOT NULL AND %3 = 1 AND (%4 <> 11 OR %4 IS NULL) AND %5")
               .arg(h.field(n("Tpoz")), h.field(n("Tpkodas")), h.field(n("Avans")), c.field(n("Poztp")),
                    h.where(n("Mdata"), QStringLiteral("<="), QStringLiteral(":t")));
    sql += clientFilter(h.field(n("Tpkodas")), c, client_.given, city_.given, manager_.given);
    sql += QStringLiteral(" ORDER BY %1").arg(number);
    q.prepare(sql);
    q.bind(QStringLiteral("t"), dateText(p_.date));
    bindClientFilter(q);
    for (q.exec(); !q.eof(); q.next()) {
        // The account comes from a subquery, so the range is checked here instead of in the WHERE.
        // An advance without lines has no account to compare and is kept.
        if (accounts_ && q.value(6).toLongLong() > 0) {
            const QString acc = q.value(7).toString().trimmed();
            if (acc < accountLo_ || acc > accountHi_) continue;
        }
        // An advance of 500 with 200 used and 100 refunded gives -200; one used up in full gives
        // 0, which add() drops.
        const double amount =
            -q.value(2).toDouble() + q.value(3).toDouble() + q.value(4).toDouble() + q.value(5).toDouble();
        // An advance has no term, so it is aged from its payment date: with intervals of 30 days,
        // one paid 45 days ago lowers the second interval.
        add(int(q.value(1).toLongLong()), dateOf(q.value(0)), amount);
    }
}

// Counts receipt lines whose invoice number matches no sales invoice as negative debts, aged from
// the receipt date. Lines with an advance mark of 1 or more are left out, which keeps the advances
// and refunds of readAdvances() from counting twice.
void OverdueDebts::readReceiptsWithoutInvoice() {
    const QString &data = p_.dataFolder;
    db::Query q(data);
    const db::SqlTable l(data, n("ipl2.db"), QStringLiteral("l"));
    const db::SqlTable i(data, n("pard1.db"), QStringLiteral("i"));
    QString sql = QStringLiteral("SELECT %1, %2, COALESCE(%3, 0) FROM %4 WHERE COALESCE(%5, '') <> 'M' AND "
                                 "COALESCE(%6, 0) < 1 AND %1 <= :t AND NOT EXISTS (SELECT 1 FROM %7 WHERE %8)")
                      .arg(l.field(n("Mdata")), l.field(n("Gkodas")), l.field(n("Suma")), l.from(),
                           l.field(n("Mpoz")), l.field(n("Avans")), i.from(),
                           i.where(n("FaktNr"), QStringLiteral("="), l.field(n("FaktNr"))));
    if (client_.given) sql += QStringLiteral(" AND %1").arg(l.between(n("Gkodas"), QStringLiteral(":clo"), QStringLiteral(":chi")));
    if (accounts_) sql += QStringLiteral(" AND %1 >= :alo AND %1 <= :ahi").arg(l.field(n("Bsask")));
    q.prepare(sql);
    q.bind(QStringLiteral("t"), dateText(p_.date));
    // Bound here and not through bindClientFilter(), because this statement has no city or manager
    // placeholders.
    if (client_.given) {
        q.bind(QStringLiteral("clo"), client_.lo);
        q.bind(QStringLiteral("chi"), client_.hi);
    }
    if (accounts_) {
        q.bind(QStringLiteral("alo"), accountLo_);
        q.bind(QStringLiteral("ahi"), accountHi_);
    }
    for (q.exec(); !q.eof(); q.next())
        add(int(q.value(1).toLongLong()), dateOf(q.value(0)), -q.value(2).toDouble());
}

// Reads the client cards between the lowest and highest code listed in one query and walks them
// alongside the rows, both ascending. A client without a card keeps an empty name.
void OverdueDebts::readNames() {
    // The bounds below take the first and last row, which an empty list does not have.
    if (rows_.empty()) return;
    const QString &data = p_.dataFolder;
    db::Query q(data);
    const db::SqlTable c(data, n("Pirktiek.db"), QStringLiteral("c"));
    // The names of the clients listed, walked with the rows in code order.
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1")
                  .arg(c.field(n("Tpkodas")), c.field(n("TPav")), c.from(),
                       c.between(n("Tpkodas"), QStringLiteral(":lo"), QStringLiteral(":hi"))));
    q.bind(QStringLiteral("lo"), rows_.front().client);
    q.bind(QStringLiteral("hi"), rows_.back().client);
    size_t at = 0;
    for (q.exec(); !q.eof() && at < rows_.size(); q.next()) {
        const int code = int(q.value(0).toLongLong());
        while (at < rows_.size() && rows_[at].client < code) ++at;
        // The inner loop may have run past the last row, so the index is tested again. With rows 5
        // and 9 and cards 5, 6 and 9, card 6 moves the walk on to row 9 and names nothing.
        if (at < rows_.size() && rows_[at].client == code) rows_[at].name = q.value(1).toString().trimmed();
    }
}

}  // namespace debts
