// The windows of the purchase additional expenses report: the query window,
// which fills the report's parameters on "Gerai" (or Enter in "Grupavimas")
// and opens a new report window through a typed open request each time, and
// the report window holding the result it built (grid, printout, workbook).
#pragma once

#include "core/open_request.h"
#include "reports/trade/additional_expenses.h"
#include "reports/ui/trade_report_frame.h"

#include <functional>

namespace trade {

struct AdditionalExpensesRequest : core::OpenPayload {
    AdditionalExpensesParams params;
};

class TfPapildIslUzkl : public TradeQuery<AdditionalExpensesParams> {
    Q_OBJECT
public:
    explicit TfPapildIslUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *KlientasEdit, *PagrTiekEdit, *IslaidaEdit;
    JournalRadioGroup *RadioGroupForma;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBox1;
};

class TfPapildIslAtask : public PrintedResultWindow {
    Q_OBJECT
public:
    explicit TfPapildIslAtask(const AdditionalExpensesParams &params, QWidget *parent = nullptr);
    ~TfPapildIslAtask() override;

    const AdditionalExpensesResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelKlientas;
    QPushButton *sbXLS;
    QTableView *AtaskGrid;


private:
    AdditionalExpensesResult result_;
};

void printAdditionalExpenses(core::TextListPrinter &printer, const AdditionalExpensesResult &r);

// Registers TfPapildIslUzkl and TfPapildIslAtask.
void registerExpenseWindows(core::FormRegistry &registry);

}  // namespace trade
