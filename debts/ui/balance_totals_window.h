// The client balance totals TfKlientoSkola2 ("Likutis bendra suma" of the
// client periodic summary) over debts::ClientBalanceTotals: the grid, the
// printout and the workbook.
#pragma once

#include "debts/summary/balance_totals.h"
#include "debts/ui/report_frame.h"
#include "core/forward.h"

#include <memory>

class QLabel;

namespace debts {

inline constexpr char kBalanceTotalsClass[] = "TfKlientoSkola2";

class TfKlientoSkola2 : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfKlientoSkola2(const DebtSummaryParams &params, QWidget *parent = nullptr);
    ~TfKlientoSkola2() override;

    const ClientBalanceTotals &report() const { return *report_; }
    void recordPrint() override;
    // The text printout (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "Suvestinė"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *Label1, *Label2, *Label3;

private:
    std::unique_ptr<ClientBalanceTotals> report_;
};

void registerBalanceTotalsWindow(core::FormRegistry &registry);

}  // namespace debts
