// The payment and receipt journal (TfMokZurnalUzkl, TfMokZurnalAtask) and the
// journal by groups (TfMokZurnalGrup, TfMokZurnalGrupAtask) over
// debts::BuildPaymentJournal and BuildPaymentJournalByGroups, with the text
// printout and the workbook "MOKZUR".
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/journals/group_journal.h"
#include "debts/journals/payment_journal.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

namespace debts {

inline constexpr char kPaymentJournalQueryClass[] = "TfMokZurnalUzkl";
inline constexpr char kPaymentJournalReportClass[] = "TfMokZurnalAtask";
inline constexpr char kGroupJournalQueryClass[] = "TfMokZurnalGrup";
inline constexpr char kGroupJournalReportClass[] = "TfMokZurnalGrupAtask";

class TfMokZurnalUzkl : public DebtQueryWindow {
    Q_OBJECT
public:
    // mode 1 receipts, 2 payments.
    TfMokZurnalUzkl(int mode, QMdiArea *area, QWidget *parent = nullptr);
    ~TfMokZurnalUzkl() override;

    void recordOk() override;
    PaymentJournalParams parameters();
    int mode() const { return mode_; }

    QLineEdit *EditLaikotarpis, *KlientasEdit, *MbudasEdit, *SkolosSaskEdit, *ValiutaEdit, *KlientoAsaskEdit,
        *EditIstraipsnis, *PadalEdit, *AgentasEdit, *ProjektasEdit, *ObjektasEdit, *MokDokumEdit,
        *EditKlientoAgentas, *EditKategorija;
    QGroupBox *RadioGroupForma, *RadioGroup1;
    QComboBox *ComboBoxGrupavimas, *ComboBoxRusiavimas;
    QCheckBox *CheckBox4, *CheckBox1, *CheckBox2;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int mode_;
};

// The result window both journals share: labels, grid, printout, workbook.
class PaymentJournalWindow : public DebtReportWindow {
    Q_OBJECT
public:
    ~PaymentJournalWindow() override;

    const PaymentJournalResult &result() const { return result_; }
    void recordPrint() override;
    // The text printout (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "MOKZUR"; the file written, empty when none was.
    QString sbXLSClick() override;
    // The form list of type 72 over this journal.
    void SpeedButton1Click();

    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelMbudas, *Label1, *Label2, *Label3, *LabelVisoSk;
    QPushButton *SpeedButton1 = nullptr;

protected:
    PaymentJournalWindow(const char *className, int helpContext, const QString &caption,
                         const std::function<PaymentJournalResult(core::WorkProgress &)> &build, QWidget *parent);

    PaymentJournalResult result_;
};

class TfMokZurnalAtask : public PaymentJournalWindow {
    Q_OBJECT
public:
    explicit TfMokZurnalAtask(const PaymentJournalParams &params, QWidget *parent = nullptr);
};

class TfMokZurnalGrupAtask : public PaymentJournalWindow {
    Q_OBJECT
public:
    explicit TfMokZurnalGrupAtask(const GroupJournalParams &params, QWidget *parent = nullptr);
};

// The journal by groups' query window; mode 1 receipts, 2 payments, 3 cash
// expenses.
class TfMokZurnalGrup : public DebtQueryWindow {
    Q_OBJECT
public:
    TfMokZurnalGrup(int mode, QMdiArea *area, QWidget *parent = nullptr);
    ~TfMokZurnalGrup() override;

    void recordOk() override;
    GroupJournalParams parameters();

    QLineEdit *EditLaikotarpis, *KlientasEdit, *MbudasEdit, *SkolosSaskEdit, *ValiutaEdit, *PadalEdit,
        *ProjektasEdit, *ObjektasEdit, *MokDokumEdit, *EditKlientoAgentas, *EditIstraipsnis;
    QGroupBox *RadioGroup1;
    QCheckBox *CheckBox4;
    QListWidget *lbLaukai, *lbGrupav;
    QPushButton *sbGOI, *sbGOcut, *sbGOup, *sbGOdown, *SpeedButton2;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int mode_;
};

void registerPaymentJournalWindows(core::FormRegistry &registry);

}  // namespace debts
