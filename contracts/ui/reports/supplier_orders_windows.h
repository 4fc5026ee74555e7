// Sales orders to suppliers: the query window (TfUzsakymTiekUzkl) and the
// report window (TfUzsakymTiek) over contracts::BuildSupplierOrders.
#pragma once

#include "contracts/reports/list_containers.h"
#include "contracts/reports/supplier_orders.h"
#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"

#include <functional>

class QStandardItemModel;

namespace contracts {

class TfUzsakymTiekUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfUzsakymTiekUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfUzsakymTiekUzkl() override;

    QLineEdit *LaikotarpisEdit, *TiekejasEdit, *PrekeEdit, *GrupeEdit, *PadalinysEdit;
    QComboBox *ComboBoxGrupavimas;
    QButtonGroup *RadioGroupForma, *RadioGroup1;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period, as running does.
    SupplierOrdersParams parameters();
    void recordOk() override;
};

class TfUzsakymTiek : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfUzsakymTiek(const SupplierOrdersParams &params, QWidget *parent = nullptr);

    QLabel *LabelLaikotarpis, *LabelTiekejas, *LabelPreke, *LabelGrupe, *LabelPadalinys;
    QLineEdit *Edit1;
    QPushButton *sbXLS, *SpeedButton3, *SpeedButton1;
    QTableView *AtaskGrid;
    const SupplierOrdersReport &report() const { return report_; }

    void recordPrint() override;
    // The direct printout; a PDF path given is written and not opened.
    core::PageDescription Spausdinti(const QString &pdfPath = QString());
    // The workbook "UZSAKTIEK"; the file written.
    QString sbXLSClick();
    // "TiekejuUzsakymai.CSV" in the folder chosen; the file written, empty
    // when none was.
    QString SpeedButton3Click();
    // The printed forms of type 92 over this window's rows.
    void SpeedButton1Click();
    const SupplierOrdersPrintSource &printSource() const { return print_; }
    // Asks for the CSV's folder (tests replace it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFolder;

private:
    SupplierOrdersReport report_;
    SupplierOrdersPrintSource print_;
    QStandardItemModel *model_;
};

void registerSupplierOrdersWindows(core::FormRegistry &registry);

}  // namespace contracts
