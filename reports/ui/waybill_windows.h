// The windows of the waybill journal: the query window, which fills the
// journal's parameters on "Gerai" (or Enter in either combo) and opens a new
// journal window through a typed open request each time, and the journal
// window holding the result it built (grid, count, printout, workbook and the
// printed form of type 71, which gets this window's own result).
#pragma once

#include "core/open_request.h"
#include "reports/trade/waybill_journal.h"
#include "reports/ui/trade_report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>

namespace trade {

struct WaybillJournalRequest : core::OpenPayload {
    WaybillJournalParams params;
};

class TfVaztarZurnalUzkl : public TradeQuery<WaybillJournalParams> {
    Q_OBJECT
public:
    explicit TfVaztarZurnalUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *KlientasEdit, *VairuotEdit, *PadalinysEdit;
    QComboBox *ComboBoxGrupavimas, *ComboBoxRusiavimas;
    JournalRadioGroup *RadioGroup1;

    WaybillJournalParams parameters() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TfVaztarZurnal : public TradeResultWindow {
    Q_OBJECT
public:
    explicit TfVaztarZurnal(const WaybillJournalParams &params, QWidget *parent = nullptr);
    ~TfVaztarZurnal() override;

    const WaybillJournalResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelVairuot, *PadalinysLabel, *LabelVisoSk;
    QPushButton *sbXLS, *SpeedButton1;
    QTableView *AtaskGrid;

    void recordPrint() override;
    core::PageDescription PrintJournal(const QString &pdfPath = QString());
    void SpeedButton1Click();

private:
    WaybillJournalResult result_;
};

void printWaybillJournal(core::TextListPrinter &printer, const WaybillJournalResult &r);

// Registers TfVaztarZurnalUzkl and TfVaztarZurnal.
void registerWaybillWindows(core::FormRegistry &registry);

}  // namespace trade
