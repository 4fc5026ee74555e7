/*
 * Shows the price or name rows of one goods item as a table model and turns typing into cache
 * edits. refresh reads the stored rows; rebuild lays the cache over them as a list of entries,
 * each a stored row, an inserted cache row or a blank one not yet in the cache. Reading merges
 * stored values with cached edits on every call, and writing goes to the cache, not to the tables.
 * After the card loads another item refresh must run, and after an outside change of the cache
 * resync, or the grid keeps the old list of rows.
 */
#include "refdata/goods_card_rows.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "refdata/goods_card.h"
#include "refdata/goods_prices.h"
#include "refdata/languages.h"

#include <memory>

namespace refdata {

namespace {

QString gr(const char *name) { return QString::fromLatin1(name); }

// The separator keeps different keys apart: without it {1, 23} and {12, 3} would both give "123".
QString grKeyText(const QVariantList &key) {
    QStringList parts;
    for (const QVariant &v : key) parts << v.toString();
    return parts.join(u'\x1f');
}

}  // namespace

GoodsCardRows::GoodsCardRows(GoodsCardModel &card, Detail detail, QObject *parent)
    : QAbstractTableModel(parent), card_(card), detail_(detail) {
    columns_ = detail == Detail::Prices ? priceColumns(card.folder(), core::companySettings().company.Pard_Kain) : nameColumns();
}

QList<core::GridEditColumn> GoodsCardRows::priceColumns(const QString &folder, int saleDecimals) {
    using namespace ddf;
    using K = core::GridEditColumn::Kind;
    // The price lists are few: their names are read once.
    auto names = std::make_shared<QMap<qint64, QString>>();
    {
        // The shared map lives on in the column's compute function after this call returns. A
        // price list added later is not in it and shows an empty name until the columns are made
        // again.
        db::Table t(folder, gr(kainrst::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            names->insert(t.field(gr(kainrst::Kodas)).asInteger(), t.field(gr(kainrst::Pavadinimas)).asString());
    }
    const QString list = gr(kainos::Kainorastis);
    return {{list, QStringLiteral("Kodas"), K::Integer},
            {QString(), QStringLiteral("Pavadinimas"), K::Text, 0, -1, true,
             [names, list](const core::RowValues &r) -> QVariant {
                 const QVariant code = r.value(list);
                 return code.isNull() ? QVariant() : QVariant(names->value(code.toLongLong()));
             }},
            {gr(kainos::Antkainis), QStringLiteral("Antkainis,%"), K::Number, 0, 2},
            {gr(kainos::Kaina), QStringLiteral("Pardavimo kaina"), K::Number, 0, saleDecimals},
            {gr(kainos::KainaSuPVM), QStringLiteral("Kaina su PVM"), K::Number, 0, saleDecimals}};
}

QList<core::GridEditColumn> GoodsCardRows::nameColumns() {
    using namespace ddf;
    using K = core::GridEditColumn::Kind;
    const QString language = gr(PrekesPavad::Kalba);
    // The language name has no field of its own: it is computed from the code in the row, so it
    // follows each change of the code, and setText refuses typing into it.
    return {{language, QStringLiteral("Kodas"), K::Integer},
            {QString(), QStringLiteral("Kalba"), K::Text, 0, -1, true,
             [language](const core::RowValues &r) -> QVariant {
                 const QVariant code = r.value(language);
                 return code.isNull() ? QVariant() : QVariant(languageName(code.toInt()));
             }},
            {gr(PrekesPavad::Pavadinimas), QStringLiteral("Pavadinimas"), K::Text, 50},
            {gr(PrekesPavad::Mvienetai), QStringLiteral("Mvienetai"), K::Text, 6}};
}

// Asks the card each time and keeps no reference, because load, startNew and startCopy replace the
// cache objects.
core::ChangeCache &GoodsCardRows::cache() const {
    return detail_ == Detail::Prices ? card_.prices() : card_.names();
}

int GoodsCardRows::columnOf(const QString &field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void GoodsCardRows::refresh() {
    storedRows_.clear();
    storedIndex_.clear();
    const core::ChangeCache &c = cache();
    if (!card_.isNew() && card_.loadedCode() != 0) {
        db::Table t(c.folder(), c.table());
        t.open(db::OpenMode::ReadOnly);
        t.setIndex(QString());
        t.setRange({card_.loadedCode()}, {card_.loadedCode()});
        // The key fields are read whether or not a column shows them: the goods code has no column
        // but is needed to build the row's key.
        QStringList fields = c.keyFields();
        for (const core::GridEditColumn &col : columns_)
            if (!col.field.isEmpty() && !fields.contains(col.field, Qt::CaseInsensitive)) fields << col.field;
        // The rows of one goods item: a grid shows them all.
        for (t.first(); !t.eof(); t.next()) {
            core::RowValues r;
            for (const QString &f : fields) r[f] = t.field(f).value();
            QVariantList key;
            for (const QString &f : c.keyFields()) key << r.value(f);
            storedIndex_.insert(grKeyText(key), int(storedRows_.size()));
            storedRows_.push_back(r);
        }
    }
    rebuild();
}

void GoodsCardRows::resync() { rebuild(); }

// Stored rows come first, then the inserted ones. Blank rows are known only to entries_, so a
// rebuild drops them.
void GoodsCardRows::rebuild() {
    beginResetModel();
    entries_.clear();
    const core::ChangeCache &c = cache();
    for (const core::RowValues &r : storedRows_) {
        QVariantList key;
        for (const QString &f : c.keyFields()) key << r.value(f);
        if (c.isDeleted(key)) continue;
        entries_.push_back({key, 0, {}});
    }
    for (const core::ChangeCache::Row &r : c.rows())
        if (r.state == core::ChangeCache::RowState::Inserted) entries_.push_back({{}, r.id, {}});
    endResetModel();
}

core::RowValues GoodsCardRows::rowValues(int row) const {
    if (row < 0 || row >= int(entries_.size())) return {};
    const Entry &e = entries_[size_t(row)];
    const core::ChangeCache &c = cache();
    // A cached edit overrides just the fields it holds: stored price 10 and surcharge 5 with a
    // cached price of 12 read as 12 and 5. storedKey stays the key as read from the table, even
    // after the list code in the row is edited.
    if (!e.storedKey.isEmpty()) {
        core::RowValues v = storedRows_[size_t(storedIndex_.value(grKeyText(e.storedKey)))];
        if (const core::ChangeCache::Row *edited = c.findStored(e.storedKey))
            for (auto it = edited->values.cbegin(); it != edited->values.cend(); ++it) v[it.key()] = it.value();
        return v;
    }
    if (e.id == 0) return e.blank;
    // The cache may have dropped the row since the last rebuild, as save does with unfinished
    // ones; it then reads as empty.
    const core::ChangeCache::Row *inserted = c.findById(e.id);
    return inserted ? inserted->values : core::RowValues();
}

QVariant GoodsCardRows::value(int row, const QString &field) const { return rowValues(row).value(field); }

void GoodsCardRows::setValue(int row, const QString &field, const QVariant &value) {
    if (row < 0 || row >= int(entries_.size())) return;
    Entry &e = entries_[size_t(row)];
    core::ChangeCache &c = cache();
    if (!e.storedKey.isEmpty()) {
        c.editStored(e.storedKey, {{field, value}});
    } else if (e.id != 0) {
        c.editInserted(e.id, {{field, value}});
    } else {
        e.blank[field] = value;
        // The id is kept so that the next value edits this same cache row and does not insert
        // another.
        e.id = c.insertRow(e.blank);
        e.blank.clear();
    }
    // The whole row is announced, since a computed name depends on another cell.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool GoodsCardRows::setText(int row, int column, const QString &text) {
    if (row < 0 || row >= int(entries_.size()) || column < 0 || column >= columns_.size()) return false;
    const core::GridEditColumn &c = columns_.at(column);
    if (c.field.isEmpty() || c.readOnly) return false;
    const QString t = text.trimmed();
    QVariant v;
    // Empty or blank text leaves v null, which clears the cell in every kind of column.
    if (!t.isEmpty()) {
        switch (c.kind) {
            case core::GridEditColumn::Kind::Text: {
                QString s = text;
                if (c.maxLength > 0 && s.size() > c.maxLength) {
                    core::TruncateWithWarning(s, c.maxLength);
                    s = s.left(c.maxLength);
                }
                v = s;
                break;
            }
            case core::GridEditColumn::Kind::Integer: {
                bool ok = false;
                const qint64 n = t.toLongLong(&ok);
                if (!ok) {
                    core::ShowErrorByCode(3, t);
                    return false;
                }
                v = n;
                break;
            }
            default: {
                const std::optional<double> d = parsePrice(t);
                if (!d) {
                    core::ShowErrorByCode(3, t);
                    return false;
                }
                v = *d;
                break;
            }
        }
    }
    // The value is written before the callback, so edited can read it and set other fields of the
    // row through setValue, which does not call it again.
    setValue(row, c.field, v);
    if (edited) edited(row, c.field);
    return true;
}

int GoodsCardRows::appendBlankRow() {
    const int row = int(entries_.size());
    beginInsertRows(QModelIndex(), row, row);
    entries_.push_back({});
    endInsertRows();
    return row;
}

void GoodsCardRows::removeRowAt(int row) {
    if (row < 0 || row >= int(entries_.size())) return;
    const Entry &e = entries_[size_t(row)];
    // The cache is told first, while the entry still exists; a blank row has nothing there.
    // storedRows_ is left alone, so the positions in storedIndex_ stay right.
    if (!e.storedKey.isEmpty()) cache().deleteStored(e.storedKey);
    else if (e.id != 0) cache().deleteInserted(e.id);
    beginRemoveRows(QModelIndex(), row, row);
    entries_.erase(entries_.begin() + row);
    endRemoveRows();
}

void GoodsCardRows::removeAllRows() {
    // Runs from the end because each removal shifts the rows after it.
    for (int row = int(entries_.size()) - 1; row >= 0; --row) removeRowAt(row);
}

int GoodsCardRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

int GoodsCardRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GoodsCardRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(entries_.size()) || index.column() >= columns_.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const core::GridEditColumn &c = columns_.at(index.column());
    const core::RowValues values = rowValues(index.row());
    const QVariant v = c.compute ? c.compute(values) : values.value(c.field);
    if (v.isNull()) return QString();
    // Both roles get this text, so an editor opens with the price as formatted, not with the full
    // value held.
    if (c.decimals >= 0 && c.kind == core::GridEditColumn::Kind::Number) return formatSalePrice(v.toDouble(), c.decimals);
    return v.toString();
}

bool GoodsCardRows::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return setText(index.row(), index.column(), value.toString());
}

QVariant GoodsCardRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? columns_.at(section).title : QVariant();
    return section + 1;
}

Qt::ItemFlags GoodsCardRows::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const core::GridEditColumn &c = columns_.at(index.column());
    // Follows the refusals in setText and also rules out computed columns, so a grid offers no
    // editor where typing cannot be taken.
    if (!c.field.isEmpty() && !c.readOnly && !c.compute) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace refdata
