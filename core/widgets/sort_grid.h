// The sortable data grid: a table view over a lazily read cursor, ordered by
// the index of a clicked column, searching in that column.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

#include "core/widgets/data_controls.h"
#include "platform/forward.h"

namespace core {

class TSearchPanel;

// A grid column: the field it shows and its title (the field name when empty).
// A calculated column has no field: calc gets the values of its inputs (null
// for a field the table lacks) and gives what the cell shows. format ("0.00")
// shows numbers with as many decimals as follow its point.
struct GridColumn {
    QString field;
    QString title;
    QString format = {};
    QStringList inputs = {};
    std::function<QVariant(const QVariantList &inputs)> calc = {};
};

// Rows of a cursor's table in the cursor's current order and filter, read in
// blocks around what is shown: keyset steps from a cached neighbour, or an
// offset walk over the index from the nearer end for far jumps. The cursor
// itself is not moved by reading. A list of more than the first count's rows
// opens with that many and learns its count (one count over the index) when
// the view fetches more at their end, a jump needs it, or learnCount().
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Columns of all fields when none are given. nullptr clears the model.
    void setTable(db::Table *t, const QList<GridColumn> &columns = {});
    db::Table *table() const { return table_; }
    QList<GridColumn> columns() const { return columns_; }
    // New columns over the same rows source.
    void setColumns(const QList<GridColumn> &columns);
    // Fields read with each row for value() without being shown; set before
    // the table.
    void setExtraFields(const QStringList &fields) { extraFields_ = fields; }
    // A small fixed row set (a query result) instead of a table: values per
    // row in the order of fields.
    void setRows(const QStringList &fields, std::vector<QVariantList> rows);
    // No rows (no table, no row set); the columns stay.
    void clear();
    // A read field of a row by name (any case); invalid when not read.
    QVariant value(int row, const QString &field) const;
    // The same as plain text, numbers as stored.
    QString text(int row, const QString &field) const;
    // Forgets the count and the cached rows (after the cursor's order,
    // filter or rows changed); a long list counts again only when asked.
    void reload();
    // The exact row count from now on (rows are added to the model).
    void learnCount();
    bool countKnown() const;

    // Row of the cursor's current record; -1 when there is none.
    int rowOfCurrent() const;
    // Moves the cursor to the record shown in the row; false when it is gone.
    bool moveCursorToRow(int row) const;
    qint64 ridAt(int row) const;  // 0 when unknown
    // The first record after the cursor's current one, in the cursor's order,
    // that meets the condition; 0 when none.
    qint64 findAfterCurrent(const db::Condition &c) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Block reads done since the last reload (tests, benchmarks).
    int blockReads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    db::Table *table_ = nullptr;
    QList<GridColumn> columns_;
    QStringList extraFields_;
};

// The arrow over the sort column's title.
class TRodykle : public QLabel {
    Q_OBJECT
public:
    explicit TRodykle(QWidget *parent = nullptr);
};

class TDBSortGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBSortGrid(QWidget *parent = nullptr);
    ~TDBSortGrid() override;

    // The grid shows the table of the data source and follows its current
    // record; nullptr shows nothing.
    void setDataSource(TDataSource *ds, const QList<GridColumn> &columns = {});
    TDataSource *dataSource() const { return source_; }
    GridModel *gridModel() const { return model_; }

    // Line i: the index field list ("Pavad" or "Dtip;Dnum") ordering the
    // table when column i is the sort column; empty: unsortable.
    void setIndexColumns(const QStringList &lines) { indexColumns_ = lines; }
    QStringList indexColumns() const { return indexColumns_; }
    int indexColumn() const { return indexColumn_; }
    // Switches the order to the column's index when the table has one.
    void setIndexColumn(int value);
    // The arrow picture placed over the sort column's title; without one the
    // header shows its own sort mark.
    void setImage(QWidget *image);
    QWidget *image() const { return image_; }

    QString searchText() const { return searchText_; }
    void searchFor(const QString &text);
    // Searches the sort column for searchText; engine errors go to the caller.
    void search();

    TSearchPanel *searchPanel() const;
    void setSearchPanel(TSearchPanel *p);

    // Selects the row of the cursor's current record (after code moved it).
    void syncToCursor();

signals:
    void indexColumnChanged(int column);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void titleClick(int column);
    void placeArrow();
    void reloadKeepingCurrent();
    QPointer<TDataSource> source_;
    GridModel *model_ = nullptr;
    QStringList indexColumns_;
    int indexColumn_ = 0;
    QPointer<QWidget> image_;
    QString searchText_;
    QPointer<TSearchPanel> panel_;
    bool syncing_ = false;
    QMetaObject::Connection c1_, c2_;
};

}  // namespace core
