// The balances at cost as their window and outputs show them: the grid
// model, the CSV "AtsarguLikSavikaina.CSV", the export file of the
// estimating program, and the workbook "ATSARGKAIN".
#pragma once

#include "stock/reports/cost_balance_report.h"

#include "stock/reports/report_rows_model.h"
#include "platform/forward.h"
#include <QByteArray>

namespace stock {

class CostBalanceModel : public ReportRowsModel<CostBalanceReport> {
public:
    using ReportRowsModel::ReportRowsModel;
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
