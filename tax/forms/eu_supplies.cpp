/*
 * Totals the invoices of a period per EU buyer and gives the result out as form rows or as CSV.
 * select() sums each invoice's goods and services in one query, then gathers the invoices by VAT
 * code into rows_. The total, the form rows and the CSV are all computed from rows_, so select()
 * has to run before them. Each run replaces the earlier result.
 */
#include "tax/forms/eu_supplies.h"

#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "tax/forms/tax_form_csv.h"

#include <QHash>

namespace tax {

void Eu564Selection::select(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) {
    rows_.clear();
    cancelled_ = false;
    const QString folder = core::session().dataFolder;
    db::Query q(folder);
    const db::SqlTable h(folder, QStringLiteral("pard1.db"), QStringLiteral("h"));
    const db::SqlTable t(folder, QStringLiteral("Pirktiek.db"), QStringLiteral("t"));
    const db::SqlTable m(folder, QStringLiteral("Mter.db"), QStringLiteral("m"));
    const db::SqlTable l(folder, QStringLiteral("pard2.db"), QStringLiteral("l"));
    const db::SqlTable p(folder, QStringLiteral("prekes.db"), QStringLiteral("p"));
    const db::SqlTable g(folder, QStringLiteral("Lentyna.db"), QStringLiteral("g"));
    const QString tPoz = h.field(QStringLiteral("TPoz")), mTipas = m.field(QStringLiteral("Tipas"));
    // In SQL a comparison with NULL is not true, so without the IS NULL part an invoice whose
    // payment term the left join does not find would drop out.
    const QString notReturn = QStringLiteral(" AND (%1 <> 'G' OR %1 IS NULL)").arg(mTipas);
    // Invoices with any value but 0 or 1 in the parameter are chosen by this condition alone,
    // whatever their TPoz; 0 takes those with "T" and 1 the rest, an empty TPoz included.
    QString choice = notReturn;
    if (invoices == 0) choice = QStringLiteral(" AND %1 = 'T'").arg(tPoz) + notReturn;
    else if (invoices == 1) choice = QStringLiteral(" AND (%1 <> 'T' OR %1 IS NULL)").arg(tPoz) + notReturn;
    const QString line = QStringLiteral("coalesce(%1, 0)").arg(l.field(QStringLiteral("PrSuma")));
    // A line counts as goods when its item's group is found with a Poz value. An unknown item or
    // group leaves NULL after the left joins, and the amount goes to services.
    const QString stocked = QStringLiteral("%1 IS NOT NULL").arg(g.field(QStringLiteral("Poz")));
    // One row per invoice, its lines split into goods and services by their item's group.
    q.prepare(
        QStringLiteral(
            "SELECT %1, %2, %3, sum(CASE WHEN %4 THEN %5 ELSE 0 END), sum(CASE WHEN %4 THEN 0 ELSE %5 END) "
            "FROM %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON %10 JOIN %11 ON %12 LEFT JOIN %13 ON %14 "
            "LEFT JOIN %15 ON %16 WHERE %17 AND (%18 <> 11 OR %18 IS NULL)%19 GROUP BY %1 ORDER BY %1")
            .arg(h.field(QStringLiteral("FaktNr")), t.field(QStringLiteral("PVMMokKodas")),
                 t.field(QStringLiteral("TPav")), stocked, line, h.from(), t.from(),
                 t.where(QStringLiteral("Tpkodas"), QStringLiteral("="),
                         h.field(QStringLiteral("TpKodas"))),
                 core::PaymentTermsSql(folder, m.alias()))
            .arg(
                core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))), l.from(),
                l.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                        h.field(QStringLiteral("FaktNr"))),
                p.from(),
                p.where(QStringLiteral("PrKodas"), QStringLiteral("="),
                        l.field(QStringLiteral("PrKodas"))),
                g.from(),
                g.where(QStringLiteral("Lnr"), QStringLiteral("="), p.field(QStringLiteral("LNr"))),
                h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                          QStringLiteral(":datag")),
                t.field(QStringLiteral("Poztp")))
            .arg(choice));
    q.bind(QStringLiteral("datap"), db::dateToText(start));
    q.bind(QStringLiteral("datag"), db::dateToText(end));
    q.exec();
    struct Invoice {
        QString vatCode, name;
        double goods, services;
    };
    std::vector<Invoice> list;
    // Read into memory first because the progress scope needs the number of invoices. Column 0,
    // the invoice number, serves only the grouping and the order.
    for (; !q.eof(); q.next())
        list.push_back({q.value(1).toString().trimmed(), q.value(2).toString(), q.value(3).toDouble(), q.value(4).toDouble()});
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(list.size()));
    QHash<QString, size_t> byBuyer;
    qint64 done = 0;
    for (const Invoice &inv : list) {
        // A cancel keeps the rows gathered so far, so their sums cover only part of the period;
        // cancelled_ tells this apart from a full run.
        if (scope.stepAndCancelled(++done)) {
            cancelled_ = true;
            break;
        }
        // The first two characters are the country and the next, up to 15, the number: "LV123"
        // gives "LV" and "123".
        const QString state = inv.vatCode.left(2);
        // Lithuanian buyers in either case, and buyers without a VAT code, are no EU supplies.
        if (state.isEmpty() || state.compare(u"LT", Qt::CaseInsensitive) == 0) continue;
        const QString code = inv.vatCode.mid(2, 15);
        // Buyers are told apart by VAT code, not by their record: two records with the same code
        // share one row, which takes the name from the first invoice.
        const QString key = state + u'\x1f' + code;
        auto it = byBuyer.find(key);
        if (it == byBuyer.end()) {
            Eu564SelectionRow r;
            r.Valstybe = state;
            r.TpKodas = code;
            r.TPav = inv.name.left(32);
            rows_.push_back(r);
            // The index is stored, not a pointer, because rows_ may move its elements when it
            // grows.
            it = byBuyer.insert(key, rows_.size() - 1);
        }
        Eu564SelectionRow &r = rows_[it.value()];
        // Invoices of 100 goods with 20 services and of 50 goods for one buyer give Suma 150 and
        // Suma2 20.
        r.Suma += inv.goods;
        r.Suma2 += inv.services;
        r.Tvirtinti = true;
        r.TrikampP = false;
    }
}

