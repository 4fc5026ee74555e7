/*
 * Sums the ledger lines of a period per code of one dimension (department, project or object) and
 * per cost item, then lays the sums out as report rows. BuildCostItems turns the typed value lists
 * into a bound SQL condition through parseValueList and rangesCondition, and runs one query for
 * each account part of an item. The amounts gather in two ordered maps, one keyed by code, item
 * and operation, the other by item alone. Rows are made only after the reading ends, because their
 * order comes from the map keys. The cell and sheet functions work from the finished rows and
 * leave absent values empty.
 */
#include "ledger/reports/cost_items.h"

#include "ddf/names.h"
#include "ledger/operation_list.h"
#include "ledger/reports/report_common.h"
#include "ledger/reports/report_table.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>
#include <tuple>

namespace ledger {

namespace {

// The accounts text holds parts split at ';', each a single account or a range "from:to";
// BuildCostItems takes it apart.
struct Item {
    int number = 0;
    QString name, accounts;
};

// The date is the first non-empty one met among the lines summed here, and only the detailed rows
// show it.
struct Sum {
    double amount = 0;
    QString date;
};

// A condition on the whole-number expression for the ranges, its values named v<n>.
QString rangesCondition(const QString &expr, const std::vector<std::pair<int, int>> &ranges, QVariantList *values) {
    QStringList terms;
    for (const auto &[lo, hi] : ranges) {
        // Names go by position in the shared value list, so several lists can add to one query
        // without a clash. With an empty list, "1,5-7" gives v0 and v1 (both 1), then v2 = 5 and
        // v3 = 7; the next list starts at v4.
        const int a = int(values->size());
        *values << lo << hi;
        terms << QStringLiteral("(%1 >= :v%2 AND %1 <= :v%3)").arg(expr).arg(a).arg(a + 1);
    }
    // The outer brackets keep the OR terms from loosening the conditions joined before them by
    // AND. At least one range is needed, as none would leave empty brackets; the caller skips
    // blank lists for this.
    return QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
}

}  // namespace

bool parseValueList(const QString &text, std::vector<std::pair<int, int>> *ranges, QString *badItem) {
    const QStringList items = text.split(QRegularExpression(QStringLiteral("[,;]")));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        qsizetype at = item.indexOf(u'-');
        // A '-' at position 0 is a sign and not a range mark, so ':' is tried next. Thus "-5" is
        // the single number -5, "-5:3" runs from -5 to 3, and "2-4" runs from 2 to 4.
        if (at <= 0) at = item.indexOf(u':');
        bool ok1 = false, ok2 = false;
        int lo = 0, hi = 0;
        if (at > 0) {
            lo = item.left(at).trimmed().toInt(&ok1);
            hi = item.mid(at + 1).trimmed().toInt(&ok2);
        } else {
            // A single number becomes a range with equal bounds, so the caller has one form to
            // handle.
            lo = hi = item.toInt(&ok1);
            ok2 = ok1;
        }
        if (!ok1 || !ok2) {
            if (badItem) *badItem = item;
            return false;
        }
        // Ranges read before a bad item stay in the output, so it must not be used after a false
        // return. The bounds are not put in order: "7-5" is accepted and matches no number.
        ranges->emplace_back(lo, hi);
    }
    return true;
}

