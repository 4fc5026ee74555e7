// The statutory forms window TA4KForm: the form evaluated into an editable
// grid (corrections go to the printout and the workbook), its printout by
// sections, its workbook, and "Apibrėžimas", the definition list of the form.
#pragma once

#include "ledger/reports/statutory_forms.h"
#include "ledger/ui/reports/report_windows.h"
#include "core/forward.h"

#include <functional>

namespace ledger {

class ReportTableModel;

class TA4KForm : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TA4KForm(const LedgerReportParams &params, QWidget *parent = nullptr);

    const StatutoryFormResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2;
    QPushButton *sbXLS, *ButtonApibrezimas;

    void recordPrint() override;
    QString sbXLSClick();
    // "Apibrėžimas": the definition list of this form.
    void ButtonApibrezimasClick();
    // How the list is opened; the registry by default (tests replace it).
    std::function<void(const core::OpenRequest &request)> openDefinition;

private:
    StatutoryFormResult result_;
    ReportTableModel *model_;
};

int printStatutoryForm(core::TextListPrinter &printer, const StatutoryFormResult &result);

void registerStatutoryFormWindow(core::FormRegistry &registry);

}  // namespace ledger
