// The rows a grid of the goods card shows: the stored rows of the item as
// read, seen through the card's cache (edits, deletes, inserts), so a change
// made by a card function appears at once. Typing goes into the cache.
#pragma once

#include "core/dictionary/grid_edit_model.h"

#include <QAbstractTableModel>
#include <QMap>

#include <functional>
#include <vector>

namespace refdata {

class GoodsCardModel;

class GoodsCardRows : public QAbstractTableModel {
public:
    enum class Detail { Prices, Names };
    GoodsCardRows(GoodsCardModel &card, Detail detail, QObject *parent = nullptr);

    // The card's price columns: list code, list name (from kainrst.db),
    // surcharge "0.00", price and price with VAT in the sale-price format.
    static QList<core::GridEditColumn> priceColumns(const QString &folder, int saleDecimals);
    // The names columns: language code and name, name, unit.
    static QList<core::GridEditColumn> nameColumns();

    // Reads the item's stored rows again (after a load, a save or a new item).
    void refresh();
    // Follows the cache after a card function changed it.
    void resync();

    core::ChangeCache &cache() const;
    core::RowValues rowValues(int row) const;
    QVariant value(int row, const QString &field) const;
    // Typed text into the cell: refused (catalogue message) when the column
    // cannot take it. Then `edited` runs for the field.
    bool setText(int row, int column, const QString &text);
    // Writes a value without the typing rules (the price rules' results).
    void setValue(int row, const QString &field, const QVariant &value);
    std::function<void(int row, const QString &field)> edited;

    // A blank row at the end; it enters the cache with its first value.
    int appendBlankRow();
    void removeRowAt(int row);
    void removeAllRows();

    const QList<core::GridEditColumn> &columns() const { return columns_; }
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Entry {
        QVariantList storedKey;  // empty: inserted (or blank)
        int id = 0;              // the inserted row's cache handle; 0 blank
        core::RowValues blank;   // a blank row's values until it enters the cache
    };
    void rebuild();

    GoodsCardModel &card_;
    Detail detail_;
    QList<core::GridEditColumn> columns_;
    std::vector<core::RowValues> storedRows_;
    QMap<QString, int> storedIndex_;  // key text -> storedRows_ index
    std::vector<Entry> entries_;
};

}  // namespace refdata
