// The employee contracts report: the query window (TfSutartDarbuotAtaskUzkl)
// and the report window (TfSutartDarbuotAtask) over
// contracts::BuildEmployeeReport.
#pragma once

#include "contracts/reports/list_containers.h"
#include "core/page_description.h"
#include "core/ui/report_windows.h"

class QButtonGroup;
class QStandardItemModel;

namespace contracts {

class TfSutartDarbuotAtaskUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSutartDarbuotAtaskUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSutartDarbuotAtaskUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPadalinys, *EditDarbuotojas;
    QButtonGroup *RadioGroupSkola;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period, as running does.
    EmployeeReportParams parameters();
    void recordOk() override;
};

class TfSutartDarbuotAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfSutartDarbuotAtask(const EmployeeReportParams &params, QWidget *parent = nullptr);

    QLabel *Label6, *Label5, *Label7;
    QLineEdit *Edit1;
    QPushButton *sbXLS, *SpeedButton1;
    QTableView *AtaskGrid;
    const EmployeeReport &report() const { return report_; }

    void recordPrint() override;
    // The direct printout; a PDF path given is written and not opened.
    core::PageDescription Spausdinti(const QString &pdfPath = QString());
    // The workbook "DarbAtask"; the file written.
    QString sbXLSClick();
    // The printed forms of type 74 over this window's rows.
    void SpeedButton1Click();

private:
    EmployeeReport report_;
    EmployeeReportPrintSource print_;
    QStandardItemModel *model_;
};

void registerEmployeeReportWindows(core::FormRegistry &registry);

}  // namespace contracts