CostItemsResult BuildCostItems(const LedgerReportParams &p, WorkProgress *reporter) {
    CostItemsResult res;
    res.detailed = p.RBtn[1];
    // This index also picks the SQL expression and the name table further down, so the three
    // choices must keep the same order. RB[2] wins over RB[3], and departments are taken when
    // neither is set.
    const int dimension = p.RB[2] ? 1 : p.RB[3] ? 2 : 0;  // departments, projects, objects
    const char *const dimensionNames[] = {"padalinus", "projektus", "objektus"};
    res.caption = QStringLiteral("Sąnaudų straipsniai pagal ") + QLatin1String(dimensionNames[dimension]);
    res.label1 = companyHeading();
    res.label2 = periodLabel(p.Edit[1]);
    if (!p.Edit[2].isEmpty()) res.label3 += QStringLiteral("Padaliniai: ") + p.Edit[2] + QStringLiteral("    ");
    if (!p.Edit[5].isEmpty()) res.label3 += QStringLiteral("Projektas: ") + p.Edit[5] + QStringLiteral("    ");
    if (!p.Edit[4].isEmpty()) res.label3 += QStringLiteral("Objektas: ") + p.Edit[4];
    const QString folder = p.dataFolder;
    const db::SqlTable l(folder, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    // A null or empty project or object text counts as code 0, so lines without one are grouped
    // under 0 and can be picked by typing 0 in the list.
    const QString projekt = QStringLiteral("CAST(coalesce(%1, '') AS INTEGER)").arg(l.field(QLatin1String(ddf::buh2::Projekt)));
    const QString objekt = QStringLiteral("CAST(coalesce(%1, '') AS INTEGER)").arg(l.field(QLatin1String(ddf::buh2::Objekt)));
    const QString pkodas = QStringLiteral("coalesce(%1, 0)").arg(l.field(QLatin1String(ddf::buh2::Pkodas)));
    // With parents on, the typed department list is neither parsed nor put into the SQL. Each
    // line's department is mapped to its parent instead and checked against NumFrom and NumTo
    // while reading.
    const bool parents = !p.Edit[2].isEmpty() && p.CheckBox[4];
    // The value lists, each item a number or a range bound as a value.
    QString conditions;
    QVariantList values;
    const std::pair<QString, QString> lists[] = {{parents ? QString() : p.Edit[2], pkodas},
                                                 {p.Edit[5], projekt},
                                                 {p.Edit[4], objekt}};
    for (const auto &[text, expr] : lists) {
        if (text.trimmed().isEmpty()) continue;
        std::vector<std::pair<int, int>> ranges;
        // A bad item ends the build before any ledger query: the headings are set, the rows are
        // empty and badItem holds the text.
        if (!parseValueList(text, &ranges, &res.badItem)) return res;
        conditions += rangesCondition(expr, ranges, &values);
    }
    const QHash<int, int> parentOf = parents ? departmentParents(folder) : QHash<int, int>();
    std::vector<Item> items;
    {
        db::Query q(folder);
        const db::SqlTable a(folder, QLatin1String(ddf::Astraip::table_), QStringLiteral("a"));
        q.exec(QStringLiteral("SELECT %1, coalesce(%2, ''), coalesce(%3, '') FROM %4 ORDER BY %5")
                   .arg(a.field(QLatin1String(ddf::Astraip::Numeris)), a.field(QLatin1String(ddf::Astraip::Tekstas)),
                        a.field(QLatin1String(ddf::Astraip::Saskaita)), a.from(),
                        a.key(QLatin1String(ddf::Astraip::Numeris))));
        for (; !q.eof(); q.next()) items.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    }
    const QString dimExpr = dimension == 0 ? pkodas : dimension == 1 ? projekt : objekt;
    // Columns are read by position below: 0 date, 1 and 2 operation type and number, 3 side, 4
    // amount, 5 department, 6 code of the dimension. The department is selected apart from the
    // dimension because the parent check needs it for projects and objects too.
    const QString select =
        QStringLiteral("SELECT coalesce(%1, ''), %2, %3, %4, coalesce(%5, 0), %6, %7 FROM %8 WHERE ")
            .arg(l.field(QLatin1String(ddf::buh2::Rdata)), l.field(QLatin1String(ddf::buh2::Dtip)),
                 l.field(QLatin1String(ddf::buh2::Dnum)), l.field(QLatin1String(ddf::buh2::Sapoz)),
                 l.field(QLatin1String(ddf::buh2::Suma)), pkodas, dimExpr, l.from());
    const QString dates =
        QStringLiteral(" AND ") + l.between(QLatin1String(ddf::buh2::Rdata), QStringLiteral(":datap"), QStringLiteral(":datag"));
    std::map<std::tuple<int, int, QString>, Sum> at41;
    std::map<int, double> at42;
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), qint64(items.size()));
    qint64 done = 0;
    for (const Item &item : items) {
        if (progress.stepAndCancelled(++done)) break;
        for (const QString &part : item.accounts.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = part.indexOf(u':');
            // A part without ':' is its own lower and upper bound.
            const QString from = colon < 0 ? part : part.left(colon), to = colon < 0 ? part : part.mid(colon + 1);
            const QString digits = l.leadingDigits(QLatin1String(ddf::buh2::Bsask), from, to);
            QString account = QStringLiteral("%1 >= :a AND %1 <= :b").arg(l.field(QLatin1String(ddf::buh2::Bsask)));
            // The account bounds always apply; the leadingDigits condition is put before them only
            // when there is one.
            if (!digits.isEmpty()) account = digits + QStringLiteral(" AND ") + account;
            db::Query q(folder);
            q.prepare(select + account + dates + conditions);
            q.bind(QStringLiteral("a"), from);
            q.bind(QStringLiteral("b"), to);
            q.bind(QStringLiteral("datap"), p.DateFrom);
            q.bind(QStringLiteral("datag"), p.DateTo);
            // The names must match those rangesCondition gave out, which are the indexes into this
            // same list.
            for (qsizetype i = 0; i < values.size(); ++i) q.bind(QStringLiteral("v%1").arg(i), values.at(i));
            q.exec();
            for (; !q.eof(); q.next()) {
                if (parents) {
                    const int d0 = q.value(5).toInt();
                    // A department without an entry in the map stands for itself. The mapped
                    // number only decides whether the line is kept; the sum still goes under the
                    // line's own code.
                    const int d = parentOf.value(d0, d0);
                    if (d < p.NumFrom || d > p.NumTo) continue;
                }
                const int dim = q.value(6).toInt();
                // Side 1 adds and any other side subtracts: 100 on side 1 and 30 on another leave
                // 70.
                const double amount = q.value(3).toInt() == 1 ? q.value(4).toDouble() : -q.value(4).toDouble();
                const QString op = res.detailed ? operationPrefix(q.value(1).toInt()) + QString::number(q.value(2).toInt())
                                                : QString();
                // The operation is empty in the short form, so all lines of an item under one code
                // fall into a single sum. In the detailed form each operation has its own sum, and
                // operations sort as text.
                Sum &s = at41[{dim, item.number, op}];
                if (s.date.isEmpty()) s.date = q.value(0).toString();
                s.amount += amount;
                // Both maps take the same amount after the same filter, so the closing item totals
                // agree with the totals per code.
                at42[item.number] += amount;
            }
        }
    }
    // The rows: per code of the dimension its items, then the items' totals.
    QSet<int> codes;
    for (const auto &[key, s] : at41) codes << std::get<0>(key);
    const char *const tables[] = {ddf::Padal::table_, ddf::projekt::table_, ddf::objekt::table_};
    const QHash<int, QString> names = codeNames(folder, QLatin1String(tables[dimension]), codes);
    QHash<int, QString> itemNames;
    for (const Item &i : items) itemNames.insert(i.number, i.name);
    const auto add = [&res](const QString &poz, std::optional<int> kodas, const QString &name, std::optional<double> suma) {
        res.rows.push_back({poz, kodas, name, suma});
    };
    auto it = at41.begin();
    while (it != at41.end()) {
        const int dim = std::get<0>(it->first);
        add(QStringLiteral("P"), dim, names.value(dim), std::nullopt);
        double total = 0;
        // Both branches move the iterator on, and the code is tested again each time, since the
        // next entry may belong to another code.
        while (it != at41.end() && std::get<0>(it->first) == dim) {
            const int item = std::get<1>(it->first);
            if (!res.detailed) {
                add(QStringLiteral("I"), item, itemNames.value(item), it->second.amount);
                total += it->second.amount;
                ++it;
                continue;
            }
            add(QString(), item, itemNames.value(item), std::nullopt);
            double sum = 0;
            // An item's operations lie next to each other in the map, so this run uses them up.
            // Operations of 100 and 50 give two rows, then a nameless row of 150, and 150 goes
            // into the code's total.
            for (; it != at41.end() && std::get<0>(it->first) == dim && std::get<1>(it->first) == item; ++it) {
                add(QStringLiteral("I"), std::nullopt, std::get<2>(it->first) + QStringLiteral("  -  ") + it->second.date,
                    it->second.amount);
                sum += it->second.amount;
            }
            add(QStringLiteral("I"), std::nullopt, QString(), sum);
            total += sum;
        }
        add(QStringLiteral("V"), std::nullopt, QStringLiteral(" Iš viso pagal: ") + names.value(dim), total);
        add(QStringLiteral("T"), std::nullopt, QString(), std::nullopt);
    }
    add(QStringLiteral("G"), std::nullopt, QStringLiteral("Iš viso pagal sąnaudų straipsnius :"), std::nullopt);
    double grand = 0;
    // These are the item sums over all codes, in order of item number; the grand total adds them
    // and not the rows above, which would count subtotals twice.
    for (const auto &[item, sum] : at42) {
        add(QStringLiteral("I"), item, itemNames.value(item), sum);
        grand += sum;
    }
    add(QString(), std::nullopt, QStringLiteral("    IŠ VISO :"), grand);
    return res;
}

