// The rows of the payment-order work table as the window's grid shows and
// edits them: every edit goes back to the work table at once.
#pragma once

#include "bank/orders/order_rows.h"
#include "platform/forward.h"

#include <QAbstractTableModel>

namespace bank {

class OrderWorkTable;

class OrderRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OrderRowsModel(OrderWorkTable *table, QObject *parent = nullptr);
    // The window's cursor on the work table: while open, the grid shows its
    // rows (the find and filter buttons work on it).
    void setView(db::Table *view) { view_ = view; }

    // Reads the work table again (after a selection, a mark of all, a tab change).
    void reload();
    const QList<OrderRow> &rows() const { return rows_; }
    // A row's purpose or payment code (the edits below the grid).
    void setRowText(int row, bool purpose, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    OrderWorkTable *table_;
    db::Table *view_ = nullptr;
    QList<OrderRow> rows_;
};

}  // namespace bank
