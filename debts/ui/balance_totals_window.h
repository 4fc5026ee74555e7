// The client balance totals TfKlientoSkola2 ("Likutis bendra suma" of the
// client periodic summary) over debts::ClientBalanceTotals: the grid, the
// printout and the workbook.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/summary/balance_totals.h"

#include <memory>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace core {
class FormRegistry;
}

namespace debts {

inline constexpr char kBalanceTotalsClass[] = "TfKlientoSkola2";

class TfKlientoSkola2 : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfKlientoSkola2(const DebtSummaryParams &params, QWidget *parent = nullptr);
    ~TfKlientoSkola2() override;

    const ClientBalanceTotals &report() const { return *report_; }
    QTableView *grid() const { return grid_; }
    void recordPrint() override;
    // The text printout (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "Suvestinė"; the file written, empty when none was.
    QString sbXLSClick();

    QLabel *Label1, *Label2, *Label3;
    QPushButton *sbXLS;

private:
    std::unique_ptr<ClientBalanceTotals> report_;
    QStandardItemModel *model_;
    QTableView *grid_;
};

void registerBalanceTotalsWindow(core::FormRegistry &registry);

}  // namespace debts
