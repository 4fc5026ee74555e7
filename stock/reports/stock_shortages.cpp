/*
 * Lists the goods whose stock, summed over their lots, lies below their minimum, and values the
 * missing quantity at the chosen price. The constructor turns the typed ranges into bounds and
 * labels and makes the work table when a work folder is given. Calculate() runs the statement of
 * sql(), adds up the lots of each goods item, builds the rows with group subtotals and a total,
 * and copies the rows to the work table. The screen cells, the CSV text and the Excel sheet are
 * all made from those kept rows, so they hold rows only after Calculate().
 */
#include "stock/reports/stock_shortages.h"

#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/collation.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "stock/lot.h"
#include "stock/reports/lot_origins.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

QString ssL(const char *s) { return QString::fromLatin1(s); }

// Letters, an empty text or a number too large for 64 bits give the fallback instead of an error,
// so a half-typed range still yields bounds.
qint64 ssEnd(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// Upper ends taken when the edit gives no readable one: the first for goods and suppliers, the
// second for groups and departments.
constexpr qint64 kSsCodeEnd = 2147483640;
constexpr qint64 kSsGroupEnd = 32760;
// A purchase lot of no known supplier, or a lot whose origin is no purchase.
constexpr qint64 kSsNoSupplier = -1;

// The order of the fields is the order in which Calculate() fills each row's value list; change
// both together.
db::TableDef ssWorkTableDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Einr"), T::AutoInc},         {QStringLiteral("Kodas"), T::Integer},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 50}, {QStringLiteral("M.vnt."), T::Alpha, 5},
                  {QStringLiteral("Kaina"), T::Number},          {QStringLiteral("Kiekis"), T::Number},
                  {QStringLiteral("TrukKiekis"), T::Number},     {QStringLiteral("Suma"), T::Number}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Einr");
    primary.fields = {QStringLiteral("Einr")};
    primary.primary = true;
    db::IndexDef byName;
    byName.name = QStringLiteral("Pavadinimas");
    byName.fields = {QStringLiteral("Pavadinimas")};
    // Case is ignored here as it is in the name sort of Calculate().
    byName.caseInsensitive = true;
    def.indexes = {primary, byName};
    return def;
}

// One goods item as read from its first joined row. The price stays unrounded, because the row's
// sum is worked out from it.
struct SsGoods {
    qint64 code = 0;
    int group = 0;
    double minimum = 0;
    QString name, unit, groupName;
    double price = 0;
};

}  // namespace

// Unlike parseCodeRange() this never throws. "5" gives 5..5, "5-9" gives 5..9, "5-" gives
// 5..defaultEnd, "-9" gives 0..9, and an empty or unreadable text gives 0..defaultEnd. Only the
// first '-' splits, so in "5-9-12" the end "9-12" is unreadable and becomes defaultEnd.
SplitRange SplitCodeRange(const QString &text, qint64 defaultEnd) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {ssEnd(text, 0), ssEnd(text, defaultEnd)};
    return {ssEnd(text.left(dash), 0), ssEnd(text.mid(dash + 1), defaultEnd)};
}

StockShortages::StockShortages(ShortageParams params) : p_(std::move(params)) {
    goods_ = SplitCodeRange(p_.goods, kSsCodeEnd);
    suppliers_ = SplitCodeRange(p_.suppliers, kSsCodeEnd);
    groups_ = SplitCodeRange(p_.groups, kSsGroupEnd);
    departments_ = SplitCodeRange(p_.departments, kSsGroupEnd);
    HeadLabel = p_.heading;
    // The labels repeat the text as typed, not the parsed bounds, and stay empty for an empty
    // edit.
    if (!p_.suppliers.isEmpty())
        HeadLabel += QStringLiteral(" ; Tiekėjas:") + p_.suppliers;
    if (!p_.goods.isEmpty())
        GoodsLabel = QStringLiteral("Atsargos:") + p_.goods;
    if (!p_.groups.isEmpty())
        GroupLabel = QStringLiteral("Grupė:") + p_.groups;
    if (!p_.departments.isEmpty()) {
        DepartmentLabel = QStringLiteral("Padalinys:") + p_.departments;
        // Only a range of one department has a single name to show; "5" and "5-5" both count as
        // one.
        if (departments_.from == departments_.to) {
            DepartmentNames names(p_.dataFolder);
            const QString name = names.name(int(departments_.from));
            if (!name.isEmpty())
                DepartmentLabel += QStringLiteral("  ") + name;
        }
    }
    // Without a work folder there is no table: tableName() is then empty and Calculate() keeps its
    // rows in memory only.
    if (!p_.workFolder.isEmpty())
        table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("AtaskLikTruk"), ssWorkTableDef());
}

