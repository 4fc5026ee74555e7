/*
 * Lists the goods on supplier orders of a period, with optional grouping and totals, and writes
 * the list as CSV or an Excel sheet. BuildSupplierOrders turns the typed ranges into conditions,
 * runs one joined query sorted by group, and makes a single pass over it that opens and closes
 * groups as the group value changes. Rows hold ready-made, padded text in the order of
 * supplierOrdersTitles, and both writers trim it. The same range flags decide which conditions go
 * into the SQL and which values are bound, so those two steps must stay in line.
 */
#include "contracts/reports/supplier_orders.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"

#include <cmath>

namespace contracts {

namespace {

QString soName(const char *n) { return QString::fromLatin1(n); }

// While "on" is false the range adds no condition and binds no value. The trimmed text as typed is
// kept for the report's labels.
struct SoRange {
    bool on = false;
    qint64 low = 0, high = 0;
    QString text;
};

// One value fills both ends; an end that is missing or no number is 0 below
// and `top` above.
SoRange soRange(const QString &typed, qint64 top) {
    // The splitter gets a copy, so r.text stays as typed for the labels. toLongLong also fails on
    // an empty text, so a missing end and a wrong one take the same path. Empty input returns
    // early with the range off, which differs from 0 to top: a range that is on also drops rows
    // where the field is NULL.
    SoRange r;
    r.text = typed.trimmed();
    if (r.text.isEmpty()) return r;
    r.on = true;
    QString range = r.text, from, to;
    core::SplitCodeRange(&range, 50, &from, 20, &to, 20);
    bool ok = false;
    r.low = from.trimmed().toLongLong(&ok);
    if (!ok) r.low = 0;
    r.high = to.trimmed().toLongLong(&ok);
    if (!ok) r.high = top;
    return r;
}

// The number passes through six decimals before the company's quantity format is applied, and the
// result is padded to the given width.
QString soQuantity(double v, int width) {
    return core::PadNumberLeft(core::FormatNumberText(QString::number(v, 'f', 6), core::companySettings().quantityFormat),
                               width);
}

}  // namespace

// Six titles in the order of a row's cells. The leading spaces suit the padded cells, and both
// writers trim them off.
QStringList supplierOrdersTitles() {
    return {QStringLiteral("     Kodas"), QStringLiteral("                       Pavadinimas"),
            QStringLiteral("Artikulas"),  QStringLiteral("     Kiekis"),
            QStringLiteral(" Užsakymo Nr."), QStringLiteral("     Data")};
}

SupplierOrdersReport BuildSupplierOrders(const QString &dataFolder, const SupplierOrdersParams &p,
                                         core::WorkProgress *progress) {
    SupplierOrdersReport report;
    const SoRange suppliers = soRange(p.suppliers, 2147483640);
    const SoRange goods = soRange(p.goods, 2147483640);
    const SoRange groups = soRange(p.groups, 32760);
    const SoRange departments = soRange(p.departments, 32760);

    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, soName(ddf::sutart1::table_), QStringLiteral("h"));
    const db::SqlTable l(dataFolder, soName(ddf::sutart3::table_), QStringLiteral("l"));
    const db::SqlTable g(dataFolder, soName(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable c(dataFolder, soName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable a(dataFolder, soName(ddf::asmenys::table_), QStringLiteral("a"));

    report.periodLabel = QStringLiteral("Ataskaitinis laikotarpis: ") + p.from + QLatin1Char('-') + p.to;
    report.supplierLabel = QStringLiteral("Tiekėjas: ") + (suppliers.on ? suppliers.text : QStringLiteral("Visi;"));
    // The supplier's name is added for a single code only. "5" gives low and high 5 and is looked
    // up, whereas "5-5" has equal ends too but is shown as a range because of its dash. A code
    // that is not found leaves the label without a name.
    if (suppliers.on && suppliers.low == suppliers.high && !suppliers.text.contains(QLatin1Char('-'))) {
        db::Query n(dataFolder);
        n.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(c.field(soName(ddf::Pirktiek::TPav)), c.from(),
                           c.where(soName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), QStringLiteral(":k"))));
        n.bind(QStringLiteral("k"), suppliers.low);
        n.exec();
        if (!n.eof()) report.supplierLabel += QStringLiteral("  ") + n.value(0).toString();
    }
    report.goodsLabel = QStringLiteral("Prekė:") + (goods.on ? goods.text : QStringLiteral("Visos;"));
    report.groupLabel = QStringLiteral("Grupė:") + (groups.on ? groups.text : QStringLiteral("Visos;"));
    report.departmentLabel = QStringLiteral("Padalinys: ") + (departments.on ? departments.text : QStringLiteral("Visi;"));

    // The group's field and its name, the dictionary joined on its key.
    QString groupField, groupName, groupJoin;
    const bool byGoods = p.grouping == QStringLiteral("Prekė");
    if (p.grouping == QStringLiteral("Tiekejas")) {
        // The client table is joined a second time under "d", since "c" already stands for the
        // client of the order. The group here is the supplier in the goods card, which may be
        // another one.
        const db::SqlTable d(dataFolder, soName(ddf::Pirktiek::table_), QStringLiteral("d"));
        groupField = g.field(soName(ddf::prekes::Tiekejas));
        groupName = d.field(soName(ddf::Pirktiek::TPav));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(soName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), groupField));
    } else if (byGoods) {
        // The goods table is part of the main query already, so no further join is needed.
        groupField = l.field(soName(ddf::sutart3::PrKodas));
        groupName = g.field(soName(ddf::prekes::PrPav));
    } else if (p.grouping == QStringLiteral("Grupė")) {
        const db::SqlTable d(dataFolder, soName(ddf::Lentyna::table_), QStringLiteral("d"));
        groupField = g.field(soName(ddf::prekes::LNr));
        groupName = d.field(soName(ddf::Lentyna::LPav));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(soName(ddf::Lentyna::Lnr), QStringLiteral("="), groupField));
    } else if (p.grouping == QStringLiteral("Padalinys")) {
        const db::SqlTable d(dataFolder, soName(ddf::Padal::table_), QStringLiteral("d"));
        groupField = l.field(soName(ddf::sutart3::Padalinys));
        groupName = d.field(soName(ddf::Padal::Pava));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(soName(ddf::Padal::Kodas), QStringLiteral("="), groupField));
    }
    // A grouping text that matches none of the above leaves the field empty and the report
    // ungrouped.
    const bool grouped = !groupField.isEmpty();

    // Side 2 of the contract table holds the supplier orders. A NULL in Atsiskaityta counts as 0
    // and drops the order.
    QStringList where{h.where(soName(ddf::sutart1::PirkPard), QStringLiteral("="), QStringLiteral("2")),
                      QStringLiteral("COALESCE(%1, 0) <> 0").arg(h.field(soName(ddf::sutart1::Atsiskaityta))),
                      h.between(soName(ddf::sutart1::Data), QStringLiteral(":nuo"), QStringLiteral(":iki"))};
    // Adds two conditions with the given placeholder names; bindRange below must use the same
    // names and the same "on" test. Groups and suppliers are tested on the left-joined goods row,
    // so such a range also drops lines whose goods card is missing.
    const auto range = [&](const SoRange &r, const QString &field, const char *lo, const char *hi) {
        if (!r.on) return;
        where << field + QStringLiteral(" >= :") + QLatin1String(lo) << field + QStringLiteral(" <= :") + QLatin1String(hi);
    };
    range(departments, l.field(soName(ddf::sutart3::Padalinys)), "dlo", "dhi");
    range(goods, l.field(soName(ddf::sutart3::PrKodas)), "glo", "ghi");
    range(groups, g.field(soName(ddf::prekes::LNr)), "llo", "lhi");
    range(suppliers, g.field(soName(ddf::prekes::Tiekejas)), "slo", "shi");
    if (p.minimumOnly) where << g.field(soName(ddf::prekes::MinRez)) + QStringLiteral(" > 0");
    // Built in pieces, each numbering its own place markers from %1. The loop reads columns by
    // position: 0 to 4 are the order and its line, 5 to 8 the goods, 9 and 10 the names, 11 and 12
    // the group, 13 and 14 the client and person codes. NULL stands in for the group when there is
    // none, so 13 and 14 do not shift. groupJoin comes after the other joins because it refers to
    // "g" or "l". Sorting by the group first keeps its rows together.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
            .arg(l.field(soName(ddf::sutart3::PrKodas)), h.field(soName(ddf::sutart1::Numeris)),
                 h.field(soName(ddf::sutart1::Data)), l.field(soName(ddf::sutart3::Kiekis)),
                 h.field(soName(ddf::sutart1::SutNumeris)), g.field(soName(ddf::prekes::PrKodas)),
                 g.field(soName(ddf::prekes::PrPav)), g.field(soName(ddf::prekes::Artikulas)),
                 g.field(soName(ddf::prekes::Paieska))) +
        QStringLiteral("%1, %2, %3, %4, %5, %6")
            .arg(c.field(soName(ddf::Pirktiek::TPav)), a.field(soName(ddf::asmenys::Pava)),
                 grouped ? groupField : QStringLiteral("NULL"), grouped ? groupName : QStringLiteral("NULL"),
                 h.field(soName(ddf::sutart1::Klientas)), h.field(soName(ddf::sutart1::Asmuo))) +
        QStringLiteral(" FROM %1 JOIN %2 ON %3 AND %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON ")
            .arg(h.from(), l.from(), l.where(soName(ddf::sutart3::PirkPard), QStringLiteral("="), h.field(soName(ddf::sutart1::PirkPard))),
                 l.where(soName(ddf::sutart3::Numeris), QStringLiteral("="), h.field(soName(ddf::sutart1::Numeris))),
                 g.from(), g.where(soName(ddf::prekes::PrKodas), QStringLiteral("="), l.field(soName(ddf::sutart3::PrKodas))),
                 c.from(), c.where(soName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), h.field(soName(ddf::sutart1::Klientas))),
                 a.from()) +
        a.where(soName(ddf::asmenys::Kodas), QStringLiteral("="), h.field(soName(ddf::sutart1::Asmuo))) + groupJoin +
        QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") +
        (grouped ? groupField + QStringLiteral(", ") : QString()) +
        QStringLiteral("%1, %2, %3").arg(l.field(soName(ddf::sutart3::PrKodas)), h.field(soName(ddf::sutart1::Numeris)),
                                          l.field(soName(ddf::sutart3::EilNr)));
    q.prepare(sql);
    q.bind(QStringLiteral("nuo"), p.from);
    q.bind(QStringLiteral("iki"), p.to);
    const auto bindRange = [&](const SoRange &r, const char *lo, const char *hi) {
        if (!r.on) return;
        q.bind(QString::fromLatin1(lo), r.low);
        q.bind(QString::fromLatin1(hi), r.high);
    };
    bindRange(departments, "dlo", "dhi");
    bindRange(goods, "glo", "ghi");
    bindRange(groups, "llo", "lhi");
    bindRange(suppliers, "slo", "shi");

    // The number of rows is not known before they are read, so the total passed is 0.
    core::WorkProgressScope work(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    q.exec();
    const bool detail = p.form == 0;
    QString current;
    bool haveGroup = false;
    int headingAt = -1;
    double groupTotal = 0;
    // Called only while a group is open, so headingAt points at its heading. In the short form the
    // total goes into that row's quantity cell, in the detailed form into a row of its own; a
    // total of 0.009 or less is not shown. The last group is followed by a row of six empty cells.
    const auto closeGroup = [&](bool last) {
        if (!detail) {
            // The heading row carries its group's total: one row a group.
            if (std::fabs(groupTotal) > 0.009) report.rows[headingAt].cells[3] = soQuantity(groupTotal, 12);
        } else if (std::fabs(groupTotal) > 0.009) {
            SupplierOrderRow total;
            total.cells = QStringList{QString(), QString(), QString(), soQuantity(groupTotal, 12), QString(), QString()};
            report.rows << total;
        }
        if (last) report.rows << SupplierOrderRow{QStringList(6, QString()), false, {}, {}, {}};
    };
    qint64 seen = 0;
    for (; !q.eof(); q.next()) {
        // Counts the rows read, skipped ones included. Cancelling returns the rows so far, with
        // the open group left without its total.
        if (work.stepAndCancelled(++seen)) {
            report.cutShort = true;
            return report;
        }
        const double quantity = q.real(3);
        // Skipped before the group test, so a group made up of zero quantities gets no heading.
        if (std::fabs(quantity) < 0.000001) continue;
        if (grouped) {
            const QString value = q.value(11).isNull() ? QString() : q.value(11).toString();
            // haveGroup is needed because a first group with a NULL value reads as empty text,
            // equal to the initial "current".
            if (!haveGroup || value != current) {
                if (haveGroup) closeGroup(false);
                haveGroup = true;
                current = value;
                groupTotal = 0;
                SupplierOrderRow heading;
                heading.cells = QStringList{value, q.value(12).toString(), QString(), QString(), QString(), QString()};
                // When the goods are the group, the heading itself carries their search text, so
                // the short form can show it too.
                if (byGoods) {
                    heading.goodsFound = !q.value(5).isNull();
                    heading.Paieska = q.value(8).toString();
                }
                headingAt = int(report.rows.size());
                report.rows << heading;
            }
        }
        // Without grouping the short form yields no rows at all, just report.total.
        if (detail) {
            SupplierOrderRow row;
            row.cells = QStringList{q.value(0).isNull() ? QString() : QString::number(q.integer(0)),
                                    q.value(6).toString(),
                                    q.value(7).toString(),
                                    soQuantity(quantity, 12),
                                    q.value(4).toString(),
                                    q.value(2).toString()};
            // Column 5 is the key from the joined goods table, so NULL means the order line names
            // goods that have no card.
            row.goodsFound = !q.value(5).isNull();
            row.Paieska = q.value(8).toString();
            row.clientName = q.value(9).toString();
            row.personName = q.value(10).toString();
            row.clientCode = int(q.integer(13));
            row.personCode = int(q.integer(14));
            report.rows << row;
        }
        // Sums use the raw quantity, not the formatted text, so rounding in the rows does not
        // build up in the totals.
        groupTotal += quantity;
        report.total += quantity;
    }
    // The loop closes a group when the next one starts, which leaves the last one open. If no row
    // opened a group there is nothing to close.
    if (grouped && haveGroup) closeGroup(true);
    return report;
}

