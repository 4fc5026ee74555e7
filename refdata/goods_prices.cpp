/*
 * Converts sale prices between net, gross and text, finds prices in purchases, stock lots and
 * client price lists, and proposes codes for new goods. The conversions are plain functions in
 * which a rounded price is the value of its formatted text, so number and display agree. The
 * look-ups share two static sets of read-only tables, one for purchases and lots and one for price
 * lists. Each set is opened on demand, serves one folder at a time and is dropped when another
 * folder is asked for. The code proposal reaches the goods table only through the GoodsCodes
 * interface.
 */
#include "refdata/goods_prices.h"

#include "core/record_helpers.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "stock/lot_read.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace refdata {

namespace {

QString gpName(const char *name) { return QString::fromLatin1(name); }

// A text of spaces is blank, but 0 is not; cardVatRate relies on this difference.
bool gpBlank(const QVariant &v) {
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Blank and unreadable values both count as 0, and a text such as "21,5" is read as 21.5.
double gpNumber(const QVariant &v) {
    if (gpBlank(v)) return 0;
    return parsePrice(v.toString()).value_or(0);
}

// Whole number of a typed text; nothing when unreadable or too long.
std::optional<qint64> gpInteger(const QString &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> gpFinite(double v, int decimals) {
    // Catches the infinity or NaN that a huge value or a tiny divisor can give, so that callers
    // get nothing instead of a price.
    if (!std::isfinite(v)) return std::nullopt;
    return salePriceValue(v, decimals);
}

}  // namespace

// ------------------------------------------------------------------ formats

QString formatSalePrice(double value, int decimals) {
    const int d = decimals < 0 ? 0 : decimals;
    // RoundToDecimals takes the decimals first and the value second. It settles the rounding, and
    // the formatting then writes exactly d decimals.
    QString s = QString::number(core::RoundToDecimals(d, value), 'f', d);
    // A rounded negative zero shows as zero.
    bool allZero = true;
    // The sign goes only when no other digit is present: "-0.00" becomes "0.00", while "-0.05"
    // keeps its minus.
    for (QChar c : s)
        if (c != u'-' && c != u'0' && c != u'.') allZero = false;
    if (allZero && s.startsWith(u'-')) s.remove(0, 1);
    return s;
}

double salePriceValue(double value, int decimals) {
    // Going through the text makes the number equal to what is displayed: 7.128 at two decimals
    // becomes 7.13.
    return formatSalePrice(value, decimals).toDouble();
}

std::optional<double> parsePrice(const QString &text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // "12,50" is read as 12.5. A text with both separators, such as "1.234,5", ends up with two
    // points and is rejected.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// ------------------------------------------------------------------ card

double cardVatRate(const QVariant &pvmPr1, const QVariant &pvmPr2) {
    // The choice depends on blankness, not on the value. A PVMPr1 of 0 gives rate 0 even when
    // PVMPr2 holds 21, and so does a PVMPr1 that cannot be read.
    return gpBlank(pvmPr1) ? gpNumber(pvmPr2) : gpNumber(pvmPr1);
}

QString cardGrossPrice(double salePrice, double rate, int decimals) {
    return formatSalePrice(salePrice + rate * salePrice / 100, decimals);
}

QString cardSalePriceFromGross(const QString &salePrice, const QString &gross, double rate,
                               int decimals) {
    const double g = parsePrice(gross).value_or(0);
    const double p = parsePrice(salePrice).value_or(0);
    const double computed = core::RoundToDecimals(decimals, p + rate * p / 100);
    // Comparing formatted texts keeps a sale price that is finer than the display. At 21 per cent
    // and two decimals, "1.234" gives a gross of 1.49; leaving 1.49 unchanged returns "1.234",
    // whereas deriving it back would give "1.23".
    if (formatSalePrice(computed, decimals) == formatSalePrice(g, decimals)) return salePrice;
    if (rate + 100 == 0) return salePrice;
    // Takes the VAT part out of the gross: 121 at 21 per cent is 121 - 21 * 121 / 121 = 100. The
    // test above keeps the divisor from being zero.
    const double derived = g - rate * g / (rate + 100);
    if (!std::isfinite(derived)) return salePrice;
    return formatSalePrice(derived, decimals);
}

// ------------------------------------------------------------------ grids

// The grids take the card's rate: PVMPr2, like PVMPr1, is a rate in per cent
// of the net price.
std::optional<double> CalcGrossPriceField(double net, const QVariant &pvmPr1,
                                          const QVariant &pvmPr2, int decimals) {
    // A net price of 100 with rate 21 is multiplied by 1.21 and gives 121.
    return gpFinite(net * (cardVatRate(pvmPr1, pvmPr2) * 0.01 + 1), decimals);
}

std::optional<double> CalcNetPriceField(double gross, const QVariant &pvmPr1,
                                        const QVariant &pvmPr2, int decimals) {
    const double divisor = cardVatRate(pvmPr1, pvmPr2) * 0.01 + 1;
    // A rate of -100 makes the divisor zero, so there is no net price to return.
    if (divisor == 0) return std::nullopt;
    return gpFinite(gross / divisor, decimals);
}

// ------------------------------------------------------------------ purchases and lots

DepartmentRange ParseDepartmentRange(const QString &text) {
    DepartmentRange r;
    // An empty text keeps the wide default range, unlike a text that cannot be read, which becomes
    // department 0 below.
    if (text.isEmpty()) return r;
    qsizetype split = -1;
    // The last separator of any kind wins: "3-7" gives 3 to 7, while "1-3-7" splits before the 7
    // and, as "1-3" is no number, gives 0 to 7.
    for (QChar c : {u':', u',', u'.', u';', u'-'}) split = std::max(split, text.lastIndexOf(c));
    if (split < 0) {
        // Without a separator the range is one department: "5" gives 5 to 5, and "abc" gives 0 to
        // 0.
        r.from = r.to = gpInteger(text).value_or(0);
        return r;
    }
    r.from = gpInteger(text.left(split)).value_or(0);
    // At most nine characters after the separator are read. "3-" therefore ends at 999999, which
    // is lower than the default end of an empty text.
    r.to = gpInteger(text.mid(split + 1, 9)).value_or(999999);
    return r;
}

namespace {

// The purchase and lot tables stay open between calls of one window's work.
struct PurchaseTables {
    QString folder;
    std::unique_ptr<db::Table> lines;    // pirkim2.db by PrKodas;FaktD;FaktNr
    std::unique_ptr<db::Table> headers;  // pirkim1.db by FaktNr
    std::unique_ptr<db::Table> lots;     // the stock lots
    // 0 until the closing function has been registered. Closing the tables leaves this value
    // alone, so registration is not repeated.
    int closer = 0;
};

PurchaseTables &purchaseTables() {
    static PurchaseTables t;
    if (t.closer == 0) t.closer = core::addCachedLookupCloser([] { ClosePurchasePriceTables(); });
    return t;
}

std::unique_ptr<db::Table> gpOpen(const QString &folder, const char *table, const QString &fields) {
    auto t = std::make_unique<db::Table>(folder, gpName(table));
    t->open(db::OpenMode::ReadOnly);
    // With no fields given, the table keeps the index it was opened with; the key searches on
    // invoice headers, clients, categories and price rows rely on that.
    if (!fields.isEmpty()) t->setIndexFields(fields);
    return t;
}

void gpUseFolder(PurchaseTables &t, const QString &folder) {
    // Must run before a table slot is tested, because a slot filled for another folder would
    // otherwise be used again.
    if (t.folder != folder) {
        ClosePurchasePriceTables();
        t.folder = folder;
    }
}

}  // namespace

// The starting values of max and min lie at the extremes, so the first ordinary price replaces
// both. A line with a negative quantity lowers the quantity, yet its price still counts for max
// and min.
void PriceAccumulator::addPurchase(double price, double qty, double amount) {
    max = std::max(max, price);
    min = std::min(min, price);
    quantity += qty;
    sum += amount;
}

void PriceAccumulator::addLot(double qty, double sold, double price) {
    const double left = qty - sold;
    // The tolerance absorbs floating-point residue, so that the price of a used-up lot does not
    // affect max and min.
    if (std::fabs(left) < 1e-5) return;
    max = std::max(max, price);
    min = std::min(min, price);
    // For example, 10 received and 7 sold at 2.50 leave 3, adding 7.50 to the sum and 3 to the
    // quantity. Only positive values are rounded to two decimals.
    double v = left * price;
    if (v > 0) v = core::RoundToDecimals(2, v);
    sum += v;
    quantity += left;
}

namespace {

double gpPick(const PriceAccumulator &a, PriceMethod m) {
    switch (m) {
    case PriceMethod::Maximum: return a.max;
    case PriceMethod::Minimum: return a.min;
    // The average is weighted by quantity: 2 pieces at 10 and 8 at 5 sum to 60 over 10 pieces,
    // which gives 6.
    case PriceMethod::Average: return a.quantity == 0 ? 0 : a.sum / a.quantity;
    }
    return 0;
}

}  // namespace

LookedUpPrice PriceAccumulator::purchasePrice(PriceMethod method) const {
    LookedUpPrice r;
    // A total that is tiny or negative returns the default result, with none set and price 0. The
    // limit is higher than in lotPrice: a quantity of 0.00005 has a lot price but no purchase
    // price.
    if (quantity < 9e-5) return r;
    r.none = false;
    r.price = gpPick(*this, method);
    return r;
}

LookedUpPrice PriceAccumulator::lotPrice(PriceMethod method) const {
    LookedUpPrice r;
    if (quantity < 1e-5) return r;
    r.none = false;
    r.price = gpPick(*this, method);
    return r;
}

LookedUpPrice GetPurchasePrice(const QString &folder, qint64 goods, const DepartmentRange &range,
                               PriceMethod method) {
    using namespace ddf;
    PurchaseTables &t = purchaseTables();
    gpUseFolder(t, folder);
    if (!t.lines)
        t.lines = gpOpen(folder, pirkim2::table_,
                         QStringLiteral("%1;%2;%3").arg(gpName(pirkim2::PrKodas), gpName(pirkim2::FaktD),
                                                        gpName(pirkim2::FaktNr)));
    if (!t.headers) t.headers = gpOpen(folder, pirkim1::table_, QString());

    db::Table &lines = *t.lines;
    // Only the first field of the index is bound, so the range holds all lines of the item,
    // ordered by date and invoice.
    lines.setRange({goods}, {goods});
    PriceAccumulator acc;
    qint64 lastInvoice = -1;
    bool lastInRange = false;
    for (lines.first(); !lines.eof(); lines.next()) {
        const qint64 invoice = lines.field(gpName(pirkim2::FaktNr)).asInteger();
        // The index keeps an item's lines of one invoice together, so the header is searched once
        // per run of equal numbers.
        if (invoice != lastInvoice) {
            lastInvoice = invoice;
            // Reset before the search, so that lines whose invoice has no header are left out.
            lastInRange = false;
            if (t.headers->findKey({invoice})) {
                const qint64 dep = t.headers->field(gpName(pirkim1::PKodas)).asInteger();
                lastInRange = dep >= range.from && dep <= range.to;
            }
        }
        if (!lastInRange) continue;
        acc.addPurchase(lines.field(gpName(pirkim2::PrKaina)).asFloat(),
                        lines.field(gpName(pirkim2::PrKiekis)).asFloat(),
                        lines.field(gpName(pirkim2::PrSuma)).asFloat());
    }
    // The table stays open for later calls, so the range must not remain set on it.
    lines.cancelRange();
    return acc.purchasePrice(method);
}

LookedUpPrice GetStockLotPrice(const QString &folder, qint64 goods, const DepartmentRange &range,
                               PriceMethod method) {
    using namespace ddf;
    PurchaseTables &t = purchaseTables();
    gpUseFolder(t, folder);
    if (!t.lots) {
        t.lots = std::make_unique<db::Table>(folder, stock::LotTable());
        t.lots->open(db::OpenMode::ReadOnly);
    }
    db::Table &lots = *t.lots;
    // Item and departments are limited by the range itself, so no header look-up is needed as it
    // is for purchases. Lots without a remainder are dropped later, in addLot.
    stock::RangeGoodsLots(lots, int(goods), range.from, range.to);
    PriceAccumulator acc;
    for (lots.first(); !lots.eof(); lots.next()) {
        const stock::Lot lot = stock::LotAt(lots);
        acc.addLot(lot.Kiekis, lot.Pardkie, lot.Kaina);
    }
    lots.cancelRange();
    return acc.lotPrice(method);
}

void ClosePurchasePriceTables() {
    PurchaseTables &t = purchaseTables();
    t.lines.reset();
    t.headers.reset();
    t.lots.reset();
    // Clearing the folder makes the next look-up set it anew; the tables then reopen as they are
    // needed.
    t.folder.clear();
}

// ------------------------------------------------------------------ new code

qint64 ProposeGoodsCode(qint64 group, qint64 nuo, qint64 iki, GoodsCodes &codes) {
    qint64 code = 0;
    if (group == 0) {
        code = codes.lastCode() + 1;
    } else if (const std::optional<qint64> highest = codes.highestInGroup(group, 999999999);
               !highest) {
        // For an empty group 12, a Nuo of -1 gives 12001, 50 gives 12050, and 1500, which needs a
        // fourth digit, gives 121500.
        if (nuo == -1) code = group * 1000 + 1;
        else if (nuo <= 999) code = group * 1000 + nuo;
        else code = group * 10000 + nuo;
    } else {
        // This code stands unless both settings are present and the group has a code at or below
        // the upper limit worked out below.
        code = *highest + 1;
        if (nuo != -1 && iki != -1) {
            const QString s = QString::number(code);
            const QString top = QString::number(iki);
            const qsizetype w = top.size();
            // Nuo is padded to the width of Iki so that both can follow the same prefix: 5 beside
            // 499 becomes "005".
            const QString n = QString::number(nuo).rightJustified(w, u'0');
            const qsizetype prefixLength =
                std::max<qsizetype>(s.size() - w, QString::number(group).size());
            const QString prefix = s.left(prefixLength);
            // With group 12, Nuo 100, Iki 499 and highest code 12600, the prefix is "12" and the
            // range 12100 to 12499. If the highest code up to 12499 is 12130, the proposal is
            // 12131; if it is 12050, the proposal is 12100.
            const qint64 low = (prefix + n).toLongLong();
            const qint64 high = (prefix + top).toLongLong();
            if (const std::optional<qint64> inRange = codes.highestInGroup(group, high))
                code = *inRange < low ? low : *inRange + 1;
        }
    }
    // The code may already belong to an item of another group. One more than the last code of the
    // whole table is then free.
    if (codes.exists(code)) code = codes.lastCode() + 1;
    return code;
}

namespace {

// Two handles on the same table let each keep its own index: one by code for the last code and the
// existence test, one by group and code for the highest code in a group. Each is opened at first
// use.
class TableGoodsCodes : public GoodsCodes {
public:
    explicit TableGoodsCodes(const QString &folder) : folder_(folder) {}
    qint64 lastCode() override {
        db::Table &t = byCode();
        t.last();
        // An empty table gives 0, so the first proposed code is 1.
        return t.eof() || t.bof() ? 0 : t.field(gpName(ddf::prekes::PrKodas)).asInteger();
    }
    std::optional<qint64> highestInGroup(qint64 group, qint64 notAbove) override {
        db::Table &t = byGroup();
        // The lower end binds only the group and the upper end also the code, so the last record
        // in the range has the highest code not above the bound.
        t.setRange({group}, {group, notAbove});
        t.last();
        std::optional<qint64> r;
        if (!t.isEmpty()) r = t.field(gpName(ddf::prekes::PrKodas)).asInteger();
        t.cancelRange();
        return r;
    }
    bool exists(qint64 code) override { return byCode().findKey({code}); }

private:
    db::Table &byCode() {
        if (!code_) {
            code_ = std::make_unique<db::Table>(folder_, gpName(ddf::prekes::table_));
            code_->open(db::OpenMode::ReadOnly);
        }
        return *code_;
    }
    db::Table &byGroup() {
        if (!group_) {
            group_ = std::make_unique<db::Table>(folder_, gpName(ddf::prekes::table_));
            group_->open(db::OpenMode::ReadOnly);
            group_->setIndexFields(QStringLiteral("%1;%2").arg(gpName(ddf::prekes::LNr),
                                                               gpName(ddf::prekes::PrKodas)));
        }
        return *group_;
    }
    QString folder_;
    std::unique_ptr<db::Table> code_, group_;
};

}  // namespace

qint64 ProposeGoodsCode(const QString &folder, qint64 group, qint64 nuo, qint64 iki) {
    // These tables live only for this call, unlike the cached ones of the price look-ups.
    TableGoodsCodes codes(folder);
    return ProposeGoodsCode(group, nuo, iki, codes);
}

// ------------------------------------------------------------------ client price

namespace {

struct PriceLookupTables {
    QString folder;
    std::unique_ptr<db::Table> categories;  // pirktiekkat.db by Kodas
    std::unique_ptr<db::Table> clients;     // Pirktiek.db by Tpkodas
    std::unique_ptr<db::Table> prices;      // kainos.db by Preke;Kainorastis
    int closer = 0;
};

PriceLookupTables &priceLookupTables() {
    static PriceLookupTables t;
    if (t.closer == 0) t.closer = core::addCachedLookupCloser([] { ClosePriceLookupTables(); });
    return t;
}

// The reference is valid until ClosePriceLookupTables empties the slot, so the folder has to be
// settled before the first call.
db::Table &gpLookup(std::unique_ptr<db::Table> &slot, const QString &folder, const char *table) {
    if (!slot) slot = gpOpen(folder, table, QString());
    return *slot;
}

// Marks a client without a list. It is still used as a list number in the search, which fails as
// long as no price row carries it.
constexpr double kNoPriceList = -999;
// Compared exactly, which works because the value is assigned and never calculated. A stored price
// of 0 therefore counts as a price.
constexpr double kNoPrice = -9999999.0;

}  // namespace

bool GetClientGoodsPrice(const QString &folder, qint64 client, qint64 goods, double *price) {
    using namespace ddf;
    PriceLookupTables &t = priceLookupTables();
    if (t.folder != folder) {
        ClosePriceLookupTables();
        t.folder = folder;
    }
    db::Table &clients = gpLookup(t.clients, folder, Pirktiek::table_);
    double list = kNoPriceList;
    if (clients.findKey({client})) {
        const db::Field own = clients.field(gpName(Pirktiek::Kainorastis));
        // Only a null falls through to the category; a client's own list number 0 is used as it
        // stands.
        if (!own.isNull()) {
            list = own.asInteger();
        } else if (const std::optional<qint64> category =
                       gpInteger(clients.field(gpName(Pirktiek::PTKat)).asString())) {
            db::Table &categories = gpLookup(t.categories, folder, pirktiekkat::table_);
            if (categories.findKey({*category}))
                list = categories.field(gpName(pirktiekkat::Kainorastis)).asInteger();
        }
    }
    double found = kNoPrice;
    db::Table &prices = gpLookup(t.prices, folder, kainos::table_);
    // The key follows the index order, item first and then list, with the list turned back into a
    // whole number.
    if (prices.findKey({goods, static_cast<qint64>(list)}))
        found = prices.field(gpName(kainos::Kaina)).asFloat();
    // On failure the caller's variable is left untouched. A null price pointer is allowed when
    // only the existence of a price matters.
    if (found == kNoPrice) return false;
    if (price) *price = found;
    return true;
}

void ClosePriceLookupTables() {
    PriceLookupTables &t = priceLookupTables();
    t.categories.reset();
    t.clients.reset();
    t.prices.reset();
    t.folder.clear();
}

}  // namespace refdata
