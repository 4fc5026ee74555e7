// The query window of the low-value movement report (TfrmTTJudAt): the
// period, the filters, the grouping and the form; "Gerai" builds the report
// with a progress window and previews its printout.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>

namespace lowvalue {

struct MovementPrintout;

class TfrmTTJudAt : public core::ReportQueryWindow {
    Q_OBJECT
public:
    TfrmTTJudAt(QMdiArea *area, QWidget *parent = nullptr);
    ~TfrmTTJudAt() override;

    void recordOk() override;

    // False when nothing was printed (an unknown form, a cancelled run).
    bool RunReport();

    // Shows the printout (its preview by default; tests take it).
    std::function<void(const MovementPrintout &)> printout;

    QLineEdit *ebLaikotarpis = nullptr, *ebKodas = nullptr, *ebGrupe = nullptr, *ebMAA = nullptr, *ebPadal = nullptr;
    QComboBox *cbGrupping = nullptr, *cbDetail = nullptr;
    QCheckBox *cbEmpty = nullptr, *CheckBox3 = nullptr, *CheckBoxIsiminti = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

void ShowMovementPrintout(const MovementPrintout &p);

void registerMovementWindow(core::FormRegistry &registry);

}  // namespace lowvalue
