// Currency account turnover: the query window "TfValiutSaskUzkl" and the
// report window "TfValiutSaskAtask" with its printout and workbook.
#pragma once

#include "ledger/reports/currency_turnover.h"
#include "ledger/ui/reports/report_windows.h"

#include <functional>

namespace ledger {

// Installs its own page head and both begins and ends the printer, so the printer passed in must
// not be begun yet.
void printCurrencyTurnover(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                           const QString &baseSign, const std::vector<CurrencyTurnoverRow> &rows);

class TfValiutSaskUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfValiutSaskUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfValiutSaskUzkl() override;

    QLineEdit *Edit1, *Edit2;
    QCheckBox *CheckBoxIsiminti;

    CurrencyTurnoverParams parameters();
    void recordOk() override;
    // Receives the parameters on OK. The constructor sets one that shows a TfValiutSaskAtask;
    // another function can be put in its place.
    std::function<void(const CurrencyTurnoverParams &)> reportOpener;
};

class TfValiutSaskAtask : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TfValiutSaskAtask(const CurrencyTurnoverParams &params, QWidget *parent = nullptr);
    ~TfValiutSaskAtask() override;

    QLabel *Label1, *Label2;
    QTableView *AtaskGrid;
    QPushButton *sbXLS;
    CurrencyTurnoverModel *model() const { return model_; }

    // Called by the constructor; a further call builds again for the same parameters.
    void build();
    void recordPrint() override;
    QString sbXLSClick();

private:
    // The window's own copy, so a later build() does not need the caller's object.
    CurrencyTurnoverParams params_;
    CurrencyTurnoverModel *model_;
};

void registerCurrencyTurnoverWindows(core::FormRegistry &registry);

}  // namespace ledger
