// The report of the months' rent distributions: the query window
// (TfNuomIslaidUzkl) and the report window (TfNuomIslaidAtask) over
// rent::BuildDistributionReport.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "rent/distribution_report.h"
#include "core/ui/widgets_forward.h"

class QStandardItemModel;

namespace rent {

class TfNuomIslaidUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfNuomIslaidUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfNuomIslaidUzkl() override;

    QLineEdit *EditLaikotarpis, *KlientasEdit, *PadalinysEdit, *IslaidaEdit;
    QComboBox *ComboBoxGrupavimas;
    QButtonGroup *RadioGroupForma, *RadioGroup1;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period, as running does.
    DistributionReportParams parameters();
    void recordOk() override;
};

class TfNuomIslaidAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfNuomIslaidAtask(const DistributionReportParams &params, const QString &periodText, QWidget *parent = nullptr);

    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelKlientas;
    QPushButton *sbXLS;
    QTableView *AtaskGrid;
    const DistributionReport &report() const { return report_; }

    void recordPrint() override;
    // The printout; a PDF path given is written and not opened.
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "NUOMISLATASK"; the file written.
    QString sbXLSClick();

private:
    DistributionReport report_;
    QStandardItemModel *model_;
};

void registerDistributionReportWindows(core::FormRegistry &registry);

}  // namespace rent
