/*
 * Edits one goods item in memory and writes it back together with its price and foreign-name rows.
 * load, startNew and startCopy set the shown values and the stored ones they are compared with,
 * and replace both row caches; isModified and save work from the difference. save hands the item
 * and the two caches to one apply call. The free functions fill the price cache, look up VAT codes
 * and groups, step through the goods list and delete an item. Cached price changes reach the table
 * with the next successful save.
 */
#include "refdata/goods_card.h"

#include "core/clock.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "refdata/goods_prices.h"

#include <QDate>
#include <QSet>

namespace refdata {

namespace {

QString gc(const char *name) { return QString::fromLatin1(name); }

// Null and empty text count as the same blank, but zero does not: null against 0 is a difference.
// Other values are compared as text, so the number 5 and a typed "5" are equal, while "5" and
// "5.0" are not.
bool gcSame(const QVariant &a, const QVariant &b) {
    const bool blankA = a.isNull() || a.toString().isEmpty();
    const bool blankB = b.isNull() || b.toString().isEmpty();
    if (blankA || blankB) return blankA == blankB;
    return a.toString() == b.toString();
}

void gcMessage(const QString &text) {
    core::prompter().message(core::MessageKind::Error, core::catalogueCaption(), text);
}

// Removes every row of the item from a table whose index starts with the goods code.
void gcRemoveRows(const QString &folder, const char *table, const char *goodsField, qint64 code) {
    db::Table t(folder, gc(table));
    t.open();
    t.setIndexFields(gc(goodsField));
    while (t.findKey({code})) t.remove();
}

}  // namespace

GoodsCardModel::GoodsCardModel(const QString &folder) : folder_(folder) { resetCaches(0); }

GoodsCardModel::~GoodsCardModel() = default;

QStringList GoodsCardModel::editedFields() {
    using namespace ddf::prekes;
    QStringList out;
    for (const char *name : {PrKodas, PrPav, Vienet, RKaina, KainaSuPVM, Kaina, PVMKodas, LNr, Artikulas,
                             Paieska, Gdata, Svoris, SvorisBrutto, AntNuol, Muitas, NuomosIslKodas,
                             Pkodas, PlanSavik, MinRez, MaxKiekis, SvorioVienet, Tiekejas})
        out << gc(name);
    return out;
}

// Replaces both caches, so unsaved price and name rows are lost and references taken earlier from
// prices() or names() are no longer valid. The goods code is the master field; the second key
// field, price list or language, tells the item's rows apart.
void GoodsCardModel::resetCaches(qint64 code) {
    using namespace ddf;
    prices_ = std::make_unique<core::ChangeCache>(folder_, gc(kainos::table_),
                                                  QStringList{gc(kainos::Preke), gc(kainos::Kainorastis)});
    prices_->setMaster({gc(kainos::Preke)}, {code});
    names_ = std::make_unique<core::ChangeCache>(folder_, gc(PrekesPavad::table_),
                                                 QStringList{gc(PrekesPavad::Preke), gc(PrekesPavad::Kalba)});
    names_->setMaster({gc(PrekesPavad::Preke)}, {code});
}

bool GoodsCardModel::load(qint64 code) {
    db::Table t(folder_, gc(ddf::prekes::table_));
    t.open(db::OpenMode::ReadOnly);
    // An unknown code returns before any member is touched, so the former values, caches and
    // loadedCode_ stay as they were.
    if (!t.findKey({code})) return false;
    stored_.clear();
    for (const QString &f : editedFields()) stored_[f] = t.field(f).value();
    stored_[gc(ddf::prekes::KomplP)] = t.field(gc(ddf::prekes::KomplP)).value();
    values_ = stored_;
    loadedCode_ = code;
    isNew_ = false;
    resetCaches(code);
    return true;
}

void GoodsCardModel::startNew(qint64 code) {
    values_.clear();
    startCopy(code);
    copy_ = false;
    // Untouched, the new item is no change.
    stored_ = values_;
}

// The values stay, but the comparison set is emptied and loadedCode_ becomes 0, which keeps the
// row functions from reading the source item's prices or names.
void GoodsCardModel::startCopy(qint64 code) {
    values_.remove(gc(ddf::prekes::KomplP));
    values_[gc(ddf::prekes::PrKodas)] = code;
    stored_.clear();
    isNew_ = true;
    copy_ = true;
    loadedCode_ = 0;
    resetCaches(code);
}

void GoodsCardModel::setProposed(const QString &field, const QVariant &value) {
    values_[field] = value;
    if (isNew_ && !copy_) stored_[field] = value;
}

// A copy is modified even with no further typing. Otherwise one differing field is enough, with
// blanks treated as in gcSame: emptying a field that was null changes nothing, emptying one that
// held 0 does.
bool GoodsCardModel::isModified() const {
    if (!prices_->isEmpty() || !names_->isEmpty()) return true;
    if (isNew_ && copy_) return true;
    for (const QString &f : editedFields())
        if (!gcSame(values_.value(f), stored_.value(f))) return true;
    return false;
}

void GoodsCardModel::discard() {
    if (isNew_ || loadedCode_ == 0) {
        values_.clear();
        stored_.clear();
        isNew_ = false;
        resetCaches(0);
    } else {
        load(loadedCode_);
    }
}

// The order matters: checks, building the row, dropping unfinished detail rows, moving the cached
// rows to the code, one apply, and only then the members. A failed check leaves the caches
// untouched; a failed apply leaves the values, loadedCode_ and isNew_ as they were, so the save
// can be tried again.
GoodsCardModel::SaveResult GoodsCardModel::save() {
    using namespace ddf;
    focusField_.clear();
    const QString codeText = values_.value(gc(prekes::PrKodas)).toString().trimmed();
    bool codeOk = false;
    const qint64 code = codeText.toLongLong(&codeOk);
    if (codeText.isEmpty() || !codeOk) {
        core::ShowErrorByCode(6, QStringLiteral("prekės"));
        focusField_ = gc(prekes::PrKodas);
        return SaveResult::Refused;
    }
    if (values_.value(gc(prekes::LNr)).toString().trimmed().isEmpty()) {
        gcMessage(QStringLiteral("Būtina nurodyti prekės grupę"));
        focusField_ = gc(prekes::LNr);
        return SaveResult::Refused;
    }
    core::RowValues row;
    for (const QString &f : editedFields()) row[f] = values_.value(f);
    row[gc(prekes::PrKodas)] = code;
    // Kdata and Rezerv are not edited fields and load does not put them in stored_, so the change
    // list below includes them: a save stamps today's date and clears Rezerv.
    row[gc(prekes::Kdata)] = core::today();
    row[gc(prekes::Rezerv)] = QVariant();

    // A new row without its own key field is an unfinished line: dropped.
    for (core::ChangeCache *detail : {prices_.get(), names_.get()}) {
        // The last key field is the price list or the language. The ids are gathered first because
        // deleting would change the rows being walked.
        const QString own = detail->keyFields().last();
        std::vector<int> unfinished;
        for (const core::ChangeCache::Row &r : detail->rows())
            if (r.state == core::ChangeCache::RowState::Inserted && gcSame(r.values.value(own), QVariant()))
                unfinished.push_back(r.id);
        for (int id : unfinished) detail->deleteInserted(id);
    }
    // A new item's cached rows follow its code; no stored rows go with them
    // (the old code may be another item's).
    for (core::ChangeCache *detail : {prices_.get(), names_.get()}) {
        if (detail->masterKey() == QVariantList{code}) continue;
        const QStringList masterFields{detail->keyFields().first()};
        detail->rekeyMaster({code});
        if (isNew_) detail->setMaster(masterFields, {code});
    }
    core::ChangeCache goods(folder_, gc(prekes::table_), {gc(prekes::PrKodas)});
    if (isNew_) {
        goods.insertRow(row);
    } else {
        // Just the fields that differ are written, addressed by the old code: changing item 10 to
        // 12 edits the row with key 10 and sets PrKodas to 12 in it.
        core::RowValues changes;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!stored_.contains(it.key()) || !gcSame(it.value(), stored_.value(it.key())))
                changes[it.key()] = it.value();
        goods.editStored({loadedCode_}, changes);
    }
    const core::ChangeCache::ApplyResult r = core::ChangeCache::apply({prices_.get(), &goods, names_.get()});
    if (!r) {
        // A duplicate key is reported by table: in the prices it is a price list entered twice, in
        // the goods a code already taken, which also moves the focus to the code, and in the names
        // error 32 alone. Other failures show their translated message.
        if (r.failure.code != db::ErrorCode::KeyViolation) {
            core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
        } else if (r.failure.table.compare(gc(kainos::table_), Qt::CaseInsensitive) == 0) {
            gcMessage(QStringLiteral("Nepavyko išsaugoti. Buvo pasikartojančių kainoraščių."));
        } else {
            core::ShowErrorByCode(32);
            if (r.failure.table.compare(gc(prekes::table_), Qt::CaseInsensitive) == 0)
                focusField_ = gc(prekes::PrKodas);
        }
        return SaveResult::Refused;
    }
    // The flags change only after the commit.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key() != gc(prekes::Kdata) && it.key() != gc(prekes::Rezerv)) values_[it.key()] = it.value();
    stored_ = values_;
    loadedCode_ = code;
    isNew_ = false;
    return SaveResult::Saved;
}

