/*
 * Adds up the period's purchases, sales, payments, receipts and offsets under contracts and turns
 * them into report rows and an Excel sheet. BuildSettlementsReport reads the contracts in group
 * and client order, has SrReader load the documents into hashes keyed by client and contract
 * number, then walks the contracts once and looks the documents up by that key. Sums climb from
 * client to group and grand total in SrValues and stay unrounded until a row is written. SrRanges
 * gives both the SQL conditions and their bound values, so the two must agree for a query.
 * fillSettlementsSheet works from the finished report alone.
 */
#include "contracts/reports/settlements_report.h"

#include "contracts/reports/curator_summary.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <cmath>

namespace contracts {

namespace {

QString srName(const char *n) { return QString::fromLatin1(n); }

// The four typed ranges as bound conditions.
struct SrRanges {
    CodeRange clients, categories, kinds, cities;
    // The second argument is the upper limit given to the parser. 2147483640 fits a signed 32-bit
    // code and 32760 a signed 16-bit one.
    explicit SrRanges(const SettlementsParams &p)
        : clients(ParseCodeRange(p.clients, 2147483640)), categories(ParseCodeRange(p.categories, 32760)),
          kinds(ParseCodeRange(p.kinds, 32760)), cities(ParseCodeRange(p.cities, 32760)) {}
    // " AND ..." over the client field, its joined client row "c" and, for
    // contracts, the kind field.
    QString conditions(const QString &client, const QString &kind = QString()) const {
        // A range that is off adds nothing. One that is on adds two bounds, for clients " AND
        // field >= :klo AND field <= :khi". A comparison with NULL is not true in SQL, so a
        // category or city range also drops rows whose client was not found by the left join.
        QString out;
        const auto range = [&out](const CodeRange &r, const QString &field, const char *name) {
            if (r.on) out += QStringLiteral(" AND %1 >= :%2lo AND %1 <= :%2hi").arg(field, QLatin1String(name));
        };
        range(clients, client, "k");
        range(categories, QStringLiteral("c.") + srName(ddf::Pirktiek::PTKat), "g");
        range(cities, QStringLiteral("c.") + srName(ddf::Pirktiek::Miestas), "m");
        if (!kind.isEmpty()) range(kinds, kind, "r");
        return out;
    }
    // Pass withKind as true exactly when conditions was given a kind field, or the placeholders in
    // the SQL and the bound values no longer match. Both methods skip a range by the same test of
    // its "on" flag.
    void bind(db::Query &q, bool withKind = false) const {
        const auto b = [&q](const CodeRange &r, const char *name) {
            if (!r.on) return;
            q.bind(QLatin1String(name) + QStringLiteral("lo"), r.low);
            q.bind(QLatin1String(name) + QStringLiteral("hi"), r.high);
        };
        b(clients, "k");
        b(categories, "g");
        b(cities, "m");
        if (withKind) b(kinds, "r");
    }
};

// The client table gets the alias "c", which SrRanges::conditions and the client name in the
// contract query rely on. Being a left join, it keeps a document or contract whose client has no
// row.
QString srClientJoin(const QString &folder, const QString &client) {
    const db::SqlTable c(folder, srName(ddf::Pirktiek::table_), QStringLiteral("c"));
    return QStringLiteral(" LEFT JOIN %1 ON %2").arg(c.from(), c.where(srName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), client));
}

// Which accumulator a document changes.
enum SrColumn { Purchases, Sales, Offsets, Payments, Receipts };

// One line of the detailed form and one addend of the sums. The amount goes to the accumulator
// chosen by column; offsetVat is a part of that amount, not an addition to it.
struct SrDocument {
    QString text;
    SrColumn column = Sales;
    double amount = 0;
    double offsetVat = 0;  // payments of the offset-VAT method
};

using SrKey = quint64;
// The client takes the high 32 bits and the contract number the low 32, so client 7 with contract
// 3 gives 7 * 4294967296 + 3 = 30064771075. The purchase or sales side is not in the key; separate
// hashes keep the sides apart.
SrKey srKey(qint64 client, int number) { return (quint64(quint32(client)) << 32) | quint32(number); }

// An invoice held in memory until the documents under it have been read. FaktNr ties those
// documents back to it, while PKnyga is the number shown for a purchase and is selected as 0 for a
// sale.
struct SrInvoice {
    qint64 client = 0;
    int contract = 0, FaktNr = 0;
    SrDocument document;
    bool confirmed = false;
    int PKnyga = 0;
};

struct SrValues {
    // Indexed by SrColumn, so the size and the enum must change together.
    double v[5] = {0, 0, 0, 0, 0};
    double vat = 0;
    void add(const SrValues &o) {
        for (int k = 0; k < 5; ++k) v[k] += o.v[k];
        vat += o.vat;
    }
    // Tests the accumulators one by one, not their balance: 100 of purchases fully paid by 100
    // still counts as something to show, while an invoice of 100 and a return of 100 in the same
    // column do not.
    bool any() const {
        for (double x : v)
            if (std::fabs(x) >= 0.01) return true;
        return std::fabs(vat) >= 0.01;
    }
    void into(SettlementsRow &r) const {
        const auto round = [](double x) { return core::RoundToDecimals(2, x); };
        r.PirkSuma = round(v[Purchases]);
        r.PardSuma = round(v[Sales]);
        r.TarpDengSuma = round(v[Offsets]);
        r.MokSuma = round(v[Payments]);
        r.IplSuma = round(v[Receipts]);
        r.PVMSuma = round(vat);
        // Debts come from the unrounded sums and are rounded once, at the end. The same offsets
        // lower both: purchases 500, offsets 50 and payments 300 leave 150 owed by the company,
        // and sales 800, offsets 50 and receipts 600 leave 150 owed to it. The offset VAT is
        // already inside the payments, so it is not subtracted again.
        r.PirkSkola = round(v[Purchases] - v[Offsets] - v[Payments]);
        r.PardSkola = round(v[Sales] - v[Offsets] - v[Receipts]);
    }
};

class SrReader {
public:
    // The parameters are kept by reference and must outlive the reader; the ranges are parsed once
    // here and serve all its queries.
    SrReader(const QString &folder, const SettlementsParams &p) : folder_(folder), p_(p), ranges_(p) {}

