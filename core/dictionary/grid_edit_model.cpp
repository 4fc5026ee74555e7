/*
 * Keeps the rows of one table, or of one master's details, in memory for an editable grid and
 * collects the user's changes in a change cache until a save writes them. reload fills the rows;
 * setText turns typed text into a value and hands it to noteEdit, which updates the shown row and
 * the cache together. Two marks on a row steer the rest: an empty storedKey means it is not yet in
 * the table, and a cacheId of 0 means it has no change waiting. save drops unfinished new rows,
 * applies the cache and then resets both marks. With a master, setMaster has to come before reload
 * for the rows to match it.
 */
#include "core/dictionary/grid_edit_model.h"

#include "core/clock.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

#include <QRegularExpression>

namespace core {

namespace {

// Null and a string of spaces alone are blank; a number 0 is a real value, so a key of 0 does not
// count as missing.
bool blankValue(const QVariant &v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// "yyyy.mm.dd", "yy.mm.dd", "mm.dd" (this year), "yyyymmdd", "yymmdd"; an
// impossible date is no date.
QDate parseGridDate(const QString &typed) {
    const QString t = typed.trimmed();
    int y = 0, m = 0, d = 0;
    bool ok1 = false, ok2 = false, ok3 = true;
    if (t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('-'))) {
        const QStringList parts = t.split(QRegularExpression(QStringLiteral("[.-]")));
        if (parts.size() == 3) {
            y = parts[0].toInt(&ok1);
            m = parts[1].toInt(&ok2);
            d = parts[2].toInt(&ok3);
        } else if (parts.size() == 2) {
            y = today().year();
            ok1 = true;
            m = parts[0].toInt(&ok2);
            d = parts[1].toInt(&ok3);
        }
    } else if (t.size() == 8) {
        y = t.left(4).toInt(&ok1);
        m = t.mid(4, 2).toInt(&ok2);
        d = t.mid(6, 2).toInt(&ok3);
    } else if (t.size() == 6) {
        y = t.left(2).toInt(&ok1);
        m = t.mid(2, 2).toInt(&ok2);
        d = t.mid(4, 2).toInt(&ok3);
    }
    // A part that is not a number, or a count of parts other than two or three, leaves a flag
    // false and ends here with an invalid date.
    if (!ok1 || !ok2 || !ok3) return QDate();
    // Two-digit years fall in 2000 to 2099: "24.03.05" gives 2024 and "99.03.05" gives 2099.
    if (y < 100) y += 2000;
    return QDate(y, m, d);
}

void refuseValue() { ShowTranslatedException(ConvertError("value")); }

}  // namespace

// Accepts a comma or a point as the decimal mark and spaces between digits: "1 234,5" becomes
// "1234.5". A text with both marks, such as "1,234.5", turns into "1.234.5" and is refused. On
// refusal the target of value is left untouched.
bool parseGridNumber(const QString &text, double *value) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) *value = v;
    return ok;
}

// The required fields start as the key fields, and the cache gets the same key list, so keys built
// by keyOf have the field order it was given.
GridEditModel::GridEditModel(const QString &folder, const QString &table, const QStringList &keyFields,
                             const QList<GridEditColumn> &columns, Writing writing, QObject *parent)
    : QAbstractTableModel(parent),
      folder_(folder),
      table_(table),
      keyFields_(keyFields),
      columns_(columns),
      writing_(writing),
      requiredFields_(keyFields),
      cache_(folder, table, keyFields) {}

// Changes only the master that later calls use: rows already shown stay until reload, while
// insertRows stamps the new key at once. The cache must be told too, so both work with the same
// master.
void GridEditModel::setMaster(const QStringList &masterFields, const QVariantList &masterKey) {
    masterFields_ = masterFields;
    masterKey_ = masterKey;
    cache_.setMaster(masterFields, masterKey);
}

