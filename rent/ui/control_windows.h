// The control of the indirect expenses' distribution: the query window
// (TfIslKontrolUzkl) and the report window (TfIslKontrol) over
// rent::BuildDistributionControl.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "rent/distribution_control.h"

class QButtonGroup;
class QStandardItemModel;

namespace rent {

class TfIslKontrolUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfIslKontrolUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfIslKontrolUzkl() override;

    QLineEdit *PadalinysEdit, *EditLaikotarpis, *NuomosKoef1Edit;
    QButtonGroup *RadioGroup1;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period and rewrites the coefficient, as running does.
    ControlParams parameters();
    void recordOk() override;
};

class TfIslKontrol : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfIslKontrol(const ControlParams &params, const QString &periodText, QWidget *parent = nullptr);

    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelKoef;
    QTableView *AtaskGrid;
    const ControlReport &report() const { return report_; }

    void recordPrint() override;
    // The printout; a PDF path given is written and not opened.
    core::PageDescription PrintReport(const QString &pdfPath = QString());

private:
    ControlReport report_;
    QStandardItemModel *model_;
};

void registerControlWindows(core::FormRegistry &registry);

}  // namespace rent
