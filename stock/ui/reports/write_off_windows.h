// The stock write-off report: the query window "TfAtsargNurasymUzkl" (a new
// one on every press) and the report window "TfAtsargNurasymAtask" with its
// text print, workbook "ATSARGNUR" and, in the short form, the print forms of
// type 14.
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/report_rows_model.h"
#include "stock/reports/write_off_report.h"

#include <functional>
#include <memory>

namespace stock {

class WriteOffReportModel : public ReportRowsModel<StockWriteOffReport> {
public:
    using ReportRowsModel::ReportRowsModel;
};

class TfAtsargNurasymUzkl : public DocumentReportQuery<WriteOffReportParams> {
    Q_OBJECT
public:
    explicit TfAtsargNurasymUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;

    WriteOffReportParams parameters() const override;
};

class TfAtsargNurasymAtask : public StockReportWindow {
    Q_OBJECT
public:
    // core::ConvertError for a period that is no date.
    explicit TfAtsargNurasymAtask(const WriteOffReportParams &params, QWidget *parent = nullptr);
    ~TfAtsargNurasymAtask() override;

    QLabel *Label1, *LabelLaikotarpis, *LabelPadalinys, *LabelSaskaita, *LabelPreke, *LabelGrupe, *LabelProjekt;
    QTableView *AtaskGrid;
    QPushButton *sbXLS, *SpeedButton1;

    const StockWriteOffReport &report() const { return *report_; }
    WriteOffReportModel *model() const { return model_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();
    void SpeedButton1Click();

private:
    std::unique_ptr<StockWriteOffReport> report_;
    WriteOffReportModel *model_;
};

void registerWriteOffReportWindows(core::FormRegistry &registry);

}  // namespace stock