void GridEditModel::reload() {
    beginResetModel();
    rows_.clear();
    // Edits not yet saved are dropped here. The cache has to be emptied along with the rows,
    // because its entries are tied to the row marks that are being thrown away.
    cache_.clear();
    rowInEdit_ = -1;
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    if (readOrder_.isEmpty()) t.setIndex(QString()); else t.setIndexFields(readOrder_);
    if (!masterFields_.isEmpty()) t.setRange(masterKey_, masterKey_);
    // The key fields are read even when no column shows them, since storedKey is built from them.
    // Columns without a field have nothing to read.
    QStringList fields = keyFields_;
    for (const GridEditColumn &c : columns_)
        if (!c.field.isEmpty() && !fields.contains(c.field, Qt::CaseInsensitive)) fields << c.field;
    // The rows of one small dictionary or of one master: the grid shows them all.
    for (t.first(); !t.eof(); t.next()) {
        GridRow r;
        for (const QString &f : fields) r.values[f] = t.field(f).value();
        r.storedKey = keyOf(r.values);
        rows_.push_back(r);
    }
    endResetModel();
}

// Gives one entry for each key field, null where the row has no value. A row read from the table
// therefore has a non-empty storedKey even if a key value is null, which lets an empty list mean
// "new row".
QVariantList GridEditModel::keyOf(const RowValues &values) const {
    QVariantList key;
    for (const QString &f : keyFields_) key << values.value(f);
    return key;
}

QVariant GridEditModel::value(int row, const QString &field) const {
    if (row < 0 || row >= int(rows_.size())) return QVariant();
    return rows_[size_t(row)].values.value(field);
}

RowValues GridEditModel::rowValues(int row) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].values;
}

QVariantList GridEditModel::storedKey(int row) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].storedKey;
}

// An added row nobody has typed into does not count, because insertRows leaves the cache alone and
// noteEdit registers the row at its first real change.
bool GridEditModel::isModified() const { return !cache_.isEmpty(); }

bool GridEditModel::isUntouchedNewRow(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    const GridRow &r = rows_[size_t(row)];
    return r.storedKey.isEmpty() && r.cacheId == 0;
}

// Compares the values with what a new row starts with. Master fields are skipped, as insertRows
// fills them itself. A field with a starting value must still equal it, so a default of 5 that was
// emptied is a change; a field without one must still be empty. newRowValues_ is called afresh
// here, so it has to give the same values each time or a row would look edited.
bool GridEditModel::isUntouchedNewRow(const RowValues &values) const {
    const RowValues shown = newRowValues_ ? newRowValues_() : RowValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (masterFields_.contains(it.key())) continue;
        const QVariant first = shown.value(it.key());
        const bool blank = it.value().isNull() || it.value().toString().isEmpty();
        if (!first.isNull() ? it.value() != first : !blank) return false;
    }
    return true;
}

// The caller must pass a valid row. The shown value is set first because the test for an untouched
// row and the first insert into the cache both read the whole row. Typing "A" into a new row with
// no defaults inserts it in the cache; clearing the cell again takes it out and puts cacheId back
// to 0.
void GridEditModel::noteEdit(int row, const QString &field, const QVariant &value) {
    GridRow &r = rows_[size_t(row)];
    r.values[field] = value;
    if (r.storedKey.isEmpty()) {
        // A new row left as it was added (an empty cell entered and left) is
        // no change; emptied again, it stops being one.
        if (isUntouchedNewRow(r.values)) {
            if (r.cacheId != 0) cache_.deleteInserted(r.cacheId);
            r.cacheId = 0;
        } else if (r.cacheId == 0) {
            r.cacheId = cache_.insertRow(r.values);
        } else {
            cache_.editInserted(r.cacheId, {{field, value}});
        }
    } else {
        // The change is filed under the key as last read or saved, not the one now shown, so a row
        // whose key field is being edited is still found.
        r.cacheId = cache_.editStored(r.storedKey, {{field, value}});
    }
    rowInEdit_ = row;
}

