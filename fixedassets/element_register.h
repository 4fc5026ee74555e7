// The element register: the cards of one state with their value and residual
// value, the totals, the search of a column, the workbook "ES" and the rows
// its printout (type 23) copies.
#pragma once

#include "printforms/container.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace fixedassets {

struct RegisterRow {
    QString invNr;
    QString name;
    QString purchaseDate;
    QString value;     // "0.00"
    QString residual;  // "0.00"
};

class ElementRegister : public QAbstractTableModel, public printforms::PrintSource {
public:
    enum Column { ColumnInvNr = 1, ColumnName = 2, ColumnPurchaseDate = 3 };

    explicit ElementRegister(const QString &folder, QObject *parent = nullptr);

    QString folder() const { return folder_; }
    // The cards of the state in the column's order, with the totals. One
    // read: values and accumulated depreciation come joined in.
    void fill(int state, Column order);
    int state() const { return state_; }
    Column order() const { return order_; }
    QString stateName() const;

    const QList<RegisterRow> &rows() const { return rows_; }
    int cardCount() const { return int(rows_.size()); }
    double valueTotal() const { return valueTotal_; }
    double depreciationTotal() const { return depreciationTotal_; }
    double residualTotal() const { return valueTotal_ - depreciationTotal_; }

    // The search of a column from a row: the row found (the last row when
    // none matches), or -1 when the start lies after the last row.
    int search(Column column, const QString &text, int start) const;

    // The workbook "ES"; the file written (empty when none).
    QString ExportToExcel() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString folder_;
    int state_ = 1;
    Column order_ = ColumnInvNr;
    QList<RegisterRow> rows_;
    double valueTotal_ = 0;
    double depreciationTotal_ = 0;
};

}  // namespace fixedassets
