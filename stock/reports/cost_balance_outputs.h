// The balances at cost as their window and outputs show them: the grid
// model, the CSV "AtsarguLikSavikaina.CSV", the export file of the
// estimating program, and the workbook "ATSARGKAIN".
#pragma once

#include "stock/reports/cost_balance_report.h"

#include <QAbstractTableModel>
#include <QByteArray>

namespace excel {
class Sheet;
}

namespace stock {

class CostBalanceModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;  // CostRowKind as an int
    explicit CostBalanceModel(const CostBalanceReport &report, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const CostBalanceReport &report_;
    int rows_ = 0;
};

// The articles of the goods codes met in the rows, read once.
QHash<int, QString> costBalanceArticles(const CostBalanceReport &report);

// Line 1 the heading, line 2 the labels, an empty line, the titles, every
// row (with the article of a goods code), the closing empty row, the total.
QByteArray costBalanceCsv(const CostBalanceReport &report);
// The ';' export: code, name, unit, price, the department range's first
// code, quantity; one line per data row.
QByteArray costBalanceExport(const CostBalanceReport &report);

void writeCostBalanceSheet(excel::Sheet &sheet, const CostBalanceReport &report);
QString ExportCostBalanceToExcel(const CostBalanceReport &report);

}  // namespace stock