bool GridEditModel::setText(int row, int column, const QString &text) {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_.size()) return false;
    const GridEditColumn &c = columns_.at(column);
    if (c.field.isEmpty() || c.readOnly || c.kind == GridEditColumn::Kind::Check) return false;
    QVariant v;
    const QString t = text.trimmed();
    // Emptying a cell stores null for every kind, so a cleared number is not turned into 0.
    if (t.isEmpty()) {
        v = QVariant();
    } else {
        switch (c.kind) {
            case GridEditColumn::Kind::Text: {
                // Text keeps the spaces around it; the trimmed copy serves the blank test and the
                // other kinds.
                QString s = text;
                if (c.maxLength > 0 && s.size() > c.maxLength) {
                    TruncateWithWarning(s, c.maxLength);
                    s = s.left(c.maxLength);
                }
                v = s;
                break;
            }
            case GridEditColumn::Kind::Integer: {
                bool ok = false;
                const int n = t.toInt(&ok);
                if (!ok) {
                    refuseValue();
                    return false;
                }
                v = n;
                break;
            }
            case GridEditColumn::Kind::Number: {
                double d = 0;
                if (!parseGridNumber(t, &d)) {
                    refuseValue();
                    return false;
                }
                v = d;
                break;
            }
            case GridEditColumn::Kind::Check:
                return false;
            case GridEditColumn::Kind::Date: {
                const QDate d = parseGridDate(t);
                if (!d.isValid()) {
                    refuseValue();
                    return false;
                }
                v = d;
                break;
            }
        }
    }
    noteEdit(row, c.field, v);
    // The whole row is announced, since computed columns may depend on the edited field.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

// True only for a new row that has been typed into; a stored row and an untouched new one give
// false. Master fields are passed over because insertRows supplies them.
bool GridEditModel::lacksRequired(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    const GridRow &r = rows_[size_t(row)];
    if (!r.storedKey.isEmpty() || r.cacheId == 0) return false;
    for (const QString &f : requiredFields_)
        if (!masterFields_.contains(f, Qt::CaseInsensitive) && blankValue(r.values.value(f))) return true;
    return false;
}

ChangeCache::ApplyResult GridEditModel::save(const std::function<void()> &extraWork) {
    // A new row without its key is dropped, as an unfinished line.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        const GridRow &r = rows_[size_t(i)];
        if (!r.storedKey.isEmpty()) continue;
        // Writing row by row, an untouched new row is the one the grid is
        // moving into: it stays.
        if (writing_ == Writing::PostEachRow && r.cacheId == 0) continue;
        bool blank = false;
        for (const QString &f : requiredFields_)
            if (!masterFields_.contains(f, Qt::CaseInsensitive) && blankValue(r.values.value(f))) blank = true;
        if (blank) removeRows(i, 1);
    }
    // The cache writes its new rows in this order and reads their
    // auto-increment values back in the same order.
    std::vector<int> insertedIds;
    for (const ChangeCache::Row &c : cache_.rows())
        if (c.state == ChangeCache::RowState::Inserted) insertedIds.push_back(c.id);
    const ChangeCache::ApplyResult result = ChangeCache::apply({&cache_}, extraWork);
    failedRow_ = -1;
    if (!result) {
        // A rowId of 0 names no row; without that test it would match the rows that have no change
        // waiting, whose cacheId is also 0.
        for (int i = 0; i < int(rows_.size()); ++i)
            if (result.failure.rowId != 0 && rows_[size_t(i)].cacheId == result.failure.rowId) failedRow_ = i;
    }
    if (result) {
        const std::vector<RowValues> &autoValues = cache_.insertedAutoValues();
        for (GridRow &r : rows_) {
            if (r.storedKey.isEmpty() && r.cacheId == 0) continue;  // untouched new row: still not stored
            if (r.storedKey.isEmpty()) {
                // The two lists are paired by position: with insertedIds 4 and 7, the row whose
                // cacheId is 7 takes autoValues[1]. This comes before keyOf, so a key numbered by
                // the engine gets into storedKey.
                for (size_t k = 0; k < insertedIds.size() && k < autoValues.size(); ++k) {
                    if (insertedIds[k] != r.cacheId) continue;
                    for (auto it = autoValues[k].cbegin(); it != autoValues[k].cend(); ++it) r.values[it.key()] = it.value();
                }
            }
            // After a save the key now shown becomes the one later edits and deletions are filed
            // under, including for a stored row whose key was changed.
            r.storedKey = keyOf(r.values);
            r.cacheId = 0;
        }
        rowInEdit_ = -1;
    }
    return result;
}

