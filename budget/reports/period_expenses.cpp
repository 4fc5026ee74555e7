/*
 * Builds the rows of a period's expense report and renders them as grid texts, a delimited file
 * and an Excel sheet. peStatement writes one SQL statement per section; PeBuilder runs the four in
 * a fixed order and appends headings, lines, totals and blank rows to a single row list. The
 * builder reads columns by position and groups by comparing neighbouring rows, so the SELECT lists
 * and ORDER BY clauses have to change together with the loops that read them. The outputs share
 * one column mapping, peCell, and differ in how amounts are written; none of them goes back to the
 * database.
 */
#include "budget/reports/period_expenses.h"

#include "budget/budget_names.h"
#include "core/excel_handover.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"

#include <QHash>

#include <cmath>

namespace budget {

namespace {

// The trailing space is needed because the person's or payment method's name is appended directly
// to this label.
const QString kPeTotal = QStringLiteral("        Iš viso: ");

// The values index kPeLineAt, so their order must match it. The advances entry there is -1 because
// that statement selects no invoice line fields, and advances() never uses it.
enum PeSection { PePurchases, PePayments, PeAdvances, PeUnpaid };

// Adding 0.0 turns a negative zero into a plain one, so a tiny negative remainder that rounds to
// nothing is not printed as "-0.00".
double peCents(double v) { return core::RoundToDecimals(2, v) + 0.0; }

// The invoice a purchase-book document was booked from: the first one
// naming it (the lowest number), so that a document read twice never
// doubles its lines.
QString peInvoiceOf(const QString &d, const db::SqlTable &i, const QString &document) {
    // The subquery needs its own alias x, as i is the row being joined outside it. If no invoice
    // names the document, min() gives NULL, the comparison is never true and the LEFT JOIN leaves
    // the i columns NULL, which payments() and unpaid() test for.
    const db::SqlTable x(d, l1(ddf::pirkim1::table_), QStringLiteral("x"));
    return i.where(l1(ddf::pirkim1::FaktNr), QStringLiteral("="),
                   QStringLiteral("(SELECT min(%1) FROM %2 WHERE %3)")
                       .arg(x.field(l1(ddf::pirkim1::FaktNr)), x.from(),
                            x.where(l1(ddf::pirkim1::PKnyga), QStringLiteral("="), document)));
}

// The statement of a section with the period's two binds first, then the
// value lists'.
core::SqlLines peStatement(const PeriodExpensesParams &p, PeSection s) {
    const QString &d = p.dataFolder;
    const QString eq = QStringLiteral("=");
    const db::SqlTable c(d, l1(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable g(d, l1(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable pr(d, l1(ddf::projekt::table_), QStringLiteral("pr"));
    const db::SqlTable pe(d, l1(ddf::asmenys::table_), QStringLiteral("pe"));
    const db::SqlTable il(d, l1(ddf::pirkim2::table_), QStringLiteral("il"));
    // An invoice line with its goods and project names.
    const QString lineFields = QStringLiteral("%1, %2, %3, %4, %5, %6, %7")
                                   .arg(il.field(l1(ddf::pirkim2::PrKodas)), il.field(l1(ddf::pirkim2::PrSuma)),
                                        il.field(l1(ddf::pirkim2::PVMsuma)), il.field(l1(ddf::pirkim2::GaliojaIki)),
                                        g.field(l1(ddf::prekes::PrPav)), pr.field(l1(ddf::projekt::Pavadinimas)),
                                        il.field(l1(ddf::pirkim2::EilNr)));
    // These joins refer to il, so they may only be appended after the clause that brings il in.
    // Being LEFT JOINs, they keep a line whose goods code or project is not found and leave the
    // name NULL.
    const QString lineJoins = QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                                  .arg(g.from(), g.where(l1(ddf::prekes::PrKodas), eq, il.field(l1(ddf::pirkim2::PrKodas))),
                                       pr.from(), pr.where(l1(ddf::projekt::Kodas), eq, il.field(l1(ddf::pirkim2::Projekt))));
    core::SqlLines sql;
    sql.binds << p.from << p.to;
    if (s == PePurchases) {
        const db::SqlTable h(d, l1(ddf::pirkim1::table_), QStringLiteral("h"));
        // The first arg() call fills the nine lowest placeholders and the second the remaining %10
        // and %11. lineFields stands for seven columns, so the fields before it take positions 0
        // to 6 and the line starts at 7, as kPeLineAt states.
        sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11")
                         .arg(h.field(l1(ddf::pirkim1::Matats)), h.field(l1(ddf::pirkim1::TpKodas)),
                              h.field(l1(ddf::pirkim1::FaktNr)), h.field(l1(ddf::pirkim1::FaktD)),
                              h.field(l1(ddf::pirkim1::Tekstas)), c.field(l1(ddf::Pirktiek::TPav)),
                              pe.field(l1(ddf::asmenys::Pava)), lineFields, h.from())
                         .arg(il.from(), il.where(l1(ddf::pirkim2::FaktNr), eq, h.field(l1(ddf::pirkim1::FaktNr))));
        sql.lines << lineJoins
                  << QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                         .arg(c.from(), c.where(l1(ddf::Pirktiek::Tpkodas), eq, h.field(l1(ddf::pirkim1::TpKodas))),
                              pe.from(), pe.where(l1(ddf::asmenys::Kodas), eq, h.field(l1(ddf::pirkim1::Matats))))
                  << QStringLiteral(" WHERE %1 AND %2 IS NOT NULL AND %3 = 'T'")
                         .arg(h.between(l1(ddf::pirkim1::FaktD), QStringLiteral("?1"), QStringLiteral("?2")),
                              h.field(l1(ddf::pirkim1::Matats)), h.field(l1(ddf::pirkim1::TPoz)));
        // The column names are written out here with the aliases h and il, so renaming an alias in
        // the SqlTable declarations above breaks these conditions without a compile error.
        core::AppendValueListCondition(QStringLiteral("h.TpKodas"), p.clients, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("il.Pkodas"), p.departments, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("h.Matats"), p.persons, QString(), &sql);
        // The person must stay the first sort key: purchases() closes a group as soon as the value
        // changes, so unsorted rows would give one person several headings and totals.
        sql.lines << QStringLiteral(" ORDER BY %1, %2, %3, %4, %5")
                         .arg(h.field(l1(ddf::pirkim1::Matats)), h.field(l1(ddf::pirkim1::TpKodas)),
                              h.field(l1(ddf::pirkim1::FaktD)), h.field(l1(ddf::pirkim1::FaktNr)),
                              il.field(l1(ddf::pirkim2::EilNr)));
        return sql;
    }
    const db::SqlTable i(d, l1(ddf::pirkim1::table_), QStringLiteral("i"));
    const db::SqlTable b(d, l1(ddf::pirknyg1::table_), QStringLiteral("b"));
    // The "%1" passed as the second argument survives as a placeholder, because a multi-argument
    // arg() does not substitute inside the texts it inserts. Each section fills it later with the
    // peInvoiceOf condition for its own document column.
    const QString invoiceJoins =
        QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
            .arg(i.from(), QStringLiteral("%1"), il.from(),
                 il.where(l1(ddf::pirkim2::FaktNr), eq, i.field(l1(ddf::pirkim1::FaktNr))));
    if (s == PePayments) {
        const db::SqlTable h(d, l1(ddf::mok1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, l1(ddf::mok2::table_), QStringLiteral("l"));
        const db::SqlTable m(d, l1(ddf::mokejim::table_), QStringLiteral("m"));
        // Each payment line comes back once for every line of its invoice, with the payment's own
        // columns repeated. Ten columns precede lineFields, hence the 10 in kPeLineAt; payment
        // number and added order follow it, so they shift no position that is read.
        sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 JOIN %15 ON %16")
                         .arg(h.field(l1(ddf::mok1::Mbud)), m.field(l1(ddf::mokejim::Koment)),
                              h.field(l1(ddf::mok1::Tpkodas)), c.field(l1(ddf::Pirktiek::TPav)),
                              l.field(l1(ddf::mok2::Suma)), l.field(l1(ddf::mok2::Faktd)),
                              b.field(l1(ddf::pirknyg1::FaktNr)), b.field(l1(ddf::pirknyg1::Suma)),
                              i.field(l1(ddf::pirkim1::FaktNr)))
                         .arg(i.field(l1(ddf::pirkim1::Tekstas)), lineFields, h.field(l1(ddf::mok1::Mnum)),
                              l.addedOrder(), h.from(), l.from(),
                              l.where(l1(ddf::mok2::Mnum), eq, h.field(l1(ddf::mok1::Mnum))));
        // b is the purchase-book document the payment line names and i the invoice booked to that
        // same number. Both are outer joins, so a payment line with neither still returns a row,
        // and payments() decides what to do with it.
        sql.lines << QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4 LEFT JOIN %5 ON %6")
                         .arg(m.from(), m.where(l1(ddf::mokejim::mkod), eq, h.field(l1(ddf::mok1::Mbud))), c.from(),
                              c.where(l1(ddf::Pirktiek::Tpkodas), eq, h.field(l1(ddf::mok1::Tpkodas))), b.from(),
                              b.where(l1(ddf::pirknyg1::FaktNr), eq, l.field(l1(ddf::mok2::FaktNr))))
                  << invoiceJoins.arg(peInvoiceOf(d, i, l.field(l1(ddf::mok2::FaktNr)))) << lineJoins
                  << QStringLiteral(" WHERE %1 AND %2 = 'T' AND %3 IS NULL AND %4 IS NULL AND %5 IS NOT NULL")
                         .arg(h.between(l1(ddf::mok1::Mdata), QStringLiteral("?1"), QStringLiteral("?2")),
                              h.field(l1(ddf::mok1::Tpoz)), h.field(l1(ddf::mok1::Avans)), l.field(l1(ddf::mok2::Mpoz)),
                              h.field(l1(ddf::mok1::Tpkodas)));
        core::AppendValueListCondition(QStringLiteral("h.Tpkodas"), p.clients, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("l.Pkodas"), p.departments, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("h.MatAts"), p.persons, QString(), &sql);
        // The payment method comes first because payments() groups on it; the remaining keys keep
        // the lines of one payment, and of one invoice within it, together and in order.
        sql.lines << QStringLiteral(" ORDER BY %1, %2, %3, %4, %5")
                         .arg(h.field(l1(ddf::mok1::Mbud)), h.field(l1(ddf::mok1::Mdata)), h.field(l1(ddf::mok1::Mnum)),
                              l.addedOrder(), il.field(l1(ddf::pirkim2::EilNr)));
        return sql;
    }
    if (s == PeAdvances) {
        const db::SqlTable h(d, l1(ddf::AvansAp1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, l1(ddf::AvansAp2::table_), QStringLiteral("l"));
        // The item code is cast the same way here and in the ORDER BY. Selecting the raw text
        // instead would let differently typed codes of one item be compared by a value the rows
        // are not sorted on.
        sql.lines << QStringLiteral("SELECT CAST(trim(%1) AS INTEGER), %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 JOIN %11 ON %12")
                         .arg(l.field(l1(ddf::AvansAp2::IslKodas)), h.field(l1(ddf::AvansAp1::matats)),
                              pe.field(l1(ddf::asmenys::Pava)), h.field(l1(ddf::AvansAp1::Nr)),
                              l.field(l1(ddf::AvansAp2::Suma)), pr.field(l1(ddf::projekt::Pavadinimas)),
                              l.field(l1(ddf::AvansAp2::Tekstas)), l.field(l1(ddf::AvansAp2::Data)),
                              h.field(l1(ddf::AvansAp1::Komentaras)), h.from())
                         .arg(l.from(), l.where(l1(ddf::AvansAp2::Nr), eq, h.field(l1(ddf::AvansAp1::Nr))));
        sql.lines << QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                         .arg(pe.from(), pe.where(l1(ddf::asmenys::Kodas), eq, h.field(l1(ddf::AvansAp1::matats))),
                              pr.from(), pr.where(l1(ddf::projekt::Kodas), eq, l.field(l1(ddf::AvansAp2::Projekt))))
                  << QStringLiteral(" WHERE %1 AND %2 = 1")
                         .arg(h.between(l1(ddf::AvansAp1::DataIki), QStringLiteral("?1"), QStringLiteral("?2")),
                              h.field(l1(ddf::AvansAp1::patvirt)));
        // The client list is not applied in this section, so a choice of clients leaves the
        // advance lines unfiltered.
        core::AppendValueListCondition(QStringLiteral("l.Pkodas"), p.departments, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("h.matats"), p.persons, QString(), &sql);
        // By the item's number, so that "7" and "007" make one group.
        sql.lines << QStringLiteral(" ORDER BY CAST(trim(%1) AS INTEGER), %2, %3, %4")
                         .arg(l.field(l1(ddf::AvansAp2::IslKodas)), h.field(l1(ddf::AvansAp1::matats)),
                              h.field(l1(ddf::AvansAp1::Nr)), l.field(l1(ddf::AvansAp2::ID)));
        return sql;
    }
    const db::SqlTable t(d, l1(ddf::Mter::table_), QStringLiteral("t"));
    // Eight fields precede lineFields, which is why the invoice line starts at 8. unpaid() reads
    // the document's sum and its paid part at positions 4 and 5.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10")
                     .arg(b.field(l1(ddf::pirknyg1::FaktNr)), b.field(l1(ddf::pirknyg1::FaktD)),
                          b.field(l1(ddf::pirknyg1::TpKodas)), c.field(l1(ddf::Pirktiek::TPav)),
                          b.field(l1(ddf::pirknyg1::Suma)), b.field(l1(ddf::pirknyg1::ASuma)),
                          i.field(l1(ddf::pirkim1::FaktNr)), i.field(l1(ddf::pirkim1::Tekstas)), lineFields, b.from());
    // The payment term is an outer join, and comparing its NULL type with 'G' is never true. The
    // added IS NULL test is what keeps documents that have no matching term.
    sql.lines
        << QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
               .arg(core::PaymentTermsSql(d, t.alias()),
                    core::PaymentTermOn(t.alias(), b.field(l1(ddf::pirknyg1::MTerm))), c.from(),
                    c.where(l1(ddf::Pirktiek::Tpkodas), eq, b.field(l1(ddf::pirknyg1::TpKodas))))
        << invoiceJoins.arg(peInvoiceOf(d, i, b.field(l1(ddf::pirknyg1::FaktNr)))) << lineJoins
        << QStringLiteral(" WHERE %1 AND %2 IS NULL AND (%3 <> 'G' OR %3 IS NULL) AND %4 = 'T'")
               .arg(b.between(l1(ddf::pirknyg1::FaktD), QStringLiteral("?1"), QStringLiteral("?2")),
                    b.field(l1(ddf::pirknyg1::APoz)), t.field(l1(ddf::Mter::Tipas)),
                    b.field(l1(ddf::pirknyg1::TPoz)));
    // Clients and departments are matched on the purchase-book document itself, not on the invoice
    // lines; the person list has no effect in this section.
    core::AppendValueListCondition(QStringLiteral("b.TpKodas"), p.clients, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("b.PKodas"), p.departments, QString(), &sql);
    sql.lines << QStringLiteral(" ORDER BY %1, %2, %3")
                     .arg(b.field(l1(ddf::pirknyg1::FaktD)), b.field(l1(ddf::pirknyg1::FaktNr)),
                          il.field(l1(ddf::pirkim2::EilNr)));
    return sql;
}

// Where the line fields of peStatement start in each section's row.
constexpr int kPeLineAt[] = {7, 10, -1, 8};

// Running totals of one group or section. amount includes VAT, so the net figure is derived as
// amount less vat when the total row is written.
struct PeSums {
    double amount = 0, vat = 0;
    void add(double a, double v) {
        amount += a;
        vat += v;
    }
};

// Runs the sections and collects their rows in r_. It keeps only a reference to the parameters,
// which must outlive it, and is good for a single build() because the result is moved out at the
// end.
class PeBuilder {
public:
    PeBuilder(const PeriodExpensesParams &p, core::WorkProgress *progress)
        : p_(p), scope_(progress, progressCaption(), 4) {}

    // The sections run in the order the report shows them. A cancel noticed between two sections
    // returns an empty result, dropping the rows gathered so far, so a caller never gets half a
    // report.
    PeriodExpensesResult build() {
        purchases();
        if (scope_.stepAndCancelled(1)) return {};
        payments();
        if (scope_.stepAndCancelled(2)) return {};
        advances();
        if (scope_.stepAndCancelled(3)) return {};
        unpaid();
        scope_.step(4);
        // r_ is a member, so a plain return would copy every row; the explicit move avoids that.
        return std::move(r_);
    }

private:
    // Runs the section's statement. The loops test eof() and read before their first next(), so
    // they count on the query standing on its first row after exec().
    void open(db::Query &q, PeSection s) {
        core::PrepareWithBinds(q, peStatement(p_, s));
        q.exec();
    }
    static QString text(const db::Query &q, int i) { return q.value(i).toString(); }
    // Keeps NULL apart from 0: an unset number prints as an empty cell, while a stored 0 prints as
    // "0".
    static std::optional<qint64> number(const db::Query &q, int i) {
        if (q.kind(i) == db::Query::Kind::Null) return std::nullopt;
        return q.integer(i);
    }
    // False when the services period leaves the line out.
    bool inServices(const QString &date) const {
        // One empty bound is enough to switch the filter off. Otherwise whole months are compared
        // as text, which works because yyyy.mm sorts by time: bounds 2024.01.15 and 2024.03.10
        // accept everything from 2024.01 to 2024.03. With the filter on, a line without a date is
        // left out.
        if (p_.servicesFrom.isEmpty() || p_.servicesTo.isEmpty()) return true;
        const QString month = date.trimmed().left(7);
        if (month.isEmpty()) return false;
        return month >= p_.servicesFrom.left(7) && month <= p_.servicesTo.left(7);
    }
    // The reference is valid only until the next row is added, since the vector may then move its
    // elements. Fill a row completely before calling row() or totalRow() again.
    PeriodExpensesRow &row() { return r_.rows.emplace_back(); }
    // Rounds only here, so whatever precision the sums were gathered with is kept until the total
    // is written.
    void totalRow(const QString &label, const PeSums &s) {
        PeriodExpensesRow &t = row();
        t.name = label;
        t.amount = peCents(s.amount);
        t.vat = peCents(s.vat);
        t.net = peCents(s.amount - s.vat);
    }
    // An invoice line of a payment or an unpaid document at the share r;
    // false when there is none or the services period leaves it out.
    bool invoiceLine(const db::Query &q, int at, double share, PeriodExpensesRow *out, PeSums *sums) const {
        // Both fields NULL means the outer join found no invoice line. A line that has a sum but
        // no goods code is still taken. On either false return, out and sums are left untouched.
        if (q.kind(at) == db::Query::Kind::Null && q.kind(at + 1) == db::Query::Kind::Null) return false;
        const QString services = text(q, at + 3);
        if (!inServices(services)) return false;
        // Net and VAT are scaled before rounding, and the totals collect the unrounded values. At
        // share 0.5, a line of 100.00 net and 21.00 VAT becomes 50.00, 10.50 and 60.50 in all.
        const double net = q.real(at + 1) * share, vat = q.real(at + 2) * share;
        out->goods = number(q, at);
        out->goodsName = text(q, at + 4);
        out->project = text(q, at + 5);
        out->amount = peCents(net + vat);
        out->vat = peCents(vat);
        out->net = peCents(net);
        out->month = services.trimmed().left(7);
        sums->add(net + vat, vat);
        return true;
    }

    void purchases() {
        db::Query q(p_.dataFolder);
        open(q, PePurchases);
        PeSums section;
        const int at = kPeLineAt[PePurchases];
        while (!q.eof()) {
            const std::optional<qint64> person = number(q, 0);
            // Read before the inner loop, which leaves the query on the next person's row or at
            // the end, where this name is no longer available for the total.
            const QString personName = text(q, 6);
            bool headed = false;
            PeSums sums;
            for (; !q.eof() && number(q, 0) == person; q.next()) {
                const QString services = text(q, at + 3);
                if (!inServices(services)) continue;
                // The heading waits for the first line that passes the services filter, so a
                // person whose lines are all left out gets neither heading nor total.
                if (!headed) {
                    PeriodExpensesRow &h = row();
                    h.person = person;
                    h.name = personName;
                    headed = true;
                }
                PeriodExpensesRow &l = row();
                l.person = person;
                l.code = number(q, 1);
                l.kind = 1;
                l.document = number(q, 2);
                l.date = text(q, 3);
                l.name = text(q, 5);
                l.goods = number(q, at);
                l.goodsName = text(q, at + 4);
                l.project = text(q, at + 5);
                // The total below adds these rounded amounts, so it equals the sum of the lines
                // shown; invoiceLine(), by contrast, hands unrounded values to its totals.
                const double net = peCents(q.real(at + 1)), vat = peCents(q.real(at + 2));
                l.amount = peCents(q.real(at + 1) + q.real(at + 2));
                l.vat = vat;
                l.net = net;
                l.month = services.trimmed().left(7);
                l.text = text(q, 4);
                sums.add(*l.amount, vat);
            }
            if (!headed) continue;
            totalRow(kPeTotal + personName, sums);
            section.add(sums.amount, sums.vat);
        }
        // Written even when no purchases were found: the section then consists of a blank row, a
        // total of zero and another blank row.
        row();
        totalRow(kPeTotal, section);
        row();
    }

    void payments() {
        db::Query q(p_.dataFolder);
        open(q, PePayments);
        const int at = kPeLineAt[PePayments];
        while (!q.eof()) {
            // The statement does not exclude a missing payment method. Two empty optionals compare
            // equal, so such payments form one group whose heading has no code.
            const std::optional<qint64> method = number(q, 0);
            const QString methodName = text(q, 1);
            PeriodExpensesRow &h = row();
            h.code = method;
            h.name = methodName;
            PeSums sums;
            for (; !q.eof() && number(q, 0) == method; q.next()) {
                // This sum repeats on every invoice line of the payment, so it serves only to work
                // out the share; adding it up would count the payment several times.
                const double paid = q.real(4);
                double share = 1;
                // The part of the document this payment covers: 121.00 paid on a document of
                // 242.00 gives 0.5, and each invoice line is halved. A difference of up to 0.05
                // counts as paid in full. Without a document, or with a document sum of 0, the
                // share stays 1, which also avoids dividing by zero.
                if (q.kind(6) != db::Query::Kind::Null) {
                    const double whole = q.real(7);
                    if (whole != 0 && std::fabs(whole - paid) > 0.05) share = paid / whole;
                }
                // A payment line with no invoice behind it has nothing to break down, so it
                // appears neither as a line nor in the method's total.
                if (q.kind(8) == db::Query::Kind::Null) continue;
                // Built aside and appended only once invoiceLine() accepts it; using row() here
                // would leave an empty row behind for each line refused.
                PeriodExpensesRow l;
                if (!invoiceLine(q, at, share, &l, &sums)) continue;
                l.code = number(q, 2);
                l.name = text(q, 3);
                l.kind = 3;
                // The number shown is the invoice's, not that of the purchase-book document the
                // payment refers to.
                l.document = number(q, 8);
                l.date = text(q, 5);
                l.text = text(q, 9);
                r_.rows.push_back(std::move(l));
            }
            totalRow(kPeTotal + methodName, sums);
            row();
        }
    }

    void advances() {
        // The item names: a small dictionary read once, looked up by number
        // (the lines keep the code as typed, "007" is item 7).
        QHash<qint64, QString> items;
        {
            db::Query q(p_.dataFolder);
            const db::SqlTable it(p_.dataFolder, l1(ddf::avansisl::table_), QStringLiteral("it"));
            q.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(it.field(l1(ddf::avansisl::Kodas)), it.field(l1(ddf::avansisl::Tekstas)), it.from()));
            for (; !q.eof(); q.next()) items.insert(q.integer(0), text(q, 1));
        }
        // The item's code read as a number (0 when it is none).
        const auto itemOf = [](const db::Query &q) { return q.integer(0); };
        db::Query q(p_.dataFolder);
        open(q, PeAdvances);
        while (!q.eof()) {
            const qint64 item = itemOf(q);
            // Written before any line is checked, so an item whose lines all fall outside the
            // services period still shows its heading. A number missing from the dictionary gives
            // an empty name.
            PeriodExpensesRow &h = row();
            h.code = item;
            h.name = items.value(item);
            for (; !q.eof() && itemOf(q) == item; q.next()) {
                const QString date = text(q, 7);
                // An advance line has no separate service date, so its own date decides whether it
                // lies in the services period and which month it shows.
                if (!inServices(date)) continue;
                PeriodExpensesRow &l = row();
                l.person = number(q, 1);
                l.name = text(q, 2);
                l.kind = 4;
                l.document = number(q, 3);
                l.date = date;
                l.project = text(q, 5);
                // Only the amount is set: VAT and net stay unset and print as empty cells rather
                // than zeros. This section adds up no total either.
                l.amount = peCents(q.real(4));
                l.month = date.trimmed().left(7);
                l.text = text(q, 8);
                l.goodsName = text(q, 6);
            }
        }
        row();
    }

    void unpaid() {
        row().name = QStringLiteral("Neapmoketos faktūros");
        db::Query q(p_.dataFolder);
        open(q, PeUnpaid);
        const int at = kPeLineAt[PeUnpaid];
        PeSums sums;
        for (; !q.eof(); q.next()) {
            if (q.kind(6) == db::Query::Kind::Null) continue;
            // What is left to pay of a partly paid document.
            const double whole = q.real(4), paid = q.real(5);
            // The unpaid part applied to each invoice line: 242.00 with 60.50 paid gives 181.50 /
            // 242.00 = 0.75, so a line of 200.00 net and 42.00 VAT shows 150.00 and 31.50. A paid
            // sum within 0.01 of zero counts as nothing paid, and a document sum of 0 keeps the
            // share at 1.
            const double share = whole != 0 && std::fabs(paid) > 0.01 ? (whole - paid) / whole : 1;
            PeriodExpensesRow l;
            if (!invoiceLine(q, at, share, &l, &sums)) continue;
            l.code = number(q, 2);
            l.name = text(q, 3);
            // The same kind as an advance line, so kind alone does not tell the two sections
            // apart.
            l.kind = 4;
            l.document = number(q, 6);
            l.date = text(q, 1);
            l.text = text(q, 7);
            r_.rows.push_back(std::move(l));
        }
        totalRow(kPeTotal, sums);
        row();
    }

    const PeriodExpensesParams &p_;
    core::WorkProgressScope scope_;
    PeriodExpensesResult r_;
};

QString peNumber(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }

// The files' general number: no trailing zeros.
QString peGeneral(const std::optional<double> &v) { return v ? QString::number(*v + 0.0, 'g', 15) : QString(); }

}  // namespace

PeriodExpensesResult BuildPeriodExpenses(const PeriodExpensesParams &p, core::WorkProgress *progress) {
    return PeBuilder(p, progress).build();
}

// Without value lists the statements hold just their fixed conditions, and the period appears as
// the placeholders ?1 and ?2.
QStringList periodExpensesStatements(const QString &dataFolder) {
    PeriodExpensesParams p;
    p.dataFolder = dataFolder;
    QStringList out;
    for (PeSection s : {PePurchases, PePayments, PeAdvances, PeUnpaid}) out << peStatement(p, s).sql();
    return out;
}

// The order must match the cases of peCell, and the count the 12 used by the loops and ranges of
// the CSV and the sheet.
QStringList PeriodExpensesTitles() {
    return {QStringLiteral("Data"),       QStringLiteral("DokNr"),       QStringLiteral("Tpkodas"),
            QStringLiteral("Pavadinimas"), QStringLiteral("PrKodas"),    QStringLiteral("Projektas"),
            QStringLiteral("Suma"),       QStringLiteral("PVMsuma"),     QStringLiteral("SumaBePVM"),
            QStringLiteral("Laikotarpis"), QStringLiteral("Prekes pavadinimas"), QStringLiteral("Tekstas")};
}

namespace {

// The one mapping from column number to row field. Only the three money columns go through amount,
// which is how the grid and the files get different number formats; a column outside 0 to 11 gives
// an empty text.
QString peCell(const PeriodExpensesRow &row, int column, QString (*amount)(const std::optional<double> &)) {
    switch (column) {
    case 0: return row.date;
    case 1: return peNumber(row.document);
    case 2: return peNumber(row.code);
    case 3: return row.name;
    case 4: return peNumber(row.goods);
    case 5: return row.project;
    case 6: return amount(row.amount);
    case 7: return amount(row.vat);
    case 8: return amount(row.net);
    case 9: return row.month;
    case 10: return row.goodsName;
    case 11: return row.text;
    }
    return QString();
}

}  // namespace

// Two decimals throughout, so 1234.5 shows as "1234.50" here and as "1234.5" in the files; an
// unset amount stays empty.
QString PeriodExpensesCell(const PeriodExpensesRow &row, int column) {
    return peCell(row, column, [](const std::optional<double> &v) {
        return v ? QString::number(*v + 0.0, 'f', 2) : QString();
    });
}

QString PeriodExpensesFileCell(const PeriodExpensesRow &row, int column) { return peCell(row, column, peGeneral); }

// Two heading records, then the titles, then one record per row. A blank report row still writes
// its twelve empty fields, so the column count stays the same.
QByteArray PeriodExpensesCsv(const PeriodExpensesResult &r, const PeriodExpensesLabels &labels, const QString &today) {
    delimited::Writer w;
    w.record({today, labels.caption});
    w.record({labels.company, QStringLiteral("Ataskaitinis laikotarpis: "), labels.period, QStringLiteral("Paslaugų data:"),
              labels.services});
    w.record(PeriodExpensesTitles());
    for (const PeriodExpensesRow &row : r.rows) {
        for (int c = 0; c < 12; ++c) w.field(PeriodExpensesFileCell(row, c));
        w.endRecord();
    }
    return w.bytes();
}

// Rows and columns count from 1. The labels take rows 1 to 4, the titles row 5 and the data starts
// at row 6, so another label row means moving the title range, the bold range and the start of the
// data together.
void WritePeriodExpensesSheet(excel::Sheet &sheet, const PeriodExpensesResult &r, const PeriodExpensesLabels &labels) {
    sheet.setText(1, 2, labels.caption);
    sheet.setText(2, 1, QStringLiteral("Ataskaitinis laikotarpis: ") + labels.period);
    sheet.setText(2, 5, QStringLiteral("Paslaugų data:") + labels.services);
    sheet.setText(3, 1, QStringLiteral("Padalinys:") + labels.department);
    sheet.setText(3, 5, QStringLiteral("Klientas:") + labels.client);
    sheet.setText(4, 1, QStringLiteral("Prekė:") + labels.goods);
    sheet.setText(4, 5, QStringLiteral("Grupė:") + labels.group);
    const QStringList titles = PeriodExpensesTitles();
    for (int c = 0; c < titles.size(); ++c) sheet.setText(5, c + 1, titles.at(c));
    const excel::Range head(5, 1, 5, 12);
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(5, 25);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setBold(excel::Range(1, 1, 5, 12));
    int at = 6;
    for (const PeriodExpensesRow &row : r.rows) {
        for (int c = 0; c < 12; ++c) sheet.setValue(at, c + 1, PeriodExpensesFileCell(row, c));
        ++at;
    }
    // Only the column numbers of these ranges matter for a width; the row is given as 1 merely to
    // form a range. Column 4, the widest, holds the names and total labels.
    sheet.setColumnWidth(excel::Range(1, 1, 1, 3), 10);
    sheet.setColumnWidth(4, 40);
    sheet.setColumnWidth(excel::Range(1, 10, 1, 11), 10);
}

QString ExportPeriodExpensesToExcel(const PeriodExpensesResult &r, const PeriodExpensesLabels &labels) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("LaikotPaslaugos"));
    WritePeriodExpensesSheet(wb.activeSheet(), r, labels);
    return core::FinishExcel(wb, QStringLiteral("LaikotPaslaug"));
}

}  // namespace budget