QString costItemCell(const CostItemRow &r, int column) {
    // An absent code gives an empty cell, while code 0 is shown as "0".
    if (column == 0) return r.kodas ? QString::number(*r.kodas) : QString();
    if (column == 1) return r.pavadinimas;
    return r.suma ? QString::number(*r.suma, 'f', 2) : QString();
}

void fillCostItemsSheet(excel::Sheet &sheet, const CostItemsResult &r) {
    sheet.setText(1, 1, r.label1);
    sheet.setText(2, 1, r.label2);  // the period, where the titles do not cover it
    sheet.setText(2, 2, r.caption);
    sheet.setText(1, 3, r.label3);
    const QString titles[] = {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Suma")};
    for (int c = 0; c < 3; ++c) sheet.setText(3, c + 1, titles[c]);
    const excel::Range head(QStringLiteral("A3:C3"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setBold(excel::Range(QStringLiteral("A1:C3")));
    // Titles stand in row 3 and row 4 stays empty, so data starts at 5. The counter moves on for
    // every row, which keeps the blank separator rows on the sheet.
    int row = 5;
    for (const CostItemRow &c : r.rows) {
        if (c.kodas) sheet.setNumber(row, 1, *c.kodas);
        if (!c.pavadinimas.isEmpty()) sheet.setText(row, 2, c.pavadinimas);
        sheet.setNumberFormat(excel::Range(row, 3), QStringLiteral("0.00"));
        // Amounts up to 0.009 either way are left out, so a remainder such as 0.000001 from adding
        // doubles leaves the cell empty, where costItemCell would print "0.00".
        if (c.suma && std::fabs(*c.suma) > 0.009) sheet.setNumber(row, 3, *c.suma);
        ++row;
    }
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 50);
    sheet.setColumnWidth(3, 16);
}

}  // namespace ledger