StockShortages::~StockShortages() = default;

QString StockShortages::caption() const {
    // Indexed by the price kind, like the column list in sql(); both must follow the order of
    // ShortagePrice.
    static const char *const kinds[] = {" (pirkimo kaina)", " (pardavimo kaina)", " (pardavimo kaina su PVM)"};
    return QStringLiteral("Atsargų trūkumai") + ssL(kinds[int(p_.price)]) + QStringLiteral(" - ") + p_.today;
}

QStringList StockShortages::titles() {
    return {QStringLiteral("Kodas"),          QStringLiteral("Pavadinimas"), QStringLiteral("M.vnt."),
            QStringLiteral("     Kaina"),     QStringLiteral("      Likutis"), QStringLiteral("Trūk.kiekis"),
            QStringLiteral("      Suma")};
}

// Both sale prices, with and without VAT, share the sale price decimals.
int StockShortages::priceDecimals() const {
    return p_.price == ShortagePrice::Purchase ? p_.decimals.purchasePrice : p_.decimals.salePrice;
}

// A value the row lacks becomes an empty cell, so group heads, subtotals and blank rows need no
// case of their own.
QStringList StockShortages::cells(const ShortageRow &r) const {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? fixedText(*v, decimals) : QString();
    };
    return {r.Kodas ? QString::number(*r.Kodas) : QString(),
            r.Pavadinimas,
            r.Mvnt,
            num(r.Kaina, priceDecimals()),
            num(r.Kiekis, p_.decimals.quantity),
            num(r.TrukKiekis, p_.decimals.quantity),
            num(r.Suma, 2)};
}

// Empty until a calculation has run to its end; a finished one that lists nothing gives 0.00. The
// padding is for display, and the exports trim it off.
QString StockShortages::totalText() const {
    return total_ ? core::PadNumberLeft(fixedText(*total_, 2), 17) : QString();
}

QString StockShortages::tableName() const { return table_ ? table_->name() : QString(); }

