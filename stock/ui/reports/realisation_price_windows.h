// Sales at realisation prices: the query window "TfPardRkainaUzkl" (a new
// one on every press; it stays open) and the report window "TfPardRkaina"
// with its workbook "UzsakPrek".
#pragma once

#include "core/ui/report_windows.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/goods_list_print.h"
#include "stock/reports/realisation_prices.h"

#include <memory>

namespace stock {

// Supplies rows to ReportCellsModel straight from the report, which has to outlive the model's
// use. The base class keeps the row count, so reload() must follow any change in the rows.
class RealisationPricesModel : public ReportCellsModel {
public:
    RealisationPricesModel(const RealisationPrices &report, QObject *parent = nullptr);

protected:
    int reportRows() const override { return int(report_.rows().size()); }
    int rowKind(int row) const override { return int(report_.rows()[size_t(row)].kind); }
    // The base asks for a whole row and takes one column from it, so this runs again for each cell
    // shown.
    QStringList rowCells(int row) const override { return report_.cells(report_.rows()[size_t(row)]); }

private:
    const RealisationPrices &report_;
};

class TfPardRkainaUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfPardRkainaUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfPardRkainaUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPreke, *EditGrupe, *EditPadalinys, *EditKlientas, *EditKategor, *EditAgentas;
    QComboBox *ComboBoxGrupavimas;
    std::unique_ptr<RadioChoice> RadioGroupForma;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    RealisationParams parameters() const;
};

// Owns one calculated report. Construction runs the calculation, and closing deletes the window,
// so the results of report(), model() and printSource() must not be kept beyond that.
class TfPardRkaina : public core::ReportResultWindow {
    Q_OBJECT
public:
    // core::ConvertError for a period that is no date.
    explicit TfPardRkaina(const RealisationParams &params, QWidget *parent = nullptr);
    ~TfPardRkaina() override;

    QLabel *Label1, *LabelLaikotarpis, *LabelPreke, *LabelGrupe, *LabelKlientas;
    QTableView *DBGrid2;
    QPushButton *sbXLS;

    const RealisationPrices &report() const { return *report_; }
    RealisationPricesModel *model() const { return model_; }
    QString sbXLSClick();
    // Type 15 from this window.
    const RealisationPrint &printSource() const { return print_; }
    void recordPrint() override;

private:
    // Declared before print_, which points to it, so it is destroyed after print_.
    std::unique_ptr<RealisationPrices> report_;
    RealisationPricesModel *model_;
    RealisationPrint print_;
};

// Called from registerStockReportWindows(); until then the query window cannot be opened by its
// class name.
void registerRealisationPriceWindows(core::FormRegistry &registry);

}  // namespace stock
