/*
 * Builds the seven SQL statements behind an advance balance, runs them for one person, account and
 * period, and sorts their rows into totals and grid rows. Documents dated before the start date go
 * into the opening amount; later ones add to received or spent and become rows. Purchases and
 * sales are read by two cursors side by side, one for the documents and one for their account
 * lines, so both statements must keep the same filter and the same order. Columns are read by
 * position, which ties each SELECT list to the loop that consumes it.
 */
#include "budget/advance/advance_balance.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace budget {

namespace {

QString abName(const char *s) { return QString::fromLatin1(s); }

// The zero test folds a negative zero into a plain one: -0.001 rounds to zero and prints as
// "0.00", not "-0.00".
QString abAmount(double v) {
    const double r = core::RoundToDecimals(2, v) + 0.0;
    return core::PadNumberLeft(QString::number(r == 0 ? 0.0 : r, 'f', 2), 12);
}

enum AdvanceSource { AbReports, AbPurchases, AbPurchaseLines, AbSales, AbSaleLines, AbPayments, AbReceipts };

// Each statement keeps :p, :a and :end as named places, so one routine can bind them whichever
// source is asked for.
QString advanceStatement(const QString &d, AdvanceSource s) {
    const QString eq = QStringLiteral("=");
    if (s == AbReports) {
        const db::SqlTable h(d, abName(ddf::AvansAp1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, abName(ddf::AvansAp2::table_), QStringLiteral("l"));
        // The end date is compared with < here but with <= in the other sources: a report stored
        // with exactly the bound end date stays out, which keeps a saved report with unchanged
        // dates from being counted against itself.
        return QStringLiteral("SELECT sum(%1) FROM %2 JOIN %3 ON %4 WHERE %5 = 1 AND %6 AND %7 AND %8")
            .arg(l.field(QStringLiteral("Suma")), h.from(), l.from(),
                 l.where(QStringLiteral("Nr"), eq, h.field(QStringLiteral("Nr"))), h.field(QStringLiteral("patvirt")),
                 h.where(QStringLiteral("matats"), eq, QStringLiteral(":p")),
                 h.where(QStringLiteral("bsask"), eq, QStringLiteral(":a")),
                 h.where(QStringLiteral("DataIki"), QStringLiteral("<"), QStringLiteral(":end")));
    }
    if (s == AbPurchases || s == AbPurchaseLines || s == AbSales || s == AbSaleLines) {
        const bool purchases = s == AbPurchases || s == AbPurchaseLines;
        const db::SqlTable h(d, abName(purchases ? ddf::pirkim1::table_ : ddf::pard1::table_), QStringLiteral("h"));
        const QString person = purchases ? QStringLiteral("Matats") : QStringLiteral("MatAts");
        // One filter text serves both the document statement and its lines statement. If they
        // differed, the lines cursor would stop at a document the other cursor does not return.
        QString where = QStringLiteral("%1 = 'T' AND %2 AND %3 AND %4")
                            .arg(h.field(QStringLiteral("TPoz")), h.where(person, eq, QStringLiteral(":p")),
                                 h.where(QStringLiteral("BSask"), eq, QStringLiteral(":a")),
                                 h.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":end")));
        if (purchases) where += QStringLiteral(" AND %1 IS NULL").arg(h.field(QStringLiteral("Gpoz")));
        const QString order = QStringLiteral("%1, %2").arg(h.key(QStringLiteral("FaktD")), h.key(QStringLiteral("FaktNr")));
        // The positions 0 to 10 are read by number in ComputeAdvanceBalance. Chained arg() calls
        // fill the lowest places left: the first nine values take %1 to %9, the next five %10 to
        // %14.
        if (s == AbPurchases)
            return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12 WHERE %13 ORDER BY %14")
                .arg(h.field(QStringLiteral("FaktNr")), h.field(QStringLiteral("FaktD")),
                     h.field(QStringLiteral("TFaktNr")), h.field(QStringLiteral("TpKodas")),
                     h.field(QStringLiteral("TPav")), h.field(QStringLiteral("Suma")), h.field(QStringLiteral("PVMsu")),
                     h.field(QStringLiteral("VKodas")), h.field(QStringLiteral("Vkursas")))
                .arg(h.field(QStringLiteral("Tipas")), h.field(QStringLiteral("IsKur")), h.from(), where, order);
        if (s == AbSales)
            return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 ORDER BY %9")
                .arg(h.field(QStringLiteral("FaktNr")), h.field(QStringLiteral("FaktD")),
                     h.field(QStringLiteral("TpKodas")), h.field(QStringLiteral("TPav")), h.field(QStringLiteral("Suma")),
                     h.field(QStringLiteral("Vsuma")), h.from(), where, order);
        // The debit lines of a purchase, the credit lines of a sale, with the
        // account's name, in the documents' order.
        const db::SqlTable l(d, abName(purchases ? ddf::pirkim3::table_ : ddf::pard3::table_), QStringLiteral("l"));
        const db::SqlTable a(d, abName(ddf::SASK::table_), QStringLiteral("s"));
        const QString number = purchases ? QStringLiteral("Faktnr") : QStringLiteral("FaktNr");
        // The LEFT JOIN keeps a line whose account is not in the chart; its name is then null.
        // Ordering by the documents' order first and the account second lets the reader take the
        // lines document by document.
        return QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 LEFT JOIN %8 ON %9 WHERE %10 AND %11 = %12 "
                              "ORDER BY %13, %14")
            .arg(h.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("Bsask")), a.field(QStringLiteral("SAPAV")),
                 l.field(QStringLiteral("Suma")), h.from(), l.from(),
                 l.where(number, eq, h.field(QStringLiteral("FaktNr"))), a.from(),
                 a.where(QStringLiteral("BSASK"), eq, l.field(QStringLiteral("Bsask"))))
            .arg(where, l.field(QStringLiteral("Sapoz")), purchases ? QStringLiteral("1") : QStringLiteral("2"), order,
                 l.field(QStringLiteral("Bsask")));
    }
    const bool receipts = s == AbReceipts;
    const db::SqlTable h(d, abName(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, abName(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    const db::SqlTable m(d, abName(ddf::mokejim::table_), QStringLiteral("m"));
    // Gives one row per payment line, or a single one for a payment without lines. With Tpkodas
    // filled in, a line counts whatever its account; without it, only a line on the advance
    // account does.
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 LEFT JOIN %12 ON %13 LEFT JOIN %14 ON %15 "
                          "WHERE %16 = 'T' AND %17 AND %18 AND (%19 OR %20 IS NOT NULL) ORDER BY %21, %22")
        .arg(h.field(QStringLiteral("Mdata")), h.field(QStringLiteral("Pnum")), h.field(QStringLiteral("Tekstas")),
             l.field(QStringLiteral("Suma")), l.field(QStringLiteral("VSuma")), m.field(QStringLiteral("bsask")),
             h.field(QStringLiteral("Tpkodas")), h.field(QStringLiteral("Tpav")), l.field(QStringLiteral("Faktd")))
        .arg(l.field(QStringLiteral("TfaktNr")), h.from(), l.from(),
             l.where(QStringLiteral("Mnum"), eq, h.field(QStringLiteral("Mnum"))), m.from(),
             m.where(QStringLiteral("mkod"), eq, h.field(QStringLiteral("Mbud"))), h.field(QStringLiteral("Tpoz")),
             h.where(QStringLiteral("MatAts"), eq, QStringLiteral(":p")),
             h.where(QStringLiteral("Mdata"), QStringLiteral("<="), QStringLiteral(":end")))
        .arg(l.where(QStringLiteral("Bsask"), eq, QStringLiteral(":a")), h.field(QStringLiteral("Tpkodas")),
             h.key(QStringLiteral("Mdata")), h.key(QStringLiteral("Mnum")));
}

}  // namespace

