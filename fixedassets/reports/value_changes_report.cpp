/*
 * Builds the report of value changes and repairs per asset and turns its lines into grid texts.
 * BuildValueChangesReport first reads the period's entries of the chosen tables into hashes by
 * inventory number, then walks the cards in number order and joins the two in memory. Lines keep
 * plain numbers, with the totals summed on the way; ValueChangeCells formats them later, the kind
 * of a line deciding which columns are filled. ValueChangesCaption stands apart and needs only the
 * request's choices.
 */
#include "fixedassets/reports/value_changes_report.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QDate>
#include <QHash>

namespace fixedassets {

namespace {

struct Entry {
    QString date, reason;
    double amount = 0;
};
using EntriesByCard = QHash<QString, QList<Entry>>;

// The period's entries of one detail table, each card's in entry order. Only
// the period's rows are read, in one walk.
EntriesByCard ReadEntries(const QString &folder, const char *table, const QString &start, const QString &end) {
    namespace V = ddf::ITverte;  // ITRemont has the same fields
    db::Query q(folder);
    const db::SqlTable t(folder, L(table), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 ORDER BY %7, %8")
                  .arg(t.field(L(V::InvNr)), t.field(L(V::Data)), t.field(L(V::Suma)), t.field(L(V::Priezastis)),
                       t.from(), t.between(L(V::Data), QStringLiteral(":start"), QStringLiteral(":end")),
                       t.key(L(V::InvNr)), t.key(L(V::EilNr))));
    q.bind(QStringLiteral(":start"), start);
    q.bind(QStringLiteral(":end"), end);
    q.exec();
    EntriesByCard out;
    // The columns come as number, date, amount, reason while Entry takes date, reason, amount,
    // hence the indexes 1, 3, 2. Appending keeps the query's EilNr order within a card.
    for (; !q.eof(); q.next())
        out[q.value(0).toString()].append({q.value(1).toString(), q.value(3).toString(), q.value(2).toDouble()});
    return out;
}

// Blanks an amount under a cent: 0.004 gives an empty text, -0.01 is shown. The 1e-9 lets through
// a cent that binary arithmetic left a hair short.
QString Amount(double v) { return qAbs(v) >= 0.01 - 1e-9 ? PaddedAmount(v, 10) : QString(); }

}  // namespace

QStringList ValueChangeCells(const ValueChangeLine &line) {
    QStringList c(8);
    switch (line.kind) {
    case ValueChangeLineKind::Summary:
        c[0] = core::PadNumberLeft(QString::number(line.number), 5);
        c[1] = line.invNr;
        c[2] = line.name;
        c[3] = line.purchaseMonth;
        c[4] = Amount(line.value);
        c[5] = Amount(line.change);
        c[6] = Amount(line.repair);
        break;
    case ValueChangeLineKind::Entry:
        c[5] = Amount(line.change);
        c[6] = Amount(line.repair);
        c[7] = line.reason;
        break;
    case ValueChangeLineKind::Dashes:
        for (int i = 4; i <= 6; ++i) c[i] = QStringLiteral("-----------------");
        break;
    // Totals go straight to PaddedAmount, so a zero total is printed where a zero in a summary
    // line would be blank.
    case ValueChangeLineKind::Total:
        c[2] = QStringLiteral("    IŠ VISO ĮMONĖJE:");
        c[4] = PaddedAmount(line.value, 10);
        c[5] = PaddedAmount(line.change, 10);
        c[6] = PaddedAmount(line.repair, 10);
        break;
    case ValueChangeLineKind::Empty:
        break;
    }
    return c;
}

QString ValueChangesCaption(const QString &periodCaption, bool shortForm, int content) {
    static const char *const contents[] = {", <nepasirinkta>)", ", vertės keitimai)", ", remonto išlaidos)",
                                           ", vertės keitimai + remonto išlaidos)"};
    // A content outside 1 to 3 takes the text at index 0. The bracket opened here is closed by the
    // text from the table.
    return periodCaption + (shortForm ? QStringLiteral("  (trumpa") : QStringLiteral("  (detali")) +
           QString::fromUtf8(contents[content >= 1 && content <= 3 ? content : 0]);
}

ValueChangesReport BuildValueChangesReport(const QString &folder, const ValueChangesRequest &r,
                                           core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    ValueChangesReport out;
    out.rows.append(ValueChangeLine());
    // Day 1 serves only to find the month's length: "2024.02" ends at "2024.02.29". Without a
    // valid month the end day is 31.
    const QDate last(r.lastMonth.left(4).toInt(), r.lastMonth.mid(5, 2).toInt(), 1);
    const QString start = r.firstMonth + QStringLiteral(".01");
    const QString end = r.lastMonth + QStringLiteral(".%1").arg(last.isValid() ? last.daysInMonth() : 31, 2, 10, QLatin1Char('0'));
    const bool changes = r.content == 1 || r.content == 3, repairs = r.content == 2 || r.content == 3;

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    const EntriesByCard changeRows = changes ? ReadEntries(folder, ddf::ITverte::table_, start, end) : EntriesByCard();
    const EntriesByCard repairRows = repairs ? ReadEntries(folder, ddf::ITRemont::table_, start, end) : EntriesByCard();

    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    // A card without a state counts as 0 and so falls under "< 3", which asks for no disposal
    // date.
    const QString state = QStringLiteral("COALESCE(%1, 0)").arg(a.field(L(A::Stovis)));
    // Bought by the period's end; in use, or written off or sold in its last
    // month or later (strictly later with BUDGET on).
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE (%3 IS NULL OR %3 <= :lastDay) AND "
                             "(%6 < 3 OR (%6 = 3 AND %7 >= :disposed) OR (%6 = 4 AND %8 >= :disposed)) ORDER BY %9")
                  .arg(a.field(L(A::InvNr)), a.field(L(A::Pavadinimas)), a.field(L(A::PirkData)),
                       a.field(L(A::PradVerte)), a.from(), state, a.field(L(A::NursData)), a.field(L(A::PardData)),
                       a.key(L(A::InvNr))));
    // Dates are compared as text, and day 99 sorts after any real day: with "2024.03" a purchase
    // on "2024.03.31" passes, one on "2024.04.01" does not.
    q.bind(QStringLiteral(":lastDay"), r.lastMonth + QStringLiteral(".99"));
    // A month without a day sorts before the dates within it. For last month "2024.03" a disposal
    // on "2024.03.15" passes; with budget the bound becomes "2024.04", so the first date to pass
    // is "2024.04.01".
    const QDate after = last.addMonths(1);
    q.bind(QStringLiteral(":disposed"), r.budget ? QStringLiteral("%1.%2").arg(after.year(), 4, 10, QLatin1Char('0'))
                                                       .arg(after.month(), 2, 10, QLatin1Char('0'))
                                                 : r.lastMonth);
    q.exec();

    int number = 0;
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        ValueChangeLine summary;
        summary.kind = ValueChangeLineKind::Summary;
        summary.invNr = q.value(0).toString();
        summary.name = q.value(1).toString();
        summary.purchaseMonth = q.value(2).toString().left(7);
        summary.value = q.value(3).toDouble();
        QList<ValueChangeLine> entries;
        // Returns the card's sum in either form but adds entry lines only in the detailed one. A
        // card without entries gets an empty list from the hash and a sum of 0.
        const auto walk = [&](const EntriesByCard &rows, bool repair) {
            double total = 0;
            for (const Entry &e : rows.value(summary.invNr)) {
                total += e.amount;
                if (r.shortForm) continue;
                ValueChangeLine line;
                line.kind = ValueChangeLineKind::Entry;
                line.invNr = summary.invNr;
                (repair ? line.repair : line.change) = e.amount;
                line.reason = e.date + QStringLiteral(": ") + e.reason;
                entries.append(line);
            }
            return total;
        };
        if (changes) summary.change = walk(changeRows, false);
        if (repairs) summary.repair = walk(repairRows, true);
        // A card whose entries cancel out keeps its summary line over them.
        if (summary.change == 0 && summary.repair == 0 && entries.isEmpty()) continue;
        // Counted only after the test above, so skipped cards leave no gap in the numbers.
        summary.number = ++number;
        // Rounded per card before adding, so the totals are sums of cents: two cards of 1.004 give
        // 2.00, where the raw sum 2.008 would round to 2.01.
        out.value += core::RoundReal(2, summary.value);
        out.change += core::RoundReal(2, summary.change);
        out.repair += core::RoundReal(2, summary.repair);
        out.rows.append(summary);
        out.rows.append(entries);
    }
    ValueChangeLine dashes;
    dashes.kind = ValueChangeLineKind::Dashes;
    out.rows.append(dashes);
    ValueChangeLine total;
    total.kind = ValueChangeLineKind::Total;
    total.value = out.value, total.change = out.change, total.repair = out.repair;
    out.rows.append(total);
    return out;
}

}  // namespace fixedassets
