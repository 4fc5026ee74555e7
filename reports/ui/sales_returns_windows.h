// The windows of the sales returns report: the query window, which fills the
// report's parameters on "Gerai" (or Enter in "Grupavimas") and opens a new
// report window through a typed open request each time, and the report
// window holding the result it built (grid, printout, workbook).
#pragma once

#include "core/open_request.h"
#include "reports/trade/sales_returns.h"
#include "reports/ui/trade_report_frame.h"

#include <functional>

namespace trade {

struct SalesReturnsRequest : core::OpenPayload {
    SalesReturnsParams params;
};

class TfPardGrazUzkl : public TradeQuery<SalesReturnsParams> {
    Q_OBJECT
public:
    explicit TfPardGrazUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *EditPardLaikotarpis, *EditPreke, *EditPrekiuGrupe, *EditKlientas, *EditPadalinys;
    QComboBox *ComboBoxGrupavimas;
    JournalRadioGroup *RadioGroupForma;

    void recordOk() override;
    SalesReturnsParams parameters() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TfPardGrazAtask : public PrintedResultWindow {
    Q_OBJECT
public:
    explicit TfPardGrazAtask(const SalesReturnsParams &params, QWidget *parent = nullptr);
    ~TfPardGrazAtask() override;

    const SalesReturnsResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelPardLaikotarpis, *LabelPadalinys, *LabelPreke, *LabelGrupe, *LabelKlientas;
    QPushButton *sbXLS;
    QTableView *Grid;


private:
    SalesReturnsResult result_;
};

void printSalesReturns(core::TextListPrinter &printer, const SalesReturnsResult &r);

// Registers TfPardGrazUzkl and TfPardGrazAtask.
void registerSalesReturnsWindows(core::FormRegistry &registry);

}  // namespace trade
