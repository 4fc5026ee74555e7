/*
 * Prints and exports the goods table row by row. For the printout, the dialog's texts become
 * numeric limits, a walker moves through the table within them, and a closure turns each accepted
 * record into texts. The export reads the whole table in the chosen order instead. Both row
 * sources fill one row per call and return false at the end; they hold their open table through a
 * shared pointer, so copies of a source share one position and the rows can be read only once.
 */
#include "refdata/goods_list.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "refdata/goods_prices.h"

#include <memory>

namespace refdata {

namespace {

QString gl(const char *name) { return QString::fromLatin1(name); }

// Each half is read on its own: "10-20" gives 10 and 20, "abc-20" gives 0 and 20, and "10-" gives
// 10 and defaultTo.
void glSplit(const QString &text, qint64 defaultTo, qint64 *from, qint64 *to) {
    // SplitCodeRange takes the text by pointer, so it works on a copy.
    QString range = text, first, second;
    core::SplitCodeRange(&range, 100, &first, 100, &second, 100);
    bool ok = false;
    const qint64 a = first.trimmed().toLongLong(&ok);
    *from = ok ? a : 0;
    const qint64 b = second.trimmed().toLongLong(&ok);
    *to = ok ? b : defaultTo;
}

QString glPrice(double value, int decimals) {
    // The test is on the unrounded value: 0 prints nothing, but 0.001 at two decimals still prints
    // as 0.00.
    if (value == 0) return QString();
    return core::PadNumberLeft(formatSalePrice(value, decimals), 12);
}

// The goods in code order within the print range.
class GoodsPrintWalker {
public:
    GoodsPrintWalker(const QString &folder, const GoodsPrintRange &range) : t_(folder, gl(ddf::prekes::table_)), range_(range) {
        t_.open(db::OpenMode::ReadOnly);
        t_.setIndex(QString());
        // This search alone applies codeFrom, since next() tests only the upper code limit. It
        // must follow the choice of index.
        t_.findNearest({range_.codeFrom});
    }
    // False at the end or past the range's last code.
    bool next() {
        using namespace ddf::prekes;
        // The walker stays on the record it accepts. The caller has to step the table after
        // reading, or the next call returns the same record.
        for (; !t_.eof(); t_.next()) {
            const qint64 code = t_.field(gl(PrKodas)).asInteger();
            // Stopping here relies on ascending codes. Groups come in no such order, so a record
            // outside the group limits is only skipped.
            if (code > range_.codeTo) return false;
            const qint64 group = t_.field(gl(LNr)).asInteger();
            if (group < range_.groupFrom || group > range_.groupTo) continue;
            return true;
        }
        return false;
    }
    db::Table &table() { return t_; }

private:
    db::Table t_;
    GoodsPrintRange range_;
};

}  // namespace

GoodsPrintRange goodsPrintRange(const QString &codeText, const QString &groupText) {
    GoodsPrintRange r;
    // The default end is passed by value before the pointer is written, so the limit preset in the
    // struct serves as the fallback.
    glSplit(codeText, r.codeTo, &r.codeFrom, &r.codeTo);
    glSplit(groupText, r.groupTo, &r.groupFrom, &r.groupTo);
    return r;
}

core::TextListLayout goodsPrintLayout(bool salePrice, bool cost) {
    core::TextListLayout l;
    l.title = QStringLiteral("Atsargos ir paslaugos");
    l.titleX = 80;
    l.pageNumberX = 190;
    l.leftMarginMm = 10;
    l.rules = {20, 120, 150};
    l.columns = {{0, QStringLiteral("Kodas"), 5},
                 {20, QStringLiteral("Pavadinimas"), 45},
                 {120, QStringLiteral("Artikulas"), 122, 9},
                 {152, QStringLiteral("Vnt"), 151, 9}};
    const double saleX = 160;
    // Without the sale price the cost column moves left into its place at 160.
    const double costX = salePrice ? 185 : 160;
    if (salePrice) {
        l.rules << saleX;
        l.columns << core::TextListColumn{saleX, QStringLiteral("Kaina"), saleX + 5};
    }
    if (cost) {
        l.rules << costX;
        l.columns << core::TextListColumn{costX, QStringLiteral("Savikaina"), costX + 2};
    }
    // A price column is 25 wide: one ends at 185, two end at 210.
    l.frameWidthMm = salePrice && cost ? 210 : (salePrice || cost ? 185 : 165);
    l.bottomMarginLines = 3;
    return l;
}

core::TextListRowSource goodsPrintRows(const QString &folder, const GoodsPrintRange &range, bool salePrice,
                                       bool cost, int saleDecimals, int costDecimals) {
    // The table is opened and positioned now, not at the first row. The closure copies only the
    // pointer, which keeps the walker alive as long as the row source.
    auto walker = std::make_shared<GoodsPrintWalker>(folder, range);
    return [=](QStringList *texts) {
        using namespace ddf::prekes;
        if (!walker->next()) return false;
        db::Table &t = walker->table();
        texts->clear();
        *texts << t.field(gl(PrKodas)).asString() << t.field(gl(PrPav)).asString()
               << t.field(gl(Artikulas)).asString() << t.field(gl(Vienet)).asString();
        // The price texts depend on the same flags, in the same order, as the columns of
        // goodsPrintLayout, so both functions must be called with equal flags.
        if (salePrice) *texts << glPrice(t.field(gl(RKaina)).asFloat(), saleDecimals);
        if (cost) *texts << glPrice(t.field(gl(Kaina)).asFloat(), costDecimals);
        // Moves past the record just read, as the walker expects.
        t.next();
        return true;
    };
}

QList<core::ListExportColumn> goodsExportColumns(int saleDecimals) {
    using K = core::ListExportColumn::Kind;
    // Two decimals give "0.00"; zero or fewer give "0" without a point.
    const QString saleFormat =
        saleDecimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(saleDecimals, u'0');
    // The order is shared with the field list in goodsExportRows, where values are matched to
    // columns by position alone.
    QList<core::ListExportColumn> c = {
        {QStringLiteral("Kodas"), 6, K::Code},          {QStringLiteral("Pavadinimas"), 40, K::Text},
        {QStringLiteral("Vienetai"), 7, K::Text},       {QStringLiteral("Grupė"), 10, K::Code},
        {QStringLiteral("Pard. kaina"), 10, K::Amount}, {QStringLiteral("Kaina"), 10, K::Amount},
        {QStringLiteral("PVM kodas"), 10, K::Code},     {QStringLiteral("Artikulas"), 10, K::Code},
        {QStringLiteral("Paieškos p."), 10, K::Text},   {QStringLiteral("Gal. data"), 10, K::Code},
        {QStringLiteral("Maks. kiekis"), 10, K::Text},  {QStringLiteral("Svoris"), 10, K::Text},
        {QStringLiteral("Antkainis/nuolaida"), 10, K::Text}, {QStringLiteral("Muitas"), 10, K::Text},
        {QStringLiteral("Kaina su PVM"), 10, K::Amount}};
    for (core::ListExportColumn &col : c)
        if (col.kind == K::Amount) col.numberFormat = saleFormat;
    return c;
}

core::ListRowSource goodsExportRows(const QString &folder, const QString &order) {
    using namespace ddf::prekes;
    auto t = std::make_shared<db::Table>(folder, gl(table_));
    t->open(db::OpenMode::ReadOnly);
    if (order.isEmpty()) t->setIndex(QString()); else t->setIndexFields(order);
    t->first();
    const QList<const char *> fields = {PrKodas, PrPav,   Vienet,    LNr,    RKaina,
                                        Kaina,   PVMKodas, Artikulas, Paieska, Gdata,
                                        MaxKiekis, Svoris, AntNuol,   Muitas, KainaSuPVM};
    return [t, fields](QVariantList *row) {
        if (t->eof()) return false;
        row->clear();
        for (const char *f : fields) {
            const db::Field field = t->field(gl(f));
            // This compares pointers, not text. It works because the list above was filled from
            // these same constants. The three prices go out as numbers, and a null price stays an
            // empty value rather than 0.
            if (f == RKaina || f == Kaina || f == KainaSuPVM)
                *row << (field.isNull() ? QVariant() : QVariant(field.asFloat()));
            else
                *row << field.asString().trimmed();
        }
        t->next();
        return true;
    };
}

QString ExportGoods(const QString &folder, const QString &sheetName, int saleDecimals, const QString &order) {
    // saleDecimals shapes only the number format of the columns; the price values themselves are
    // passed on unrounded.
    return core::ExportListToExcel(sheetName, QStringLiteral("PREK"), goodsExportColumns(saleDecimals),
                                   goodsExportRows(folder, order));
}

}  // namespace refdata
