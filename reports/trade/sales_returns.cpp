/*
 * Lists the goods returned in a period, with quantity, amount without VAT and VAT, and writes the
 * finished report to an Excel sheet. BuildSalesReturns runs one joined query whose sort order puts
 * the records of a group, buyer department and goods item next to each other, then walks it
 * forward with nested loops that close a total whenever one of those values changes. Its lambdas
 * share the query's position, the running totals and the cancel flag, so the order in which they
 * run matters. The rows hold optional numbers; the cell formatting and the Excel export both work
 * from those rows without reading the database again.
 */
#include "reports/trade/sales_returns.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace trade {

namespace {

inline constexpr char kSrGrupe[] = "Grupė";
inline constexpr char kSrKlientas[] = "Klientas";
inline constexpr char kSrKlientoPadalinys[] = "Kliento padalinys";
inline constexpr char kSrPadalinys[] = "Padalinys";

// Positions in the select list, and so the indexes for q.value(). A new column goes before
// srCount, which sizes the list, and needs its expression set in BuildSalesReturns.
enum SalesReturnCol { srGoods, srDate, srPrice, srQuantity, srAmount, srVat, srFaktNr, srGroup, srBuyerDept, srRate,
                      srName, srUnit, srCount };

// Accepts codes and ranges separated by commas or semicolons, a range being written with '-' or
// ':'. "1,3;10-20" passes and "12a" fails; a minus sign may precede either number, as in "-5--2".
// An empty list, or one of separators alone, passes.
bool srNumericList(const QString &list) {
    static const QRegularExpression item(QStringLiteral("^\\s*-?\\d+\\s*([-:]\\s*-?\\d+\\s*)?$"));
    for (const QString &part : list.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty() && !item.match(part).hasMatch()) return false;
    return true;
}

}  // namespace

// The empty first entry means no grouping. Any caption BuildSalesReturns does not recognise has
// the same effect.
QStringList salesReturnsGroupings() {
    return {QString(), QString::fromUtf8(kSrGrupe), QString::fromUtf8(kSrKlientas),
            QString::fromUtf8(kSrKlientoPadalinys), QString::fromUtf8(kSrPadalinys)};
}

// The order must match the column numbers in salesReturnsCell and the cells filled by the Excel
// export, which takes exactly seven titles.
QStringList salesReturnsTitles() {
    return {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Mvnt"), QStringLiteral("Kiekis"),
            QStringLiteral("Kaina"), QStringLiteral("Suma"), QStringLiteral("PVMsuma")};
}

QString salesReturnsCell(const SalesReturnsResult &r, const SalesReturnRow &row, int column) {
    // A missing number gives a blank cell, not a zero, so heading and spacer rows stay empty while
    // a true zero still prints.
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? fixedNumber(*v, decimals) : QString();
    };
    switch (column) {
    case 0: return row.code;
    case 1: return row.name;
    case 2: return row.unit;
    case 3: return num(row.quantity, r.quantityDecimals);
    case 4: return num(row.price, r.salePriceDecimals);
    case 5: return num(row.amount, 2);
    case 6: return num(row.vat, 2);
    default: return QString();
    }
}

// Splits an amount that includes VAT. With a rate, a stored VAT under 0.01 in size counts as
// absent and is worked out from the amount: 121 at rate 21 gives 21 * 121 / 121 = 21, leaving 100
// net. A larger stored VAT is kept and subtracted. With rate 0, also the result when the line's
// VAT code finds no record, the amount is taken as already net and the stored VAT passes through.
NetAndVat salesReturnNetAndVat(double amount, double storedVat, double rate) {
    NetAndVat v{amount, storedVat};
    if (rate != 0) {
        if (std::fabs(storedVat) < 0.01) v.vat = core::RoundToDecimals(2, rate * amount / (rate + 100));
        v.net = amount - v.vat;
    }
    return v;
}

