// The order fulfilment summary: the query window (TfUzsakVykdymoUzkl) and the
// report window (TfUzsakVykdymoAtask) over contracts::BuildOrderFulfilment.
#pragma once

#include "contracts/reports/list_containers.h"
#include "contracts/reports/order_fulfilment.h"
#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"

class QStandardItemModel;

namespace contracts {

class TfUzsakVykdymoUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfUzsakVykdymoUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfUzsakVykdymoUzkl() override;

    QLineEdit *EditLaikotarpis, *EditKlientas, *EditKlientuGrupe, *EditPreke, *EditPrekiuGrupe, *EditPadalinys,
        *EditSutartiesRusis, *EditUzsakymas, *EditValiuta;
    QComboBox *ComboBoxGrupavimas;
    QButtonGroup *RadioGroupForma, *RadioGroupUzsakymai;
    QCheckBox *CheckBoxSumosValiuta, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period, as running does.
    OrderFulfilmentParams parameters();
    void recordOk() override;
};

class TfUzsakVykdymoAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfUzsakVykdymoAtask(const OrderFulfilmentParams &params, QWidget *parent = nullptr);

    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelPreke, *LabelGrupe, *LabelKlientas, *LabelRusis;
    QPushButton *sbXLS, *SpeedButton1;
    QTableView *AtaskGrid;
    const OrderFulfilment &report() const { return report_; }

    void recordPrint() override;
    // The direct printout; a PDF path given is written and not opened.
    core::PageDescription Spausdinti(const QString &pdfPath = QString());
    // The workbook "UzsakVykd"; the file written.
    QString sbXLSClick();
    // The printed forms of type 89 over this window's rows.
    void SpeedButton1Click();

private:
    OrderFulfilmentParams params_;
    OrderFulfilment report_;
    OrderFulfilmentPrintSource print_;
    QStandardItemModel *model_;
};

void registerOrderFulfilmentWindows(core::FormRegistry &registry);

}  // namespace contracts