    // The period's invoices of one side naming a contract, the documents
    // tied to each, gathered by client and contract.
    void invoices(bool purchases, QHash<SrKey, QList<SrDocument>> *out) {
        // Both invoice tables are read through the pard1 field names; the table behind the alias
        // "i" decides which side is meant.
        const db::SqlTable i(folder_, srName(purchases ? ddf::pirkim1::table_ : ddf::pard1::table_), QStringLiteral("i"));
        const db::SqlTable m(folder_, srName(ddf::Mter::table_), QStringLiteral("m"));
        const auto f = [&i](const char *n) { return i.field(srName(n)); };
        const QString where = invoiceWhere(i);
        // The purchase-only columns are replaced by a literal 0 for sales, so the column positions
        // read below are the same for both sides.
        QString sql = QStringLiteral(
                          "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 LEFT JOIN %11 ON %12")
                          .arg(f(ddf::pard1::TpKodas), f(ddf::pard1::Sutartis),
                               f(ddf::pard1::FaktNr), f(ddf::pard1::FaktD), f(ddf::pard1::Suma),
                               purchases ? f(ddf::pirkim1::PVMsu) : QStringLiteral("0"),
                               purchases ? f(ddf::pirkim1::PKnyga) : QStringLiteral("0"),
                               f(ddf::pard1::TPoz), m.field(srName(ddf::Mter::Tipas)), i.from(),
                               core::PaymentTermsSql(folder_, m.alias()),
                               core::PaymentTermOn(m.alias(), f(ddf::pard1::MTerm)));
        sql += srClientJoin(folder_, f(ddf::pard1::TpKodas)) + where +
               QStringLiteral(" ORDER BY %1, %2, %3").arg(f(ddf::pard1::TpKodas), f(ddf::pard1::FaktD), f(ddf::pard1::FaktNr));
        QHash<int, SrKey> keyOf;  // invoice -> client and contract
        QHash<int, int> byBook;   // purchase-book number -> invoice
        QList<SrInvoice> list;
        db::Query q(folder_);
        q.prepare(sql);
        bindPeriod(q);
        for (q.exec(); !q.eof(); q.next()) {
            SrInvoice inv;
            inv.client = q.integer(0);
            inv.contract = int(q.integer(1));
            inv.FaktNr = int(q.integer(2));
            // Payment term type "G" turns the invoice negative. A purchase of 100 with 21 in PVMsu
            // counts as 121, or as -121 under such a term; for sales the second addend is 0.
            const double sign = q.value(8).toString().trimmed() == QLatin1String("G") ? -1 : 1;
            inv.document.column = purchases ? Purchases : Sales;
            inv.document.amount = (q.real(4) + q.real(5)) * sign;
            inv.PKnyga = int(q.integer(6));
            inv.document.text = q.value(3).toString().trimmed() + QStringLiteral(" - ") +
                                QString::number(purchases ? inv.PKnyga : inv.FaktNr);
            inv.confirmed = q.value(7).toString().trimmed() == QLatin1String("T");
            list << inv;
            keyOf.insert(inv.FaktNr, srKey(inv.client, inv.contract));
            if (purchases && inv.confirmed) byBook.insert(inv.PKnyga, inv.FaktNr);
        }
        q.close();
        // With no invoices there is nothing the payments, receipts or offsets could be tied to, so
        // their queries are skipped.
        if (list.isEmpty()) return;
        // The documents under each invoice, in the invoice's order after it.
        QHash<int, QList<SrDocument>> under;
        if (purchases) {
            const db::SqlTable l(folder_, srName(ddf::mok2::table_), QStringLiteral("l"));
            // A payment line points at the purchase-book number, not at FaktNr, and must also
            // carry the invoice's client. The bounds :nuo and :iki apply to the invoice date and
            // the payment date alike, so a January payment of a December invoice is left out of a
            // January report. The 'T' test stands here even when unconfirmed invoices are listed.
            readUnder(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 JOIN %7 ON %8%9%10 AND %11 = 'T' AND %12 >= :nuo AND "
                                     "%12 <= :iki AND %13 = %14 ORDER BY %1, %2, %3")
                          .arg(f(ddf::pard1::FaktNr), l.field(srName(ddf::mok2::Mdata)), l.field(srName(ddf::mok2::Mnum)),
                               l.field(srName(ddf::mok2::Suma)), l.field(srName(ddf::mok2::Mbud)), i.from(), l.from(),
                               l.where(srName(ddf::mok2::FaktNr), QStringLiteral("="), f(ddf::pirkim1::PKnyga)),
                               srClientJoin(folder_, f(ddf::pard1::TpKodas)))
                          .arg(where, f(ddf::pard1::TPoz), l.field(srName(ddf::mok2::Mdata)),
                               l.field(srName(ddf::mok2::Gkodas)), f(ddf::pard1::TpKodas)),
                      [](db::Query &r) {
                          SrDocument d{r.value(1).toString().trimmed() + QStringLiteral(" - ") + QString::number(r.integer(2)),
                                       Payments, r.real(3), 0};
                          // Such a payment keeps its full amount among the payments and is noted a
                          // second time as VAT, so that the sheet can split the two.
                          if (r.integer(4) == kOffsetVatPaymentMethod) d.offsetVat = d.amount;
                          return d;
                      },
                      &under);
        } else {
            const db::SqlTable l(folder_, srName(ddf::ipl2::table_), QStringLiteral("l"));
            // Receipts are tied by the sales invoice number alone. Here too both the invoice and
            // the receipt must fall within the period, but confirmation is asked only if
            // invoiceWhere asks it.
            readUnder(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7%8%9 AND %10 >= :nuo AND %10 <= :iki "
                                     "ORDER BY %1, %2, %3")
                          .arg(f(ddf::pard1::FaktNr), l.field(srName(ddf::ipl2::Mdata)), l.field(srName(ddf::ipl2::Mnum)),
                               l.field(srName(ddf::ipl2::Suma)), i.from(), l.from(),
                               l.where(srName(ddf::ipl2::FaktNr), QStringLiteral("="), f(ddf::pard1::FaktNr)),
                               srClientJoin(folder_, f(ddf::pard1::TpKodas)), where)
                          .arg(l.field(srName(ddf::ipl2::Mdata))),
                      [](db::Query &r) {
                          return SrDocument{r.value(1).toString().trimmed() + QStringLiteral(" - ") + QString::number(r.integer(2)),
                                            Receipts, r.real(3), 0};
                      },
                      &under);
            const db::SqlTable d(folder_, srName(ddf::Suder2::table_), QStringLiteral("d"));
            // Settlement-act lines count when Tipas is 2. They go into the same hash after the
            // receipts, so an invoice is followed by its receipts and then by its offsets.
            readUnder(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7%8%9 AND %10 = 2 AND %11 >= :nuo AND %11 <= :iki "
                                     "ORDER BY %1, %2, %3")
                          .arg(f(ddf::pard1::FaktNr), d.field(srName(ddf::Suder2::Data)), d.field(srName(ddf::Suder2::Numeris)),
                               d.field(srName(ddf::Suder2::DApmSuma)), i.from(), d.from(),
                               d.where(srName(ddf::Suder2::SaskNr), QStringLiteral("="), f(ddf::pard1::FaktNr)),
                               srClientJoin(folder_, f(ddf::pard1::TpKodas)), where)
                          .arg(d.field(srName(ddf::Suder2::Tipas)), d.field(srName(ddf::Suder2::Data))),
                      [](db::Query &r) {
                          return SrDocument{r.value(1).toString().trimmed() + QStringLiteral(" - ") + QString::number(r.integer(2)),
                                            Offsets, r.real(3), 0};
                      },
                      &under);
        }
        // Following the list keeps the query's order by client, date and number. An invoice with
        // nothing under it gets an empty list from value() and stands alone.
        for (const SrInvoice &inv : std::as_const(list)) {
            QList<SrDocument> &docs = (*out)[srKey(inv.client, inv.contract)];
            docs << inv.document;
            // Purchases: the payments of a confirmed invoice only (the query asks it).
            docs << under.value(inv.FaktNr);
        }
    }

    // The advances of the period naming a contract: paid (mok1) and
    // received (ipl1), each by its kind.
    void advances(QHash<SrKey, QList<SrDocument>> *paid, QHash<SrKey, QList<SrDocument>> *received) {
        // Reads mok1 and ipl1 with the same mok1 field names, and the flag tells which of the two
        // is being read. The confirmed-only option has no part here.
        const auto read = [&](const char *table, bool payments, QHash<SrKey, QList<SrDocument>> *out) {
            const db::SqlTable h(folder_, srName(table), QStringLiteral("h"));
            const auto f = [&h](const char *n) { return h.field(srName(n)); };
            db::Query q(folder_);
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7%8 WHERE %9 AND %10 <= :iki AND %3 IN (1, 2)%11 "
                                     "ORDER BY %1, %4, %5")
                          .arg(f(ddf::mok1::Tpkodas), f(ddf::mok1::Sutartis), f(ddf::mok1::Avans), f(ddf::mok1::Mdata),
                               f(ddf::mok1::Mnum), f(ddf::mok1::Suma), h.from(), srClientJoin(folder_, f(ddf::mok1::Tpkodas)),
                               h.where(srName(ddf::mok1::Mdata), QStringLiteral(">="), QStringLiteral(":nuo")))
                          .arg(f(ddf::mok1::Mdata), ranges_.conditions(f(ddf::mok1::Tpkodas))));
            bindPeriod(q);
            for (q.exec(); !q.eof(); q.next()) {
                // The contract is read as text. Text that is empty or not a number becomes 0 and
                // the row is skipped, since it names no contract.
                const int contract = q.value(1).toString().trimmed().toInt();
                if (contract == 0) continue;
                const bool advance = q.integer(2) == 1;
                SrDocument d;
                d.text = q.value(3).toString().trimmed() + QStringLiteral(" - ") + QString::number(q.integer(4));
                // A payment made is a payment, one given back lessens the receipts; and the other way round.
                d.column = payments == advance ? Payments : Receipts;
                // Kind 1 keeps its sign and kind 2 is turned negative. So 200 of kind 2 in mok1
                // adds -200 to the receipts, and 200 of kind 2 in ipl1 adds -200 to the payments.
                d.amount = advance ? q.real(5) : -q.real(5);
                (*out)[srKey(q.integer(0), contract)] << d;
            }
        };
        read(ddf::mok1::table_, true, paid);
        read(ddf::ipl1::table_, false, received);
    }

