// Stock shortages below the minimum stock: the query window
// "TfAtsargTrukUzkl" (one window; it stays open) and the report window
// "TfAtsargTruk" with its text print, workbook "AtTruk" and CSV file
// "AtsarguTruk.CSV".
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/stock_shortages.h"

#include <functional>
#include <memory>

namespace stock {

class ShortageModel : public ReportCellsModel {
public:
    ShortageModel(const StockShortages &report, QObject *parent = nullptr);

protected:
    int reportRows() const override { return int(report_.rows().size()); }
    int rowKind(int row) const override { return int(report_.rows()[size_t(row)].kind); }
    QStringList rowCells(int row) const override { return report_.cells(report_.rows()[size_t(row)]); }

private:
    const StockShortages &report_;
};

class TfAtsargTrukUzkl : public StockQueryWindow {
    Q_OBJECT
public:
    explicit TfAtsargTrukUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfAtsargTrukUzkl() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *ComboBoxGrupavimas;
    std::unique_ptr<RadioChoice> RadioGroupKaina;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    ShortageParams parameters() const;
};

class TfAtsargTruk : public StockReportWindow {
    Q_OBJECT
public:
    explicit TfAtsargTruk(const ShortageParams &params, QWidget *parent = nullptr);
    ~TfAtsargTruk() override;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QTableView *Grid;
    QLineEdit *Edit1;
    QPushButton *sbXLS, *SpeedButton3;

    const StockShortages &report() const { return *report_; }
    ShortageModel *model() const { return model_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();
    // The CSV into the folder chosen (remembered; the work folder at first);
    // its path, empty when nothing was written.
    QString SpeedButton3Click();
    std::function<QString(const QString &start)> folderChooser;

private:
    std::unique_ptr<StockShortages> report_;
    ShortageModel *model_;
};

void registerShortageWindows(core::FormRegistry &registry);

}  // namespace stock
