// The query windows of the fixed-asset reports of a period (TfrmItPirkSp:
// purchased, written-off or sold assets) and at a date (TfrmItLikSp:
// balances): the filter edits, the report form, the sort and grouping panel
// and the remembered controls and lists; "Gerai" builds the report with a
// progress window and previews its printout titled "Ataskaita", the window
// staying usable.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>

namespace fixedassets {

struct AssetPrintout;

class AssetReportWindow : public core::ReportQueryWindow {
    Q_OBJECT
public:
    // atDate: the balances (TfrmItLikSp); else the events (TfrmItPirkSp).
    AssetReportWindow(bool atDate, QMdiArea *area, QWidget *parent = nullptr);
    ~AssetReportWindow() override;

    void recordOk() override;

    // False when nothing was shown (the short form without sort fields, a
    // cancelled run).
    bool RunReport();
    // Shows the printout (its preview by default; tests take it).
    std::function<void(const AssetPrintout &)> printout;

    QRadioButton *rbPirkimas = nullptr, *rbNurasymas = nullptr, *rbPardavimas = nullptr;  // RadioGroup1
    QLineEdit *ebLaikotarpis = nullptr, *ebTurtogrupe = nullptr, *ebPadal = nullptr, *ebMAA = nullptr,
              *ebBuhKlase = nullptr, *ebVieta = nullptr, *ebPriezatis = nullptr, *ebRusys = nullptr,
              *ebSifras = nullptr, *ebStovis = nullptr;
    QRadioButton *rbT = nullptr, *rbD = nullptr;
    core::SortGroupPanelBox *panel = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox3 = nullptr, *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton2 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int kind() const;
    void setReasonPick();
    bool atDate_;
};

void ShowAssetPrintout(const AssetPrintout &p);

void registerAssetReportWindows(core::FormRegistry &registry);

}  // namespace fixedassets
