// TfSuderAktFormav, "Suderinimo aktų formavimas": the reconciliation acts of
// a client debt summary's clients printed or previewed through a form of
// document type 5. It reads the summary it was opened from.
#pragma once

#include "core/ui/record_toolbar.h"
#include "debts/acts/act_forming.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace debts {

class DebtSummary;
class SummaryActPrintSource;

class TfSuderAktFormav : public QWidget, public core::RecordWindow {
public:
    explicit TfSuderAktFormav(const DebtSummary &summary, QWidget *parent = nullptr);
    ~TfSuderAktFormav() override;

    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    void Preview();
    // The ticked clients' acts, "Egzemp. sk." times each; the acts printed.
    int PrintActs();

    // What printing and the preview call (tests replace them).
    std::function<bool(int formNo, const SummaryActPrintSource &source)> printAct;
    std::function<void(int formNo, const SummaryActPrintSource &source)> previewAct;

    QLineEdit *Edit1, *Edit2;
    QTableWidget *clients, *forms;
    // "Paieška" and "Filtras" over the client list (work table PardFakturos);
    // printing walks the clients the filter leaves.
    core::TFilterButton *FilterButton1;
    core::TFindButton *FindButton1;
    QSpinBox *copies;
    QPushButton *PreviewBtn;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    SummaryActPrintSource sourceOf(int row) const;
    void tickChanged(QTableWidgetItem *item);
    // Enter in the client list steps on as Tab does.
    void stepOn();
    const DebtSummary &summary_;
    std::vector<FormingClient> list_;
    std::unique_ptr<documents::WorkTable> table_;
    core::MirroredRowsFilter *filter_;
};

}  // namespace debts