bool GoodsCardModel::remove() {
    if (isNew_ || loadedCode_ == 0) return false;
    if (!DeleteGoodsItem(folder_, loadedCode_)) return false;
    values_.clear();
    stored_.clear();
    loadedCode_ = 0;
    resetCaches(0);
    return true;
}

double calculateBaseValue(const QString &folder, qint64 goods, int method, bool inStock,
                          const QString &departmentRange, const QString &basePrice,
                          const QString &plannedCost) {
    if (method == 3) return parsePrice(basePrice).value_or(0);
    if (method == 4) return parsePrice(plannedCost).value_or(0);
    if (method < 0 || method > 2) return 0;
    const DepartmentRange range = ParseDepartmentRange(departmentRange);
    const PriceMethod m = static_cast<PriceMethod>(method);
    const LookedUpPrice p = inStock ? GetStockLotPrice(folder, goods, range, m) : GetPurchasePrice(folder, goods, range, m);
    if (p.none) {
        gcMessage(inStock ? QStringLiteral("Nėra prekės likučio.") : QStringLiteral("Nebuvo prekės pirkimų."));
        return 0;
    }
    return p.price;
}

QString oldPriceText(double base, int saleDecimals) {
    return base == 0 ? QString() : formatSalePrice(base, saleDecimals);
}

