/*
 * Serves the column count and headings of a flat table from one list of titles, so a derived model
 * can leave both to it and supply its rows and cells.
 */
#include "bank/ui/titled_table_model.h"

#include "core/widgets/field_captions.h"

namespace bank {

TitledTableModel::TitledTableModel(QStringList titles, bool rowNumbers, QObject *parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)), rowNumbers_(rowNumbers) {}

int TitledTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(titles_.size()); }

QVariant TitledTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_.at(section);
    // With row numbers the base class answers, giving section + 1 as the text; without them an
    // empty variant keeps the vertical header blank.
    return rowNumbers_ ? QAbstractTableModel::headerData(section, o, role) : QVariant();
}

QStringList TitledTableModel::titlesOf(const char *const *texts, int count) {
    QStringList out;
    // A title that is nothing but a field name is headed with words.
    for (int i = 0; i < count; ++i) out << core::FieldCaption(QString::fromUtf8(texts[i]));
    return out;
}

}  // namespace bank
