// The stock balance of the lots: the query window "TfAtsargLikutisUzkl" and
// the report window "TfAtsarguLikutis" with its total, text print,
// workbooks, CSV with the upload program, the data collector's file and the
// print forms of type 8.
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/lot_balance_report.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace stock {

class LotBalanceModel;
class TfAtsargLikutisUzkl : public StockQuery<LotBalanceParams> {
    Q_OBJECT
public:
    explicit TfAtsargLikutisUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit10, *Edit11;
    QComboBox *ComboBoxGrupavimas;
    std::unique_ptr<RadioChoice> RadioGroupForma, RadioGroupKaina;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // "Gerai": a new report window; a supplier range that is no number shows
    // the conversion error and opens nothing.
    void RunReport() override;
    LotBalanceParams parameters() const override;
};

class TfAtsarguLikutis : public StockReportWindow {
    Q_OBJECT
public:
    explicit TfAtsarguLikutis(const LotBalanceParams &params, QWidget *parent = nullptr);
    ~TfAtsarguLikutis() override;

    QLabel *Label1, *LabelPadalinys, *LabelPreke, *LabelGrupe, *Label4;
    QTableView *Grid;
    QLineEdit *Edit1;
    QPushButton *SpeedButton1, *sbXLS, *SpeedButton2, *SpeedButton4, *SBLygu, *SpeedButton3;
    // "Filtras" and "Paieška" over the report's rows (none in the detailed form).
    core::TFilterButton *FilterButton1 = nullptr;
    core::TFindButton *FindButton1 = nullptr;

    const StockLotBalanceReport &report() const { return *report_; }
    LotBalanceModel *model() const { return model_; }

    void recordPrint() override;
    // The text print; pdfPath forces a PDF there (tests).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    void SBLyguClick();
    void SpeedButton1Click();
    QString sbXLSClick(bool byArticle);
    // The CSV into the chosen folder, then the upload program; the file written.
    QString SpeedButton4Click();
    // likuciai.txt; the file written.
    QString SpeedButton3Click();
    // Where the CSV goes (tests replace it): a folder from the starting one.
    std::function<QString(const QString &start)> folderChooser;

private:
    void build();
    std::unique_ptr<StockLotBalanceReport> report_;
    LotBalanceModel *model_;
    QHBoxLayout *filterPlace_;
    core::MirroredRowsFilter *filter_ = nullptr;
};

void registerLotBalanceWindows(core::FormRegistry &registry);

}  // namespace stock
