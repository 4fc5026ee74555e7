/*
 * Works out, for each goods item and shown price, how much stock handed over under a client's name
 * was there before the period, came in, went back, was sold and is left. BuildConsignment reads
 * two statements, the internal movements and the sales, both ordered by goods code, and merges
 * them in one pass: the movements open the blocks of a goods item, then its sales are set against
 * the block with the same price. The finished rows and a total row go into a ConsignmentResult.
 * consignmentCell turns them into text, which the Excel export also uses, while
 * consignmentTableDef and consignmentTableValues lay the same rows out for a work table.
 */
#include "reports/trade/consignment.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <QHash>

#include <climits>
#include <cmath>

namespace trade {

namespace {

// Bounds handed to parseIntRange: this one for goods and client codes, the smaller one below for
// group and department codes.
constexpr int kCnCodeUpper = 2147483640;
constexpr int kCnSmallUpper = 32760;

// Positions in the movements' select list in BuildConsignment. A column added or moved there must
// be added or moved here too, as the values are read by index alone.
enum CnMovementCol { cnmGoods, cnmPrice, cnmDate, cnmReceiver, cnmQuantity, cnmSum, cnmName, cnmUnit, cnmCount };
// Positions in the sales' select list, under the same rule. cnsTerm is mter.Tipas and cnsRate is
// pvm.PVMPr1; both come through left joins and may be null.
enum CnSaleCol { cnsGoods, cnsDate, cnsTerm, cnsQuantity, cnsPrice, cnsSum, cnsVat, cnsRate, cnsCount };

// The goods code as the merge compares it: a blank one first.
qint64 cnGoodsKey(const QVariant &v) { return v.isNull() ? qint64(INT_MIN) - 1 : v.toLongLong(); }

// The running figures of one goods item at one shown price, filled by the merge and then moved
// into the result.
struct CnBlock {
    ConsignmentRow row;
};

}  // namespace

// The order is that of the column numbers in consignmentCell, 0 to 13; the export writes title and
// cell by the same index.
QStringList consignmentTitles() {
    return {QStringLiteral("Kodas"),       QStringLiteral("Pavadinimas"), QStringLiteral("Mvnt"),
            QStringLiteral("Kaina"),       QStringLiteral("Plik.kiekis"), QStringLiteral("Plik.suma"),
            QStringLiteral("Atid.kiekis"), QStringLiteral("Atid.suma"),   QStringLiteral("Pard.kiekis"),
            QStringLiteral("Pard.suma"),   QStringLiteral("Graz.kiekis"), QStringLiteral("Graz.suma"),
            QStringLiteral("Lik.kiekis"),  QStringLiteral("Lik.suma")};
}

// Formats one cell. The price is already text, cut to the sale price decimals when its block was
// opened, so it is passed on as it stands.
QString consignmentCell(const ConsignmentResult &r, const ConsignmentRow &row, int column) {
    // A row without a goods code, such as the total row, shows its sums but leaves the quantity
    // columns blank.
    const bool goods = row.prkodas.has_value();
    const auto quantity = [&](double v) { return goods ? fixedNumber(v, r.quantityDecimals) : QString(); };
    const auto sum = [](double v) { return fixedNumber(v, 2); };
    switch (column) {
    case 0: return goods ? QString::number(*row.prkodas) : QString();
    case 1: return row.pavad;
    case 2: return row.mvnt;
    case 3: return row.kaina;
    case 4: return quantity(row.plikKiekis);
    case 5: return sum(row.plikSuma);
    case 6: return quantity(row.atidKiekis);
    case 7: return sum(row.atidSuma);
    case 8: return quantity(row.pardKiekis);
    case 9: return sum(row.pardSuma);
    case 10: return quantity(row.grazKiekis);
    case 11: return sum(row.grazSuma);
    case 12: return quantity(row.glikKiekis);
    case 13: return sum(row.glikSuma);
    default: return QString();
    }
}

// Brings a sale's price and sum to the footing of the movements' prices, so that the price can be
// matched as text with a block. For example, price 10 at rate 21 with two decimals gives 10 + 10 *
// 21 * 0.01 = 12.10, which meets the block "12.10".
ConsignmentSale consignmentSalePrice(double price, double sum, double vat, double quantity, double rate,
                                     bool pricesWithVat, int priceDecimals) {
    // Without the VAT setting, or with a rate of 0 (also what a missing pvm row gives), price and
    // sum go back unchanged.
    ConsignmentSale s{price, sum};
    // The movements' prices include VAT: the sale's VAT is added to compare.
    if (pricesWithVat && rate != 0) {
        s.sum += vat;
        // A line with quantity 0 keeps its price as entered, though its sum has already taken the
        // VAT.
        if (quantity != 0) s.price = core::RoundToDecimals(priceDecimals, price + price * rate * 0.01);
    }
    return s;
}

// Merges two forward-only cursors, so both statements must stay sorted by goods code with blank
// codes first, the order cnGoodsKey gives. If one order changes, sales are passed over before
// their goods item is reached.
ConsignmentResult BuildConsignment(const ConsignmentParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    ConsignmentResult r;
    const core::CompanySettings &settings = core::companySettings();
    r.quantityDecimals = settings.company.Pr_Kiek;
    r.salePriceDecimals = settings.company.Pard_Kain;
    // The setting's value 0 is the one that turns the VAT conversion of the sales on.
    const bool pricesWithVat = settings.VidinioPardKainaSuPVM == 0;
    const QString folder = p.dataFolder;
    r.caption = QString::fromUtf8(kConsignmentCaption);
    r.labelLaikotarpis = QStringLiteral("Laikotarpis: ") + p.periodText;
    const QString goodsText = p.goods.trimmed(), groupText = p.group.trimmed(), clientText = p.client.trimmed();
    if (!goodsText.isEmpty()) r.labelPreke = QStringLiteral("Prekė: ") + goodsText;
    if (!groupText.isEmpty()) r.labelGrupe = QStringLiteral("Grupė: ") + groupText;
    const IntRange goods = parseIntRange(p.goods, kCnCodeUpper);
    const IntRange group = parseIntRange(p.group, kCnSmallUpper);
    const IntRange client = parseIntRange(p.client, kCnCodeUpper);
    IntRange department = parseIntRange(p.department, kCnSmallUpper);
    r.labelKlientas = QStringLiteral("Klientas:  ") + (clientText.isEmpty() ? QStringLiteral("Visi") : clientText);
    // A name is looked up only when the filter comes down to one client. A range keeps the text as
    // typed, and a code without a name stands alone.
    if (client.single()) {
        KeyedNames names(folder, QLatin1String(Pirktiek::table_), QStringLiteral("TPav"));
        if (const auto name = names.find({client.from})) r.labelKlientas += QStringLiteral("  ") + *name;
    }

    const db::SqlTable h(folder, QLatin1String(Pvid1::table_), QStringLiteral("pvid1"));
    const db::SqlTable l(folder, QLatin1String(pvid2::table_), QStringLiteral("pvid2"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable sh(folder, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable sl(folder, QLatin1String(pard2::table_), QStringLiteral("pard2"));
    const db::SqlTable m(folder, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable v(folder, QLatin1String(pvm::table_), QStringLiteral("pvm"));

    // The movements: confirmed, naming a client, up to the period's end. Every value bound.
    journalsql::Statement mv;
    mv.select = QStringLiteral("pvid2.Prkodas, pvid2.PardavimoKaina, pvid1.Data, pvid1.Gavejas, pvid2.Prkiekis, "
                               "pvid2.PardavimoSuma, prekes.PrPav, prekes.Vienet");
    // The goods table is left-joined, so a movement whose goods item is missing there still
    // counts, with a blank name and unit.
    mv.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("Nr"), QStringLiteral("="), h.field(QStringLiteral("Nr"))) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("Prkodas")));
    // No lower date bound: the movements before the period make up the opening quantity and sum.
    mv.where = h.where(QStringLiteral("Data"), QStringLiteral("<="), QStringLiteral(":datag")) +
               QStringLiteral(" AND pvid1.Tpoz = 'T' AND pvid1.Tpkodas IS NOT NULL");
    journalsql::Statement sv;
    sv.select = QStringLiteral("pard2.PrKodas, pard1.FaktD, mter.Tipas, pard2.PrKiekis, pard2.Kaina, pard2.PrSuma, "
                               "pard2.PVMsuma, pvm.PVMPr1");
    // The lines lead (CROSS JOIN keeps them first), found goods item by goods
    // item on their goods index, each finding its invoice by number: walking
    // the invoices by date and sorting every line afterwards reads the lines'
    // table out of order and costs twice the time.
    sv.from =
        sl.from() + QStringLiteral(" CROSS JOIN ") + sh.from() + QStringLiteral(" ON ") +
        sh.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                 sl.field(QStringLiteral("FaktNr"))) +
        QStringLiteral(" LEFT JOIN ") +
        core::PaymentTermJoin(folder, m.alias(), sh.field(QStringLiteral("MTerm"))) +
        QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
        v.where(QStringLiteral("PVMKod"), QStringLiteral("="), sl.field(QStringLiteral("PVM")));
    // As with the movements, earlier sales are read too, since they lower the opening figures.
    sv.where = sh.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    for (journalsql::Statement *st : {&mv, &sv}) st->bind(QStringLiteral("datag"), p.dateTo);
    // From here to the goods subquery each filter is added to both statements. The subquery copies
    // the movements' FROM and WHERE as they are then, so a filter added to mv later would not
    // reach the sales.
    if (client.set) {
        // The movement keeps the client's code as a text.
        mv.where += QStringLiteral(" AND CAST(pvid1.Tpkodas AS INTEGER) >= :c1 AND CAST(pvid1.Tpkodas AS INTEGER) <= :c2");
        sv.where += QStringLiteral(" AND pard1.TpKodas >= :c1 AND pard1.TpKodas <= :c2");
    }
    if (department.set) {
        // A movement counts when either its receiver or its sender is in the range. The outer
        // parentheses are needed: AND binds tighter than OR, so without them the sender's half
        // would skip the date and confirmation conditions.
        mv.where += QStringLiteral(" AND ((pvid1.Gavejas >= :d1 AND pvid1.Gavejas <= :d2) OR "
                                   "(pvid1.Siuntejas >= :d1 AND pvid1.Siuntejas <= :d2))");
        // A sale has one department, taken from its line and not from the invoice.
        sv.where += QStringLiteral(" AND pard2.PKodas >= :d1 AND pard2.PKodas <= :d2");
    }
    if (goods.set) {
        mv.where += QStringLiteral(" AND pvid2.Prkodas >= :g1 AND pvid2.Prkodas <= :g2");
        sv.where += QStringLiteral(" AND pard2.PrKodas >= :g1 AND pard2.PrKodas <= :g2");
    }
    if (group.set) {
        mv.where += QStringLiteral(" AND prekes.Lnr >= :l1 AND prekes.Lnr <= :l2");
        // The sales need the goods table only for this filter, so it is joined only here.
        sv.from += QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
                   g.where(QStringLiteral("PrKodas"), QStringLiteral("="), sl.field(QStringLiteral("PrKodas")));
        // A goods item without a row in the table, or with a blank Lnr, fails the comparison and
        // drops out, here and among the movements.
        sv.where += QStringLiteral(" AND prekes.Lnr >= :l1 AND prekes.Lnr <= :l2");
    }
    // Only the sales of goods handed over can count: the goods of the movements, looked up on the lines' goods
    // index. The list's "+" takes the number column's affinity off its values (the same values), without which
    // SQLite would not probe that index with them.
    sv.where += QStringLiteral(" AND ") +
                sl.in(QStringLiteral("PrKodas"), QStringLiteral("SELECT DISTINCT +pvid2.Prkodas FROM ") + mv.from +
                                                     QStringLiteral(" WHERE ") + mv.where);
    // Both statements get the same values under the same names. The sales statement holds the
    // movements' condition as its subquery, so one bound :d1 or :g1 serves both its own filter and
    // the inner one.
    for (journalsql::Statement *st : {&mv, &sv}) {
        if (client.set) {
            st->bind(QStringLiteral("c1"), client.from);
            st->bind(QStringLiteral("c2"), client.to);
        }
        if (department.set) {
            st->bind(QStringLiteral("d1"), department.from);
            st->bind(QStringLiteral("d2"), department.to);
        }
        if (goods.set) {
            st->bind(QStringLiteral("g1"), goods.from);
            st->bind(QStringLiteral("g2"), goods.to);
        }
        if (group.set) {
            st->bind(QStringLiteral("l1"), group.from);
            st->bind(QStringLiteral("l2"), group.to);
        }
    }
    // Goods first for the merge, then price, so that the blocks of a goods item are opened in
    // rising price order.
    mv.order = QStringLiteral("pvid2.Prkodas, pvid2.PardavimoKaina");
    // The key columns order as the fields for the goods that can count (never
    // blank), so only the invoices within one goods item are sorted.
    sv.order = sl.key(QStringLiteral("PrKodas")) + QStringLiteral(", ") + sh.key(QStringLiteral("FaktNr"));

    db::Query sales(folder), moves(folder);
    sv.open(sales);
    // The count is taken with the moves query before that query is opened for reading. It is the
    // total for the progress, which steps once per movement row and not per sale.
    const qint64 count = mv.count(moves);
    mv.open(moves);
    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), count);
    // Tells whether the receiving department is in the range; a blank one is not. The bounds are
    // also used when no department was typed, so what parseIntRange returns for an empty text then
    // decides which movements count as received.
    const auto inDepartments = [&](const QVariant &code) {
        if (code.isNull()) return false;
        const int c = code.toInt();
        return c >= department.from && c <= department.to;
    };
    const QString from = p.dateFrom;
    qint64 step = 0;
    while (!moves.eof()) {
        // One goods item: its blocks of equal shown price (two prices that
        // differ beyond the shown decimals form one block), in price order.
        const QVariant goodsValue = moves.value(cnmGoods);
        const qint64 goodsKey = cnGoodsKey(goodsValue);
        std::vector<CnBlock> blocks;
        // Shown price to position in blocks. Positions are kept rather than pointers, because
        // push_back may move the blocks.
        QHash<QString, size_t> byPrice;
        // All movements of the goods item are read before any of its sales, because a sale can
        // only be matched once every price block exists.
        while (!moves.eof() && cnGoodsKey(moves.value(cnmGoods)) == goodsKey) {
            // On cancelling, the goods item in hand is dropped. The rows of the items before it
            // stay, without their remaining figures and without a total row.
            if (scope.stepAndCancelled(++step)) {
                r.cancelled = true;
                return r;
            }
            const QString price = fixedNumber(moves.value(cnmPrice).toDouble(), r.salePriceDecimals);
            auto at = byPrice.constFind(price);
            if (at == byPrice.constEnd()) {
                CnBlock b;
                if (!goodsValue.isNull()) b.row.prkodas = goodsValue.toInt();
                b.row.kaina = price;
                b.row.pavad = moves.value(cnmName).toString().trimmed();
                b.row.mvnt = moves.value(cnmUnit).toString().trimmed();
                // The position is stored before the block is pushed, so blocks.size() is already
                // the index the new block will get.
                at = byPrice.insert(price, blocks.size());
                blocks.push_back(std::move(b));
            }
            ConsignmentRow &row = blocks[*at].row;
            const double quantity = moves.value(cnmQuantity).toDouble(), sum = moves.value(cnmSum).toDouble();
            const bool received = inDepartments(moves.value(cnmReceiver));
            // Dates are compared as text, which follows the calendar only while both are written
            // year first at fixed width. A movement on the first day belongs to the period.
            if (moves.value(cnmDate).toString() < from) {
                // Before the period a receipt adds and any other movement takes away: 10 received
                // and 4 sent on leave an opening quantity of 6.
                const double sign = received ? 1.0 : -1.0;
                row.plikKiekis += sign * quantity;
                row.plikSuma += sign * sum;
            } else if (received) {
                row.atidKiekis += quantity;
                row.atidSuma += sum;
            } else {
                row.grazKiekis += quantity;
                row.grazSuma += sum;
            }
            moves.next();
        }
        // The goods item's sales, each counted in the block of its shown price (or nowhere).
        while (!sales.eof() && cnGoodsKey(sales.value(cnsGoods)) < goodsKey) sales.next();
        // A sale is tied to the movements only by goods code and shown price; client and
        // department act solely through the filters above.
        for (; !sales.eof() && cnGoodsKey(sales.value(cnsGoods)) == goodsKey; sales.next()) {
            const ConsignmentSale s = consignmentSalePrice(
                sales.value(cnsPrice).toDouble(), sales.value(cnsSum).toDouble(), sales.value(cnsVat).toDouble(),
                sales.value(cnsQuantity).toDouble(), sales.value(cnsRate).toDouble(), pricesWithVat,
                r.salePriceDecimals);
            const auto at = byPrice.constFind(fixedNumber(s.price, r.salePriceDecimals));
            // No movement had this price, so the sale is left out of every figure, the total
            // included.
            if (at == byPrice.constEnd()) continue;
            ConsignmentRow &row = blocks[*at].row;
            // A sale whose payment term has type G counts with the opposite sign: a quantity of 2
            // lowers the sold quantity by 2 or, before the period, raises the opening one by 2. A
            // missing term counts as an ordinary sale.
            const double sign = sales.value(cnsTerm).toString().trimmed() == QLatin1String("G") ? -1.0 : 1.0;
            const double quantity = sign * sales.value(cnsQuantity).toDouble();
            if (sales.value(cnsDate).toString() < from) {
                row.plikKiekis -= quantity;
                row.plikSuma -= sign * s.sum;
            } else {
                row.pardKiekis += quantity;
                row.pardSuma += sign * s.sum;
            }
        }
        for (CnBlock &b : blocks) {
            const ConsignmentRow &row = b.row;
            const auto zero = [](double q) { return std::fabs(q) <= 0.000001; };
            // Only quantities are tested, not sums or what is left. An item with 5 at the start
            // and 5 sold stays in the list with 0 left.
            if (zero(row.plikKiekis) && zero(row.atidKiekis) && zero(row.pardKiekis) && zero(row.grazKiekis)) continue;
            r.rows.push_back(std::move(b.row));
        }
    }
    // Rows left without quantities go; the others get what is left, and the total.
    ConsignmentRow total;
    // One place more than the rows, for the total.
    std::vector<ConsignmentRow> kept;
    kept.reserve(r.rows.size() + 1);
    for (ConsignmentRow &row : r.rows) {
        const auto small = [](double q) { return std::fabs(q) < 0.00001; };
        // The limit is wider here than in the merge: a quantity of 0.000005 passed there and is
        // dropped now. This stands before the totals are added up, so a dropped row's sums are not
        // in them.
        if (small(row.plikKiekis) && small(row.atidKiekis) && small(row.pardKiekis) && small(row.grazKiekis)) continue;
        // Opening plus received, less sold and returned: 6 + 10 - 5 - 1 leaves 10.
        row.glikKiekis = row.plikKiekis + row.atidKiekis - row.pardKiekis - row.grazKiekis;
        row.glikSuma = row.plikSuma + row.atidSuma - row.pardSuma - row.grazSuma;
        // Only sums are totalled; the quantities belong to different goods and units, and the
        // total row shows none.
        total.plikSuma += row.plikSuma;
        total.atidSuma += row.atidSuma;
        total.pardSuma += row.pardSuma;
        total.grazSuma += row.grazSuma;
        kept.push_back(std::move(row));
    }
    total.pavad = QStringLiteral("Iš viso:");
    // Worked out from the four totals by the rule used for each row, so the total row balances in
    // itself.
    total.glikSuma = total.plikSuma + total.atidSuma - total.pardSuma - total.grazSuma;
    kept.push_back(std::move(total));
    r.rows = std::move(kept);
    return r;
}

