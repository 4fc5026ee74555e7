// The window TfSamatosKaupimas ("Duomenų kaupimas") over
// budget::BudgetAccumulation: the month, the mode and "Kaupti duomenis". No
// record commands.
#pragma once

#include "budget/estimate/budget_accumulation.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace budget {

class TfSamatosKaupimas : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfSamatosKaupimas(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QRadioButton *Kreditoriai;        // RadioGroup1 item 0
    QRadioButton *VartotojoAtaskaitos;  // RadioGroup1 item 1
    QToolButton *SpeedButton1;

    // Where the creditor totals come from; none leaves that mode refused.
    CreditorTotalsSource creditorTotals;

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    BudgetAccumulation::Result SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

void registerAccumulationWindow(core::FormRegistry &registry);

}  // namespace budget