double Eu564Selection::total() const {
    double t = 0;
    // Adds up every row, also those formRows() leaves out, so the two can differ once a row's
    // Tvirtinti is cleared.
    for (const Eu564SelectionRow &r : rows_) t += r.Suma + r.Suma2;
    return t;
}

std::vector<Eu564Row> Eu564Selection::formRows() const {
    std::vector<Eu564Row> out;
    int n = 0;
    for (const Eu564SelectionRow &s : rows_) {
        if (!s.Tvirtinti) continue;
        Eu564Row r;
        // Numbered after the skip, so the form has no gaps: of three rows with the second left
        // out, the others get 1 and 2.
        r.EilNr = ++n;
        r.Valstybe = s.Valstybe;
        r.Tpkodas = s.TpKodas;
        r.Suma = s.Suma;
        r.Suma2 = s.Suma2;
        r.TrikampP = s.TrikampP;
        out.push_back(r);
    }
    return out;
}

QByteArray Eu564Selection::csv(const QString &caption, const QString &companyTitle, const QString &periodText,
                               const QString &filledText, const QDate &today) const {
    QList<QStringList> lines;
    // All rows are written here, whatever their Tvirtinti. The sums have two decimals and a point
    // as separator, independent of the locale.
    for (const Eu564SelectionRow &r : rows_)
        lines << QStringList{r.Valstybe, r.TpKodas, r.TPav, QString::number(r.Suma, 'f', 2), QString::number(r.Suma2, 'f', 2)};
    return TaxFormCsv({caption, companyTitle, periodText, filledText, today},
                      {QStringLiteral("Valstybė"), QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                       QStringLiteral("Prekių suma"), QStringLiteral("Paslaugų suma")},
                      lines);
}

}  // namespace tax
