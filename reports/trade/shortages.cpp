/*
 * Builds a report of goods shortages tied to sales invoices dated within a period, and renders it
 * as cells, CSV and an Excel sheet. BuildShortages runs one sorted query and walks it once,
 * closing an item or group as soon as its key changes, so the sort order and the loops depend on
 * each other. The result carries its rows, labels, total and decimal counts, so the output
 * functions need no further query. Both exports take their cell texts from shortagesCell and strip
 * its padding.
 */
#include "reports/trade/shortages.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <cmath>
#include <memory>

namespace trade {

namespace {

// These texts are both the choices offered by shortagesGroupings and the values BuildShortages
// compares p.grouping with, so a changed spelling takes effect in both places. A grouping that
// matches none of them gives an ungrouped report.
inline constexpr char kStGrupe[] = "Grupė";
inline constexpr char kStKlientas[] = "Klientas";
inline constexpr char kStPadalinys[] = "Padalinys";
// Passed to parseIntRange for goods and client codes, while the smaller limit below goes with
// groups and departments. Both fit in a 32-bit int.
constexpr int kStCodeUpper = 2147483640;
constexpr int kStSmallUpper = 32760;

// Positions in the SELECT list, used again to read the query by index. A new column goes before
// stCount, which sizes the list, and must also be filled in BuildShortages.
enum ShortageCol { stGoods, stDepartment, stQuantity, stPrice, stAmount, stDate, stFaktNr, stClient, stBuyer, stGroup, stName, stUnit,
           stCount };

}  // namespace

QStringList shortagesGroupings() {
    return {QString(), QString::fromUtf8(kStGrupe), QString::fromUtf8(kStKlientas),
            QString::fromUtf8(kStPadalinys)};
}

// Same six columns, in the same order, as the switch in shortagesCell. The leading spaces are
// layout only; the CSV trims them.
QStringList shortagesTitles() {
    return {QStringLiteral("     Kodas"), QStringLiteral("                       Pavadinimas"), QStringLiteral("Vnt."),
            QStringLiteral("       Kiekis"), QStringLiteral("       Kaina"), QStringLiteral("       Suma")};
}

// An unset number gives an empty text, so a heading or blank row does not show zeros. Quantity and
// price take their decimals from the result, while the amount has two in every case. An unknown
// column gives an empty text.
QString shortagesCell(const ShortagesResult &r, const ShortageRow &row, int column) {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? core::PadNumberLeft(fixedNumber(*v, decimals), 12) : QString();
    };
    switch (column) {
    case 0: return row.code;
    case 1: return row.name;
    case 2: return row.unit;
    case 3: return num(row.quantity, r.quantityDecimals);
    case 4: return num(row.price, r.salePriceDecimals);
    case 5: return num(row.amount, 2);
    default: return QString();
    }
}

// A cancelled run has summed only part of the lines, so its total is shown as blank.
QString shortagesTotal(const ShortagesResult &r) {
    return r.cancelled ? QString() : core::PadNumberLeft(fixedNumber(r.total, 2), 15);
}

