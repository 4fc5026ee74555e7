/*
 * Turns a period's prepayment invoices into the display rows of a journal in one pass over a
 * sorted query. The parameters are checked first, then the statement is built, counted for the
 * progress display and read row by row. An index, cur, marks the row being filled; the local
 * helpers row and totals write there, and the loop moves it on. A change in the grouping value
 * closes one group and opens the next, so the result depends on the sort order starting with that
 * value.
 */
#include "reports/trade/prepayment_journal.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/journal_sql.h"

#include <cmath>

namespace trade {

QStringList prepaymentJournalGroupings() {
    return {QString(), QStringLiteral("Klientas"), QStringLiteral("Kliento kategorija"), QStringLiteral("Padalinys")};
}

// Gives the first item rejected by badNumericItem, looking at client, category and department in
// that order; an empty result means that the lists can go into the query.
QString prepaymentJournalBadItem(const PrepaymentJournalParams &p) {
    for (const QString &list : {p.client, p.category, p.department}) {
        const QString bad = badNumericItem(list);
        if (!bad.isEmpty()) return bad;
    }
    return QString();
}

JournalResult BuildPrepaymentJournal(const PrepaymentJournalParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    JournalResult r;
    r.kind = JournalKind::Prepayments;
    r.mode = p.mode;
    r.form = p.form;
    r.totalsOnly = p.form == 1;
    r.dataFolder = p.dataFolder;
    r.titles = journalTitles(p.mode);
    const bool sales = p.mode != 2;
    const QString folder = p.dataFolder;

    // The labels and the caption.
    r.caption = QString::fromUtf8(kPrepaymentJournalCaption);
    const char *const suffix[] = {" - (patvirtintos)", " - (nepatvirtintos)", "", " - (apmokėtos)"};
    if (p.status >= 0 && p.status <= 3) r.caption += QString::fromUtf8(suffix[p.status]);
    r.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    r.labelKlientas = QStringLiteral("Klientas: ") +
                      (p.client.trimmed().isEmpty() ? QStringLiteral("Visi;") : p.client.trimmed());
    if (!p.category.trimmed().isEmpty()) r.labelKlientas += QStringLiteral("  Kateg.:") + p.category.trimmed();
    r.labelPadalinys = QStringLiteral("Padalinys: ");
    if (!p.department.trimmed().isEmpty()) r.labelPadalinys += QStringLiteral("  Padal.:") + p.department.trimmed();
    r.badItem = prepaymentJournalBadItem(p);
    // A bad item ends the work before the database is read: the caller gets the caption, the
    // labels and badItem, but no rows.
    if (!r.badItem.isEmpty()) return r;

    // The grouping and its dictionary.
    QString grouping = p.grouping.trimmed();
    // An unknown grouping falls back to none instead of failing.
    if (!prepaymentJournalGroupings().contains(grouping)) grouping.clear();
    const db::SqlTable h(folder, QLatin1String(sales ? parduz1::table_ : Pirkuz1::table_), QStringLiteral("pard1"));
    const db::SqlTable k(folder, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const auto hf = [&](const char *f) { return h.field(QLatin1String(f)); };
    std::unique_ptr<KeyedNames> names;
    QString group = QStringLiteral("NULL");
    if (grouping == QLatin1String("Klientas")) {
        group = hf("Tpkodas");
        names = std::make_unique<KeyedNames>(folder, QLatin1String(Pirktiek::table_), QLatin1String(Pirktiek::TPav));
    } else if (grouping == QLatin1String("Kliento kategorija")) {
        group = k.field(QLatin1String(Pirktiek::PTKat));
        names = std::make_unique<KeyedNames>(folder, QLatin1String(pirktiekkat::table_),
                                             QLatin1String(pirktiekkat::Pavadinimas));
    } else if (grouping == QLatin1String("Padalinys")) {
        group = hf("Pkodas");
        names = std::make_unique<KeyedNames>(folder, QLatin1String(Padal::table_), QLatin1String(Padal::Pava));
    }

    journalsql::Statement st;
    // The loop reads these columns by position, 4 for Suma, 6 for Asuma, 8 for the group, so NULL
    // stands in where a mode or grouping has no field and keeps the numbering the same.
    st.select = QStringList{hf("Faktnr"), hf("Faktd"), hf("Tpkodas"), hf("Tpav"), hf("Suma"), hf("PVMSu"),
                            hf("Asuma"), sales ? QStringLiteral("NULL") : hf("Tfaktnr"), group}
                    .join(QStringLiteral(", "));
    st.from = h.from() + QStringLiteral(" LEFT JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), hf("Tpkodas"));
    st.where = h.between(QStringLiteral("Faktd"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    st.bind(QStringLiteral("datap"), p.dateFrom);
    st.bind(QStringLiteral("datag"), p.dateTo);
    // Only 0 and 1 restrict the query by status; 3 is sorted out in the loop by its amount.
    if (p.status == 0) st.where += QStringLiteral(" AND %1 = 'T'").arg(hf("Tpoz"));
    if (p.status == 1) st.where += QStringLiteral(" AND %1 IS NULL").arg(hf("Tpoz"));
    st.addCondition(QStringLiteral("pard1.Tpkodas"), p.client, QString());
    st.addCondition(QStringLiteral("pirktiek.PTKat"), p.category, QString());
    st.addCondition(QStringLiteral("pard1.Pkodas"), p.department, QString());
    // Without the group first in the order, invoices of one group would lie apart and get several
    // headings and totals.
    const QString prefix = grouping.isEmpty() ? QString() : group + QStringLiteral(", ");
    st.order = p.sortOrder == 1 ? prefix + hf("Faktnr") + QStringLiteral(", ") + hf("Faktd")
                                : prefix + hf("Faktd") + QStringLiteral(", ") + hf("Faktnr");

    db::Query q(folder);
    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), st.count(q));
    st.open(q);
    std::vector<JournalRow> &rows = r.rows;
    size_t cur = 0;
    // Grows rows on demand up to cur. A later call may resize the vector and invalidate a
    // reference taken before, so each one is used up before row() is called again.
    const auto row = [&]() -> JournalRow & {
        if (rows.size() <= cur) rows.resize(cur + 1);
        return rows[cur];
    };
    const auto totals = [&](double a, double v) {
        JournalRow &t = row();
        // In the totals-only form cur still points at the group's heading, which keeps its kind
        // and takes the sums; otherwise the row is new and becomes a Total.
        if (t.kind == JournalRow::Empty) t.kind = JournalRow::Total;
        t.amount = a;
        t.vat = v;
    };
    double grandAmount = 0, grandVat = 0, groupAmount = 0, groupVat = 0;
    bool started = false, headingDue = true;
    QString current;
    qint64 position = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++position)) {
            r.cancelled = true;
            return r;
        }
        double amount = q.value(4).toDouble();
        const double vat = q.value(5).toDouble();
        if (p.status == 3) {
            amount = q.value(6).toDouble();
            // Paid invoices count with Asuma. One whose Asuma is practically zero is skipped
            // before the grouping below, so it can't open a group by itself.
            if (std::fabs(amount) < 0.001) continue;
        }
        const QString value = q.value(8).toString();
        if (!grouping.isEmpty()) {
            // The first group begins with the first invoice listed.
            if (!started) {
                current = value;
                started = true;
            } else if (value != current) {
                // The sums still belong to the group that has just ended, so they are written
                // before current and the sums are reset.
                totals(groupAmount, groupVat);
                ++cur;
                current = value;
                groupAmount = groupVat = 0;
                headingDue = true;
            }
            if (headingDue) {
                JournalRow &hd = row();
                hd.kind = JournalRow::Heading;
                if (!value.isEmpty()) {
                    const auto key = KeyedNames::number(value);
                    if (key) hd.name = names->find({*key}).value_or(QString());
                }
                hd.code = value;
                if (grouping == QLatin1String("Klientas") && !q.value(2).isNull()) hd.client = q.value(2).toInt();
                if (!r.totalsOnly) ++cur;
                headingDue = false;
            }
        }
        if (!r.totalsOnly) {
            JournalRow &d = row();
            d.kind = JournalRow::Document;
            d.date = q.value(1).toString();
            // Purchases show Tfaktnr as the number, while faktNr below keeps Faktnr in both modes.
            d.number = sales ? q.value(0).toString() : q.value(7).toString();
            d.code = q.value(2).toString();
            d.name = q.value(3).toString();
            d.amount = amount;
            d.vat = vat;
            d.faktNr = q.value(0).toInt();
            if (!q.value(2).isNull()) d.client = q.value(2).toInt();
            ++cur;
        }
        grandAmount += amount;
        grandVat += vat;
        groupAmount += amount;
        groupVat += vat;
        ++r.count;
    }
    if (!grouping.isEmpty()) {
        if (started) totals(groupAmount, groupVat);
        // Leaves one blank row before the grand total: with the last group total at index 3 it
        // goes to index 5. With no invoices it goes to index 2.
        cur += 2;
    }
    JournalRow &t = row();
    t.kind = JournalRow::GrandTotal;
    t.name = QStringLiteral("Iš viso:");
    t.amount = grandAmount;
    t.vat = grandVat;
    r.totalAmount = grandAmount;
    r.totalVat = grandVat;
    r.labelVisoSk = QStringLiteral("Iš viso  ") + QString::number(r.count) + QStringLiteral("  sąskaitų.");
    return r;
}

}  // namespace trade