// Returns the first list that fails the check, trimmed, for the caller to show. An empty result
// means all four passed; a failing list cannot come back empty, because only a part with visible
// characters can fail.
QString salesReturnsBadList(const SalesReturnsParams &p) {
    for (const QString *list : {&p.goods, &p.group, &p.client, &p.department})
        if (!srNumericList(*list)) return list->trimmed();
    return QString();
}

SalesReturnsResult BuildSalesReturns(const SalesReturnsParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    SalesReturnsResult r;
    const auto &company = core::companySettings().company;
    r.quantityDecimals = company.Pr_Kiek;
    r.salePriceDecimals = company.Pard_Kain;
    const QString folder = p.dataFolder;
    r.caption = QString::fromUtf8(kSalesReturnsCaption);
    r.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.dateFrom + u'-' + p.dateTo;
    r.labelPardLaikotarpis = QStringLiteral("Pardavimų data:") + p.salesFrom + u'-' + p.salesTo;
    // A single code shows its name after it.
    const auto withName = [&](const QString &typed, const char *table, const char *nameField) {
        // Text that is not one number, or a code with no name found, is shown as typed.
        const QString text = typed.trimmed();
        const auto key = KeyedNames::number(text);
        if (!key) return text;
        KeyedNames names(folder, QLatin1String(table), QLatin1String(nameField));
        const auto name = names.find({*key});
        return name ? text + u' ' + *name : text;
    };
    r.labelPadalinys = QStringLiteral("Padalinys:") + withName(p.department, Padal::table_, "Pava");
    r.labelPreke = QStringLiteral("Prekė:") + withName(p.goods, prekes::table_, "PrPav");
    r.labelGrupe = QStringLiteral("Grupė:") + withName(p.group, Lentyna::table_, "LPav");
    r.labelKlientas = QStringLiteral("Klientas:") + withName(p.client, Pirktiek::table_, "TPav");

    const bool byGroup = p.grouping == QString::fromUtf8(kSrGrupe);
    const bool byClient = p.grouping == QString::fromUtf8(kSrKlientas);
    const bool byClientDept = p.grouping == QString::fromUtf8(kSrKlientoPadalinys);
    const bool byDepartment = p.grouping == QString::fromUtf8(kSrPadalinys);
    const bool grouped = byGroup || byClient || byClientDept || byDepartment;
    const bool detailed = p.form == 1, totalsOnly = p.form == 2;
    // Without grouping the column is still selected, as NULL, so the positions of the columns
    // after it do not shift.
    QString groupField = QStringLiteral("NULL");
    if (byGroup) groupField = QStringLiteral("prekes.LNr");
    else if (byClient || byClientDept) groupField = QStringLiteral("pard1.TpKodas");
    else if (byDepartment) groupField = QStringLiteral("pard2.PKodas");

    // The return lines come through their own invoices' headers, read on the
    // date key; the returned invoice, the goods and the VAT code by key.
    const db::SqlTable rh(folder, QLatin1String(pard1::table_), QStringLiteral("grazinimas"));
    const db::SqlTable l(folder, QLatin1String(pard2::table_), QStringLiteral("pard2"));
    const db::SqlTable h(folder, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable v(folder, QLatin1String(pvm::table_), QStringLiteral("pvm"));
    journalsql::Statement st;
    QStringList cols(srCount);
    cols[srGoods] = QStringLiteral("pard2.PrKodas");
    cols[srDate] = QStringLiteral("pard2.FaktD");
    cols[srPrice] = QStringLiteral("pard2.Kaina");
    cols[srQuantity] = QStringLiteral("pard2.PrKiekis");
    cols[srAmount] = QStringLiteral("pard2.PrSuma");
    cols[srVat] = QStringLiteral("pard2.PVMsuma");
    cols[srFaktNr] = QStringLiteral("pard2.FaktNr");
    cols[srGroup] = groupField;
    cols[srBuyerDept] = QStringLiteral("pard1.TpPadalinys");
    cols[srRate] = QStringLiteral("pvm.PVMPr2");
    cols[srName] = QStringLiteral("prekes.PrPav");
    cols[srUnit] = QStringLiteral("prekes.Vienet");
    st.select = cols.join(QStringLiteral(", "));
    // The goods and VAT tables are left joined, so a return line whose goods item or VAT code is
    // not found still counts, with blank name and unit or with rate 0.
    st.from = rh.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("FaktNr"), QStringLiteral("="), rh.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" JOIN ") + h.from() + QStringLiteral(" ON ") +
              h.where(QStringLiteral("FaktNr"), QStringLiteral("="), l.field(QStringLiteral("GrazFaktura"))) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QStringLiteral("PVMKod"), QStringLiteral("="), l.field(QStringLiteral("PVM")));
    // The return period limits both the return's header and its line; nuo1 and iki1 limit the date
    // of the returned invoice.
    st.where = rh.between(QStringLiteral("FaktD"), QStringLiteral(":nuo"), QStringLiteral(":iki")) +
               QStringLiteral(" AND pard2.GrazFaktura IS NOT NULL AND pard2.FaktD >= :nuo AND pard2.FaktD <= :iki") +
               QStringLiteral(" AND pard1.FaktD >= :nuo1 AND pard1.FaktD <= :iki1 AND pard2.TPoz = 'T'");
    st.bind(QStringLiteral("nuo"), p.dateFrom);
    st.bind(QStringLiteral("iki"), p.dateTo);
    // Without a sales period: from date zero to today.
    const bool salesPeriod = !p.salesFrom.isEmpty() && !p.salesTo.isEmpty();
    // The sales period applies only when both its ends are filled in; one end alone is not used.
    st.bind(QStringLiteral("nuo1"), salesPeriod ? p.salesFrom : QStringLiteral("1899.12.30"));
    st.bind(QStringLiteral("iki1"), salesPeriod ? p.salesTo : core::today().toString(QStringLiteral("yyyy.MM.dd")));
    st.addCondition(QStringLiteral("pard1.TpKodas"), p.client, QString());
    st.addCondition(QStringLiteral("pard2.PKodas"), p.department, QString());
    st.addCondition(QStringLiteral("pard2.PrKodas"), p.goods, QString());
    st.addCondition(QStringLiteral("prekes.LNr"), p.group, QString());
    QString groupPart;
    if (byClientDept) groupPart = QStringLiteral("pard1.TpKodas, pard1.TpPadalinys, ");
    else if (grouped) groupPart = groupField + QStringLiteral(", ");
    // The loops below detect a change by comparing with the current record, so this order must
    // start with the same fields they compare. Otherwise one goods item or group would break into
    // several totals.
    st.order = groupPart + QStringLiteral("pard2.PrKodas, pard2.FaktD, pard2.FaktNr, pard2.EilNr");

    db::Query q(folder);
    // The count sizes the progress display. It uses the same query object, so it has to run before
    // open puts that object on the report's records.
    const qint64 count = st.count(q);
    st.open(q);
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), count);

    // Both name lists are created on first use, so a report that shows no such names does not set
    // them up. One dictionary is enough because a report has a single grouping.
    std::unique_ptr<KeyedNames> dictionary, buyerDepartments;
    const auto groupName = [&](const QString &value) -> QString {
        if (!dictionary) {
            if (byGroup) dictionary = std::make_unique<KeyedNames>(folder, QLatin1String(Lentyna::table_), QStringLiteral("LPav"));
            else if (byDepartment) dictionary = std::make_unique<KeyedNames>(folder, QLatin1String(Padal::table_), QStringLiteral("Pava"));
            else dictionary = std::make_unique<KeyedNames>(folder, QLatin1String(Pirktiek::table_), QStringLiteral("TPav"));
        }
        const auto key = KeyedNames::number(value);
        return key ? dictionary->find({*key}).value_or(QString()) : QString();
    };
    // A null field reads as an empty string, so records without a group or buyer department form a
    // run of their own under the empty value.
    const auto text = [&](int c) { return q.value(c).isNull() ? QString() : q.value(c).toString().trimmed(); };
    const auto round = [](double x, int decimals) { return core::RoundToDecimals(decimals, x); };
    // The returned reference is filled in before the next append, since adding to a container such
    // as a vector may move its rows.
    const auto append = [&]() -> SalesReturnRow & { return r.rows.emplace_back(); };
    // The row a totals-only form writes its totals into: the open one, the last.
    const auto current = [&]() -> SalesReturnRow & { return r.rows.empty() ? append() : r.rows.back(); };
    // Rounding happens only here, on the way into a row, while the running sums stay unrounded.
    // With two decimals, quantities 0.334 and 0.334 show as 0.33 each, and their total 0.668 as
    // 0.67.
    const auto putTotals = [&](SalesReturnRow &row, double quantity, double amount, double vat) {
        row.quantity = round(quantity, r.quantityDecimals);
        row.amount = round(amount, 2);
        row.vat = round(vat, 2);
    };

    qint64 step = 0;
    bool cancelled = false;
    // Counts a record as it becomes current, and does nothing past the end, so a cancel is not
    // picked up once the last record is done. The flag stays set, and the loops test it to unwind.
    const auto stepOn = [&] {
        if (!q.eof() && scope.stepAndCancelled(++step)) cancelled = true;
    };
    const auto next = [&] {
        q.next();
        stepOn();
    };
    // Counts the record that open has already made current; next() counts the later ones.
    stepOn();
    double groupQuantity = 0, groupAmount = 0, groupVat = 0;
    QString currentGroup;
    bool headerDue = false;
    int goodsItems = 0;
    if (!q.eof() && grouped) {
        currentGroup = text(srGroup);
        headerDue = true;
    }
    // Closes the group that has just ended, so it must run before the group sums are reset and
    // before goodsItems restarts for the next buyer. Outside the totals-only form it adds a total
    // row, followed by an empty row when another group comes.
    const auto groupSubtotal = [&](bool emptyAfter) {
        if (totalsOnly) {
            // A buyer with two or more goods items keeps its department rows' totals.
            SalesReturnRow &row = byClientDept && goodsItems >= 2 ? append() : current();
            // In the totals-only form the sums normally land in the group's own heading row. A
            // buyer whose departments 1 and 2 returned one item each has goodsItems 2, so its
            // total gets a new row below theirs; with one item, the department's row already holds
            // the same figures.
            putTotals(row, groupQuantity, groupAmount, groupVat);
            return;
        }
        putTotals(append(), groupQuantity, groupAmount, groupVat);
        if (emptyAfter) append();
    };
    // Accumulates the records of one goods item while the goods, group and
    // buyer department stay the same, then writes its total.
    double goodsQuantity = 0, goodsAmount = 0, goodsVat = 0;
    // Expects the query to stand on the item's first record and leaves it on the first record past
    // the item. The item's sums stay in the goods variables afterwards, where the department loop
    // picks them up.
    const auto goodsItem = [&](const QString &buyerDept) {
        const QString item = text(srGoods);
        // Name and unit are taken before the loop, because by the time the total is written the
        // query is already on another record.
        const QString name = text(srName), unit = text(srUnit);
        goodsQuantity = goodsAmount = goodsVat = 0;
        bool first = true;
        while (!q.eof() && !cancelled && text(srGoods) == item && (!grouped || text(srGroup) == currentGroup) &&
               (!byClientDept || text(srBuyerDept) == buyerDept)) {
            const double quantity = q.value(srQuantity).toDouble();
            const NetAndVat nv = salesReturnNetAndVat(q.value(srAmount).toDouble(), q.value(srVat).toDouble(),
                                                      q.value(srRate).toDouble());
            goodsQuantity += quantity;
            goodsAmount += nv.net;
            goodsVat += nv.vat;
            if (detailed) {
                if (first) {
                    SalesReturnRow &head = append();
                    head.code = item;
                    head.name = name;
                    head.unit = unit;
                }
                SalesReturnRow &line = append();
                // A detailed line puts the return's date and invoice number in the name column,
                // indented beneath the item's heading. Its price is the stored one, whereas the
                // item's total row shows an average.
                line.name = QStringLiteral("      ") + core::systemDateText(QDate::fromString(text(srDate), QStringLiteral("yyyy.MM.dd"))) +
                            QStringLiteral(" - ") + text(srFaktNr);
                line.price = q.value(srPrice).toDouble();
                line.quantity = quantity;
                line.amount = nv.net;
                line.vat = nv.vat;
            }
            first = false;
            next();
        }
        // A cancelled item is left out of the group and report sums, and gets no total row.
        if (cancelled) return;
        if (!totalsOnly) {
            SalesReturnRow &row = append();
            // The average net price: net amounts 100 for 2 units and 44 for 1 unit give 144 / 3 =
            // 48. Quantities that add up to zero give price 0 instead of a division by zero.
            row.price = goodsQuantity == 0 ? 0 : goodsAmount / goodsQuantity;
            putTotals(row, goodsQuantity, goodsAmount, goodsVat);
            if (detailed) {
                row.name = QStringLiteral("Iš viso: ") + name;
                append();
            } else {
                row.code = item;
                row.name = name;
                row.unit = unit;
            }
        }
        groupQuantity += goodsQuantity;
        groupAmount += goodsAmount;
        groupVat += goodsVat;
        r.totalQuantity += goodsQuantity;
        r.totalAmount += goodsAmount;
        r.totalVat += goodsVat;
    };

    // Each pass handles one item when ungrouped, else one whole group; the change of group is then
    // noticed at the top of the next pass, where the finished group's total is written before the
    // new heading.
    while (!q.eof() && !cancelled) {
        if (grouped && text(srGroup) != currentGroup) {
            groupSubtotal(true);
            currentGroup = text(srGroup);
            groupQuantity = groupAmount = groupVat = 0;
            headerDue = true;
        }
        if (grouped && headerDue) {
            SalesReturnRow &head = append();
            head.code = currentGroup;
            head.name = groupName(currentGroup);
            headerDue = false;
        }
        if (!grouped) {
            goodsItem(QString());
            continue;
        }
        if (!byClientDept) {
            while (!q.eof() && !cancelled && text(srGroup) == currentGroup) goodsItem(QString());
            continue;
        }
        // Counts items per department, so the same goods item returned by two departments of one
        // buyer counts twice.
        goodsItems = 0;
        while (!q.eof() && !cancelled && text(srGroup) == currentGroup) {
            const QString dept = text(srBuyerDept);
            if (!dept.isEmpty()) {
                if (!buyerDepartments)
                    buyerDepartments = std::make_unique<KeyedNames>(folder, QLatin1String(tiekpadal::table_),
                                                                    QStringLiteral("Pavadinimas"));
                SalesReturnRow &row = append();
                row.code = dept;
                // The name is looked up by buyer and department code together, so both have to be
                // numbers; otherwise the row shows only the code.
                const auto client = KeyedNames::number(currentGroup), code = KeyedNames::number(dept);
                if (client && code) row.name = buyerDepartments->find({*client, *code}).value_or(QString());
            }
            double deptQuantity = 0, deptAmount = 0, deptVat = 0;
            while (!q.eof() && !cancelled && text(srGroup) == currentGroup && text(srBuyerDept) == dept) {
                ++goodsItems;
                goodsItem(dept);
                deptQuantity += goodsQuantity;
                deptAmount += goodsAmount;
                deptVat += goodsVat;
            }
            // Records without a buyer department get neither a heading nor a total of their own;
            // their amounts show up in the buyer's total.
            if (cancelled || dept.isEmpty()) continue;
            if (totalsOnly) {
                putTotals(current(), deptQuantity, deptAmount, deptVat);
            } else {
                putTotals(append(), deptQuantity, deptAmount, deptVat);
                append();
            }
        }
    }
    // A cancelled report keeps the rows built so far, without the open group's total or the grand
    // total.
    if (cancelled) {
        r.cancelled = true;
        return r;
    }
    // The last group has no following record to trigger its total, so it is closed here, without
    // the trailing empty row because the next line adds one.
    if (grouped) groupSubtotal(false);
    append();
    SalesReturnRow &total = append();
    total.name = QStringLiteral("Iš viso: ");
    putTotals(total, r.totalQuantity, r.totalAmount, r.totalVat);
    return r;
}

