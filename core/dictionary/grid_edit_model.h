// The editable grid of a small dictionary: the rows of a table (or of one
// master's key range of it) with the user's edits kept in a change cache.
// Two ways of writing: Cached keeps every edit until save() (one
// transaction); PostEachRow writes a row when the grid leaves it
// (leaveRow()), and a refused row stays in edit. Computed columns are shown,
// never stored. Typed numbers take ',' or '.'; a value the column cannot
// take is refused with the catalogue text and the row keeps its edit.
#pragma once

#include "core/dictionary/change_cache.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace core {

struct GridEditColumn {
    // Check: a logical field shown as a tick, turned over by its window only.
    enum class Kind { Text, Integer, Number, Date, Check };
    QString field;  // empty for a computed column
    QString title;
    Kind kind = Kind::Text;
    int maxLength = 0;   // text: longer input gives message 21 and is cut
    int decimals = -1;   // numbers shown with this many decimals; -1 as stored
    bool readOnly = false;
    std::function<QVariant(const RowValues &row)> compute = {};
};

class GridEditModel : public QAbstractTableModel {
public:
    enum class Writing { Cached, PostEachRow };

    GridEditModel(const QString &folder, const QString &table, const QStringList &keyFields,
                  const QList<GridEditColumn> &columns, Writing writing, QObject *parent = nullptr);

    // A detail grid: the rows of one master key (leading key fields).
    void setMaster(const QStringList &masterFields, const QVariantList &masterKey);
    // Reads the rows again (edits dropped).
    void reload();
    // The fields a new row must fill to be stored; save() drops a new row
    // that leaves one of them blank. The key fields by default; an
    // auto-increment key names the fields the user types instead, and an
    // empty list keeps every new row.
    void setRequiredFields(const QStringList &fields) { requiredFields_ = fields; }
    // What a new row shows before the user types (today's date, ...); not an
    // edit until a value of the row is typed.
    void setNewRowValues(const std::function<RowValues()> &values) { newRowValues_ = values; }
    // The order the rows are read in (an index field list such as
    // "Mbud;Data"); the primary key by default. Not for a detail grid.
    void setReadOrder(const QString &fieldList) { readOrder_ = fieldList; }

    ChangeCache &cache() { return cache_; }
    const QList<GridEditColumn> &columns() const { return columns_; }
    // The heading of a column as the window gives it (words for a field name).
    void setTitle(int column, const QString &title);
    QString table() const { return table_; }
    QVariant value(int row, const QString &field) const;
    RowValues rowValues(int row) const;
    // The key the row was read with; empty for a new row.
    QVariantList storedKey(int row) const;

    // The edits of the grid and the row in edit, never a flag.
    bool isModified() const;
    // A new row nothing has been typed into yet.
    bool isUntouchedNewRow(int row) const;
    // A new row typed into that leaves a required field blank: a save drops
    // it as an unfinished line.
    bool lacksRequired(int row) const;

    // Cached: writes the cache in one transaction; new rows missing a
    // required field are dropped first. The auto-increment values of the
    // rows written are taken into them. On a refusal nothing is written and the edits stay.
    ChangeCache::ApplyResult save(const std::function<void()> &extraWork = {});
    // PostEachRow: writes the edits of the row; false when refused (the
    // message is the caller's, the row keeps its edit). Cached: true.
    ChangeCache::ApplyResult leaveRow(int row);
    int rowInEdit() const { return rowInEdit_; }
    // The row the last refused write failed on; -1 when none is known.
    int failedRow() const { return failedRow_; }

    // Refuses a value it cannot take, with the catalogue text; the stored
    // value otherwise. Message 21 and cut for over-long text.
    bool setText(int row, int column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    struct GridRow {
        QVariantList storedKey;  // empty: new
        int cacheId = 0;         // the row's entry in the cache; 0 none
        RowValues values;
    };
    QVariantList keyOf(const RowValues &values) const;
    void noteEdit(int row, const QString &field, const QVariant &value);
    bool isUntouchedNewRow(const RowValues &values) const;

    QString folder_;
    QString table_;
    QStringList keyFields_;
    QList<GridEditColumn> columns_;
    Writing writing_;
    QStringList masterFields_;
    QVariantList masterKey_;
    QStringList requiredFields_;
    QString readOrder_;
    std::function<RowValues()> newRowValues_;
    ChangeCache cache_;
    std::vector<GridRow> rows_;
    int rowInEdit_ = -1;
    int failedRow_ = -1;
};

// Typed text as a number: ',' or '.' as the decimal point, blanks ignored;
// false when it is not a number.
bool parseGridNumber(const QString &text, double *value);

}  // namespace core
