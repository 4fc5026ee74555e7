// Balances at cost: the query window "TfAtsargKaina", the report window
// "TfAtsargKainaAtask" with its text print, workbook, CSV, print forms of
// type 8 and the stocktaking act it forms, and the export dialog
// "TfAtsargLikEksportas" of the estimating program.
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/cost_balance_report.h"

#include <functional>
#include <memory>

namespace stock {

class CostBalanceModel;

class TfAtsargKaina : public StockQuery<CostBalanceParams> {
    Q_OBJECT
public:
    explicit TfAtsargKaina(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *DataEdit, *PrekeEdit, *GrupeEdit, *PadalEdit, *ArtikulasEdit;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void RunReport() override;
    CostBalanceParams parameters() const override;
};

class TfAtsargKainaAtask : public StockReportWindow {
    Q_OBJECT
public:
    explicit TfAtsargKainaAtask(const CostBalanceParams &params, QWidget *parent = nullptr);
    ~TfAtsargKainaAtask() override;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QTableView *AtaskGrid;
    QLineEdit *Edit1;
    QPushButton *SpeedButton1, *sbXLS, *SpeedButton3, *SpeedButton6, *SpeedButton2;

    const CostBalanceReport &report() const { return *report_; }
    CostBalanceModel *model() const { return model_; }

    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();
    QString SpeedButton3Click();
    void SpeedButton1Click();
    // The stocktaking act of this window's rows.
    QWidget *SpeedButton6Click();
    // The export dialog, raised with this window's rows.
    QWidget *SpeedButton2Click();
    std::function<QString(const QString &start)> folderChooser;

private:
    std::unique_ptr<CostBalanceReport> report_;
    CostBalanceModel *model_;
};

// The export of the balances at cost for the estimating program: a file
// name remembered in the .pdb (AtsarguLikEksportas/Astera) and the rows of
// the window that raised it last.
class TfAtsargLikEksportas : public QWidget {
    Q_OBJECT
public:
    explicit TfAtsargLikEksportas(QWidget *parent = nullptr);
    ~TfAtsargLikEksportas() override;

    QLineEdit *EditFailas;
    QPushButton *SpeedButton1, *Button2;

    // The rows to export, from the window that raised the dialog.
    void setSource(const QByteArray &exportBytes);
    // Writes the file; false when the name is empty or the file cannot be written.
    bool Button2Click();
    std::function<QString(const QString &start)> fileChooser;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QByteArray bytes_;
};

void registerCostBalanceWindows(core::FormRegistry &registry);

}  // namespace stock