QString supplierOrdersTotalText(const SupplierOrdersReport &report) {
    return core::PadNumberLeft(QString::number(report.total, 'f', 2), 15);
}

QByteArray supplierOrdersCsv(const SupplierOrdersReport &report, const QString &companyTitle, const QString &todayText,
                             const QString &caption) {
    delimited::Writer w;
    w.line({companyTitle});
    w.record({todayText, caption});
    w.cells(report.periodLabel).endLine();
    w.cells(report.supplierLabel).endLine();
    w.cells(report.departmentLabel).field(QString()).field(QString()).cells(report.groupLabel).endLine();
    w.line({});
    // The title line has no row behind it, hence the null pointer. Rows with a goods card get a
    // seventh field with the search text; the others end after the six cells.
    const auto line = [&w](const QStringList &cells, const SupplierOrderRow *row) {
        for (const QString &cell : cells) w.field(cell.trimmed());
        if (row && row->goodsFound) w.field(row->Paieska);
        w.endRecord();
    };
    line(supplierOrdersTitles(), nullptr);
    for (const SupplierOrderRow &row : report.rows) line(row.cells, &row);
    // The total stands under the quantities, in the fourth field, with two decimals whatever the
    // company's quantity format.
    w.record({QString(), QString(), QString(), QString::number(report.total, 'f', 2), QString(), QString()});
    return w.bytes();
}

