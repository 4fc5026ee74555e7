// The windows of the goods shortage report: the query window, which fills
// the report's parameters on "Gerai" (or Enter in "Grupavimas") and opens a
// new report window through a typed open request each time, and the report
// window holding the result it built (grid, total, printout, CSV, workbook).
#pragma once

#include "core/open_request.h"
#include "reports/trade/shortages.h"
#include "reports/ui/trade_report_frame.h"

#include <functional>

namespace trade {

struct ShortagesRequest : core::OpenPayload {
    ShortagesParams params;
};

class TfPrekTrukUzkl : public TradeQuery<ShortagesParams> {
    Q_OBJECT
public:
    explicit TfPrekTrukUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *EditPreke, *EditPrekiuGrupe, *EditKlientas, *EditPadalinys;
    QComboBox *ComboBoxGrupavimas;
    JournalRadioGroup *RadioGroupForma;
};

class TfPrekTrukAtask : public PrintedResultWindow {
    Q_OBJECT
public:
    explicit TfPrekTrukAtask(const ShortagesParams &params, QWidget *parent = nullptr);
    ~TfPrekTrukAtask() override;

    const ShortagesResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelPreke, *LabelGrupe, *LabelPadalinys;
    QLineEdit *Edit1;
    QPushButton *sbXLS, *SpeedButton3;
    QTableView *AtaskGrid;

    QString SpeedButton3Click();

private:
    ShortagesResult result_;
};

void printShortages(core::TextListPrinter &printer, const ShortagesResult &r);

// Registers TfPrekTrukUzkl and TfPrekTrukAtask.
void registerShortageWindows(core::FormRegistry &registry);

}  // namespace trade