QString StockShortages::sql() const {
    // Never run; it keeps a query on the data folder alive while the SQL names below are made.
    db::Query reach(p_.dataFolder);
    const db::SqlTable g(p_.dataFolder, ssL(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(p_.dataFolder, ssL(ddf::PrekJud::table_), QStringLiteral("l"));
    const db::SqlTable n(p_.dataFolder, ssL(ddf::Lentyna::table_), QStringLiteral("n"));
    static const char *const prices[] = {ddf::prekes::Kaina, ddf::prekes::RKaina, ddf::prekes::KainaSuPVM};
    // Every goods item of a positive minimum in the ranges, with its lots of
    // the department range (none: one row without a lot).
    QString s = QStringLiteral("SELECT g.PrKodas, g.LNr, g.MinRez, g.PrPav, g.Vienet, g.%1, n.LPav, "
                               "l.Dtipas, l.Dnum, l.Eilnr, l.Kiekis, l.PardKie FROM %2 LEFT JOIN %3 ON %4")
                    .arg(ssL(prices[int(p_.price)]), g.from(), l.from(),
                         l.where(ssL(ddf::PrekJud::PrKodas), QStringLiteral("="), g.field(ssL(ddf::prekes::PrKodas))));
    // Belongs to the join condition, not to WHERE: there it would drop goods with no lot in these
    // departments, and those lack their whole minimum.
    if (!p_.departments.isEmpty())
        s += QStringLiteral(" AND l.Pkodas >= ? AND l.Pkodas <= ?");
    s += QStringLiteral(" LEFT JOIN %1 ON %2")
             .arg(n.from(), n.where(ssL(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(ssL(ddf::prekes::LNr))));
    s += QStringLiteral(" WHERE ") + g.where(ssL(ddf::prekes::MinRez), QStringLiteral(">"), QStringLiteral("0"));
    if (!p_.goods.isEmpty())
        s += QStringLiteral(" AND g.PrKodas >= ? AND g.PrKodas <= ?");
    if (!p_.groups.isEmpty())
        s += QStringLiteral(" AND g.LNr >= ? AND g.LNr <= ?");
    // Calculate() closes an item when the code changes, so the rows of one item must come
    // together.
    s += QStringLiteral(" ORDER BY g.PrKodas");
    return s;
}

// Each call starts afresh, and a cancelled one still leaves the rows of the items finished before
// it.
void StockShortages::Calculate(core::WorkProgress *progress) {
    rows_.clear();
    total_.reset();
    cancelled_ = false;
    core::WorkProgressScope scope(progress);
    const bool bySupplier = !p_.suppliers.isEmpty();
    std::unique_ptr<MovementOrigins> origins;
    std::unique_ptr<PurchaseHeads> heads;
    // Made only when a supplier is asked for; supplierOf relies on both and is called in that case
    // alone.
    if (bySupplier) {
        origins = std::make_unique<MovementOrigins>(p_.dataFolder);
        heads = std::make_unique<PurchaseHeads>(p_.dataFolder);
    }
    // The supplier a lot came from: a purchase lot names its invoice's
    // supplier; a lot moved between departments is followed to the receipt
    // it started from; any other receipt names none.
    const auto supplierOf = [&](int kind, qint64 number, qint64 line, int goods) -> qint64 {
        const LotOrigin o = origins->originOf(kind, number, line, goods);
        if (!o.found || o.kind != kPurchaseLots)
            return kSsNoSupplier;
        const PurchaseHead *h = heads->find(o.number);
        return h ? h->Tpkodas : kSsNoSupplier;
    };

    // The listed goods in code order, with their balances.
    struct Listed {
        SsGoods goods;
        double balance = 0, missing = 0;
    };
    std::vector<Listed> listed;
    const int qd = p_.decimals.quantity;
    {
        db::Query q(p_.dataFolder);
        q.prepare(sql());
        // The values go in the order of the placeholders in sql(): departments, goods, groups,
        // each pair under the same condition that added it there.
        int b = 1;
        if (!p_.departments.isEmpty()) {
            q.bind(b++, departments_.from);
            q.bind(b++, departments_.to);
        }
        if (!p_.goods.isEmpty()) {
            q.bind(b++, goods_.from);
            q.bind(b++, goods_.to);
        }
        if (!p_.groups.isEmpty()) {
            q.bind(b++, groups_.from);
            q.bind(b++, groups_.to);
        }
        q.exec();
        scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
        SsGoods current;
        bool have = false, supplied = false;
        double balance = 0;
        // Ends the current item and lists it if it is short. With a minimum of 10 and lots leaving
        // 4 and 2.5, the balance is 6.5, the difference -3.5, and 3.5 is missing. Rounding comes
        // before the test, so at 2 decimals a lack of 0.004 is no shortage. Under a supplier
        // range, goods with no lot from those suppliers are left out, however short they are.
        const auto close = [&] {
            if (!have || (bySupplier && !supplied))
                return;
            const double shortage = core::RoundToDecimals(qd, balance - current.minimum);
            if (shortage < 0)
                listed.push_back({current, balance, -shortage});
        };
        qint64 done = 0;
        for (; !q.eof(); q.next()) {
            const qint64 code = q.integer(0);
            const bool next = !have || code != current.code;
            // Must run before the cancel check and before current is overwritten: the finished
            // item is then kept even if the cancel comes on this row.
            if (next)
                close();
            if (scope.stepAndCancelled(++done)) {
                cancelled_ = true;
                break;
            }
            if (next) {
                current = SsGoods{code,
                                  int(q.integer(1)),
                                  q.real(2),
                                  q.value(3).toString(),
                                  q.value(4).toString(),
                                  q.value(6).toString(),
                                  q.real(5)};
                have = true;
                supplied = false;
                balance = 0;
            }
            // The outer join found no lot: the balance stays 0.
            if (q.kind(7) == db::Query::Kind::Null)
                continue;  // no lot
            if (bySupplier) {
                const qint64 supplier = supplierOf(int(q.integer(7)), q.integer(8), q.integer(9), int(code));
                // A lot of no known supplier carries -1 and always fails here, since the lower
                // bound cannot be negative: the text before the first '-' has no sign.
                if (supplier < suppliers_.from || supplier > suppliers_.to)
                    continue;
                // Set before the remainder is looked at, so a used-up lot still marks the goods as
                // supplied and they can be listed with a balance of 0.
                supplied = true;
            }
            const double rest = q.real(10) - q.real(11);
            // Remainders under a millionth are binary noise of the subtraction and would add up
            // over many lots.
            if (std::abs(rest) >= 1e-6)
                balance += rest;
        }
        // After a cancel the current item may have lots unread, so its balance is not to be
        // trusted and it is dropped.
        if (!cancelled_)
            close();
    }

    const bool byGroup = p_.grouping == QStringLiteral("Grupė");
    if (byGroup)
        std::stable_sort(listed.begin(), listed.end(),
                         [](const Listed &a, const Listed &b) { return a.goods.group < b.goods.group; });
    const int pd = priceDecimals();
    double total = 0, groupMissing = 0, groupValue = 0;
    std::optional<int> group;
    // Writes the subtotal of the open group, with a blank row after it unless it is the last.
    // Without grouping no group is ever opened, and it does nothing.
    const auto closeGroup = [&](bool last) {
        if (!group)
            return;
        ShortageRow t;
        t.kind = ShortageRowKind::Subtotal;
        t.TrukKiekis = core::RoundToDecimals(qd, groupMissing);
        t.Suma = r2(groupValue);
        rows_.push_back(t);
        if (!last)
            rows_.push_back({ShortageRowKind::Empty, {}, {}, {}, {}, {}, {}, {}});
        groupMissing = groupValue = 0;
    };
    for (const Listed &item : listed) {
        if (byGroup && (!group || *group != item.goods.group)) {
            closeGroup(false);
            group = item.goods.group;
            ShortageRow h;
            h.kind = ShortageRowKind::Group;
            h.Kodas = item.goods.group;
            h.Pavadinimas = item.goods.groupName;
            rows_.push_back(h);
        }
        ShortageRow r;
        r.Kodas = item.goods.code;
        r.Pavadinimas = item.goods.name;
        // Cut to the width of the work table's unit field.
        r.Mvnt = item.goods.unit.left(5);
        r.Kaina = core::RoundToDecimals(pd, item.goods.price);
        r.Kiekis = core::RoundToDecimals(qd, item.balance);
        r.TrukKiekis = item.missing;
        // Uses the unrounded price, so the sum can differ from the shown price times the quantity:
        // 1.254 shown as 1.25, with 10 missing, gives 12.54.
        r.Suma = r2(item.goods.price * item.missing);
        rows_.push_back(r);
        groupMissing += item.missing;
        // Adds the rounded sums, so the subtotals and the total agree with the lines above them.
        groupValue += *r.Suma;
        total += *r.Suma;
    }
    closeGroup(true);
    // The grouping is one text, so this never meets group heads or subtotals, which the sort would
    // scatter. Goods of equal names stay in code order.
    if (p_.grouping == QStringLiteral("Pavadinimas"))
        std::stable_sort(rows_.begin(), rows_.end(), [](const ShortageRow &a, const ShortageRow &b) {
            return db::compareNoCase(a.Pavadinimas, b.Pavadinimas) < 0;
        });
    // A total over part of the goods would mislead, so a cancelled run has none.
    if (!cancelled_)
        total_ = r2(total);
    // Runs for an empty result too, which clears the rows of an earlier calculation.
    if (table_) {
        const auto opt = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
        table_->replaceRows(qint64(rows_.size()), [&](qint64 i, QVariantList &v) {
            const ShortageRow &r = rows_[size_t(i)];
            // The row number fills the key field, so the table read by key keeps the order of the
            // report.
            v = {QVariant(i + 1), r.Kodas ? QVariant(*r.Kodas) : QVariant(), r.Pavadinimas, r.Mvnt,
                 opt(r.Kaina),    opt(r.Kiekis),                           opt(r.TrukKiekis), opt(r.Suma)};
        });
    }
}

QByteArray shortageCsv(const StockShortages &report, QChar decimalPoint) {
    delimited::Writer out;
    const auto line = [&out](const QStringList &fields) { out.record(fields); };
    line({report.params().heading});
    line({report.params().today, report.caption()});
    out.cells(report.DepartmentLabel).field(QString()).field(QString()).cells(report.GroupLabel).endRecord();
    line(StockShortages::titles());
    // Numbers go out in general form with the caller's decimal point, not with the fixed decimals
    // of cells().
    for (const ShortageRow &r : report.rows())
        line({r.Kodas ? QString::number(*r.Kodas) : QString(), r.Pavadinimas, r.Mvnt,
              generalNumberText(r.Kaina, decimalPoint), generalNumberText(r.Kiekis, decimalPoint),
              generalNumberText(r.TrukKiekis, decimalPoint), generalNumberText(r.Suma, decimalPoint)});
    line({QString(), QString(), QString(), QString(), QString(), QStringLiteral("Iš viso :"),
          report.totalText().trimmed()});
    return out.bytes();
}

void writeShortageSheet(excel::Sheet &s, const StockShortages &report) {
    s.setText(QStringLiteral("A1"), report.HeadLabel);
    s.setText(QStringLiteral("B2"), report.caption());
    s.setText(QStringLiteral("D1"), report.DepartmentLabel);
    s.setText(QStringLiteral("E1"), report.GroupLabel);
    const QStringList titles = StockShortages::titles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(3, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A3:G3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:G3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:G3"));
    // 3 decimals give "0.000", none gives "0".
    const auto format = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    const QString priceFormat = format(report.priceDecimals());
    const QString quantityFormat = format(report.params().decimals.quantity);
    // The titles stand in row 3 and row 4 stays blank.
    int row = 5;
    for (const ShortageRow &r : report.rows()) {
        if (r.Kodas)
            s.setNumber(row, 1, double(*r.Kodas));
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, r.Mvnt);
        // Only goods rows carry a balance; group heads, subtotals and blank rows skip the price
        // and balance columns.
        if (r.Kiekis) {
            s.setNumberFormat(excel::Range(row, 4), priceFormat);
            s.setNumber(row, 4, r.Kaina.value_or(0));
            s.setNumberFormat(excel::Range(row, 5), quantityFormat);
            s.setNumber(row, 5, *r.Kiekis);
        }
        // True for goods rows and subtotals alike, which both have a missing quantity and a sum.
        if (r.TrukKiekis) {
            s.setNumberFormat(excel::Range(row, 6), quantityFormat);
            s.setNumber(row, 6, *r.TrukKiekis);
            s.setNumberFormat(excel::Range(row, 7), QStringLiteral("0.00"));
            s.setNumber(row, 7, r.Suma.value_or(0));
        }
        ++row;
    }
    // row now points just below the last line, or at row 5 when nothing is listed.
    s.setText(row, 5, QStringLiteral("Iš viso :"));
    s.setValue(row, 7, report.totalText().trimmed());
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 40);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:G"), 10);
}

QString ExportShortagesToExcel(const StockShortages &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargų trūkumai"));
    writeShortageSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("AtTruk"));
}

}  // namespace stock
