// The internal stock movement report: the query window "TfVidJudUzkl" (a new
// one on every press) and the report window "TfVidJudAtask" with its text
// print, workbook and print forms of type 91.
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/internal_movement_report.h"

#include "stock/reports/report_rows_model.h"

#include <functional>
#include <memory>

namespace stock {

class InternalMovementModel : public ReportRowsModel<InternalMovementReport> {
public:
    using ReportRowsModel::ReportRowsModel;
};

class TfVidJudUzkl : public DocumentReportQuery<InternalMovementParams> {
    Q_OBJECT
public:
    explicit TfVidJudUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;

    InternalMovementParams parameters() const override;
};

class TfVidJudAtask : public StockReportWindow {
    Q_OBJECT
public:
    explicit TfVidJudAtask(const InternalMovementParams &params, QWidget *parent = nullptr);
    ~TfVidJudAtask() override;

    QLabel *Label1, *LabelSiuntejas, *LabelGavejas, *LabelPreke, *LabelGrupe, *LabelPriezastis, *LabelKlientas;
    QTableView *AtaskGrid;
    QPushButton *sbXLS, *SpeedButton1;

    const InternalMovementReport &report() const { return *report_; }
    InternalMovementModel *model() const { return model_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();
    void SpeedButton1Click();

private:
    std::unique_ptr<InternalMovementReport> report_;
    InternalMovementModel *model_;
};

void registerInternalMovementWindows(core::FormRegistry &registry);

}  // namespace stock
