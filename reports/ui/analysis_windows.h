// The windows of the sales and purchase analysis: the query window, its kind
// (1 sales, 2 purchases) from the menu's open request, which opens a new
// report window on every "Gerai"; the report window over the pivot it built,
// with its workbook and CSV file.
#pragma once

#include "core/open_request.h"
#include "reports/ui/trade_report_frame.h"
#include "reports/trade/sales_analysis.h"
#include "core/forward.h"

#include <functional>

namespace trade {

struct AnalysisRequest : core::OpenPayload {
    AnalysisParams params;
};

inline constexpr char kAnalysisQueryClass[] = "TfPardAnalizeUzkl";
inline constexpr char kAnalysisReportClass[] = "TfPardAnalize";

class TfPardAnalizeUzkl : public TradeQueryWindow {
    Q_OBJECT
public:
    TfPardAnalizeUzkl(int kind, QMdiArea *area, QWidget *parent = nullptr);
    ~TfPardAnalizeUzkl() override;

    int kind() const { return kind_; }
    QLineEdit *EditLaikotarpis, *EditKlientas, *EditAgentas, *EditVairuot, *EditPreke, *EditGrupe, *EditPadalinys,
        *EditMiestas, *EditKategorija, *EditMarsrutas, *EditVadybininkas, *EditArtikulas, *EditAsmuo;
    QComboBox *ComboBoxGrupavimas, *ComboBoxStulp;
    JournalRadioGroup *RadioGroupLaukas;

    void recordOk() override;
    AnalysisParams parameters();
    std::function<void(const AnalysisParams &)> reportOpener;

private:
    int kind_;
};

class TfPardAnalize : public TradeResultWindow {
    Q_OBJECT
public:
    explicit TfPardAnalize(const AnalysisParams &params, QWidget *parent = nullptr);
    ~TfPardAnalize() override;

    const AnalysisResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelPadalinys, *LabelAgentas, *LabelVairuot, *LabelMiestas;
    QPushButton *sbXLS, *SpeedButton1, *SpeedButton3;
    QTableView *AtaskGrid;

    // The printed forms of type 64 over this window's result.
    void SpeedButton1Click();
    // The CSV file in the folder the user chooses; its path, empty when none.
    QString SpeedButton3Click();
    std::function<QString(const QString &start)> chooseFolder;

private:
    AnalysisResult result_;
    AnalysisModel *model_;
};

void registerAnalysisWindows(core::FormRegistry &registry);

}  // namespace trade
