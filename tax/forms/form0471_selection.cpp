/*
 * Builds the FR0471 rows from the purchase lines of a period. select() reads the lines with one
 * query, adds up neighbouring lines of one invoice and income code, drops small sums and merges
 * the rest into one row per state, income code and supplier. total(), formRows() and csv() then
 * work on rows_ as select() left it, with whatever its holder has changed since. A new select()
 * starts from an empty list, so earlier ticks are lost.
 */
#include "tax/forms/form0471_selection.h"

#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "tax/forms/tax_form_csv.h"
#include "tax/forms/tax_form_text.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tax {

void Form0471Selection::select(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) {
    rows_.clear();
    const QString folder = core::session().dataFolder;
    db::Query q(folder);
    const db::SqlTable h(folder, QStringLiteral("pirkim1.db"), QStringLiteral("h"));
    const db::SqlTable t(folder, QStringLiteral("Pirktiek.db"), QStringLiteral("t"));
    const db::SqlTable m(folder, QStringLiteral("Mter.db"), QStringLiteral("m"));
    const db::SqlTable l(folder, QStringLiteral("pirkim2.db"), QStringLiteral("l"));
    const db::SqlTable p(folder, QStringLiteral("prekes.db"), QStringLiteral("p"));
    const QString tPoz = h.field(QStringLiteral("TPoz"));
    QString choice;
    // A NULL in TPoz counts as unconfirmed. The brackets matter because this text is appended to
    // other AND conditions and OR binds weaker. With any value but 0 or 1 the text stays empty and
    // both kinds are read.
    if (invoices == 0) choice = QStringLiteral(" AND %1 = 'T'").arg(tPoz);
    else if (invoices == 1) choice = QStringLiteral(" AND (%1 <> 'T' OR %1 IS NULL)").arg(tPoz);
    // The three arg() calls fill %1 to %9, %10 to %18 and %19 to %22, so a new field means
    // regrouping them. Supplier and payment term are left joins, and the IS NULL beside 'G' lets
    // an invoice without a term through. The ordering puts the lines of an invoice side by side,
    // as the summing below needs.
    q.prepare(
        QStringLiteral(
            "SELECT %1, %2, coalesce(%3, 0) + coalesce(%4, 0), %5, %6, %7, %8 "
            "FROM %9 LEFT JOIN %10 ON %11 LEFT JOIN %12 ON %13 JOIN %14 ON %15 JOIN %16 ON %17 "
            "WHERE %18 AND (%19 <> 'G' OR %19 IS NULL) AND %20 IS NOT NULL%21 ORDER BY %1, %22")
            .arg(h.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("Paieska")),
                 l.field(QStringLiteral("PrSuma")), l.field(QStringLiteral("PVMsuma")),
                 t.field(QStringLiteral("Ikodas")), t.field(QStringLiteral("TPav")),
                 t.field(QStringLiteral("Adres")), t.field(QStringLiteral("Salis")), h.from())
            .arg(t.from(),
                 t.where(QStringLiteral("Tpkodas"), QStringLiteral("="),
                         h.field(QStringLiteral("TpKodas"))),
                 core::PaymentTermsSql(folder, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))), l.from(),
                 l.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                         h.field(QStringLiteral("FaktNr"))),
                 p.from(),
                 p.where(QStringLiteral("PrKodas"), QStringLiteral("="),
                         l.field(QStringLiteral("PrKodas"))),
                 h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                           QStringLiteral(":datag")))
            .arg(m.field(QStringLiteral("Tipas")), p.field(QStringLiteral("Paieska")), choice,
                 l.field(QStringLiteral("PrKodas"))));
    q.bind(QStringLiteral("datap"), db::dateToText(start));
    q.bind(QStringLiteral("datag"), db::dateToText(end));
    q.exec();
    struct Line {
        qint64 invoice;
        QString income, company, name, address, country;
        double amount;
    };
    // Read in full first, because the progress scope needs the number of lines. Column 2, the
    // amount, goes last to match the field order of Line.
    std::vector<Line> lines;
    for (; !q.eof(); q.next())
        lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(3).toString(), q.value(4).toString(),
                         q.value(5).toString(), q.value(6).toString(), q.value(2).toDouble()});
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(lines.size()));
    QHash<QString, size_t> byKey;
    for (size_t i = 0; i < lines.size();) {
        // A cancel ends the loop but not the method: the groups merged so far stay in rows_ and
        // are still sorted.
        if (scope.stepAndCancelled(qint64(i + 1))) break;
        const Line &first = lines[i];
        // The lines of one invoice and income code that follow each other.
        double sum = 0;
        size_t j = i;
        // The lines come in goods code order, so 150 and 100 of one income code make a group of
        // 250 when adjacent, but two groups when a line of another income code stands between
        // them.
        for (; j < lines.size() && lines[j].invoice == first.invoice && lines[j].income == first.income; ++j)
            sum += lines[j].amount;
        i = j;
        // The limit is tested per group, before merging: 200.00 is dropped, 200.01 kept, and two
        // invoices of 150 from one supplier are both dropped. A negative group of -250 is kept.
        if (std::fabs(sum) <= 200) continue;
        QString state = first.country.left(2);
        // An empty state is what marks a Lithuanian row, both for the sort below and for the form
        // writer. A supplier without a country lands there too.
        if (state.toUpper() == u"LT") state.clear();
        // The key uses the uncut codes, so two codes that agree in their first 15 characters still
        // give two rows.
        const QString key = state + u'\x1f' + first.income + u'\x1f' + first.company;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            Form0471SelectionRow r;
            r.Valstybe = state;
            r.PajKodas = first.income.left(15);
            r.TpKodas = first.company.left(15);
            r.TPav = CleanTaxFormText(UpperCaseLtText(first.name)).left(36);
            r.Adresas = CleanTaxFormText(UpperCaseLtText(first.address)).left(40);
            rows_.push_back(r);
            // An index and not a pointer, since push_back can move the rows. The indexes are void
            // once the rows are sorted.
            it = byKey.insert(key, rows_.size() - 1);
        }
        rows_[it.value()].Suma += sum;
        rows_[it.value()].Tvirtinti = true;
    }
    // The form's order: state, income code, company code, without regard to case.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Form0471SelectionRow &a, const Form0471SelectionRow &b) {
        for (const auto &[x, y] : {std::pair{&a.Valstybe, &b.Valstybe}, std::pair{&a.PajKodas, &b.PajKodas},
                                   std::pair{&a.TpKodas, &b.TpKodas}}) {
            const int c = QString::compare(*x, *y, Qt::CaseInsensitive);
            if (c != 0) return c < 0;
        }
        return false;
    });
}

