/*
 * Collects what is left of a goods item's lots, or its sale prices, and turns the user's pick into
 * a ChosenValues. The lot chooser sums the lots into one of two work tables, which it empties
 * before each fill, and reads its rows back from there. The price chooser keeps its rows in
 * memory. Each must be filled before a choice is taken, because the choice is looked up by row
 * position in the last fill.
 */
#include "stock/lot_choosers.h"

#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "stock/lot_read.h"

#include <cmath>

namespace stock {

namespace {

using namespace ddf;

QString lcT(const char *t) { return QString::fromLatin1(t); }

}  // namespace

LotChooserModel::LotChooserModel(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      work_(workFolder.isEmpty() ? core::session().workFolder : workFolder), f_(DocFormats::company()) {
    // The field order matters: the fill and rows() reach these fields by position, from 0 for Data
    // to 4 for TekstoNr. The same holds for the two fields of the balances table.
    lotsTable_ = work_.make("PasKai", workTableDef("Data:A10 Kaina:N Likutis:N Tekstas:A50 TekstoNr:I",
                                                   QStringLiteral("Data;Kaina")));
    balancesTable_ = work_.make("PasLik", workTableDef("Data:A10 Likutis:N", QStringLiteral("Data")));
}

LotChooserModel::~LotChooserModel() = default;

// The mode is stored before the fill because rows() and TakeChoice() use it to pick the table and
// the values handed back.
void LotChooserModel::ChooseLot(int department, int goods, bool lotMode) {
    department_ = department;
    goods_ = goods;
    lotMode_ = lotMode;
    if (lotMode)
        FillLots();
    else
        FillBalances();
}

void LotChooserModel::FillLots() {
    work_.empty(lotsTable_);
    total_ = 0;
    db::Table lots(dataFolder_, LotTable());
    lots.open(db::OpenMode::ReadOnly);
    RangeLots(lots, department_, goods_, LotOrder::ByDate, 0);
    db::Table rows(work_.folder(), lotsTable_);
    rows.open();
    core::ReferenceLookups refs(dataFolder_);
    for (lots.first(); !lots.eof(); lots.next()) {
        const Lot lot = LotAt(lots);
        const double remaining = f_.quantity(lot.Kiekis - lot.Pardkie);
        // Only lots with nothing left are skipped. A lot issued beyond its receipt has a negative
        // remainder, which passes this test and lowers both its row and the total: 5 received and
        // 7 issued adds -2.
        if (std::abs(remaining) <= 0.00001)
            continue;
        total_ += remaining;
        // Lots of one month and one price share a row.
        const QString month = lot.Data.left(8);
        // Number 0 means the lot has no text, so no lookup is made.
        const int textNumber = int(lots.field(PrekJud::TekstoNr).asInteger());
        const QString text = textNumber != 0 ? refs.goodsText(goods_, textNumber) : QString();
        // The month keeps its trailing dot: "2024.03.15" becomes "2024.03.". Lots of 5 March and
        // 20 March at 2.50 meet in one row, while one at 2.60 gets its own.
        const bool found = rows.findKey({month, lot.Kaina});
        db::EditGuard row(rows, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        if (!found) {
            rows.fieldByPos(0).setAsString(month);
            rows.fieldByPos(1).setAsFloat(lot.Kaina);
            // Written only when the row is created, so a merged row keeps the text number of its
            // oldest lot, as the walk runs by date.
            rows.fieldByPos(4).setAsInteger(textNumber);
        }
        rows.fieldByPos(2).setAsFloat(f_.quantity(rows.fieldByPos(2).asFloat() + remaining));
        // Texts of merged lots are strung together, each after a space, so the first one has a
        // leading space as well.
        rows.fieldByPos(3).setAsString(rows.fieldByPos(3).asString() + u' ' + text);
        row.post();
    }
    refs.CloseLookupTables();
}

void LotChooserModel::FillBalances() {
    work_.empty(balancesTable_);
    total_ = 0;
    db::Table lots(dataFolder_, LotTable());
    lots.open(db::OpenMode::ReadOnly);
    RangeLots(lots, department_, goods_, LotOrder::ByDate, 0);
    db::Table rows(work_.folder(), balancesTable_);
    rows.open();
    for (lots.first(); !lots.eof(); lots.next()) {
        const Lot lot = LotAt(lots);
        const double remaining = f_.quantity(lot.Kiekis - lot.Pardkie);
        if (std::abs(remaining) <= 0.00001)
            continue;
        total_ += remaining;
        // Keyed by the full date alone, so lots of one day are merged whatever they cost: 3 left
        // at 2.50 and 4 left at 2.60 show as 7.
        const bool found = rows.findKey({lot.Data});
        db::EditGuard row(rows, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        if (!found)
            rows.fieldByPos(0).setAsString(lot.Data);
        rows.fieldByPos(1).setAsFloat(f_.quantity(rows.fieldByPos(1).asFloat() + remaining));
        row.post();
    }
}

QList<LotChooserRow> LotChooserModel::rows() const {
    QList<LotChooserRow> out;
    db::Table t(work_.folder(), lotMode_ ? lotsTable_ : balancesTable_);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        LotChooserRow r;
        r.Data = t.fieldByPos(0).asString();
        if (lotMode_) {
            r.Kaina = t.fieldByPos(1).asFloat();
            r.Likutis = t.fieldByPos(2).asFloat();
            r.Tekstas = t.fieldByPos(3).asString();
            r.TekstoNr = int(t.fieldByPos(4).asInteger());
        } else {
            r.Likutis = t.fieldByPos(1).asFloat();
        }
        out << r;
    }
    return out;
}

QString LotChooserModel::totalText() const { return f_.quantityText(total_); }

// The quantity is handled first, so it is returned in both modes and even when no valid row is
// given. Blank text leaves the field at its default, while text that is not a number gives 0.
ChosenValues LotChooserModel::TakeChoice(int row, const QString &quantityText) const {
    ChosenValues v;
    if (!quantityText.trimmed().isEmpty()) {
        bool ok = false;
        const double q = quantityText.trimmed().toDouble(&ok);
        v.ChosenLotQuantity = ok ? f_.quantity(q) : 0;
    }
    // A balance row can hold lots of several prices, so it has no single cost to hand back.
    if (!lotMode_)
        return v;
    // The rows are read again from the work table, so the row number must count in the same order
    // as rows() returned them.
    const QList<LotChooserRow> all = rows();
    if (row < 0 || row >= all.size())
        return v;
    const LotChooserRow &r = all.at(row);
    v.ChosenLotCost = r.Kaina;
    v.ChosenLotBalance = r.Likutis;
    v.ChosenLotText = r.Tekstas.left(255);
    v.ChosenLotTextNumber = r.TekstoNr;
    return v;
}

// ---------------------------------------------------------------- sale price

SalePriceChooserModel::SalePriceChooserModel(const QString &dataFolder) : dataFolder_(dataFolder) {}

void SalePriceChooserModel::show(int goods) {
    // An empty folder follows the open database at every showing.
    const QString dataFolder_ = this->dataFolder_.isEmpty() ? core::session().dataFolder : this->dataFolder_;
    goods_ = goods;
    rows_.clear();
    // Reset first, so goods that are not found show a basic price of 0 and not that of the goods
    // shown before.
    basic_ = 0;
    core::ReferenceLookups refs(dataFolder_);
    if (const auto g = refs.findGoodsItem(goods))
        basic_ = g->RKaina;
    refs.CloseLookupTables();
    db::Table lists(dataFolder_, lcT(kainrst::table_));
    lists.open(db::OpenMode::ReadOnly);
    db::Table prices(dataFolder_, lcT(kainos::table_));
    prices.open(db::OpenMode::ReadOnly);
    prices.setRange({goods}, {goods});
    for (prices.first(); !prices.eof(); prices.next()) {
        PriceListRow r;
        r.Kainorastis = int(prices.field(kainos::Kainorastis).asInteger());
        r.Kaina = prices.field(kainos::Kaina).asFloat();
        if (lists.findKey({r.Kainorastis}))
            r.Pavadinimas = lists.fieldByPos(1).asString();
        rows_ << r;
    }
}

// The focused basic price wins over a selected row. SalePriceChosen tells a chosen price of 0 from
// no choice, which is the result when the row is out of range.
ChosenValues SalePriceChooserModel::TakeChoice(int row, bool basicPriceFocused) const {
    ChosenValues v;
    if (basicPriceFocused) {
        v.ChosenSalePrice = basic_;
        v.SalePriceChosen = true;
    } else if (row >= 0 && row < rows_.size()) {
        v.ChosenSalePrice = rows_.at(row).Kaina;
        v.SalePriceChosen = true;
    }
    return v;
}

}  // namespace stock