std::optional<QString> newPriceText(const QString &oldPrice, const QString &surcharge, int saleDecimals) {
    const std::optional<double> old = parsePrice(oldPrice);
    const std::optional<double> s = parsePrice(surcharge);
    if (!old || !s) return std::nullopt;
    // The surcharge is a percentage of the old price: 80 with 25 gives 80 + 80 x 25 x 0.01 = 100.
    return formatSalePrice(*old + *old * *s * 0.01, saleDecimals);
}

int applyBaseToAllPrices(GoodsCardModel &card, double base, const QVariant &pvmPr1, const QVariant &pvmPr2,
                         int saleDecimals) {
    using namespace ddf;
    core::ChangeCache &cache = card.prices();
    const QString kaina = gc(kainos::Kaina), gross = gc(kainos::KainaSuPVM), surcharge = gc(kainos::Antkainis);
    auto priced = [&](double s) {
        // The VAT price is worked out from the result of salePriceValue, not from the raw product
        // (base 10 with surcharge 25 gives 12.5 there). When it cannot be worked out, the field is
        // left out and the row keeps the one it had.
        const double k = salePriceValue(base + s * base * 0.01, saleDecimals);
        core::RowValues v{{kaina, k}};
        if (const std::optional<double> g = CalcGrossPriceField(k, pvmPr1, pvmPr2, saleDecimals)) v[gross] = *g;
        return v;
    };
    int changed = 0;
    const qint64 code = cache.masterKey().value(0).toLongLong();
    if (!card.isNew()) {
        db::Table t(card.prices().folder(), gc(kainos::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({code}, {code});
        for (t.first(); !t.eof(); t.next()) {
            const QVariantList key{code, t.field(gc(kainos::Kainorastis)).value()};
            if (cache.isDeleted(key)) continue;
            const core::ChangeCache::Row *edited = cache.findStored(key);
            // A surcharge edited but not yet saved wins over the table's. An empty one reads as 0,
            // so the price comes from the base alone.
            const QVariant s = edited && edited->values.contains(surcharge) ? edited->values.value(surcharge)
                                                                            : t.field(surcharge).value();
            cache.editStored(key, priced(s.toDouble()));
            ++changed;
        }
    }
    // Gathered before editing, so the loop does not walk the cache's rows while they change.
    // Inserted rows have no stored key and are addressed by id.
    std::vector<std::pair<int, double>> inserted;
    for (const core::ChangeCache::Row &r : cache.rows())
        if (r.state == core::ChangeCache::RowState::Inserted)
            inserted.push_back({r.id, r.values.value(surcharge).toDouble()});
    for (const auto &[id, s] : inserted) {
        cache.editInserted(id, priced(s));
        ++changed;
    }
    return changed;
}

int showAllPriceLists(GoodsCardModel &card) {
    using namespace ddf;
    core::ChangeCache &cache = card.prices();
    const QString listField = gc(kainos::Kainorastis);
    // The price lists the item has as the card shows it, cached changes included, not as the table
    // holds it.
    QSet<qint64> held;
    if (!card.isNew() && card.loadedCode() != 0) {
        db::Table t(card.folder(), gc(kainos::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({card.loadedCode()}, {card.loadedCode()});
        for (t.first(); !t.eof(); t.next()) {
            const qint64 list = t.field(listField).asInteger();
            const QVariantList key{card.loadedCode(), list};
            if (cache.isDeleted(key)) continue;
            const core::ChangeCache::Row *edited = cache.findStored(key);
            // A changed list code counts under its new value: a stored row moved from list 2 to
            // list 5 holds 5, and list 2 gets a row below.
            held.insert(edited && edited->values.contains(listField) ? edited->values.value(listField).toLongLong()
                                                                      : list);
        }
    }
    for (const core::ChangeCache::Row &r : cache.rows())
        if (r.state == core::ChangeCache::RowState::Inserted && !r.values.value(listField).isNull())
            held.insert(r.values.value(listField).toLongLong());
    db::Table lists(card.folder(), gc(kainrst::table_));
    lists.open(db::OpenMode::ReadOnly);
    int added = 0;
    for (lists.first(); !lists.eof(); lists.next()) {
        const qint64 list = lists.field(gc(kainrst::Kodas)).asInteger();
        if (held.contains(list)) continue;
        cache.insertRow({{listField, list}});
        ++added;
    }
    return added;
}

std::optional<VatRates> findVatRates(const QString &folder, qint64 vatCode) {
    db::Table t(folder, gc(ddf::pvm::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({vatCode})) return std::nullopt;
    return VatRates{t.field(gc(ddf::pvm::PVMPr1)).value(), t.field(gc(ddf::pvm::PVMPr2)).value()};
}

bool goodsGroupExists(const QString &folder, qint64 group) {
    db::Table t(folder, gc(ddf::Lentyna::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({group});
}

std::optional<qint64> goodsItemAt(const QString &folder, const QString &orderFields, qint64 code, GoodsMove move) {
    const QString key = gc(ddf::prekes::PrKodas);
    db::Table t(folder, gc(ddf::prekes::table_));
    t.open(db::OpenMode::ReadOnly);
    if (move == GoodsMove::First || move == GoodsMove::Last) {
        if (!orderFields.isEmpty()) t.setIndexFields(orderFields);
        if (move == GoodsMove::First) t.first(); else t.last();
        if (t.eof() || t.bof()) return std::nullopt;
        return t.field(key).asInteger();
    }
    // The code is searched while the table is still in its opening order, keyed by PrKodas. The
    // bookmark then carries the position into the wanted order, where next and prior mean the
    // neighbours in the goods list. Setting the other index first would make the search compare
    // the code with another field.
    if (!t.findKey({code})) return std::nullopt;
    if (!orderFields.isEmpty() && orderFields.compare(key, Qt::CaseInsensitive) != 0) {
        const db::Bookmark here = t.bookmark();
        t.setIndexFields(orderFields);
        if (!t.gotoBookmark(here)) return std::nullopt;
    }
    if (move == GoodsMove::Next) t.next(); else t.prior();
    if (t.eof() || t.bof()) return std::nullopt;
    return t.field(key).asInteger();
}

bool goodsItemInUse(const QString &folder, qint64 code) {
    using namespace ddf;
    const std::pair<const char *, const char *> uses[] = {
        {pirkim2::table_, pirkim2::PrKodas}, {pard2::table_, pard2::PrKodas}, {pvid2::table_, pvid2::Prkodas}};
    for (const auto &[table, field] : uses) {
        db::Table t(folder, gc(table));
        t.open(db::OpenMode::ReadOnly);
        // The search compares with the fields of the current index, so the goods field must be set
        // before it. The first table with a hit ends the check.
        t.setIndexFields(gc(field));
        if (t.findKey({code})) return true;
    }
    return false;
}

bool DeleteGoodsItem(const QString &folder, qint64 code) {
    using namespace ddf;
    if (goodsItemInUse(folder, code)) {
        core::ShowErrorByCode(15);
        return false;
    }
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    try {
        // The price and name rows go before the item itself. A database error in any step jumps
        // past the commit to the handler, and GoodsCardModel::remove then keeps what the card
        // shows.
        db::Transaction tx;
        gcRemoveRows(folder, kainos::table_, kainos::Preke, code);
        gcRemoveRows(folder, PrekesPavad::table_, PrekesPavad::Preke, code);
        gcRemoveRows(folder, prekes::table_, prekes::PrKodas, code);
        tx.commit();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    return true;
}

}  // namespace refdata
