// The stock movement over a period: the query window "TfrmJudDatos" (one
// window, open after "Gerai") and the report window "TfrmAtsrgJud" with its
// grid, totals, workbook, CSV file and print forms of types 50 and 83.
#pragma once

#include "core/ui/report_windows.h"
#include "stock/reports/movement_report.h"
#include "core/ui/widgets_forward.h"

#include <functional>
#include <memory>

namespace stock {

class StockMovementModel;

class TfrmJudDatos : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfrmJudDatos(QMdiArea *area, QWidget *parent = nullptr);
    ~TfrmJudDatos() override;

    QLineEdit *ebLaikotarpis, *ebKodas, *ebGrupe, *ebPadal, *Edit1, *ebDokNuo;
    QComboBox *cbGrupping, *cbKaina, *cbDetail;
    QCheckBox *cbStoreParams, *cbEmpty, *CheckBox1;
    QLabel *LabelDokNuo;
    QPushButton *SpeedButton1;

    // "Gerai": the parameters and a new report window; a range that is no
    // number or a period start that is no date shows the conversion error
    // and opens nothing.
    void recordOk() override;
    void RunReport();
    // core::ConvertError when a range is no number.
    MovementParams parameters();
    // Where the report goes (tests replace it); a new report window by default.
    std::function<void(const MovementParams &)> reportOpener;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void detailChanged();
};

class TfrmAtsrgJud : public core::ReportResultWindow {
    Q_OBJECT
public:
    // core::ConvertError when the period start is no date.
    explicit TfrmAtsrgJud(const MovementParams &params, QWidget *parent = nullptr);
    ~TfrmAtsrgJud() override;

    QLabel *LabelTitle, *Label9, *Label10, *Label12, *Label8, *Label2, *Label4, *LabelSales;
    QTableView *dbgRes;
    QLineEdit *Edit5, *Edit2, *Edit6, *Edit1, *Edit4, *Edit3, *Edit7;
    QPushButton *SpeedButton1, *sbXLS, *SpeedButton3;

    const StockMovementReport &report() const { return *report_; }
    StockMovementModel *model() const { return model_; }

    void recordPrint() override;
    void PrintReport();
    // "Vartotojo dokumentai": the forms of type 83.
    void UserDocuments();
    QString ExportToExcel();
    // "CSV": the file in the chosen folder (remembered); the path written,
    // empty when none.
    QString SpeedButton3Click();
    std::function<QString(const QString &start)> folderChooser;

private:
    void build();
    std::unique_ptr<StockMovementReport> report_;
    StockMovementModel *model_;
};

}  // namespace stock
