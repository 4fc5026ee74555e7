// The windows of the sales profit report: the query window, which fills the
// report's parameters on "Gerai" and opens a new report window through a
// typed open request each time, and the report window holding the result it
// built (its grid, printout, workbook and CSV file).
#pragma once

#include "core/open_request.h"
#include "reports/ui/trade_report_frame.h"
#include "reports/trade/below_cost.h"
#include "reports/trade/sales_profit.h"

#include <functional>

namespace trade {

struct SalesProfitRequest : core::OpenPayload {
    SalesProfitParams params;
};

inline constexpr char kSalesProfitQueryClass[] = "TfPardPelnasUzkl";
inline constexpr char kSalesProfitReportClass[] = "TfPardPelnas";

class TfPardPelnasUzkl : public TradeQuery<SalesProfitParams> {
    Q_OBJECT
public:
    explicit TfPardPelnasUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *EditKlientas, *EditPreke, *EditGrupe, *EditPadalinys, *EditAgentas, *EditTiekejas,
        *EditKategorija, *EditVadybininkas, *EditArtikulas;
    QComboBox *ComboBoxGrupavimas;
    JournalRadioGroup *RadioGroupForma, *RadioGroupPardavimai, *RadioGroupPrekes;
    QCheckBox *CheckBox4;

    // The bound parameters and the session's work folder.
    SalesProfitParams parameters() override;
};

class TfPardPelnas : public PrintedResultWindow {
    Q_OBJECT
public:
    explicit TfPardPelnas(const SalesProfitParams &params, QWidget *parent = nullptr);
    ~TfPardPelnas() override;

    const SalesProfitResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelPreke, *LabelGrupe, *LabelPadalinys, *LabelAgentas;
    QPushButton *sbXLS, *SpeedButton3, *SpeedButton4;
    QTableView *AtaskGrid;
    // The copy into the user's template: the check box shows its controls.
    QCheckBox *CheckBox1;
    QLabel *Label6, *Label13;
    QLineEdit *Edit1, *Edit2;
    QPushButton *SpeedButton1, *SpeedButton2;

    // The printed forms of type 77 over this window's result.
    void SpeedButton3Click();
    // The CSV file in the folder the user chooses; its path, empty when none.
    QString SpeedButton4Click();
    // The copy of the template in Edit1 from the cell in Edit2, opened for
    // the user; the file written, empty when none.
    QString SpeedButton1Click();
    // Puts the chosen template file into Edit1.
    void SpeedButton2Click();
    // Asks for the template file; tests replace it.
    std::function<QString()> chooseTemplate;

private:
    SalesProfitResult result_;
    SalesProfitModel *model_;
};

// The printout of the report on the printer.
void printSalesProfit(core::TextListPrinter &printer, const SalesProfitResult &r);

// ---------------------------------------------------------------- sales below cost

struct BelowCostRequest : core::OpenPayload {
    BelowCostParams params;
};

inline constexpr char kBelowCostQueryClass[] = "TfPardPigiauSavik";
inline constexpr char kBelowCostReportClass[] = "TfPardPigiauSavikA";

// The period only; Enter in it runs the report.
class TfPardPigiauSavik : public TradeQuery<BelowCostParams> {
    Q_OBJECT
public:
    explicit TfPardPigiauSavik(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *Edit1;
    // "Gerai" opens the report without checking the period.
    void recordOk() override;
};

class TfPardPigiauSavikA : public PrintedResultWindow {
    Q_OBJECT
public:
    explicit TfPardPigiauSavikA(const BelowCostParams &params, QWidget *parent = nullptr);
    ~TfPardPigiauSavikA() override;

    const BelowCostResult &result() const { return result_; }
    QLabel *Label1, *Label2;
    QPushButton *sbXLS;
    QTableView *Grid;


private:
    BelowCostResult result_;
};

void printBelowCost(core::TextListPrinter &printer, const BelowCostResult &r);

// Registers the windows of the sales profit, the sales below cost, the
// sales and purchase analysis and the supplier goods sold.
void registerProfitWindows(core::FormRegistry &registry);

}  // namespace trade