private:
    QString invoiceWhere(const db::SqlTable &i) const {
        const auto f = [&i](const char *n) { return i.field(srName(n)); };
        // The text starts with " WHERE", so it has to follow the last join, and callers may append
        // further " AND" conditions. COALESCE makes a missing contract number count as 0, which
        // drops the invoice. Dates are compared as "yyyy.mm.dd" text, which sorts in calendar
        // order.
        QString where = QStringLiteral(" WHERE %1 AND %2 <= :iki AND COALESCE(%3, 0) <> 0")
                            .arg(i.where(srName(ddf::pard1::FaktD), QStringLiteral(">="), QStringLiteral(":nuo")),
                                 f(ddf::pard1::FaktD), f(ddf::pard1::Sutartis));
        if (p_.confirmedOnly) where += QStringLiteral(" AND %1 = 'T'").arg(f(ddf::pard1::TPoz));
        return where + ranges_.conditions(f(ddf::pard1::TpKodas));
    }
    // Binds what the reader's queries have in common. Kinds are left out because none of them
    // passes a kind field to conditions.
    void bindPeriod(db::Query &q) const {
        q.bind(QStringLiteral("nuo"), p_.from);
        q.bind(QStringLiteral("iki"), p_.to);
        ranges_.bind(q);
    }
    // The query must return the invoice number in column 0; "take" builds the document from the
    // current row and must not move the query on. Rows are appended, so the SQL order within an
    // invoice is kept and a second call adds after the first.
    void readUnder(const QString &sql, const std::function<SrDocument(db::Query &)> &take,
                   QHash<int, QList<SrDocument>> *under) {
        db::Query q(folder_);
        q.prepare(sql);
        bindPeriod(q);
        for (q.exec(); !q.eof(); q.next()) (*under)[int(q.integer(0))] << take(q);
    }

    QString folder_;
    const SettlementsParams &p_;
    SrRanges ranges_;
};

