/*
 * Serves a view from a cached copy of the rows the callback last gave, so drawing cells does not
 * call it. The cache starts empty and is filled by reload, setTitles or refresh. The list of
 * titles sets the column count, and a row shorter than that shows empty cells.
 */
#include "core/ui/fetched_rows_table.h"

namespace core {

FetchedRowsTable::FetchedRowsTable(QStringList titles, Fetch fetch, QObject *parent, QList<int> decimals)
    : QAbstractTableModel(parent), titles_(std::move(titles)), fetch_(std::move(fetch)), decimals_(std::move(decimals)) {}

void FetchedRowsTable::setTitles(const QStringList &titles) {
    titles_ = titles;
    // A full reset, because a different number of titles also changes the column count.
    reload();
}

void FetchedRowsTable::setTitle(int column, const QString &title) {
    if (column < 0 || column >= titles_.size() || titles_.at(column) == title) return;
    titles_[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void FetchedRowsTable::reload() {
    beginResetModel();
    rows_ = fetch_();
    endResetModel();
}

void FetchedRowsTable::refresh() {
    QList<QVariantList> fresh = fetch_();
    if (fresh.size() != rows_.size()) {
        // A changed row count cannot be reported as changed values, so reload resets the model,
        // calling the callback a second time.
        reload();
        return;
    }
    rows_ = std::move(fresh);
    if (!rows_.isEmpty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(titles_.size()) - 1));
}

Qt::ItemFlags FetchedRowsTable::flags(const QModelIndex &i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.isValid() && editableColumns.contains(i.column()) && canEdit && canEdit()) f |= Qt::ItemIsEditable;
    return f;
}

bool FetchedRowsTable::takesEdit(const QModelIndex &i, int role) const {
    // Asks flags again, so canEdit is consulted at the moment of the edit and not only when the
    // editor opened.
    return role == Qt::EditRole && (flags(i) & Qt::ItemIsEditable);
}

int FetchedRowsTable::rowCount(const QModelIndex &p) const { return p.isValid() ? 0 : int(rows_.size()); }

int FetchedRowsTable::columnCount(const QModelIndex &p) const { return p.isValid() ? 0 : int(titles_.size()); }

QVariant FetchedRowsTable::data(const QModelIndex &i, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !i.isValid()) return {};
    // A double of 3.5 comes out as "3.50" where the column has no decimals given.
    const QVariant v = rows_.at(i.row()).value(i.column());
    // Text for the editor too: typed as a line edit, never a spin box.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'f', decimals_.value(i.column(), 2));
    return v;
}

QVariant FetchedRowsTable::headerData(int s, Qt::Orientation o, int role) const {
    if (role == Qt::DisplayRole && o == Qt::Horizontal) return titles_.value(s);
    return QAbstractTableModel::headerData(s, o, role);
}

}  // namespace core