void fillSupplierOrdersSheet(excel::Sheet &sheet, const SupplierOrdersReport &report, const QString &caption) {
    const QString quantityFormat = core::companySettings().quantityFormat;
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(QStringLiteral("C:F"), 11);
    sheet.setText(1, 1, report.periodLabel);
    sheet.setText(1, 4, report.departmentLabel);
    sheet.setText(2, 2, caption);
    sheet.setText(3, 1, report.supplierLabel);
    sheet.setText(3, 4, report.groupLabel);
    const excel::Range head(QStringLiteral("A4:F4"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(head, excel::AllEdges & ~excel::InsideHorizontal);
    sheet.setBold(excel::Range(QStringLiteral("A1:F4")));
    const QStringList titles = supplierOrdersTitles();
    for (int i = 0; i < 6; ++i) sheet.setText(4, i + 1, titles.at(i).trimmed());
    int at = 5;
    for (const SupplierOrderRow &row : report.rows) {
        for (int i = 0; i < 6; ++i) {
            const QString cell = row.cells.value(i).trimmed();
            // Must come before the number branch: an empty text converts to 0 and would put a zero
            // beside headings that have no total.
            if (cell.isEmpty()) continue;
            if (i == 3) {
                sheet.setNumber(at, 4, cell.toDouble());
                sheet.setNumberFormat(excel::Range(at, 4), quantityFormat);
            } else if (i == 0) {
                sheet.setValue(at, 1, cell);
            } else {
                sheet.setText(at, i + 1, cell);
            }
        }
        if (row.goodsFound && !row.Paieska.isEmpty()) sheet.setText(at, 7, row.Paieska);
        // The order number is filled in detailed rows and left empty in headings and totals, so it
        // serves to keep the client and person names off those rows.
        if (!row.cells.value(4).trimmed().isEmpty()) {
            if (!row.clientName.isEmpty()) sheet.setText(at, 8, row.clientName);
            if (!row.personName.isEmpty()) sheet.setText(at, 9, row.personName);
        }
        ++at;
    }
    // After the loop "at" is the first row below the list, or row 5 when the report is empty.
    sheet.setText(at, 2, QStringLiteral("Iš viso:"));
    sheet.setNumber(at, 3, report.total);
    sheet.setNumberFormat(excel::Range(at, 3), quantityFormat);
}

}  // namespace contracts