// One contract in report order. Both flags are set for a common contract, which then draws on
// purchase and sales invoices alike.
struct SrContract {
    qint64 client = 0;
    int number = 0;
    bool purchases = false, sales = false;
    QString groupName, clientName;
    qint64 groupCode = 0;
};

}  // namespace

// The order must follow the values fillSettlementsSheet writes from column C on. The last two are
// PirkSkola and PardSkola.
QStringList settlementsTitles() {
    return {QStringLiteral("Pirk.suma"),     QStringLiteral("Pard.suma"),    QStringLiteral("Padengta suma"),
            QStringLiteral("Mok.suma"),      QStringLiteral("Ipl.suma"),     QStringLiteral("Įmonės skola "),
            QStringLiteral("Skola įmonei")};
}

SettlementsReport BuildSettlementsReport(const QString &folder, const SettlementsParams &p, core::WorkProgress *progress) {
    SettlementsReport report;
    const bool grouped = !p.grouping.isEmpty();
    const bool byCategory = p.grouping == QLatin1String("Kliento kategorija"), byCity = p.grouping == QLatin1String("Miestas"),
               byAgent = p.grouping == QLatin1String("Agentas");

    // The contracts: the newest version of each side and number (orders
    // left out), its client's row and its group's name.
    const db::SqlTable s(folder, srName(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable x(folder, srName(ddf::sutart1::table_), QStringLiteral("x"));
    const auto sf = [&s](const char *n) { return s.field(srName(n)); };
    // These defaults keep the seven columns of the contract query in place when there is no
    // dictionary to join.
    QString groupField = QStringLiteral("0"), groupName = QStringLiteral("''"), groupJoin;
    if (byCategory || byCity || byAgent) {
        const char *table = byCategory ? ddf::pirktiekkat::table_ : byCity ? ddf::miestai::table_ : ddf::asmenys::table_;
        const db::SqlTable g(folder, srName(table), QStringLiteral("g"));
        // Category and city come from the client's row, but the agent from the contract itself. A
        // client whose contracts have different agents therefore appears under each of those
        // agents.
        groupField = byCategory ? QStringLiteral("c.") + srName(ddf::Pirktiek::PTKat)
                     : byCity   ? QStringLiteral("c.") + srName(ddf::Pirktiek::Miestas)
                                : sf(ddf::sutart1::Asmuo);
        const QString key = srName(byCategory ? ddf::pirktiekkat::Kodas : byCity ? ddf::miestai::kodas : ddf::asmenys::Kodas);
        groupName = g.field(srName(byCategory ? ddf::pirktiekkat::Pavadinimas : byCity ? ddf::miestai::pavad : ddf::asmenys::Pava));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(g.from(), g.where(key, QStringLiteral("="), groupField));
    }
    const SrRanges ranges(p);
    db::Query q(folder);
    // The inner SELECT finds the highest Pakeitimas for a side and number without looking at the
    // typed ranges. A contract whose newest version falls outside them is left out, and no older
    // version takes its place. The walk below relies on the ORDER BY to bring the rows of a group,
    // and of a client within it, together. A literal "0" is kept out of ORDER BY, where a bare
    // number can be taken for a column position.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8%9%10 WHERE %11 AND %12 = (SELECT MAX(%13) FROM %14 "
                             "WHERE %15 AND %16)%17 ORDER BY %18%1, %2, %3")
                  .arg(sf(ddf::sutart1::Klientas), sf(ddf::sutart1::Numeris), sf(ddf::sutart1::PirkPard),
                       sf(ddf::sutart1::PozymisBendra), groupField, groupName,
                       QStringLiteral("c.") + srName(ddf::Pirktiek::TPav), s.from(), srClientJoin(folder, sf(ddf::sutart1::Klientas)),
                       groupJoin)
                  .arg(s.between(srName(ddf::sutart1::PirkPard), QStringLiteral("0"), QStringLiteral("1")),
                       sf(ddf::sutart1::Pakeitimas), x.field(srName(ddf::sutart1::Pakeitimas)), x.from(),
                       x.where(srName(ddf::sutart1::PirkPard), QStringLiteral("="), sf(ddf::sutart1::PirkPard)),
                       x.where(srName(ddf::sutart1::Numeris), QStringLiteral("="), sf(ddf::sutart1::Numeris)),
                       ranges.conditions(sf(ddf::sutart1::Klientas), sf(ddf::sutart1::Rusis)),
                       grouped && groupField != QLatin1String("0") ? groupField + QStringLiteral(", ") : QString()));
    // The kind range belongs to this query alone. Documents of contracts it excludes may still be
    // loaded below, but no contract looks them up.
    ranges.bind(q, true);
    QList<SrContract> contracts;
    for (q.exec(); !q.eof(); q.next()) {
        SrContract c;
        c.client = q.integer(0);
        c.number = int(q.integer(1));
        const bool common = q.integer(3) != 0;
        // Side 1 is purchases and 0 is sales; a nonzero PozymisBendra opens both sides whatever
        // the side says.
        c.purchases = q.integer(2) == 1 || common;
        c.sales = q.integer(2) == 0 || common;
        c.groupCode = q.integer(4);
        c.groupName = q.value(5).toString().trimmed();
        c.clientName = q.value(6).toString().trimmed();
        contracts << c;
    }
    q.close();

    core::WorkProgressScope work(progress, QStringLiteral("Atsiskaitymai pagal sutartis"), contracts.size());
    SrReader reader(folder, p);
    QHash<SrKey, QList<SrDocument>> purchases, sales, paid, received;
    reader.invoices(true, &purchases);
    reader.invoices(false, &sales);
    reader.advances(&paid, &received);

    const bool detailed = p.form == 1, finalOnly = p.form == 2;
    const auto blank = [&report] { report.rows << SettlementsRow{}; };
    SrValues grand, group;
    int groupHeading = -1;
    qint64 currentGroup = 0;
    bool groupOpen = false;
    // Ends the open group, if there is one. With final sums the totals go into the heading row
    // already written, otherwise into a new row followed by a blank one. A group whose sums are
    // all under a cent keeps its heading without totals. The heading is found by index because
    // appending to the list may move its rows.
    const auto closeGroup = [&] {
        if (!groupOpen) return;
        if (group.any()) {
            if (finalOnly) {
                group.into(report.rows[groupHeading]);
                report.rows[groupHeading].Pozymis = 9;
            } else {
                SettlementsRow total;
                group.into(total);
                total.Pozymis = 9;
                report.rows << total;
                blank();
            }
        }
        group = SrValues{};
        groupOpen = false;
    };
    // One pass handles one client within one group; the inner loop moves "at" past that client's
    // contracts.
    for (int at = 0; at < contracts.size();) {
        const SrContract &first = contracts.at(at);
        // Testing groupOpen as well lets a first group with code 0 open, although currentGroup
        // also starts at 0.
        if (grouped && (!groupOpen || first.groupCode != currentGroup)) {
            // The old group must be closed before groupHeading and currentGroup change, because
            // its totals may go to the row groupHeading still points at.
            closeGroup();
            currentGroup = first.groupCode;
            SettlementsRow heading;
            heading.Kodas = first.groupCode;
            heading.Pavad = first.groupName.left(50);
            groupHeading = int(report.rows.size());
            report.rows << heading;
            groupOpen = true;
        }
        SrValues client;
        bool headed = false;
        const qint64 code = first.client;
        for (; at < contracts.size() && contracts.at(at).client == code &&
               (!grouped || contracts.at(at).groupCode == first.groupCode);
             ++at) {
            // On cancelling, the rows built so far are returned without the open group's total or
            // the grand total, and cutShort tells the caller so.
            if (work.stepAndCancelled(at + 1)) {
                report.cutShort = true;
                return report;
            }
            const SrContract &c = contracts.at(at);
            const SrKey key = srKey(c.client, c.number);
            // The order here is the order of the detailed rows: purchases, advances paid, sales,
            // advances received. A key that is not in a hash gives an empty list.
            QList<SrDocument> docs;
            if (c.purchases) docs << purchases.value(key);
            docs << paid.value(key);
            if (c.sales) docs << sales.value(key);
            docs << received.value(key);
            for (const SrDocument &d : std::as_const(docs)) {
                client.v[d.column] += d.amount;
                client.vat += d.offsetVat;
                if (!detailed) continue;
                // The heading waits for the first document, so a client with none leaves no trace
                // in the detailed form.
                if (!headed) {
                    SettlementsRow heading;
                    heading.Kodas = c.client;
                    heading.Pavad = c.clientName.left(50);
                    heading.Pozymis = 1;
                    report.rows << heading;
                    headed = true;
                }
                SettlementsRow row;
                row.Pavad = d.text.left(50);
                // Must list the columns in the order of SrColumn, since d.column picks the one to
                // fill.
                std::optional<double> *columns[] = {&row.PirkSuma, &row.PardSuma, &row.TarpDengSuma, &row.MokSuma, &row.IplSuma};
                *columns[d.column] = core::RoundToDecimals(2, d.amount);
                if (d.offsetVat != 0) row.PVMSuma = core::RoundToDecimals(2, d.offsetVat);
                report.rows << row;
            }
        }
        // A detailed client whose documents cancel out keeps its heading and lines but gets no
        // total row. The final-sums form writes nothing per client.
        if (client.any()) {
            if (p.form == 0) {
                SettlementsRow row;
                row.Kodas = code;
                row.Pavad = first.clientName.left(50);
                row.Pozymis = 1;
                client.into(row);
                report.rows << row;
            } else if (detailed) {
                SettlementsRow total;
                client.into(total);
                report.rows << total;
                blank();
            }
        }
        // Added even when the client got no row, and unrounded, so small amounts are not lost from
        // the totals.
        group.add(client);
        grand.add(client);
    }
    // The last group has no following group to close it. The blank row and the grand total come
    // after it even if no contract was found.
    closeGroup();
    blank();
    SettlementsRow total;
    total.Pavad = QStringLiteral("Iš viso:");
    grand.into(total);
    total.Pozymis = 9;
    report.rows << total;
    return report;
}

