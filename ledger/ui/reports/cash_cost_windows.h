// The cash expense order list TA7Forma and the cost items TVideo4, opened by
// the ledger report parameter window, with their printouts and workbooks.
#pragma once

#include "ledger/reports/cash_orders.h"
#include "ledger/reports/cost_items.h"
#include "ledger/ui/reports/report_windows.h"
#include "core/forward.h"

#include <QDate>

namespace ledger {

class ReportTableModel;

// The constructor builds the report and fills the grid, so other parameters need a new window.
class TA7Forma : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TA7Forma(const LedgerReportParams &params, QWidget *parent = nullptr);

    // A reference into the window, valid only while the window lives.
    const CashOrderResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2;
    QPushButton *sbXLS;

    void recordPrint() override;
    // Returns what FinishExcel gives back for the workbook.
    QString sbXLSClick();

private:
    // Source of the grid cells, the printout and the workbook; filled once, in the constructor.
    CashOrderResult result_;
    ReportTableModel *model_;
};

class TVideo4 : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TVideo4(const LedgerReportParams &params, QWidget *parent = nullptr);

    const CostItemsResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2, *Label3;
    QPushButton *sbXLS;

    void recordPrint() override;
    QString sbXLSClick();

private:
    // Filled once, in the constructor; it also supplies the window title and the three labels.
    CostItemsResult result_;
    ReportTableModel *model_;
};

// Returns the number of rows printed, total rows included, or 0 when the printer does not begin.
int printCashOrders(core::TextListPrinter &printer, const CashOrderResult &result, const QString &caption,
                    const QDate &today);
int printCostItems(core::TextListPrinter &printer, const CostItemsResult &result, const QDate &today);

void registerCashCostWindows(core::FormRegistry &registry);

}  // namespace ledger