// The work table for these rows. The field order must match consignmentTableValues position by
// position, and it differs from the grid's: a row number leads, and the price stands before the
// name.
db::TableDef consignmentTableDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),       WorkField("Prkodas", T::Integer),    WorkField("Kaina", T::Number),
                WorkField("Pavad", T::Alpha, 50),   WorkField("Mvnt", T::Alpha, 5),      WorkField("PlikKiekis", T::Number),
                WorkField("PlikSuma", T::Number),   WorkField("AtidKiekis", T::Number),  WorkField("AtidSuma", T::Number),
                WorkField("PardKiekis", T::Number), WorkField("PardSuma", T::Number),    WorkField("GrazKiekis", T::Number),
                WorkField("GrazSuma", T::Number),   WorkField("GlikKiekis", T::Number),  WorkField("GlikSuma", T::Number)};
    db::IndexDef byGoods;
    byGoods.name = QStringLiteral("Prkodas;Kaina");
    byGoods.fields = {QStringLiteral("Prkodas"), QStringLiteral("Kaina")};
    byGoods.caseInsensitive = true;
    d.indexes = {documents::WorkKey(), byGoods};
    return d;
}

// One row's values in the field order of consignmentTableDef. The first is left null for the
// auto-increment Nr.
QVariantList consignmentTableValues(const ConsignmentRow &row) {
    const bool goods = row.prkodas.has_value();
    // Null rather than 0 for a row without a goods code, in line with the blank cells of the grid.
    const auto q = [&](double v) { return goods ? QVariant(v) : QVariant(); };
    return {QVariant(),
            goods ? QVariant(*row.prkodas) : QVariant(),
            row.kaina.isEmpty() ? QVariant() : QVariant(row.kaina.toDouble()),
            row.pavad,
            row.mvnt,
            q(row.plikKiekis),
            row.plikSuma,
            q(row.atidKiekis),
            row.atidSuma,
            q(row.pardKiekis),
            row.pardSuma,
            q(row.grazKiekis),
            row.grazSuma,
            q(row.glikKiekis),
            row.glikSuma};
}

