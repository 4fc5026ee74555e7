// The budget institution's general ledger window TfDKnygaBiudzet, opened by
// the ledger report parameter window for "Biudžet.įmonių Didžioji knyga":
// the settlement accounts' summaries run first, then the rows are computed
// behind the progress window; the text printout, the workbook "DKBiudzet"
// and the print forms of type 69 over the window's own rows.
#pragma once

#include "budget/reports/budget_ledger_outputs.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDate>

namespace ledger {
class ReportTableModel;
}

namespace budget {

class TfDKnygaBiudzet : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfDKnygaBiudzet(const ledger::LedgerReportParams &params, QWidget *parent = nullptr);

    const BudgetLedgerReport &report() const { return report_; }
    ledger::ReportTableModel *model() const { return model_; }
    // Why the settlement summaries stopped the run; empty when they did not.
    const QString &stopMessage() const { return stopMessage_; }

    QTableView *DBGrid1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QPushButton *sbXLS, *SpeedButton1;

    void recordPrint() override;
    // The workbook written; empty when none was.
    QString sbXLSClick();
    // "Ataskaitos dokumentai": the print forms of type 69, one copy.
    void SpeedButton1Click();

private:
    void Aforma(const ledger::LedgerReportParams &params);

    BudgetLedgerReport report_;
    QString stopMessage_;
    ledger::ReportTableModel *model_;
};

// The text printout; the rows printed.
int printBudgetLedger(core::TextListPrinter &printer, const BudgetLedgerReport &report, const QDate &today);

void registerBudgetLedgerWindow(core::FormRegistry &registry);

}  // namespace budget