// Unticked rows count too, so this can differ from the sum of the rows in formRows().
double Form0471Selection::total() const {
    double t = 0;
    for (const Form0471SelectionRow &r : rows_) t += r.Suma;
    return t;
}

std::vector<Form0471Row> Form0471Selection::formRows() const {
    std::vector<Form0471Row> out;
    int n = 0;
    for (const Form0471SelectionRow &s : rows_) {
        if (!s.Tvirtinti) continue;
        Form0471Row r;
        // Counted after the tick test, so the numbers have no gaps: with the second of three rows
        // unticked, the others get 1 and 2.
        r.EilNr = ++n;
        r.Valstybe = s.Valstybe;
        r.PajKodas = s.PajKodas;
        r.TpKodas = s.TpKodas;
        r.TPav = s.TPav;
        r.Adresas = s.Adresas;
        r.Suma = s.Suma;
        out.push_back(r);
    }
    return out;
}

QByteArray Form0471Selection::csv(const QString &caption, const QString &companyTitle, const QString &periodText,
                                  const QString &filledText, const QDate &today) const {
    QList<QStringList> lines;
    for (const Form0471SelectionRow &r : rows_)
        lines << QStringList{r.PajKodas, r.TpKodas, r.Valstybe, r.TPav, QString::number(r.Suma, 'f', 2)};
    return TaxFormCsv({caption, companyTitle, periodText, filledText, today},
                      {QStringLiteral("Pajamų kodas"), QStringLiteral("Klientas"), QStringLiteral("Valstybė"),
                       QStringLiteral("Pavadinimas"), QStringLiteral("Prekių suma")},
                      lines);
}

}  // namespace tax