void fillSettlementsSheet(excel::Sheet &sheet, const SettlementsReport &r, const SettlementsLabels &labels) {
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 30);
    sheet.setColumnWidth(QStringLiteral("C:J"), 10);
    sheet.setText(1, 1, labels.heading);
    sheet.setText(1, 4, labels.kind);
    sheet.setText(2, 2, labels.caption);
    sheet.setText(2, 4, labels.city);
    const QStringList titles = QStringList{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")} + settlementsTitles();
    for (int col = 0; col < titles.size(); ++col) sheet.setText(3, col + 1, titles.at(col));
    // Column J is titled here because settlementsTitles stops at column I.
    sheet.setText(3, 10, QStringLiteral("Užskaitytas PVM"));
    const excel::Range head(QStringLiteral("A3:J3"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setBold(excel::Range(QStringLiteral("A1:J3")));
    int at = 4;
    for (const SettlementsRow &row : r.rows) {
        if (row.Kodas) sheet.setNumber(at, 1, double(*row.Kodas));
        sheet.setText(at, 2, row.Pavad);
        // Payments without the offset VAT, which has a column of its own.
        std::optional<double> payments = row.MokSuma;
        // Changes a copy, so the report keeps the full payments: 300 with 50 of offset VAT shows
        // as 250 in column F and 50 in column J. The debt was worked out from the full 300 and
        // does not change.
        if (payments && row.PVMSuma) *payments -= *row.PVMSuma;
        const std::optional<double> values[] = {row.PirkSuma, row.PardSuma, row.TarpDengSuma, payments,
                                                row.IplSuma,  row.PirkSkola, row.PardSkola,    row.PVMSuma};
        for (int k = 0; k < 8; ++k) {
            // An unset value leaves its cell empty, while a set 0 is written as 0.00. Blank rows
            // still take up a sheet row.
            if (!values[k]) continue;
            sheet.setNumberFormat(excel::Range(at, 3 + k), QStringLiteral("0.00"));
            sheet.setNumber(at, 3 + k, *values[k]);
        }
        ++at;
    }
}

}  // namespace contracts
