/*
 * Shows rows with a tick box in an extra last column and passes each change of a tick through the
 * owner's Store before showing it. A click in a view arrives in setData, which turns the position
 * into a key and calls setTicked; the Store may refuse, and then the row stays as it was. Rows are
 * known to the owner by key, not by position, because setRows may leave some out. tickedKeys and
 * tickedCount therefore speak of the shown rows alone.
 */
#include "core/ui/ticked_list_model.h"

#include "core/widgets/field_captions.h"

#include "platform/db/table.h"

namespace core {

TickedListModel::TickedListModel(const QList<Column> &columns, const QString &tickTitle, Store store,
                                 QObject *parent)
    : QAbstractTableModel(parent), columns_(columns), tickTitle_(tickTitle), store_(std::move(store)) {}

// No set keeps all rows, while a set that is empty keeps none. The ticks are taken as the rows
// bring them, and the Store is not told.
void TickedListModel::setRows(const QList<Row> &rows, const std::optional<QSet<int>> &only) {
    beginResetModel();
    rows_.clear();
    for (const Row &r : rows)
        if (!only || only->contains(r.key)) rows_ << r;
    endResetModel();
}

// Gives the first match if a key occurs twice, and -1 for a key that setRows left out.
int TickedListModel::rowOfKey(int key) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).key == key) return i;
    return -1;
}

bool TickedListModel::setTicked(int key, bool ticked) {
    const int at = rowOfKey(key);
    if (at < 0) return false;
    // The owner is asked before the row changes, so a refusal needs no undoing. Without a tick
    // function the change is accepted.
    if (store_.tick && !store_.tick(key, ticked)) return false;
    rows_[at].ticked = ticked;
    const QModelIndex i = index(at, tickColumn());
    emit dataChanged(i, i, {Qt::CheckStateRole});
    return true;
}

void TickedListModel::setAllTicked(bool ticked) {
    // Without rows the last index below would be row -1.
    if (rows_.isEmpty()) return;
    QList<int> keys;
    keys.reserve(rows_.size());
    for (const Row &r : std::as_const(rows_)) keys << r.key;
    if (store_.tickAll) {
        // tickAll gives no answer, so all shown rows take the new state; in the other branch a
        // refused row keeps its old one.
        store_.tickAll(keys, ticked);
        for (Row &r : rows_) r.ticked = ticked;
    } else {
        for (Row &r : rows_)
            if (!store_.tick || store_.tick(r.key, ticked)) r.ticked = ticked;
    }
    // One signal spans the whole tick column, refused rows included, instead of one for each row.
    emit dataChanged(index(0, tickColumn()), index(int(rows_.size()) - 1, tickColumn()), {Qt::CheckStateRole});
}

QList<int> TickedListModel::tickedKeys() const {
    QList<int> out;
    for (const Row &r : rows_)
        if (r.ticked) out << r.key;
    return out;
}

int TickedListModel::tickedCount() const {
    int n = 0;
    for (const Row &r : rows_) n += r.ticked ? 1 : 0;
    return n;
}

std::optional<QSet<int>> TickedListModel::filteredKeys(db::Table *view) {
    // No filter gives no set, and setRows then keeps everything; a filter that matches nothing
    // gives an empty set, and the list becomes empty.
    if (!view || !view->isOpen() || view->filter().isEmpty()) return std::nullopt;
    QSet<int> keys;
    const db::Table::Rows r = view->rowsAt(0, int(view->recordCount()), {0});
    for (const QVariantList &v : r.values) keys.insert(v.value(0).toInt());
    return keys;
}

int TickedListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TickedListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant TickedListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    // An alignment of zero means none was set, and the view uses its own.
    if (role == Qt::TextAlignmentRole && headerAlignment_) return int(headerAlignment_);
    if (role != Qt::DisplayRole) return {};
    // A column titled with nothing but its field name is headed with words.
    return section < tickColumn() ? FieldCaption(columns_.at(section).title) : tickTitle_;
}

QVariant TickedListModel::data(const QModelIndex &i, int role) const {
    if (!i.isValid() || i.row() >= rows_.size()) return {};
    const Row &r = rows_.at(i.row());
    // Must come before the lookups in columns_, where the tick column's number is one past the
    // end.
    if (i.column() == tickColumn()) return role == Qt::CheckStateRole ? QVariant(r.ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole && columns_.at(i.column()).rightAligned)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // value() gives an empty cell when the row has fewer cells than there are columns.
    return r.cells.value(i.column());
}

Qt::ItemFlags TickedListModel::flags(const QModelIndex &i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag is what lets a view offer the box for clicking; the other columns cannot be
    // changed.
    if (i.column() == tickColumn()) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TickedListModel::setData(const QModelIndex &i, const QVariant &value, int role) {
    if (role != Qt::CheckStateRole || !i.isValid() || i.column() != tickColumn() || i.row() >= rows_.size())
        return false;
    // Only the full check counts as ticked; a partial one is taken as off. setTicked sends the
    // change signal, and its false tells the view that nothing changed.
    return setTicked(rows_.at(i.row()).key, value.toInt() == Qt::Checked);
}

}  // namespace core
