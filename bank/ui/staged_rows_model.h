// The staged payments of a statement as the receipt window's grid shows and
// edits them; every edit goes back to the work table at once.
#pragma once

#include "bank/receipts/receipt_forming.h"
#include "bank/ui/titled_table_model.h"

#include <QAbstractTableModel>
#include <QHash>

namespace bank {

class StatementTable;

class StagedRowsModel : public TitledTableModel {
    Q_OBJECT
public:
    // The statement window's columns.
    StagedRowsModel(StatementTable *table, QHash<int, QString> currencySigns, QObject *parent = nullptr);
    // The receipt import's columns: with the document number and the income
    // account in bank mode, without them in sheet mode.
    // The ITELLA import's: the invoice's document number (kept in Paskirtis).
    // The communal payments': the payer code read ("Įmonės kodas").
    enum class Layout { Statement, ImportBank, ImportSheet, Itella, Communal };
    StagedRowsModel(StatementTable *table, QHash<int, QString> currencySigns, Layout layout, QObject *parent = nullptr);
    // The view column of the "Formuoti" and "Istraipsnis" columns (-1 none).
    int formColumn() const;
    int accountColumn() const;

    void reload();
    const QList<StagedPayment> &rows() const { return rows_; }
    int rowOfLine(int line) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    StatementTable *table_;
    QHash<int, QString> signs_;
    QList<StagedPayment> rows_;
    QList<int> columns_;
};

}  // namespace bank
