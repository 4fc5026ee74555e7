// The ledger report parameter window TApForma: opened by a report's menu item
// with the report's name as its mode, it shows and relabels the controls that
// report needs, remembers them per report, and on "Gerai" opens the report
// window with the parameters read from its edits (a new one every run).
#pragma once

#include "ledger/open_requests.h"
#include "ledger/ui/reports/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>

namespace ledger {

class TApForma : public ReportQueryWindow {
    Q_OBJECT
public:
    TApForma(const QString &caption, QMdiArea *area, QWidget *parent = nullptr);
    ~TApForma() override;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QGroupBox *RGroup, *Rgr2;
    QRadioButton *RBtn1, *RBtn2, *RBtn3, *RB1, *RB2, *RB3;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // The period edit normalised; its dates kept for the runs that follow.
    void Period();
    // The parameters of the controls as a run reads them.
    LedgerReportParams parameters();
    // "Gerai": opens the report window (returned; null when none could be).
    QWidget *Atask();
    void recordOk() override { Atask(); }

    // How the report window is opened; the registry by default (tests replace it).
    std::function<QWidget *(const core::OpenRequest &request)> openReportWindow;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void arrange();
    QString dateFrom_, dateTo_;
};

void registerReportParameterWindow(core::FormRegistry &registry);

}  // namespace ledger
