// The client summary by departments, projects and objects: the query window
// TfKlientPagalProjUzkl and the report window TfKlientPagalProj over
// debts::DimensionSummary, with the banded print form TfKlientPagalProjS and
// the workbook sheet "Suvestinė".
#pragma once

#include "debts/budget/dimension_summary.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "printforms/forward.h"

#include <functional>

namespace debts {

inline constexpr char kDimensionQueryClass[] = "TfKlientPagalProjUzkl";
inline constexpr char kDimensionReportClass[] = "TfKlientPagalProj";

class TfKlientPagalProjUzkl : public DebtQueryWindow {
    Q_OBJECT
public:
    explicit TfKlientPagalProjUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfKlientPagalProjUzkl() override;

    // "Gerai" (OpenReport): the report of the controls.
    void recordOk() override;
    DimensionSummaryParams parameters();

    QLineEdit *EditLaikotarpis, *EditProjektas, *EditObjektas, *EditPadalinys, *EditKlientas, *EditIstraipsnis,
        *EditBsask, *Edit1;
    QLabel *Label1Caption;
    QGroupBox *RadioGroup1;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
};

class TfKlientPagalProj : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfKlientPagalProj(const DimensionSummaryParams &params, QWidget *parent = nullptr);
    ~TfKlientPagalProj() override;

    const DimensionSummary &report() const { return report_; }
    void recordPrint() override;
    // The print form TfKlientPagalProjS of the report, handed to preview.
    printforms::BandedReport PrintForm() const;
    void PrintReport();
    // The sheet "Suvestinė"; the file written, empty when none was.
    QString sbXLSClick() override;

    // Shows the print form; a modal preview unless replaced (tests).
    std::function<void(const printforms::BandedReport &form)> preview;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;

private:
    DimensionSummary report_;
};

void registerDimensionSummaryWindows(core::FormRegistry &registry);

}  // namespace debts
