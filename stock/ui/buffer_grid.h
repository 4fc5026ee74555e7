// A grid over the rows of a stock document's buffer: the columns read and
// write the rows through the document model, whose operations run when a
// cell is written; a key the window handles reaches it after the open cell
// was written; pick lists write into the current cell.
#pragma once

#include "core/widgets/pick_list.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPair>
#include <QTableView>

#include <functional>

namespace stock {

struct BufferColumn {
    QString field;
    QString title;
    std::function<QString(int row)> text;
    // Null: read-only.
    std::function<void(int row, const QString &value)> set;
    bool number = false;
    int width = 10;  // in characters
};

class BufferGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BufferGridModel(QObject *parent = nullptr);

    void setColumns(const QList<BufferColumn> &columns);
    const QList<BufferColumn> &columns() const { return columns_; }
    // The rows; the grid is read-only while editable says no.
    std::function<int()> count;
    std::function<bool()> editable;
    // Runs after a cell was written (the window shows the model again).
    std::function<void(int row, int column)> written;
    // The rows were changed by the model: read again.
    void reload();
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QList<BufferColumn> columns_;
    int rows_ = 0;
};

class BufferGridView : public QTableView, public core::PickReceiver {
    Q_OBJECT
public:
    explicit BufferGridView(BufferGridModel *model, QWidget *parent = nullptr);
    BufferGridModel *buffer() const { return model_; }

    // A key on the grid or in its open cell, the cell written first; true
    // when the window used it.
    std::function<bool(QKeyEvent *key)> onKey;
    // The current cell left its column.
    std::function<void(int row, int column)> onColumnExit;
    // Writes the open cell, then makes (row, column) current.
    void goTo(int row, int column);
    // Writes the open cell; false when it was refused.
    bool commitCell();
    void reload();
    // Column widths from the columns' character widths.
    void fitColumns();

    // PickReceiver: a data grid.
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override;
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    bool hasField(const QString &field) const override;
    void setFieldValue(const QString &field, const QVariant &value) override;
    void columnExit() override;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    bool handled(QKeyEvent *event);
    BufferGridModel *model_;
};

// The names and units of the goods a grid shows, each read once; "Nerasta"
// for a code that is not there.
class GoodsNames {
public:
    explicit GoodsNames(std::function<QString()> dataFolder) : folder_(std::move(dataFolder)) {}
    QString name(int code) { return of(code).first; }
    QString unit(int code) { return of(code).second; }

private:
    const QPair<QString, QString> &of(int code);
    std::function<QString()> folder_;
    QHash<int, QPair<QString, QString>> cache_;
};

}  // namespace stock
