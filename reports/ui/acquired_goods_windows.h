// The windows of the register of acquired goods: the query window, which
// fills the register's parameters on "Gerai" and opens a new register window
// through a typed open request each time, and the register window over its
// own work table (an editable grid, the four totals, the printed-form list,
// the workbook and the CSV file).
#pragma once

#include "core/open_request.h"
#include "reports/trade/acquired_goods_register.h"
#include "reports/ui/trade_report_frame.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace trade {

struct AcquiredGoodsRequest : core::OpenPayload {
    AcquiredGoodsParams params;
};

class TfPirkimESUzkl : public TradeQueryWindow {
    Q_OBJECT
public:
    explicit TfPirkimESUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfPirkimESUzkl() override;

    QLineEdit *EditLaikotarpis, *KlientasEdit, *KategorEdit, *ValiutaEdit;
    JournalRadioGroup *RadioGroup1, *RadioGroupForma;

    void recordOk() override;
    AcquiredGoodsParams parameters();
    std::function<void(const AcquiredGoodsParams &)> reportOpener;
};

class TfPirkimES : public TradeResultWindow {
    Q_OBJECT
public:
    explicit TfPirkimES(const AcquiredGoodsParams &params, QWidget *parent = nullptr);
    ~TfPirkimES() override;

    const AcquiredGoodsRegister &reg() const { return *register_; }
    QLabel *LabelLaikotarpis, *LabelKategorija, *LabelKlientas;
    QPushButton *SpeedButton1, *sbXLS, *SpeedButton3;
    QTableView *SMDBGrid1;
    QLineEdit *EditVsuma, *EditPVMvsuma, *EditSuma, *EditPVMsuma;

    void SpeedButton1Click();
    QString SpeedButton3Click();

private:
    std::unique_ptr<AcquiredGoodsRegister> register_;
};

// Registers TfPirkimESUzkl and TfPirkimES.
void registerAcquiredGoodsWindows(core::FormRegistry &registry);

}  // namespace trade