// Cell for cell the order of the rows pushed to purchases; a change of columns has to be made in
// both places.
AdvanceBalanceRow advancePurchaseTitles(const QString &sign) {
    return {QStringLiteral("  Data"), QStringLiteral("   TfaktNr"), QStringLiteral("TpKodas"),
            QStringLiteral("           Pavadinimas"), QStringLiteral("   Suma ") + sign, QStringLiteral("Suma valiuta")};
}

AdvanceBalanceRow advancePaymentTitles(const QString &sign) {
    return {QStringLiteral("  Data"), QStringLiteral("   Nr"), QStringLiteral("    Komentaras"),
            QStringLiteral("Sąskaita"), QStringLiteral("   Suma ") + sign, QStringLiteral("Suma valiuta")};
}

// Text only: nothing is opened, and the named places stay unbound.
std::vector<QString> advanceBalanceStatements(const QString &d) {
    std::vector<QString> out;
    for (AdvanceSource s : {AbReports, AbPurchases, AbPurchaseLines, AbSales, AbSaleLines, AbPayments, AbReceipts})
        out.push_back(advanceStatement(d, s));
    return out;
}

// The signs follow closing(), which is opening plus received less spent: what lowers the person's
// balance is subtracted from opening or added to spent.
AdvanceBalance ComputeAdvanceBalance(const AdvanceBalanceParams &p) {
    AdvanceBalance b;
    const QString &d = p.dataFolder;
    const auto open = [&](db::Query &q, AdvanceSource s) {
        const QString sql = advanceStatement(d, s);
        q.prepare(sql);
        q.bind(QStringLiteral(":p"), p.person);
        q.bind(QStringLiteral(":a"), p.account);
        q.bind(QStringLiteral(":end"), p.dateTo);
        q.exec();
    };
    const auto text = [](const db::Query &q, int i) { return q.value(i).toString(); };
    // Plain text comparison works because yyyy.mm.dd sorts as dates do. A document dated on the
    // start date itself belongs to the period, and an empty start date puts everything into it.
    const auto before = [&](const QString &date) { return p.dateFrom > date; };

    // The approved reports of the person and account ending before this one.
    {
        db::Query q(d);
        open(q, AbReports);
        // Earlier approved reports are money already accounted for, so their sum lowers the
        // opening amount.
        if (!q.eof()) b.opening = -q.real(0);
    }
    // Purchases and sales, each listed with its account lines.
    for (const bool purchases : {true, false}) {
        db::Query q(d), lines(d);
        open(q, purchases ? AbPurchases : AbSales);
        open(lines, purchases ? AbPurchaseLines : AbSaleLines);
        for (; !q.eof(); q.next()) {
            const qint64 number = q.integer(0);
            const QString date = text(q, 1);
            double amount = 0, currency = 0;
            if (purchases) {
                // Suma 100 with PVMsu 21 gives 121, or 100 when IsKur is 1. A Tipas of "G" then
                // turns the sign, so the document reduces what was spent.
                amount = q.integer(10) == 1 ? q.real(5) : q.real(5) + q.real(6);
                if (text(q, 9).trimmed() == QLatin1String("G")) amount = -amount;
                const double rate = q.real(8);
                // The zero test guards the division. An amount of 121 at a rate of 1.1 gives
                // 110.00; with no currency code or no rate the amount is repeated.
                currency = q.integer(7) != 0 && rate != 0 ? core::RoundToDecimals(2, amount / rate) : amount;
            } else {
                amount = q.real(4);
                currency = q.real(5);
            }
            // The lines of earlier documents are passed by.
            const auto takeLines = [&](bool list) {
                // Must run for each document, listed or not. Lines left unread would stay at the
                // front of the cursor, no later number would match them, and the lines of the
                // following documents would be lost.
                while (!lines.eof() && lines.integer(0) == number) {
                    if (list)
                        b.purchases.push_back(
                            {QString(), QString(), text(lines, 1), text(lines, 2), abAmount(lines.real(3)), QString()});
                    lines.next();
                }
            };
            if (before(date)) {
                // An earlier purchase of 100 lowers the opening amount by 100; an earlier sale of
                // 50 raises it by 50.
                b.opening += purchases ? -amount : amount;
                takeLines(false);
                continue;
            }
            // A sale counts as negative spending: 50 collected makes spent 50 smaller and is
            // listed as "-50.00".
            const double sign = purchases ? 1 : -1;
            b.spent += sign * amount;
            b.purchases.push_back({date, purchases ? text(q, 2) : QString::number(number), text(q, purchases ? 3 : 2),
                                   text(q, purchases ? 4 : 3), abAmount(sign * amount), abAmount(sign * currency)});
            takeLines(true);
        }
    }
    // Payments: to a supplier the person spent, to the person received;
    // receipts: from the person returned, from a buyer collected.
    for (const bool receipts : {false, true}) {
        db::Query q(d);
        open(q, receipts ? AbReceipts : AbPayments);
        for (; !q.eof(); q.next()) {
            // Receipts are turned negative at once, so money returned by the person lowers
            // received and money collected from a buyer lowers spent.
            const double sign = receipts ? -1 : 1;
            double amount = sign * q.real(3);
            const double currency = sign * q.real(4);
            const QString date = text(q, 0);
            // Tests the same column as the IS NOT NULL in the statement, so rows let in by that
            // condition are the ones treated as a client's.
            const bool client = q.kind(6) != db::Query::Kind::Null;
            if (before(date)) {
                // Before the start date, 80 paid to a supplier lowers the opening amount by 80,
                // while 80 paid to the person raises it by 80. For receipts both effects are
                // reversed.
                if (client) amount = -amount;
                b.opening += amount;
                continue;
            }
            if (client) {
                b.spent += amount;
                // The row shows the date and number held on the payment line, although the period
                // was decided by the payment's own date.
                b.purchases.push_back({text(q, 8), text(q, 9), text(q, 6), text(q, 7), abAmount(amount), abAmount(currency)});
            } else {
                b.received += amount;
                b.payments.push_back({date, text(q, 1), text(q, 2), text(q, 5), abAmount(amount), abAmount(currency)});
            }
        }
    }
    return b;
}

}  // namespace budget
