// The goods card without its window: one goods item of prekes.db with its
// prices per price list (kainos.db) and its names in other languages
// (PrekesPavad.db), each edited in a cache. A save writes the prices, the
// item and the names in one transaction; a delete removes all three.
#pragma once

#include "core/dictionary/change_cache.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace refdata {

class GoodsCardModel {
public:
    enum class SaveResult { Saved, Refused };

    explicit GoodsCardModel(const QString &folder);
    ~GoodsCardModel();

    // The fields the card edits, in the table's order (KomplP is shown only).
    static QStringList editedFields();

    // Shows the stored item; false (nothing shown) when there is none.
    bool load(qint64 code);
    // "Naujas": empty edits; "Kopija": the shown edits kept. Either way the
    // price and name caches start empty and the code is the one given.
    void startNew(qint64 code);
    void startCopy(qint64 code);
    bool isNew() const { return isNew_; }
    QString folder() const { return folder_; }
    qint64 loadedCode() const { return loadedCode_; }

    QVariant value(const QString &field) const { return values_.value(field); }
    void setValue(const QString &field, const QVariant &value) { values_[field] = value; }
    // A value the card fills in itself (the proposed code, the chosen
    // group): on a new item it is no edit of the user's.
    void setProposed(const QString &field, const QVariant &value);

    // Edits of the rows of kainos.db and PrekesPavad.db of the shown item.
    core::ChangeCache &prices() { return *prices_; }
    core::ChangeCache &names() { return *names_; }

    // True while an edit or a cached row is not saved.
    bool isModified() const;

    // Checks the code and the group, then writes prices, item and names in
    // one transaction. A refusal shows its message (the failing table's),
    // keeps every edit and every cached row, and names the field to focus.
    SaveResult save();
    QString focusField() const { return focusField_; }
    // Drops the edits and the cached rows.
    void discard();

    // The card's delete (DeleteGoodsItem); the card then shows nothing.
    bool remove();

private:
    void resetCaches(qint64 code);

    QString folder_;
    bool isNew_ = false;
    bool copy_ = false;  // a copy is an edit from the start
    qint64 loadedCode_ = 0;
    core::RowValues stored_;
    core::RowValues values_;
    std::unique_ptr<core::ChangeCache> prices_;
    std::unique_ptr<core::ChangeCache> names_;
    QString focusField_;
};

// ---- the panel "Kainos skaičiavimas" of the price page
// "Suskaičiuoti": the base value by method (0 to 2 from stock lots when
// inStock, else from purchases, in the department range; 3 the base price
// text, 4 the planned cost text, 0 when unreadable). No stock or no purchases
// give their message and 0. The old price shows the result, empty for 0.
double calculateBaseValue(const QString &folder, qint64 goods, int method, bool inStock,
                          const QString &departmentRange, const QString &basePrice,
                          const QString &plannedCost);
QString oldPriceText(double base, int saleDecimals);
// "=": the new price from the old price and the surcharge; nothing unless
// both are numbers.
std::optional<QString> newPriceText(const QString &oldPrice, const QString &surcharge, int saleDecimals);
// "Paskaičiuoti visus": every price row of the card (stored and cached) gets
// Kaina = base + its surcharge x base x 0.01 and the price with VAT that
// follows, in the cache. Returns the rows changed.
int applyBaseToAllPrices(GoodsCardModel &card, double base, const QVariant &pvmPr1, const QVariant &pvmPr2,
                         int saleDecimals);

// "Rodyti visus": a cached row for every price list that has none for the
// item. Returns the rows added.
int showAllPriceLists(GoodsCardModel &card);

// PVMPr1 and PVMPr2 of a VAT code; nothing when the code is not in pvm.db.
struct VatRates {
    QVariant pvmPr1, pvmPr2;
};
std::optional<VatRates> findVatRates(const QString &folder, qint64 vatCode);
// True when the goods group is in lentyna.db.
bool goodsGroupExists(const QString &folder, qint64 group);

// The item before or after the code in the order of the index fields (the
// goods list's order; the code's order when empty); nothing at either end.
enum class GoodsMove { First, Prior, Next, Last };
std::optional<qint64> goodsItemAt(const QString &folder, const QString &orderFields, qint64 code, GoodsMove move);

// True when purchases, sales or internal movements name the item.
bool goodsItemInUse(const QString &folder, qint64 code);
// The delete of the card and of the goods list: an item in use gives error
// 15; otherwise question 7 and, on yes, the item, its prices and its foreign
// names go in one transaction. True when deleted.
bool DeleteGoodsItem(const QString &folder, qint64 code);

}  // namespace refdata