// Rows 1 to 4 hold the caption and the conditions, row 5 the titles, and the data starts at row 6.
// Sheet rows and columns count from 1, the titles from 0.
QString ExportSalesReturnsToExcel(const SalesReturnsResult &r) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Grąžinimai"));
    excel::Sheet &sheet = wb.activeSheet();
    sheet.setText(1, 2, r.caption);
    sheet.setText(2, 1, r.labelLaikotarpis);
    sheet.setText(2, 5, r.labelPardLaikotarpis);
    sheet.setText(3, 1, r.labelPadalinys);
    sheet.setText(3, 5, r.labelKlientas);
    sheet.setText(4, 1, r.labelPreke);
    sheet.setText(4, 5, r.labelGrupe);
    const QStringList titles = salesReturnsTitles();
    for (int c = 0; c < 7; ++c) sheet.setText(5, c + 1, titles[c]);
    sheet.setVerticalAlignment(Range(5, 1, 5, 7), excel::VerticalAlignment::Center);
    sheet.setRowHeight(5, 25);
    sheet.setBorders(Range(5, 1, 5, 7), excel::Outline | excel::InsideVertical);
    sheet.setBold(Range(1, 1, 5, 7));
    const QString quantityFormat = core::decimalsMask(r.quantityDecimals),
                  priceFormat = core::decimalsMask(r.salePriceDecimals);
    int sheetRow = 6;
    for (const SalesReturnRow &row : r.rows) {
        sheet.setText(sheetRow, 1, row.code);
        sheet.setText(sheetRow, 2, row.name);
        sheet.setText(sheetRow, 3, row.unit);
        // Price is written together with quantity, so heading rows leave both cells blank, and a
        // total row without a price gets 0 here, where salesReturnsCell leaves it blank.
        if (row.quantity) {
            sheet.setNumberFormat(Range(sheetRow, 4), quantityFormat);
            // The value itself is rounded as well as formatted, so formulas over the sheet work
            // with the figures it displays.
            sheet.setNumber(sheetRow, 4, core::RoundToDecimals(r.quantityDecimals, *row.quantity));
            sheet.setNumberFormat(Range(sheetRow, 5), priceFormat);
            sheet.setNumber(sheetRow, 5, row.price ? core::RoundToDecimals(r.salePriceDecimals, *row.price) : 0.0);
        }
        if (row.amount) {
            sheet.setNumberFormat(Range(sheetRow, 6), QStringLiteral("0.00"));
            sheet.setNumber(sheetRow, 6, core::RoundToDecimals(2, *row.amount));
        }
        if (row.vat) {
            sheet.setNumberFormat(Range(sheetRow, 7), QStringLiteral("0.00"));
            sheet.setNumber(sheetRow, 7, core::RoundToDecimals(2, *row.vat));
        }
        ++sheetRow;
    }
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(3, 6);
    for (int c = 4; c <= 7; ++c) sheet.setColumnWidth(c, 10);
    return core::FinishExcel(wb, QStringLiteral("PardGraz"));
}

}  // namespace trade
