// The query windows of the low-value balance reports: the opening balances
// (TfrmTlikSp), the balances (TfrmTTAtLik), the balances at a date
// (TFrmTTLikdat), the acquisitions (TfrmTTpirkNur) and the write-offs
// (TfrmTTAtNur), each its filter edits, the report form, the sort and
// grouping panel and the remembered controls and lists; and the opening
// balance list TfrmTLikS that leads to the card and to its report.
#pragma once

#include "core/report_sort_panel.h"
#include "core/ui/form_registry.h"
#include "core/ui/report_windows.h"
#include "lowvalue/reports/balance_printouts.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QPointer>

#include <functional>

namespace lowvalue {

struct OpeningListRow;

// The settings of one of the five windows.
struct BalanceWindowSpec {
    BalanceReportKind kind;
    const char *className, *objectName, *caption;
    int helpContext;
    QStringList listFiles;  // sort order, groupable, subtotal lines, available
    QStringList captions;   // the available fields as designed
};
const BalanceWindowSpec &balanceWindowSpec(BalanceReportKind kind);

class BalanceQueryWindow : public core::ReportQueryWindow {
    Q_OBJECT
public:
    BalanceQueryWindow(BalanceReportKind kind, QMdiArea *area, QWidget *parent = nullptr);
    ~BalanceQueryWindow() override;

    void recordOk() override;

    // RunReport: the sort texts and group fields from the panel, the report
    // built with a progress window, then its printout. False when nothing
    // was printed.
    bool RunReport();
    ReportParams parameters();

    // Shows the printout (its preview by default; tests take it).
    std::function<void(const BalancePrintout &)> printout;

    QLineEdit *ebPadal = nullptr, *ebMAA = nullptr, *ebBuhKlase = nullptr, *ebSaskaita = nullptr,
              *ebFondas = nullptr, *ebPriezatis = nullptr, *ebTR = nullptr;
    QLineEdit *ebLaikotarpis = nullptr;  // the date, or the period
    QLineEdit *ebGallaikas = nullptr;    // "Galioja iki"
    QLineEdit *ebKort = nullptr;         // card numbers
    QRadioButton *rbT = nullptr, *rbD = nullptr;
    core::SortGroupPanelBox *panel = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox3 = nullptr, *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton2 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    const BalanceWindowSpec &spec_;
};

// The opening balance list ("Likučiai. Sąrašas").
class TfrmTLikS : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmTLikS(QWidget *parent = nullptr);
    ~TfrmTLikS() override;

    void recordOk() override;  // EditCard
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;  // DeleteCard
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    // Reads the balances again, the current card kept.
    void reread();
    QString currentCard() const;
    QTableView *grid() const { return grid_; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void openCard(int mode);
    core::GridModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    QList<OpeningListRow> rows_;
};

// The printout of a run in the preview titled "Ataskaita"; the query window stays usable.
void ShowBalancePrintout(const BalancePrintout &p);

void registerBalanceWindows(core::FormRegistry &registry);

}  // namespace lowvalue