ShortagesResult BuildShortages(const ShortagesParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    ShortagesResult r;
    const auto &company = core::companySettings().company;
    // Copied into the result so that later formatting uses the settings the report was built with.
    r.quantityDecimals = company.Pr_Kiek;
    r.salePriceDecimals = company.Pard_Kain;
    const QString folder = p.dataFolder;
    const auto t = [](const QString &s) { return s.trimmed(); };
    // Each typed list becomes a range with from, to and a set flag. An unset range adds no
    // condition to the query and its label says that everything is included.
    const IntRange goods = parseIntRange(p.goods, kStCodeUpper);
    const IntRange group = parseIntRange(p.group, kStSmallUpper);
    const IntRange client = parseIntRange(p.client, kStCodeUpper);
    const IntRange department = parseIntRange(p.department, kStSmallUpper);
    r.caption = QString::fromUtf8(kShortagesCaption);
    r.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    r.labelKlientas = QStringLiteral("Klientas: ") + (client.set ? t(p.client) : QStringLiteral("Visi;"));
    // The name is looked up only when the filter is a single client; an unknown code adds nothing
    // but the two spaces.
    if (client.single()) {
        KeyedNames clients(folder, QLatin1String(Pirktiek::table_), QStringLiteral("TPav"));
        r.labelKlientas += QStringLiteral("  ") + clients.find({client.from}).value_or(QString());
    }
    r.labelPreke = QStringLiteral("Prekė:") + (goods.set ? t(p.goods) : QStringLiteral("Visos;"));
    r.labelGrupe = QStringLiteral("Grupė:") + (group.set ? t(p.group) : QStringLiteral("Visos;"));
    r.labelPadalinys = QStringLiteral("Padalinys: ") + (department.set ? t(p.department) : QStringLiteral("Visi;"));

    const bool byGroup = p.grouping == QString::fromUtf8(kStGrupe);
    const bool byClient = p.grouping == QString::fromUtf8(kStKlientas);
    const bool byDepartment = p.grouping == QString::fromUtf8(kStPadalinys);
    const bool grouped = byGroup || byClient || byDepartment;
    const bool detailed = p.form == 1, totalsOnly = p.form == 2;
    // The same field is selected as stGroup and sorted by first. That keeps the lines of a group
    // together, which the group change test in the main loop relies on.
    QString groupField;
    if (byGroup) groupField = QStringLiteral("prekes.LNr");
    else if (byClient) groupField = QStringLiteral("pard1.TpKodas");
    else if (byDepartment) groupField = QStringLiteral("prektrukumai.Pkodas");

    // The third argument is the alias that the column texts below spell out by hand, so an alias
    // can't be changed here alone.
    const db::SqlTable h(folder, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable s(folder, QLatin1String(PrekTrukumai::table_), QStringLiteral("prektrukumai"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    journalsql::Statement st;
    QStringList cols(stCount);
    cols[stGoods] = QStringLiteral("prektrukumai.Preke");
    cols[stDepartment] = QStringLiteral("prektrukumai.Pkodas");
    cols[stQuantity] = QStringLiteral("prektrukumai.Kiekis");
    cols[stPrice] = QStringLiteral("prektrukumai.Kaina");
    cols[stAmount] = QStringLiteral("prektrukumai.Suma");
    cols[stDate] = QStringLiteral("pard1.FaktD");
    cols[stFaktNr] = QStringLiteral("pard1.FaktNr");
    cols[stClient] = QStringLiteral("pard1.TpKodas");
    cols[stBuyer] = QStringLiteral("pard1.TPav");
    // Without grouping a NULL holds the place, so the columns after it keep their enum positions.
    cols[stGroup] = grouped ? groupField : QStringLiteral("NULL");
    cols[stName] = QStringLiteral("prekes.PrPav");
    cols[stUnit] = QStringLiteral("prekes.Vienet");
    st.select = cols.join(QStringLiteral(", "));
    // A shortage counts by its invoice's date; one whose invoice is gone is left out.
    st.from = h.from() + QStringLiteral(" JOIN ") + s.from() + QStringLiteral(" ON ") +
              s.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), s.field(QStringLiteral("Preke")));
    // The period is the one condition that is present in every run, which lets each range below
    // simply append its own " AND".
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    st.bind(QStringLiteral("datap"), p.dateFrom);
    st.bind(QStringLiteral("datag"), p.dateTo);
    int n = 0;
    // Adds an inclusive range with two fresh parameter names. With goods 100 to 200 and group 5 to
    // 7 set, goods gets r0 and r1 and group gets r2 and r3; the counter keeps the names from
    // colliding.
    const auto range = [&](const QString &field, const IntRange &rg) {
        if (!rg.set) return;
        const QString lo = QStringLiteral("r%1").arg(n++), hi = QStringLiteral("r%1").arg(n++);
        st.where += QStringLiteral(" AND %1 >= :%2 AND %1 <= :%3").arg(field, lo, hi);
        st.bind(lo, rg.from);
        st.bind(hi, rg.to);
    };
    range(QStringLiteral("prektrukumai.Preke"), goods);
    range(QStringLiteral("prektrukumai.Pkodas"), department);
    // The goods table is left joined, so a shortage whose goods record is absent has a NULL group
    // and drops out once this filter is set. Without the filter it stays, with an empty name and
    // unit.
    range(QStringLiteral("prekes.LNr"), group);
    range(QStringLiteral("pard1.TpKodas"), client);
    // Goods come right after the group field because the inner loop sums consecutive lines of one
    // item. Department, date and number only order the lines within it.
    st.order = (grouped ? groupField + QStringLiteral(", ") : QString()) +
               QStringLiteral("prektrukumai.Preke, prektrukumai.Pkodas, pard1.FaktD, pard1.FaktNr");

    db::Query q(folder);
    const qint64 count = st.count(q);
    st.open(q);
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), count);

    // Created at the first group that needs a name and then reused. One is enough, since a run has
    // a single grouping and so a single name table.
    std::unique_ptr<KeyedNames> dictionary;
    const auto groupName = [&](const QString &value) -> QString {
        if (value.trimmed().isEmpty()) return QString();
        if (!dictionary) {
            if (byClient) dictionary = std::make_unique<KeyedNames>(folder, QLatin1String(Pirktiek::table_), QStringLiteral("TPav"));
            else if (byGroup) dictionary = std::make_unique<KeyedNames>(folder, QLatin1String(Lentyna::table_), QStringLiteral("LPav"));
            else dictionary = std::make_unique<KeyedNames>(folder, QLatin1String(Padal::table_), QStringLiteral("Pava"));
        }
        // A key that isn't a number, or has no record, leaves the name empty while the heading
        // still shows the key.
        const auto key = KeyedNames::number(value);
        return key ? dictionary->find({*key}).value_or(QString()) : QString();
    };
    size_t cur = 0;
    // Returns the row at cur, adding it if needed, without moving on; the caller advances cur.
    // Growing the vector can move its rows, so a returned reference must not be used after a later
    // call that adds a row.
    const auto row = [&]() -> ShortageRow & {
        if (r.rows.size() <= cur) r.rows.resize(cur + 1);
        return r.rows[cur];
    };
    double groupQuantity = 0, groupAmount = 0;
    QString current;
    bool headerDue = false;
    // Written only when the group has something to show, so a group without usable lines leaves no
    // heading.
    const auto header = [&] {
        if (!grouped || !headerDue) return;
        ShortageRow &head = row();
        // Clears the row first, because in the totals form it may still hold the heading of a
        // previous group that got no subtotal.
        head = ShortageRow{};
        head.kind = ShortageRow::Heading;
        head.code = current;
        head.name = groupName(current);
        // In the totals form the cursor stays, so the subtotal lands in the heading's own row. A
        // group with items of 10 and 5 gives one row with its key, name and 15.
        if (!totalsOnly) ++cur;
        headerDue = false;
    };
    const auto subtotal = [&] {
        // A group netting to 0.009 or less gets no subtotal.
        if (std::fabs(groupAmount) <= 0.009) return;
        ShortageRow &sub = row();
        // A row that already holds the heading keeps that kind; only a fresh row becomes a
        // subtotal row.
        if (sub.kind == ShortageRow::Empty) sub.kind = ShortageRow::Subtotal;
        sub.quantity = groupQuantity;
        sub.amount = groupAmount;
        ++cur;
    };
    // Qt treats a null and an empty QString as equal, so neighbouring lines with a NULL and an
    // empty group key count as one group.
    const auto text = [&](int c) { return q.value(c).isNull() ? QString() : q.value(c).toString(); };
    if (!q.eof() && grouped) {
        // Taking the first key here keeps the first record from looking like a group change.
        current = text(stGroup);
        headerDue = true;
    }
    qint64 step = 0;
    bool cancelled = false;
    // Moves to the next record and reports progress for it. The first record is reported
    // separately before the loop.
    const auto next = [&] {
        q.next();
        if (!q.eof() && scope.stepAndCancelled(++step)) cancelled = true;
    };
    if (!q.eof() && scope.stepAndCancelled(++step)) cancelled = true;
    while (!q.eof() && !cancelled) {
        const int item = q.value(stGoods).toInt();
        const QString itemName = text(stName).trimmed(), itemUnit = text(stUnit).trimmed();
        double quantity = 0, amount = 0;
        // The subtotal has to come first, as it reads the sums that are cleared just below.
        if (grouped && text(stGroup) != current) {
            subtotal();
            current = text(stGroup);
            groupQuantity = groupAmount = 0;
            headerDue = true;
        }
        // The first pass always matches, since item and current come from this very record, so the
        // outer loop moves forward each time. The group test stops the sum when the same item
        // continues in the next group.
        while (!q.eof() && !cancelled && q.value(stGoods).toInt() == item && (!grouped || text(stGroup) == current)) {
            const double lineQuantity = q.value(stQuantity).toDouble(), lineAmount = q.value(stAmount).toDouble();
            // A line is skipped only if both figures are negligible: quantity 0 with amount 0.01
            // is kept, quantity 0 with amount 0.004 is not.
            if (std::fabs(lineQuantity) >= 0.000001 || std::fabs(lineAmount) >= 0.01) {
                quantity += lineQuantity;
                amount += lineAmount;
                if (detailed) {
                    // The group's header stands before its first invoice line.
                    header();
                    ShortageRow &line = row();
                    line.kind = ShortageRow::Detail;
                    line.name = text(stFaktNr) + QStringLiteral("  ") + text(stDate) + QStringLiteral("  ") +
                                text(stBuyer).trimmed();
                    line.quantity = lineQuantity;
                    line.price = q.value(stPrice).toDouble();
                    line.amount = lineAmount;
                    ++cur;
                }
            }
            next();
        }
        // Leaves before the goods row, so a half-summed item is not shown as complete.
        if (cancelled) break;
        // Lines can cancel out, as 5 and -5 with amounts 10 and -10 do. The item then gets no
        // goods row and adds nothing to the sums; detail lines already written stay.
        if (std::fabs(quantity) < 0.000001 && std::fabs(amount) < 0.01) continue;
        header();
        if (!totalsOnly) {
            ShortageRow &goodsRow = row();
            goodsRow.kind = ShortageRow::Goods;
            goodsRow.code = QString::number(item);
            goodsRow.name = itemName;
            goodsRow.unit = itemUnit;
            goodsRow.quantity = quantity;
            // An average weighted by quantity: 2 at 5.00 and 3 at 10.00 give 40 / 5 = 8.00. The
            // zero test avoids a division by zero when only an amount is left.
            goodsRow.price = quantity == 0 ? 0 : amount / quantity;
            goodsRow.amount = amount;
            ++cur;
        }
        groupQuantity += quantity;
        groupAmount += amount;
        r.total += amount;
        // Leaves a blank row after each item; calling row() creates it even when nothing follows.
        if (detailed) {
            row();
            ++cur;
        }
    }
    if (cancelled) {
        r.cancelled = true;
        return r;
    }
    // The loop closes a group only when the next one starts, so the last group is closed here.
    if (grouped) {
        subtotal();
        row();  // one more empty line
    }
    return r;
}

