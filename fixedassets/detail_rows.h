// The rows of one card in a detail table (value changes, repairs, mileage)
// as an editable grid: a row is written when the grid leaves it, after the
// table's own rule (empty rows dropped, half-filled ones refused, amounts
// rounded); a refused row stays in edit. Row numbers of the value changes
// and repairs run on from the card's last row.
#pragma once

#include "core/dictionary/change_cache.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace fixedassets {

struct DetailColumn {
    enum class Kind { Text, Integer, Number, Date };
    QString field;
    QString title;
    Kind kind = Kind::Text;
    int decimals = -1;
    int maxLength = 0;
    bool readOnly = false;
};

class CardDetailRows : public QAbstractTableModel {
public:
    enum class Leave { Unchanged, Stored, Discarded, Refused };
    // What a row's rule decides before it is written.
    enum class Rule { Write, Discard, Refuse };

    // keyFields: InvNr and the field that numbers the card's rows.
    CardDetailRows(const QString &folder, const QString &table, const QStringList &keyFields,
                   const QList<DetailColumn> &columns, QObject *parent = nullptr);

    // The values a new row starts with (besides InvNr).
    std::function<core::RowValues()> newRowValues;
    // The row's rule; it may change the values (rounding) and show its message.
    std::function<Rule(core::RowValues &)> rule;

    void setCard(const QString &invNr);
    QString card() const { return card_; }
    void reload() { setCard(card_); }

    // A new last row; its index.
    int appendRow();
    // Writes the row when it was changed (the rule first).
    Leave leaveRow(int row);
    // The row goes (stored: deleted at once); false when there is none.
    bool removeRowAt(int row);
    bool isPending(int row) const;
    int pendingRow() const;  // -1 when no row waits
    core::RowValues rowValues(int row) const { return rows_.at(size_t(row)).values; }
    // The greatest value of the numbering field among the rows.
    int lastNumber() const;

    bool setText(int row, int column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QVariantList storedKey;  // empty: new
        core::RowValues values;
        bool dirty = false;
    };
    Leave writeRow(int row);

    QString folder_;
    QString table_;
    QStringList keyFields_;
    QList<DetailColumn> columns_;
    QString card_;
    std::vector<Row> rows_;
    bool busy_ = false;
};

// The rule of the value changes and repairs: an empty row is dropped, a row
// with only an amount or only a date is refused with "klaida", the amount is
// rounded to 2 decimals.
CardDetailRows::Rule amountRowRule(core::RowValues &row);

}  // namespace fixedassets
