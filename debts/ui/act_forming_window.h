// TfSuderAktFormav, "Suderinimo aktų formavimas": the reconciliation acts of
// a client debt summary's clients printed or previewed through a form of
// document type 5. It reads the summary it was opened from.
#pragma once

#include "core/ui/record_toolbar.h"
#include "debts/acts/act_forming.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QSpinBox;
class QTableWidget;
class QPushButton;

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
    QSpinBox *copies;
    QPushButton *PreviewBtn;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    SummaryActPrintSource sourceOf(int row) const;
    const DebtSummary &summary_;
    std::vector<FormingClient> list_;
};

}  // namespace debts
