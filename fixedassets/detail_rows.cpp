/*
 * Holds one card's detail rows in memory as an editable Qt table model and writes them back to the
 * table one row at a time. Loading a card fills the rows from its key range; edits change only
 * memory until the row is left, when an optional rule may refuse, drop or adjust it before it is
 * stored in its own transaction. The key kept with each row ties it to its record, and an empty
 * one means the row has never been stored. Loading another card drops unsaved edits, so pending
 * rows must be left first.
 */
#include "fixedassets/detail_rows.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "fixedassets/card_model.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace fixedassets {

namespace {

// Spaces alone count as blank, but a zero does not: an amount of 0 with a date is still written.
bool blankValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// Judges a row by its amount and date together: both blank discards it, just one blank refuses it
// with a message. The rounding changes the values passed in, so 12.346 is stored as 12.35.
CardDetailRows::Rule amountRowRule(core::RowValues &row) {
    const bool noAmount = blankValue(row.value(QStringLiteral("Suma")));
    const bool noDate = blankValue(row.value(QStringLiteral("Data")));
    if (noAmount && noDate) return CardDetailRows::Rule::Discard;
    if (noAmount || noDate) {
        core::ShowMessageBox(0, QStringLiteral("klaida"));
        return CardDetailRows::Rule::Refuse;
    }
    row.insert(QStringLiteral("Suma"), core::RoundToDecimals(2, row.value(QStringLiteral("Suma")).toDouble()));
    return CardDetailRows::Rule::Write;
}

CardDetailRows::CardDetailRows(const QString &folder, const QString &table, const QStringList &keyFields,
                               const QList<DetailColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), folder_(folder), table_(table), keyFields_(keyFields), columns_(columns) {}

void CardDetailRows::setCard(const QString &invNr) {
    beginResetModel();
    card_ = invNr;
    rows_.clear();
    if (!invNr.isEmpty()) {
        db::Table t(folder_, table_);
        t.open(db::OpenMode::ReadOnly);
        // The one-value range relies on the inventory number being the first field of the table's
        // key.
        t.setRange({invNr}, {invNr});
        const db::TableDef &def = t.def();
        for (t.first(); !t.eof(); t.next()) {
            Row r;
            for (int i = 0; i < def.fields.size(); ++i) r.values.insert(def.fields.at(i).name, t.fieldByPos(i).value());
            // The key is kept as stored, apart from the values, so the record can still be found
            // after a key field is edited.
            for (const QString &k : keyFields_) r.storedKey << r.values.value(k);
            rows_.push_back(r);
        }
    }
    endResetModel();
}

// Finds the highest number in the second key field, unsaved rows included: 1, 4, 2 gives 4, and no
// rows give 0.
int CardDetailRows::lastNumber() const {
    int last = 0;
    const QString field = keyFields_.value(1);
    for (const Row &r : rows_) last = std::max(last, r.values.value(field).toInt());
    return last;
}

int CardDetailRows::appendRow() {
    if (card_.isEmpty()) return -1;
    const int at = int(rows_.size());
    Row r;
    if (newRowValues) r.values = newRowValues();
    // Set after the caller's starting values, so the row belongs to the loaded card whatever they
    // contain.
    r.values.insert(keyFields_.first(), card_);
    beginInsertRows(QModelIndex(), at, at);
    rows_.push_back(r);
    endInsertRows();
    return at;
}

// A new row is pending even before anything is typed in it, because it has no stored key.
bool CardDetailRows::isPending(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    const Row &r = rows_.at(size_t(row));
    return r.dirty || r.storedKey.isEmpty();
}

int CardDetailRows::pendingRow() const {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (isPending(i)) return i;
    return -1;
}

CardDetailRows::Leave CardDetailRows::leaveRow(int row) {
    // A view told of a row going while one is left asks again: nothing more to do.
    if (busy_ || !isPending(row)) return Leave::Unchanged;
    busy_ = true;
    const Leave result = writeRow(row);
    busy_ = false;
    return result;
}

CardDetailRows::Leave CardDetailRows::writeRow(int row) {
    Row &r = rows_[size_t(row)];
    // The rule works on a copy, so a refused row keeps what the user typed.
    core::RowValues values = r.values;
    const Rule decision = rule ? rule(values) : Rule::Write;
    if (decision == Rule::Discard) {
        // Only a row never stored may vanish here. Emptying a stored one is refused; its deletion
        // goes through removeRowAt.
        if (r.storedKey.isEmpty()) {
            beginRemoveRows(QModelIndex(), row, row);
            rows_.erase(rows_.begin() + row);
            endRemoveRows();
            return Leave::Discarded;
        }
        return Leave::Refused;
    }
    if (decision == Rule::Refuse) return Leave::Refused;
    try {
        db::Transaction tx;
        db::Table t(folder_, table_);
        t.open();
        const bool insert = r.storedKey.isEmpty();
        // Looks up the old key, not the edited one, since the record still lies under it.
        if (!insert && !t.findKey(r.storedKey))
            throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Įrašo nebėra."));
        db::EditGuard g(t, insert ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
        for (auto it = values.begin(); it != values.end(); ++it) {
            // Values with no matching field in the table are skipped.
            const int pos = t.fieldPos(it.key());
            if (pos >= 0) t.fieldByPos(pos).setValue(it.value());
        }
        g.post();
        tx.commit();
    } catch (const db::DbError &e) {
        if (e.code() == db::ErrorCode::KeyViolation) core::ShowErrorByCode(32);
        else core::ShowTranslatedException(e);
        return Leave::Refused;
    }
    // Memory follows only after the commit; the new key replaces the old so that the next edit
    // finds the record.
    r.values = values;
    r.storedKey.clear();
    for (const QString &k : keyFields_) r.storedKey << r.values.value(k);
    r.dirty = false;
    // The whole row is announced because the rule may have changed fields the user did not touch.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return Leave::Stored;
}

// Deletes the record first and the row after, so a database error reaches the caller with the row
// still shown. A record already gone counts as removed.
bool CardDetailRows::removeRowAt(int row) {
    if (row < 0 || row >= int(rows_.size())) return false;
    const Row r = rows_.at(size_t(row));
    if (!r.storedKey.isEmpty()) {
        db::Transaction tx;
        db::Table t(folder_, table_);
        t.open();
        if (t.findKey(r.storedKey)) t.remove();
        tx.commit();
    }
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return true;
}

// Changes memory only and marks the row for writing. An unreadable number returns false and leaves
// the old value.
bool CardDetailRows::setText(int row, int column, const QString &text) {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_.size()) return false;
    const DetailColumn &c = columns_.at(column);
    if (c.readOnly) return false;
    const QString t = text.trimmed();
    QVariant v;
    switch (c.kind) {
    case DetailColumn::Kind::Number:
        if (!ReadTypedValue(TypedKind::Amount, t, &v)) return false;
        break;
    case DetailColumn::Kind::Integer:
        if (!ReadTypedValue(TypedKind::Whole, t, &v)) return false;
        break;
    case DetailColumn::Kind::Date:
        // A date that cannot be read empties the field.
        ReadTypedValue(TypedKind::Date, t, &v);
        break;
    case DetailColumn::Kind::Text:
        // Blank text is stored as null; other text keeps its outer spaces and is cut to the
        // column's limit, where 0 means none.
        if (!t.isEmpty()) v = c.maxLength > 0 ? text.left(c.maxLength) : text;
        break;
    }
    Row &r = rows_[size_t(row)];
    r.values.insert(c.field, v);
    r.dirty = true;
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

int CardDetailRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int CardDetailRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant CardDetailRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const DetailColumn &c = columns_.at(index.column());
    const QVariant v = rows_.at(size_t(index.row())).values.value(c.field);
    if (v.isNull()) return QString();
    // Editors get the same formatted text as the display: 12.5 with two decimals gives 12.50.
    // Negative decimals leave the number unformatted.
    if (c.kind == DetailColumn::Kind::Number && c.decimals >= 0) return QString::number(v.toDouble(), 'f', c.decimals);
    return v.toString();
}

bool CardDetailRows::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return setText(index.row(), index.column(), value.toString());
}

QVariant CardDetailRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return section < columns_.size() ? columns_.at(section).title : QVariant();
    return section + 1;
}

Qt::ItemFlags CardDetailRows::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!columns_.at(index.column()).readOnly) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace fixedassets
