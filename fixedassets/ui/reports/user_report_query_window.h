// "Vartotojo ataskaita", the query: the period and eight filters, the short
// or detailed form, the sorting and grouping lists; "Gerai" computes the
// report and opens its output window (TfrmAtaskVart) with the lines.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

namespace fixedassets {

class TfrmITVartAtaskP : public core::ReportQueryWindow {
    Q_OBJECT
public:
    TfrmITVartAtaskP(QMdiArea *area, QWidget *parent = nullptr);

    void recordOk() override;
    // False when nothing was shown (no grouping, the detailed form without
    // a sort field, a cancelled run, a wrong filter).
    bool FormReport();

    QLineEdit *ebLaikotarpis = nullptr, *ebPadal = nullptr, *ebMAA = nullptr, *ebPirkData = nullptr,
              *ebBuhKlase = nullptr, *ebBV = nullptr, *ebSkaicMet = nullptr, *ebTurtoGrupe = nullptr, *ebTR = nullptr;
    QRadioButton *rbT = nullptr, *rbD = nullptr;
    QGroupBox *gbS = nullptr, *gbG = nullptr;
    QListWidget *lbSF = nullptr, *lbSO = nullptr, *lbGF = nullptr, *lbGO = nullptr;
    // Įkelti, Aukštyn, Žemyn, Pašalinti of each list pair.
    QToolButton *sbSI = nullptr, *sbSU = nullptr, *sbSD = nullptr, *sbSR = nullptr;
    QToolButton *sbGI = nullptr, *sbGU = nullptr, *sbGD = nullptr, *sbGR = nullptr;
    QCheckBox *CheckBoxIsiminti = nullptr;
    // How long a write of the settings file waits for another workstation's.
    int pdbWaitMs = 3000;

protected:
    // '+' in "Pirkimo data" opens the period picker.
    bool eventFilter(QObject *o, QEvent *e) override;
    // With "Įsiminti parametrus" ticked the four lists are remembered too.
    void closeEvent(QCloseEvent *e) override;

private:
    void formChanged();
    // The lists as remembered (every caption once, in one list of its pair).
    void restoreLists();
    QString listSection() const;
};

void registerUserReportQueryWindow(core::FormRegistry &registry);

}  // namespace fixedassets
