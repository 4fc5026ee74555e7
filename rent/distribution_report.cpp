/*
 * Turns typed code ranges and a span of months into one SQL query, loads its result and walks it
 * once, writing a text grid with item, group and grand totals. The detailed form reads single
 * lines and the other forms read sums made by the database, but both queries return the same
 * thirteen columns, so one loop serves them all. That loop finds a new group or item by comparing
 * neighbouring rows, so it depends on the ORDER BY of the query. The sheet function later takes
 * the finished text grid and turns its figures back into numbers.
 */
#include "rent/distribution_report.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "rent/distribution_output.h"

#include <limits>

namespace rent {

namespace {

QString rptName(const char *n) { return QString::fromLatin1(n); }

// Both ends belong to the range. While on is false the ends mean nothing: the query gets no
// condition for this code, and the department and client labels read "Visi".
struct RptCodeRange {
    bool on = false;
    qint64 low = 0, high = 0;
    QString text;  // as SplitCodeRange writes it back
};

// An end that is missing or no number: 0 below, `top` above.
RptCodeRange rptRange(const QString &typed, qint64 top) {
    RptCodeRange r;
    r.text = typed.trimmed();
    if (r.text.isEmpty()) return r;
    r.on = true;
    QString from, to;
    core::SplitCodeRange(&r.text, 50, &from, 20, &to, 20);
    bool ok = false;
    r.low = from.trimmed().toLongLong(&ok);
    if (!ok) r.low = 0;
    r.high = to.trimmed().toLongLong(&ok);
    // A failed conversion leaves 0, which suits the lower end but would make the upper end shut
    // out every positive code, so that one is replaced by top.
    if (!ok) r.high = top;
    return r;
}

// Right-aligns a code in eight characters, so 123 gets five spaces before it and codes line up in
// a column.
QString rptCode(qint64 v) { return core::PadNumberLeft(QString::number(v), 8); }

}  // namespace

// The match is exact, including case; the empty text and any unknown text give no grouping.
ReportGrouping reportGroupingFromText(const QString &text) {
    if (text == QLatin1String("Padalinys")) return ReportGrouping::Department;
    if (text == QLatin1String("Klientas")) return ReportGrouping::Tenant;
    return ReportGrouping::None;
}

QStringList distributionReportTitles() {
    return {QStringLiteral("   Kodas"), QStringLiteral("                   Turinys"), QStringLiteral("Mvnt"),
            QStringLiteral("   Kiekis"), QStringLiteral(" Tarifas"), QStringLiteral("    Suma")};
}

// The returned report is complete only when cutShort is false. After a cancel it holds the labels
// and the grid rows written so far, without the grand total.
DistributionReport BuildDistributionReport(const QString &dataFolder, const DistributionReportParams &params,
                                           core::WorkProgress *progress) {
    DistributionReport report;
    const core::CompanySettings &cs = core::companySettings();
    // The second argument is the upper end used when none can be read, so even a range left open
    // at the top does not reach codes above it.
    const RptCodeRange departments = rptRange(params.departmentText, 32760);
    const RptCodeRange clients = rptRange(params.clientText, 2147483640);
    const RptCodeRange items = rptRange(params.itemText, 32760);
    if (params.documents == 0) report.captionSuffix = QStringLiteral(" - (tik patvirtinti)");
    if (params.documents == 1) report.captionSuffix = QStringLiteral(" - (nepatvirtinti)");

    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, rptName(ddf::nuoma1::table_), QStringLiteral("h"));
    const db::SqlTable l(dataFolder, rptName(ddf::nuoma2::table_), QStringLiteral("l"));
    const db::SqlTable n(dataFolder, rptName(ddf::nuomisl::table_), QStringLiteral("n"));
    const db::SqlTable pd(dataFolder, rptName(ddf::Padal::table_), QStringLiteral("pd"));
    const db::SqlTable c(dataFolder, rptName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const QString hData = rptName(ddf::nuoma1::data);
    const QString hDept = rptName(ddf::nuoma1::padalinys);
    const QString hItem = rptName(ddf::nuoma1::IslKodas);
    const QString lClient = rptName(ddf::nuoma2::Tpkodas);

    report.departmentLabel = QStringLiteral("Padalinys: ") + (departments.on ? departments.text : QStringLiteral("Visi"));
    // The name is looked up only when the range comes down to one code. If that department is not
    // found, the label keeps just the code.
    if (departments.on && departments.low == departments.high) {
        db::Query d(dataFolder);
        d.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(pd.field(rptName(ddf::Padal::Pava)), pd.from(),
                           pd.where(rptName(ddf::Padal::Kodas), QStringLiteral("="), QStringLiteral(":k"))));
        d.bind(QStringLiteral("k"), departments.low);
        d.exec();
        if (!d.eof()) report.departmentLabel += QStringLiteral("  ") + d.value(0).toString();
    }
    report.clientLabel = QStringLiteral("Klientas: ") + (clients.on ? clients.text : QStringLiteral("Visi"));