ChangeCache::ApplyResult GridEditModel::leaveRow(int row) {
    // In cached writing, leaving a row writes nothing and the changes wait for save. Otherwise
    // everything waiting in the cache is written, not one row's change alone.
    if (writing_ == Writing::Cached || cache_.isEmpty()) return {};
    ChangeCache::ApplyResult result = save();
    Q_UNUSED(row);
    return result;
}

int GridEditModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int GridEditModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridEditModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns_.size()) return QVariant();
    const GridEditColumn &c = columns_.at(index.column());
    const RowValues &values = rows_[size_t(index.row())].values;
    // A check column answers the check state alone and gives no text, so the grid does not print
    // the value beside the box.
    if (c.kind == GridEditColumn::Kind::Check) {
        if (role != Qt::CheckStateRole) return QVariant();
        return values.value(c.field).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    // A computed column gets all the row's values and takes precedence over the field.
    const QVariant v = c.compute ? c.compute(values) : values.value(c.field);
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return db::dateToText(v.toDate());
    // A fixed number of decimals applies to number and computed columns: 2.5 with two decimals
    // shows "2.50". A negative setting leaves the value's own text, as does a computed result that
    // is not a number.
    if (c.decimals >= 0 && (c.kind == GridEditColumn::Kind::Number || c.compute)) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) return QString::number(d, 'f', c.decimals);
    }
    return v.toString();
}

bool GridEditModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return setText(index.row(), index.column(), value.toString());
}

void GridEditModel::setTitle(int column, const QString &title) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant GridEditModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? columns_.at(section).title : QVariant();
    return section + 1;
}

Qt::ItemFlags GridEditModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridEditColumn &c = columns_.at(index.column());
    if (!c.field.isEmpty() && !c.readOnly && !c.compute && c.kind != GridEditColumn::Kind::Check) f |= Qt::ItemIsEditable;
    return f;
}

bool GridEditModel::insertRows(int row, int count, const QModelIndex &parent) {
    // A row equal to the row count is allowed and appends.
    if (parent.isValid() || row < 0 || row > int(rows_.size()) || count <= 0) return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        GridRow r;
        if (newRowValues_) r.values = newRowValues_();
        // The master's key is written after the defaults, so it wins if both give the same field.
        for (int k = 0; k < masterFields_.size() && k < masterKey_.size(); ++k) r.values[masterFields_[k]] = masterKey_[k];
        rows_.insert(rows_.begin() + row + i, r);
    }
    endInsertRows();
    // The row in edit moves down with its neighbours: with row 3 in edit, inserting two rows at 1
    // makes it row 5.
    if (rowInEdit_ >= row) rowInEdit_ += count;
    return true;
}

// The rows leave the grid at once, but a stored row is deleted from the table only when the cache
// is applied. A new row merely loses its waiting insert, and an untouched one leaves no trace.
bool GridEditModel::removeRows(int row, int count, const QModelIndex &parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > int(rows_.size())) return false;
    beginRemoveRows(parent, row, row + count - 1);
    for (int i = row + count - 1; i >= row; --i) {
        const GridRow &r = rows_[size_t(i)];
        if (!r.storedKey.isEmpty())
            cache_.deleteStored(r.storedKey);
        else if (r.cacheId)
            cache_.deleteInserted(r.cacheId);
        rows_.erase(rows_.begin() + i);
    }
    endRemoveRows();
    // With row 5 in edit, removing two rows from 1 makes it row 3; if the row in edit is among
    // those removed, none is in edit.
    if (rowInEdit_ >= row + count) rowInEdit_ -= count;
    else if (rowInEdit_ >= row) rowInEdit_ = -1;
    return true;
}

}  // namespace core
