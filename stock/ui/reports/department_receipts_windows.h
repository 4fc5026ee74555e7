// Stock receipts by department: the query window "TfPadalPajamUzkl" (a new
// one on every press; it stays open) and the report window
// "TfPadalPajamAtask" with its text print and workbook "PadalPajam".
#pragma once

#include "core/ui/report_windows.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/department_receipts.h"
#include "core/forward.h"

#include <memory>

namespace stock {

// Feeds the grid straight from the report's rows. The model stores a reference and no rows of its
// own source data, so the report has to outlive its use, and reload() is needed after Calculate().
class DepartmentReceiptsModel : public ReportCellsModel {
public:
    DepartmentReceiptsModel(const DepartmentReceipts &report, QObject *parent = nullptr);

protected:
    int reportRows() const override { return int(report_.rows().size()); }
    // Passes the row's kind to the base class as a number, so the order of that enumeration
    // matters to it.
    int rowKind(int row) const override { return int(report_.rows()[size_t(row)].kind); }
    QStringList rowCells(int row) const override { return report_.cells(report_.rows()[size_t(row)]); }

private:
    const DepartmentReceipts &report_;
};

class TfPadalPajamUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfPadalPajamUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfPadalPajamUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPadalinys, *EditPreke, *EditGrupe;
    // Held by a smart pointer because it is not placed in the layout itself; its box() is the
    // widget that is shown.
    std::unique_ptr<RadioChoice> RadioGroupForma;
    QCheckBox *CheckBox4, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    // Reads the controls at the moment of the call and keeps nothing, so two calls can give
    // different results.
    DepartmentReceiptsParams parameters() const;
};

class TfPadalPajamAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    // core::ConvertError for a period that is no date.
    explicit TfPadalPajamAtask(const DepartmentReceiptsParams &params, QWidget *parent = nullptr);
    ~TfPadalPajamAtask() override;

    QLabel *Label1, *LabelLaikotarpis, *LabelPadalinys, *LabelPreke, *LabelGrupe;
    QTableView *Grid;
    QPushButton *sbXLS;

    const DepartmentReceipts &report() const { return *report_; }
    // The window keeps ownership; the pointer is valid only while the window exists.
    DepartmentReceiptsModel *model() const { return model_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();

private:
    // Shared by the model, the print and the workbook. It is destroyed with the members, before Qt
    // deletes the child model.
    std::unique_ptr<DepartmentReceipts> report_;
    DepartmentReceiptsModel *model_;
};

void registerDepartmentReceiptsWindows(core::FormRegistry &registry);

}  // namespace stock
