// The stock balance of one department at the prices the stock came in:
// "TfrmAtsrgLkD", opened by "TfrmAtsrgDat" for "Visos kainos"; "Gerai"
// computes it again, "Spausdinti" opens the forms of type 40.
#pragma once

#include "core/ui/report_windows.h"
#include "stock/open_requests.h"
#include "stock/reports/purchase_price_balance.h"

#include <QAbstractTableModel>

#include <memory>

class QComboBox;

namespace stock {

class PurchasePriceModel : public QAbstractTableModel {
public:
    explicit PurchasePriceModel(const PurchasePriceBalance &report, QObject *parent = nullptr);
    void reload();
    // No rows while the report builds again: the rows shown are gone.
    void clear();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const PurchasePriceBalance &report_;
    int rows_ = 0;
};

class TfrmAtsrgLkD : public core::ReportResultWindow, public GoodsExportSource {
    Q_OBJECT
public:
    explicit TfrmAtsrgLkD(const PurchasePriceParams &params, QWidget *parent = nullptr);
    ~TfrmAtsrgLkD() override;

    QLabel *Label1, *Label2, *Label3, *Label4;
    QTableView *dbgRes;
    QLineEdit *Edit1;
    QPushButton *sbXLS, *SpeedButton1;
    QComboBox *cbKA;

    const PurchasePriceBalance &report() const { return *report_; }
    PurchasePriceModel *model() const { return model_; }

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    void recordOk() override;  // CalculateBalances again
    void recordPrint() override;
    QString ExportToExcel();
    // Every result row (the export leaves out the group rows, code 0), the
    // quantity and price in the company's quantity and purchase-price decimals.
    GoodsExportRows goodsExportRows() const override;
    int goodsExportSource() const override { return 2; }
    // The export list's choice 1: the Astera list of these rows.
    QWidget *openGoodsExport(int index);

private:
    void calculate();
    std::unique_ptr<PurchasePriceBalance> report_;
    PurchasePriceModel *model_;
};

}  // namespace stock
