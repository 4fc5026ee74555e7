/*
 * Lists, supplier by supplier, what each expense item of the period's entries cost, which payments
 * and advances covered it, and what remains. Five statements are built on one shared condition.
 * FillReport first loads VAT, payments and advances into hashes keyed by entry number and item,
 * then walks the sorted invoice lines once, looking each group up there. The hashes must be full
 * before that walk, and one query object serves all reads, so each result is used up before the
 * next starts. Rows and totals gather in r_.
 */
#include "debts/summary/invoice_payments.h"

#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/journals/journal_common.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <cmath>

namespace debts {

namespace {

using namespace journals;

// Used for the amounts put into rows; the running sums stay unrounded. 12.346 becomes 1234.6, then
// 1235, then 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// The invoice and count statements take itemBinds, the other three take binds; each list has to
// match the names in its statements.
struct PaymentsBuilt {
    QString invoices, invoiceCount, vat, payments, advances;
    QList<std::pair<QString, QVariant>> binds, itemBinds;
};

PaymentsBuilt buildStatements(const InvoicePaymentsParams &p) {
    const QString d = p.dataFolder;
    const db::SqlTable h(d, bn(ddf::pirknyg1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, bn(ddf::pirknyg2::table_), QStringLiteral("l"));
    PaymentsBuilt b;
    // The confirmed entries of the period: the status's index finds them
    // (no index holds the operation date).
    QString head = h.where(QStringLiteral("TPoz"), QStringLiteral("="), QStringLiteral("'T'")) +
                   QStringLiteral(" AND %1 IS NULL AND %2 >= :nuo AND %2 <= :iki")
                       .arg(h.field(QStringLiteral("Matats")), h.field(QStringLiteral("OData")));
    b.binds << std::pair{QStringLiteral(":nuo"), QVariant(p.dateFrom)}
            << std::pair{QStringLiteral(":iki"), QVariant(p.dateTo)};
    // Added to the shared head, so the client choice narrows all five statements alike. The text
    // is appended as it comes and has to bring its own AND.
    head += valueListCondition(QStringLiteral("h.TpKodas"), p.client, false, &b.binds);
    // Copied after the client values and before the item values, so that the statements without an
    // item condition are not given names they do not contain.
    b.itemBinds = b.binds;
    // Only the invoice lines are narrowed by item. VAT, payments and advances of other items are
    // still read, but no invoice group looks them up.
    const QString items = valueListCondition(QStringLiteral("l.Istraipsnis"), p.expenseItem, true, &b.itemBinds);

    // Shared by the list and its count, so the progress total is the number of lines the walk
    // steps through. An entry without a matching line gives no row, as the join is an inner one.
    const QString lines = QStringLiteral("%1 JOIN %2 ON %3 WHERE %4 AND (%5 = 't' OR %5 = 'a' OR %5 = 'k' OR %5 IS NULL)%6")
                              .arg(h.from(), l.from(),
                                   l.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                                   head, l.field(QStringLiteral("Otipas")), items);
    // By supplier, date, number and item: each invoice's item is one group.
    b.invoices = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 ORDER BY %3, %11, %1, %6")
                     .arg(h.field(QStringLiteral("FaktNr")), h.field(QStringLiteral("OData")),
                          h.field(QStringLiteral("TpKodas")), h.field(QStringLiteral("TPav")),
                          l.field(QStringLiteral("Suma")), l.field(QStringLiteral("Istraipsnis")),
                          h.field(QStringLiteral("TFaktNr")), h.field(QStringLiteral("PVMSu")),
                          h.field(QStringLiteral("IsKur")))
                     .arg(lines, h.field(QStringLiteral("FaktD")));
    b.invoiceCount = QStringLiteral("SELECT count(*) FROM ") + lines;

    const db::SqlTable p1(d, bn(ddf::pirkim1::table_), QStringLiteral("p1"));
    const db::SqlTable p2(d, bn(ddf::pirkim2::table_), QStringLiteral("p2"));
    // One sum per entry and item, over all the pirkim1 records whose PKnyga is the entry's number.
    // The chained arg calls fill the lowest numbers left: nine texts go to %1 to %9, then the last
    // one to %10.
    b.vat = QStringLiteral("SELECT %1, %2, sum(%3) FROM %4 JOIN %5 ON %6 JOIN %7 ON %8 WHERE %9 AND %10 = 'T' AND %3 <> 0 "
                           "GROUP BY %1, %2")
                .arg(p1.field(QStringLiteral("PKnyga")), p2.field(QStringLiteral("Istraipsnis")),
                     p2.field(QStringLiteral("PVMsuma")), h.from(), p1.from(),
                     p1.where(QStringLiteral("PKnyga"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))), p2.from(),
                     p2.where(QStringLiteral("FaktNr"), QStringLiteral("="), p1.field(QStringLiteral("FaktNr"))), head)
                .arg(p1.field(QStringLiteral("PKnyg")));

    const db::SqlTable m2(d, bn(ddf::mok2::table_), QStringLiteral("m2"));
    // The null tests are needed because a comparison with null is not true, and such rows would
    // drop out. The order by Mnum within an entry is the order in which the payment rows appear.
    b.payments = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 WHERE %10 AND (%11 IS NULL OR %11 <> 'M') "
                                "AND (%12 IS NULL OR %12 <= 0) ORDER BY %1, %3")
                     .arg(m2.field(QStringLiteral("FaktNr")), m2.field(QStringLiteral("Istraipsnis")),
                          m2.field(QStringLiteral("Mnum")), m2.field(QStringLiteral("Mdata")),
                          m2.field(QStringLiteral("Suma")), m2.field(QStringLiteral("KursoPasikeit")), h.from(), m2.from(),
                          m2.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))))
                     .arg(head, m2.field(QStringLiteral("Mpoz")), m2.field(QStringLiteral("Avans")));

    const db::SqlTable a(d, bn(ddf::pirkim5::table_), QStringLiteral("a"));
    const db::SqlTable m1(d, bn(ddf::mok1::table_), QStringLiteral("m1"));
    // The left join keeps an advance that has no mok1 record, with a null date; the sum still
    // counts. Moving the mok1 condition into WHERE would lose it.
    b.advances = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 JOIN %7 ON %8 LEFT JOIN %9 ON %10 WHERE %11 "
                                "ORDER BY %1, %12, %3")
                     .arg(a.field(QStringLiteral("SaskNr")), a.field(QStringLiteral("Istraipsnis")),
                          a.field(QStringLiteral("MokNr")), a.field(QStringLiteral("Suma")),
                          m1.field(QStringLiteral("Mdata")), h.from(), a.from(),
                          a.where(QStringLiteral("SaskNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                          m1.from())
                     .arg(m1.where(QStringLiteral("Mnum"), QStringLiteral("="), a.field(QStringLiteral("MokNr"))), head,
                          a.field(QStringLiteral("FaktNr")));
    return b;
}

// A payment or advance of an invoice's item.
struct Covering {
    int number = 0;
    QString date;
    double amount = 0;
};

using ItemKey = std::pair<int, QString>;

}  // namespace

// Trimmed first, so that the width comes from the padding to 13 alone.
QString InvoicePaymentsResult::totalsText() const {
    QString out;
    for (double v : {invoices, paid, remainder}) out += core::PadNumberLeft(padded(v).trimmed(), 13);
    return out;
}

// The texts are set once here; FillReport clears the rows and totals but leaves these as they are.
InvoicePaymentsByItems::InvoicePaymentsByItems(InvoicePaymentsParams params) : p_(std::move(params)) {
    r_.dataFolder = p_.dataFolder;
    r_.periodText = p_.periodText;
    r_.clientText = p_.client.trimmed().isEmpty() ? QStringLiteral("Visi;") : p_.client;
    r_.itemText = p_.expenseItem.trimmed().isEmpty() ? QStringLiteral("Visi;") : p_.expenseItem;
}

// The texts only, without their bound values.
QStringList InvoicePaymentsByItems::statements() const {
    const PaymentsBuilt b = buildStatements(p_);
    return {b.invoices, b.invoiceCount, b.vat, b.payments, b.advances};
}

// On cancel the rows so far stay, but the supplier being read has no total row and is not in the
// report totals, which grow only when a supplier is finished.
bool InvoicePaymentsByItems::FillReport(core::WorkProgress *progress) {
    r_.rows.clear();
    r_.invoices = r_.paid = r_.remainder = 0;
    r_.cancelled = false;
    const PaymentsBuilt b = buildStatements(p_);
    db::Query q(p_.dataFolder);
    // Leaves q on the first row or at the end, which is why the loops test eof before any next.
    const auto run = [&](const QString &sql, const QList<std::pair<QString, QVariant>> &binds) {
        q.prepare(sql);
        for (const auto &[name, value] : binds) q.bind(name, value);
        q.exec();
    };
    // The VAT of each entry's item, its payments and its advances, each
    // read once for the period's entries.
    QHash<ItemKey, double> vat;
    for (run(b.vat, b.binds); !q.eof(); q.next()) vat[{q.value(0).toInt(), text(q, 1)}] += q.value(2).toDouble();
    QHash<ItemKey, std::vector<Covering>> payments, advances;
    for (run(b.payments, b.binds); !q.eof(); q.next()) {
        const QString item = text(q, 1);
        if (item.isEmpty()) continue;  // a line of no item covers none
        // The rate change is part of what was paid: a sum of 100 with a change of -0.35 covers
        // 99.65. A null in either counts as 0.
        payments[{q.value(0).toInt(), item}].push_back(
            Covering{q.value(2).toInt(), text(q, 3), q.value(4).toDouble() + q.value(5).toDouble()});
    }
    for (run(b.advances, b.binds); !q.eof(); q.next()) {
        const QString item = text(q, 1);
        if (item.isEmpty()) continue;
        advances[{q.value(0).toInt(), item}].push_back(Covering{q.value(2).toInt(), text(q, 4), q.value(3).toDouble()});
    }
    run(b.invoiceCount, b.itemBinds);
    const qint64 total = q.eof() ? 0 : q.value(0).toLongLong();
    q.close();

    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), total);
    run(b.invoices, b.itemBinds);
    qint64 read = 0;
    std::vector<InvoicePaymentsRow> &rows = r_.rows;
    const auto push = [&](InvoicePaymentsRow row) { rows.push_back(std::move(row)); };
    while (!q.eof()) {
        const int supplier = q.value(2).toInt();
        InvoicePaymentsRow first;
        first.Tpkodas = supplier;
        first.Pavadin = text(q, 3);
        // Kept for the total row: by then q already stands on the next supplier or at the end.
        const QString name = first.Pavadin;
        push(first);
        double sInvoices = 0, sPaid = 0, sRemainder = 0;
        while (!q.eof() && q.value(2).toInt() == supplier) {
            const int faktNr = q.value(0).toInt();
            const QString item = text(q, 5);
            InvoicePaymentsRow inv;
            inv.FaktNr = faktNr;
            inv.Data = text(q, 1);
            inv.Istraipsnis = item;
            inv.TFaktNr = text(q, 6);
            // Read before the inner loop, which leaves q past the group.
            const double pvmSu = q.value(7).toDouble();
            const bool noVat = q.value(8).toInt() == 99;
            double amount = 0;
            // Adds up neighbouring lines of the same entry and item, so lines of 100 and 50 make
            // one row of 150. It relies on the statement's order: a split group would give two
            // rows and subtract the same payments twice.
            while (!q.eof() && q.value(0).toInt() == faktNr && text(q, 5) == item) {
                if (scope.stepAndCancelled(++read)) {
                    r_.cancelled = true;
                    return false;
                }
                amount += q.value(4).toDouble();
                q.next();
            }
            // VAT is added once per group, not per line, and left out when IsKur is 99 or the
            // entry's own PVMSu is practically zero. An item without a VAT sum adds 0. With 31.50
            // of VAT, the 150 above becomes 181.50.
            if (!noVat && std::abs(pvmSu) > 0.009) amount += vat.value({faktNr, item});
            inv.FakturuSuma = round2(amount);
            push(inv);
            sInvoices += amount;
            double remainder = amount;
            // Payments come before advances, each in its own row. From 181.50, a payment of 100
            // and an advance of 50 leave 31.50 and add 150 to the supplier's paid sum.
            for (const auto *list : {&payments, &advances}) {
                const auto it = list->constFind({faktNr, item});
                if (it == list->constEnd()) continue;
                for (const Covering &c : *it) {
                    InvoicePaymentsRow pay;
                    // The payment's number goes into the same column as the entry number of the
                    // row above.
                    pay.FaktNr = c.number;
                    pay.Data = c.date;
                    pay.MokejimSuma = round2(c.amount);
                    push(pay);
                    remainder -= c.amount;
                    sPaid += c.amount;
                }
            }
            // The remainder stands on the last row of the group: the last payment or advance, or
            // the invoice row itself when nothing covered it. That row was just pushed, so back()
            // exists. An overpaid item shows a negative remainder.
            rows.back().Likutis = round2(remainder);
            sRemainder += remainder;
        }
        InvoicePaymentsRow t;
        t.Pavadin = QStringLiteral("           Iš viso: ") + name;
        t.FakturuSuma = round2(sInvoices);
        t.MokejimSuma = round2(sPaid);
        t.Likutis = round2(sRemainder);
        push(t);
        // An empty row parts the suppliers.
        push(InvoicePaymentsRow{});
        // Unrounded sums are carried on, so the rounding of single rows does not build up in the
        // report totals.
        r_.invoices += sInvoices;
        r_.paid += sPaid;
        r_.remainder += sRemainder;
    }
    return true;
}

}  // namespace debts