// Writes headings in rows 1 to 4, titles in row 5 and data from row 6, and returns what
// FinishExcel gives. Sheet columns count from 1 and cell columns from 0, hence the c + 1
// throughout.
QString ExportConsignmentToExcel(const ConsignmentResult &r, const QString &companyHeading) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Konsignacija"));
    excel::Sheet &sheet = wb.activeSheet();
    for (int c = 1; c <= 14; ++c) sheet.setColumnWidth(c, 10);
    // Has to follow the loop, which sets every column to 10, this one for the names included.
    sheet.setColumnWidth(2, 30);
    sheet.setText(1, 1, companyHeading);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, r.labelLaikotarpis);
    sheet.setText(4, 1, r.labelKlientas);
    sheet.setRowHeight(5, 20);
    sheet.setVerticalAlignment(Range(5, 1, 5, 14), excel::VerticalAlignment::Center);
    sheet.setBorders(Range(5, 1, 5, 14), excel::Outline | excel::InsideVertical);
    const QStringList titles = consignmentTitles();
    for (int c = 0; c < titles.size(); ++c) {
        sheet.setText(5, c + 1, titles[c]);
        sheet.setHorizontalAlignment(Range(5, c + 1), excel::HorizontalAlignment::Center);
    }
    const QString quantityFormat = core::decimalsMask(r.quantityDecimals),
                  priceFormat = core::decimalsMask(r.salePriceDecimals);
    int sheetRow = 6;
    for (const ConsignmentRow &row : r.rows) {
        for (int c = 0; c < 14; ++c) {
            if (c >= 3) {
                // After the price in column 3, even columns are quantities and odd ones sums: 4
                // takes the quantity decimals, 5 two decimals. A column put in between would break
                // this alternation.
                const QString format = c == 3 ? priceFormat : (c % 2 == 0 ? quantityFormat : QStringLiteral("0.00"));
                sheet.setNumberFormat(Range(sheetRow, c + 1), format);
            }
            const QString value = consignmentCell(r, row, c);
            // The blank quantities of the total row leave their cells empty instead of writing an
            // empty value.
            if (value.isEmpty()) continue;
            // The code and the figures go through setValue, the name and the unit through setText,
            // so that a name made of digits is still written as text.
            if (c == 0 || c >= 3)
                sheet.setValue(sheetRow, c + 1, value);
            else
                sheet.setText(sheetRow, c + 1, value);
        }
        ++sheetRow;
    }
    return core::FinishExcel(wb, QStringLiteral("KONSIGN"));
}

}  // namespace trade
