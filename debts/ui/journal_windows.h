// The payment and receipt journal: the query window TfMokZurnalUzkl and the
// report window TfMokZurnalAtask over debts::BuildPaymentJournal, with the
// text printout and the workbook "MOKZUR".
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/journals/payment_journal.h"
#include "debts/ui/report_frame.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class FormRegistry;
}

namespace debts {

inline constexpr char kPaymentJournalQueryClass[] = "TfMokZurnalUzkl";
inline constexpr char kPaymentJournalReportClass[] = "TfMokZurnalAtask";

class TfMokZurnalUzkl : public core::ReportQueryWindow {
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
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int mode_;
};

class TfMokZurnalAtask : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfMokZurnalAtask(const PaymentJournalParams &params, QWidget *parent = nullptr);
    ~TfMokZurnalAtask() override;

    const PaymentJournalResult &result() const { return result_; }
    void recordPrint() override;
    // The text printout (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "MOKZUR"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelMbudas, *Label1, *Label2, *Label3, *LabelVisoSk;

private:
    PaymentJournalResult result_;
};

void registerPaymentJournalWindows(core::FormRegistry &registry);

}  // namespace debts
