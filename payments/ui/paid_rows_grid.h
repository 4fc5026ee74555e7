// The grids of the receipt and payment windows: the documents being paid
// (a column per buffer field, the editable ones written back through the
// document's model) and the account lines, both read from the models' work
// tables after every change.
#pragma once

#include "payments/payment_buffers.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

namespace payments {

struct PaidColumn {
    QString field;  // a PaidRow field by its table name
    QString title;
    bool editable = false;
    bool operator==(const PaidColumn &) const = default;
};

class PaidRowsGrid : public QAbstractTableModel {
public:
    explicit PaidRowsGrid(std::function<QList<PaidRow>()> read, QObject *parent = nullptr);

    void setColumns(const QList<PaidColumn> &columns);
    const QList<PaidColumn> &columns() const { return columns_; }
    int columnOf(const QString &field) const;
    void reload();
    const QList<PaidRow> &rows() const { return rows_; }
    // The grid is read-only while the document is posted.
    void setReadOnly(bool on) { readOnly_ = on; }
    // Writes a typed cell through the document; false: refused.
    std::function<bool(const PaidRow &row, const QString &field, const QString &text)> edit;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QVariant value(const PaidRow &row, const QString &field);

private:
    // The rows read again: a reset when their number changed, else the
    // changed cells.
    void takeRows(QList<PaidRow> fresh);
    std::function<QList<PaidRow>()> read_;
    QList<PaidColumn> columns_;
    QList<PaidRow> rows_;
    bool readOnly_ = false;
};

class AccountRowsGrid : public QAbstractTableModel {
public:
    AccountRowsGrid(std::function<QList<AccountRow>()> read, const QString &currencySign, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::function<QList<AccountRow>()> read_;
    QString sign_;
    QList<AccountRow> rows_;
};

}  // namespace payments