    // The header's month bounds the lines (a line's month is its header's);
    // the key columns let the month and department indexes serve the range.
    QStringList where{h.key(hData) + QStringLiteral(" <= :to"), h.key(hData) + QStringLiteral(" >= :from"),
                      h.field(hData) + QStringLiteral(" <= :to"), h.field(hData) + QStringLiteral(" >= :from")};
    // A filter that is off adds neither conditions nor placeholders; the binding further down
    // tests the same flags and has to stay in step with this.
    if (departments.on)
        where << h.where(hDept, QStringLiteral(">="), QStringLiteral(":dlo"))
              << h.where(hDept, QStringLiteral("<="), QStringLiteral(":dhi"));
    if (clients.on)
        where << l.where(lClient, QStringLiteral(">="), QStringLiteral(":clo"))
              << l.where(lClient, QStringLiteral("<="), QStringLiteral(":chi"));
    if (items.on)
        where << h.where(hItem, QStringLiteral(">="), QStringLiteral(":ilo"))
              << h.where(hItem, QStringLiteral("<="), QStringLiteral(":ihi"));
    const QString confirmed = h.field(rptName(ddf::nuoma1::paskirstyta));
    // COALESCE counts an empty mark as not confirmed. Without it such a document would meet
    // neither condition and would appear only when both kinds are asked for.
    if (params.documents == 0) where << QStringLiteral("COALESCE(%1, 0) <> 0").arg(confirmed);
    if (params.documents == 1) where << QStringLiteral("COALESCE(%1, 0) = 0").arg(confirmed);
    // Any form other than 1 and 2 is handled as the short one: item totals without single lines.
    const bool detail = params.form == 1, finalOnly = params.form == 2;
    const bool byDepartment = params.grouping == ReportGrouping::Department;
    const bool byTenant = params.grouping == ReportGrouping::Tenant;
    QString sql;
    if (detail) {
        // Every line, in the group's and item's order.
        QString order;
        // The grouping column has to come first in the order. Otherwise the rows of one group
        // would be scattered, and the loop below would open the same group several times with
        // partial sums.
        if (byDepartment) order = h.field(hDept) + QStringLiteral(", ");
        if (byTenant) order = l.field(lClient) + QStringLiteral(", ");
        order += QStringLiteral("%1, %2, %3, %4").arg(h.field(hItem), h.field(hData), h.field(rptName(ddf::nuoma1::nr)),
                                                        l.field(lClient));
        // The column order is fixed by the reading loop below, which fetches by position 0 to 12.
        // The plain JOIN drops documents without lines, while the LEFT JOINs keep a line whose
        // item, department or client is not in its table; its name then comes back as NULL.
        sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                  .arg(h.field(hItem), h.field(hData), h.field(hDept), l.field(lClient),
                       h.field(rptName(ddf::nuoma1::nr)), n.field(rptName(ddf::nuomisl::Tekstas)),
                       n.field(rptName(ddf::nuomisl::Mvnt)), l.field(rptName(ddf::nuoma2::kiekis)),
                       l.field(rptName(ddf::nuoma2::tarifas))) +
              QStringLiteral("%1, %2, %3, %4 FROM %5 JOIN %6 ON %7 LEFT JOIN %8 ON %9 ")
                  .arg(l.field(rptName(ddf::nuoma2::suma)), pd.field(rptName(ddf::Padal::Pava)),
                       c.field(rptName(ddf::Pirktiek::TPav)), c.field(rptName(ddf::Pirktiek::Tpkodas)), h.from(), l.from(),
                       l.where(rptName(ddf::nuoma2::nr), QStringLiteral("="), h.field(rptName(ddf::nuoma1::nr))), n.from(),
                       n.where(rptName(ddf::nuomisl::Kodas), QStringLiteral("="), h.field(hItem))) +
              QStringLiteral("LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4 WHERE ")
                  .arg(pd.from(), pd.where(rptName(ddf::Padal::Kodas), QStringLiteral("="), h.field(hDept)), c.from(),
                       c.where(rptName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), l.field(lClient))) +
              where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + order;
    } else {
        // The short forms need the sums of each group's items only: summed by
        // the engine, the names joined to the sums, not to every line.
        const QString group = byDepartment ? h.field(hDept) : byTenant ? l.field(lClient) : QStringLiteral("0");
        // One row results for each pair of group and item. Ungrouped, grp is the constant 0, so
        // each item gets a single row; grouped by department, items 4 and 7 used in departments 1
        // and 2 give four rows.
        const QString inner =
            QStringLiteral("SELECT %1 AS grp, %2 AS item, SUM(%3) AS q, SUM(%4) AS s FROM %5 JOIN %6 ON %7 WHERE %8 "
                           "GROUP BY grp, item")
                .arg(group, h.field(hItem), l.field(rptName(ddf::nuoma2::kiekis)), l.field(rptName(ddf::nuoma2::suma)),
                     h.from(), l.from(),
                     l.where(rptName(ddf::nuoma2::nr), QStringLiteral("="), h.field(rptName(ddf::nuoma1::nr))),
                     where.join(QStringLiteral(" AND ")));
        // Only the names the chosen grouping shows are joined; the query below puts empty texts in
        // place of the others.
        QString joins = QStringLiteral(" LEFT JOIN %1 ON %2")
                            .arg(n.from(), n.where(rptName(ddf::nuomisl::Kodas), QStringLiteral("="), QStringLiteral("a.item")));
        if (byDepartment)
            joins += QStringLiteral(" LEFT JOIN %1 ON %2")
                         .arg(pd.from(), pd.where(rptName(ddf::Padal::Kodas), QStringLiteral("="), QStringLiteral("a.grp")));
        if (byTenant)
            joins += QStringLiteral(" LEFT JOIN %1 ON %2")
                         .arg(c.from(), c.where(rptName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), QStringLiteral("a.grp")));
        // Fillers keep the columns in the places of the detailed query. a.grp stands in both the
        // department and the client place, so the loop can read whichever the grouping needs, and
        // the closing 1 makes the client count as known.
        sql = QStringLiteral("SELECT a.item, '', a.grp, a.grp, 0, %1, %2, a.q, 0, a.s, %3, %4, 1 FROM (%5) a%6 "
                             "ORDER BY a.grp, a.item")
                  .arg(n.field(rptName(ddf::nuomisl::Tekstas)), n.field(rptName(ddf::nuomisl::Mvnt)),
                       byDepartment ? pd.field(rptName(ddf::Padal::Pava)) : QStringLiteral("''"),
                       byTenant ? c.field(rptName(ddf::Pirktiek::TPav)) : QStringLiteral("''"), inner, joins);
    }

    struct Row {
        int item = 0, department = 0, nr = 0;
        qint64 client = 0;
        QString month, text, unit, departmentName, clientName;
        double quantity = 0, tariff = 0, amount = 0;
        bool clientKnown = false;
    };
    // The result is loaded whole before the grid is built, because the progress scope needs the
    // number of rows at its start.
    QList<Row> rows;
    q.prepare(sql);
    // The first seven characters are the month: 2024.03.15 becomes 2024.03. Months compare
    // correctly as text because the year comes first and the month has two digits. Both ends are
    // included.
    q.bind(QStringLiteral("from"), params.from.left(7));
    q.bind(QStringLiteral("to"), params.to.left(7));
    if (departments.on) {
        q.bind(QStringLiteral("dlo"), departments.low);
        q.bind(QStringLiteral("dhi"), departments.high);
    }
    if (clients.on) {
        q.bind(QStringLiteral("clo"), clients.low);
        q.bind(QStringLiteral("chi"), clients.high);
    }
    if (items.on) {
        q.bind(QStringLiteral("ilo"), items.low);
        q.bind(QStringLiteral("ihi"), items.high);
    }
    for (q.exec(); !q.eof(); q.next()) {
        Row r;
        r.item = int(q.value(0).toLongLong());
        r.month = q.value(1).toString();
        r.department = int(q.value(2).toLongLong());
        r.client = q.value(3).toLongLong();
        r.nr = int(q.value(4).toLongLong());
        r.text = q.value(5).toString();
        r.unit = q.value(6).toString();
        r.quantity = q.value(7).toDouble();
        r.tariff = q.value(8).toDouble();
        r.amount = q.value(9).toDouble();
        r.departmentName = q.value(10).toString();
        r.clientName = q.value(11).toString();
        // The client's own code comes from the joined table. As the join matches on it, NULL here
        // means that no such client was found.
        r.clientKnown = !q.value(12).isNull();
        rows << r;
    }

    // The grid as it is filled: a current row, a new one after each written.
    QList<QStringList> &g = report.rows;
    // The grid has one open row from the start, so put can write to the last row at any time. next
    // must follow each finished row, or the following put calls would overwrite its cells.
    g << QStringList(6);
    const auto put = [&g](int col, const QString &text) { g.last()[col] = text; };
    const auto next = [&g] { g << QStringList(6); };
    const auto number = [](double v, const QString &mask) { return maskedNumber(v, mask, 10); };
    const QString sumMask = QStringLiteral("0.00");
    bool inItem = false;
    int itemCode = 0;
    QString itemText, itemUnit;
    double itemQuantity = 0, itemSum = 0, groupSum = 0, grandSum = 0;
    // Ends the open item: writes its total row unless only final sums are wanted, then adds its
    // sum to the group and the grand total. It does nothing when no item is open, so it may be
    // called at any break and on an empty result.
    const auto closeItem = [&] {
        if (!inItem) return;
        inItem = false;
        if (!finalOnly) {
            // The average tariff is weighted by quantity: a sum of 30.00 over a quantity of 12
            // gives 2.5. A zero quantity gives 0 and avoids the division.
            const double average = itemQuantity == 0 ? 0.0 : itemSum / itemQuantity;
            if (detail) {
                put(1, QStringLiteral("Iš viso: ") + itemText);
            } else {
                put(0, rptCode(itemCode));
                put(1, itemText);
                put(2, itemUnit);
            }
            put(3, number(itemQuantity, cs.quantityFormat));
            put(4, number(average, cs.salePriceFormat));
            put(5, number(itemSum, sumMask));
            next();
            // The detailed form leaves an empty row after each item total.
            if (detail) next();
        }
        groupSum += itemSum;
        grandSum += itemSum;
    };

    const bool grouped = params.grouping != ReportGrouping::None;
    bool anyGroup = false;
    QString groupValue;
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        if (scope.stepAndCancelled(i + 1)) {
            report.cutShort = true;
            return report;
        }
        if (grouped) {
            const QString value = byDepartment ? QString::number(r.department) : QString::number(r.client);
            // anyGroup is false only before the first row, when there is no earlier group whose
            // total must be written.
            if (!anyGroup || value != groupValue) {
                if (anyGroup) {
                    // The item is closed before the group total is written, because closing is
                    // what adds its sum to groupSum. It also keeps an item that ends one group and
                    // starts the next from being merged: item 4 in departments 1 and 2 gets two
                    // separate totals.
                    closeItem();
                    put(5, number(groupSum, sumMask));
                    next();
                }
                groupSum = 0;
                anyGroup = true;
                groupValue = value;
                put(0, rptCode(byDepartment ? r.department : r.client));
                put(1, byDepartment ? r.departmentName : r.clientName);
                // In the final sums form the row stays open, so the group's total lands beside its
                // code and name. In the other forms the total gets a row of its own after the
                // items.
                if (!finalOnly) next();
            }
        }
        if (inItem && r.item != itemCode) closeItem();
        if (!inItem) {
            inItem = true;
            itemCode = r.item;
            itemText = r.text;
            itemUnit = r.unit;
            itemQuantity = itemSum = 0;
            if (detail) {
                put(0, rptCode(itemCode));
                put(1, itemText);
                next();
            }
        }
        // In the short forms this adds one summed row per item; in the detailed form it adds line
        // by line.
        itemQuantity += r.quantity;
        itemSum += r.amount;
        if (detail) {
            // Each missing client is noted once, however many lines it has. Only the detailed form
            // gets here.
            if (!r.clientKnown && !report.unknownClients.contains(int(r.client))) report.unknownClients << int(r.client);
            put(0, rptCode(r.nr));
            put(1, r.month + QStringLiteral(" - ") + QString::number(r.client) + QStringLiteral("  ") + r.clientName);
            put(3, number(r.quantity, cs.quantityFormat));
            put(4, number(r.tariff, cs.salePriceFormat));
            put(5, number(r.amount, sumMask));
            next();
        }
    }
    // The loop closes an item or group only when the next one begins, so the last of each is
    // closed here.
    closeItem();
    if (anyGroup) {
        put(5, number(groupSum, sumMask));
        next();
        next();
    }
    // Written even when nothing was found: the grid then consists of this one row with a sum of
    // zero.
    put(4, QStringLiteral("Iš viso:"));
    put(5, number(grandSum, sumMask));
    return report;
}