QByteArray shortagesCsv(const ShortagesResult &r, const QString &companyHeading, const QString &today) {
    delimited::Writer w;
    WriteCsvHead(w, companyHeading, today, r.caption,
                 {{r.labelLaikotarpis}, {r.labelKlientas}, {r.labelPadalinys, r.labelGrupe}});
    for (const QString &title : shortagesTitles()) w.field(title.trimmed());
    w.endRecord();
    for (const ShortageRow &row : r.rows) {
        for (int c = 0; c < 6; ++c) w.field(shortagesCell(r, row, c).trimmed());
        w.endRecord();
    }
    // Five empty fields put the total under the amount column.
    w.record({QString(), QString(), QString(), QString(), QString(), fixedNumber(r.total, 2)});
    return w.bytes();
}

QString ExportShortagesToExcel(const ShortagesResult &r) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QString::fromUtf8(kShortagesCaption));
    excel::Sheet &sheet = wb.activeSheet();
    sheet.setText(1, 1, r.labelLaikotarpis);
    sheet.setText(1, 4, r.labelPadalinys);
    sheet.setText(2, 2, r.caption);
    sheet.setText(3, 1, r.labelKlientas);
    sheet.setText(3, 4, r.labelGrupe);
    sheet.setVerticalAlignment(Range(4, 1, 4, 6), excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(Range(4, 1, 4, 6), excel::Outline | excel::InsideVertical);
    sheet.setBold(Range(1, 1, 4, 6));
    const QString formats[3] = {core::decimalsMask(r.quantityDecimals), core::decimalsMask(r.salePriceDecimals),
                                QStringLiteral("0.00")};
    // Writes one row of six cells, the first three as text. The other three get a number format by
    // position, so c = 3 fills sheet column 4 with the quantity format. Empty cells are left
    // unwritten.
    const auto put = [&](int sheetRow, const QStringList &cells) {
        for (int c = 0; c < 3; ++c)
            if (!cells[c].isEmpty()) sheet.setText(sheetRow, c + 1, cells[c]);
        for (int c = 3; c < 6; ++c) {
            sheet.setNumberFormat(Range(sheetRow, c + 1), formats[c - 3]);
            const QString v = cells[c].trimmed();
            if (!v.isEmpty()) sheet.setValue(sheetRow, c + 1, v);
        }
    };
    // Row 4 holds the titles, below the three label rows, and the data starts in row 5.
    put(4, shortagesTitles());
    int sheetRow = 5;
    for (const ShortageRow &sr : r.rows) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) cells << shortagesCell(r, sr, c);
        put(sheetRow++, cells);
    }
    // After the loop sheetRow is the first free row, so the total follows the data directly, or
    // the titles when there are no rows.
    sheet.setText(sheetRow, 5, QStringLiteral("Iš viso:"));
    sheet.setNumberFormat(Range(sheetRow, 6), QStringLiteral("0.00"));
    sheet.setNumber(sheetRow, 6, r.total);
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(3, 6);
    for (int c = 4; c <= 6; ++c) sheet.setColumnWidth(c, 11);
    return core::FinishExcel(wb, QStringLiteral("PREKTRUKUMAI"));
}

}  // namespace trade
