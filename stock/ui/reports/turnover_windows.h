// The stock turnover windows the ledger's parameter window TApForma opens by
// class name: the quantity turnover "TPadJudF" (text print, two workbooks,
// print forms of type 55) and the value turnover "TPadApyv" (text print,
// workbook, CSV).
#pragma once

#include "core/ui/report_windows.h"
#include "stock/reports/turnover_outputs.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace ledger {
struct LedgerReportParams;
}

namespace stock {

// The parameters and head texts of the parameter window's values.
QuantityTurnoverParams quantityTurnoverParams(const ledger::LedgerReportParams &p, TurnoverTexts *texts);
ValueTurnoverParams valueTurnoverParams(const ledger::LedgerReportParams &p, TurnoverTexts *texts);

class TPadJudF : public core::ReportResultWindow {
    Q_OBJECT
public:
    // core::ConvertError for a range that is no number.
    TPadJudF(const QuantityTurnoverParams &params, const TurnoverTexts &texts, QWidget *parent = nullptr);
    ~TPadJudF() override;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QTableView *DBGrid1;
    QLineEdit *Edit1;
    QPushButton *sbXLS, *spXLC2, *SpeedButton1;

    const QuantityTurnover &report() const { return *report_; }
    const QuantityTurnoverSource &source() const { return source_; }
    QuantityTurnoverModel *model() const { return model_; }

    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();
    QString spXLC2Click();
    void SpeedButton1Click();

private:
    std::unique_ptr<QuantityTurnover> report_;
    QuantityTurnoverSource source_;
    QuantityTurnoverModel *model_;
};

class TPadApyv : public core::ReportResultWindow {
    Q_OBJECT
public:
    // core::ConvertError for a department range that is no number.
    TPadApyv(const ValueTurnoverParams &params, const TurnoverTexts &texts, QWidget *parent = nullptr);
    ~TPadApyv() override;

    QLabel *Label1, *Label2, *Label3;
    QTableView *DBGrid1;
    QPushButton *sbXLS, *SpeedButton4;

    const ValueTurnover &report() const { return *report_; }
    const TurnoverLabels &labels() const { return labels_; }
    ValueTurnoverModel *model() const { return model_; }

    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();
    // "AtsarguSumApyvarta.CSV" in the folder chosen (remembered, the work
    // folder at first); its path, empty when not written.
    QString SpeedButton4Click();
    std::function<QString(const QString &start)> folderChooser;

private:
    std::unique_ptr<ValueTurnover> report_;
    TurnoverLabels labels_;
    ValueTurnoverModel *model_;
};

void registerTurnoverWindows(core::FormRegistry &registry);

}  // namespace stock
