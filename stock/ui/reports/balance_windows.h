// The stock balance at a date: the query window "TfrmAtsrgDat" and the
// report window "TfrmAtsrgLik" with its coloured grid, totals, workbooks and
// print forms of type 51.
#pragma once

#include "core/ui/report_windows.h"
#include "stock/open_requests.h"
#include "stock/reports/balance_report.h"
#include "core/ui/widgets_forward.h"

#include <functional>
#include <memory>

namespace stock {

class StockBalanceModel;
struct PurchasePriceParams;

class TfrmAtsrgDat : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfrmAtsrgDat(QMdiArea *area, QWidget *parent = nullptr);
    ~TfrmAtsrgDat() override;

    QLineEdit *ebData, *ebKodas, *ebGrupe, *ebPadal, *Edit1, *ebDokNuo;
    QComboBox *cbKaina, *cbGrupping, *cbGruppedDet;
    QGroupBox *rgA;
    QLabel *Label4, *Label5;
    QCheckBox *cbEmpty, *CheckBox1, *cbStoreParams;
    QPushButton *SpeedButton1;

    // "Gerai": the parameters of the controls and the report window; a
    // range that is no number shows the conversion error and opens nothing.
    void recordOk() override;
    void ShowReport();
    // The parameters as the controls give them; core::ConvertError when a
    // range is no number.
    BalanceParams parameters();
    // Where the report goes (tests replace it); the report window by default.
    std::function<void(const BalanceParams &)> reportOpener;
    // "Visos kainos": the balance at purchase prices of the one department.
    std::function<void(const PurchasePriceParams &)> purchasePriceOpener;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void kindChanged();
    void detailChanged();
    QString documentsFrom_;
};

class TfrmAtsrgLik : public core::ReportResultWindow, public GoodsExportSource {
    Q_OBJECT
public:
    explicit TfrmAtsrgLik(const BalanceParams &params, QWidget *parent = nullptr);
    ~TfrmAtsrgLik() override;

    QLabel *Label1, *Label2, *Label3, *Label10, *Label11;
    QTableView *dbgRes;
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit1;
    QPushButton *sbXLS, *SpeedButton2, *SpeedButton1;
    QComboBox *cbKA;

    const StockBalanceReport &report() const { return *report_; }
    StockBalanceModel *model() const { return model_; }

    void recordPrint() override;
    void PrintDocuments();
    // The workbook at cost or at sale price; the file written, empty when none.
    QString ExportToExcel(bool salePrices);
    // The goods rows for the goods-list exports, quantity and price in the grid's formats.
    GoodsExportRows goodsExportRows() const override;
    int goodsExportSource() const override { return 1; }
    // The export list's choice: 1 the Empirija list, 2 the Astera list.
    QWidget *openGoodsExport(int index);

private:
    void build();
    std::unique_ptr<StockBalanceReport> report_;
    StockBalanceModel *model_;
};

}  // namespace stock