// Columns A to C are written as texts and D to F as numbers wherever the grid text can be read as
// one. The figures therefore carry the rounding of the grid, not the full precision of the
// database.
void fillDistributionReportSheet(excel::Sheet &s, const DistributionReport &report, const QString &caption,
                                 const QString &periodLabel) {
    const core::CompanySettings &cs = core::companySettings();
    s.setColumnWidth(excel::Range(QStringLiteral("A1:F1")), 10);
    s.setColumnWidth(2, 30);
    s.setText(QStringLiteral("A1"), cs.companyTitle);
    s.setText(QStringLiteral("C2"), caption);
    s.setHorizontalAlignment(excel::Range(QStringLiteral("C2")), excel::HorizontalAlignment::Right);
    s.setText(QStringLiteral("A3"), periodLabel);
    s.setText(QStringLiteral("A4"), report.clientLabel);
    s.setText(QStringLiteral("A5"), report.departmentLabel);
    const excel::Range heads(QStringLiteral("A6:F6"));
    s.setVerticalAlignment(heads, excel::VerticalAlignment::Center);
    s.setBorders(heads, excel::Outline);
    s.setRowHeight(6, 25);
    s.setBold(excel::Range(QStringLiteral("A1:F6")));
    // The titles become the first entry of the list, so index 0 lands in row 6 and the first
    // report row in row 7.
    QList<QStringList> rows{distributionReportTitles()};
    rows << report.rows;
    const QString masks[] = {cs.quantityFormat, cs.salePriceFormat, QStringLiteral("0.00")};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = int(6 + i);
        const QStringList &r = rows.at(i);
        s.setHorizontalAlignment(excel::Range(row, 1, row, 3), excel::HorizontalAlignment::Left);
        for (int col = 0; col < 3; ++col)
            if (!r.value(col).isEmpty()) s.setText(row, col + 1, r.value(col));
        for (int col = 3; col < 6; ++col) {
            // The grid pads its figures on the left, so the spaces are removed before conversion:
            // "     12.50" becomes the number 12.5. Titles and the words "Iš viso:" do not convert
            // and are written as text.
            const QString cell = r.value(col).trimmed();
            if (cell.isEmpty()) continue;
            bool isNumber = false;
            const double v = cell.toDouble(&isNumber);
            // Column 3 takes the quantity mask, 4 the price mask and 5 the sum mask, the same ones
            // the grid text was made with.
            s.setNumberFormat(excel::Range(row, col + 1), masks[col - 3]);
            if (isNumber)
                s.setNumber(row, col + 1, v);
            else
                s.setText(row, col + 1, cell);
        }
    }
}

}  // namespace rent
