// The payment and receipt forecast: the query window TfMokPrognozUzkl and the
// report window TfMokPrognozAtask over debts::BuildPaymentForecast, with the
// text printout and the workbook "MPROG".
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/journals/payment_forecast.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

namespace debts {

class GridFilterButton;

inline constexpr char kForecastQueryClass[] = "TfMokPrognozUzkl";
inline constexpr char kForecastReportClass[] = "TfMokPrognozAtask";

class TfMokPrognozUzkl : public DebtQueryWindow {
    Q_OBJECT
public:
    // mode 1 receipts, 2 payments.
    TfMokPrognozUzkl(int mode, QMdiArea *area, QWidget *parent = nullptr);
    ~TfMokPrognozUzkl() override;

    void recordOk() override;
    PaymentForecastParams parameters();

    QLineEdit *EditLaikotarpis, *KlientasEdit, *KategEdit, *AsmuoEdit, *PadalinysEdit,
        *SkolosSaskEdit, *ValiutaEdit;
    QGroupBox *RadioGroupForma, *RadioGroup1;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBox1, *CheckBox4;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int mode_;
};

class TfMokPrognozAtask : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfMokPrognozAtask(const PaymentForecastParams &params, QWidget *parent = nullptr);
    ~TfMokPrognozAtask() override;

    const PaymentForecastResult &result() const { return result_; }
    void recordPrint() override;
    // The text printout (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "MPROG"; the file written, empty when none was.
    QString sbXLSClick() override;
    // "Ataskaitą į CSV formatą": MokPrognoze.CSV in the folder chosen
    // (remembered; the work folder at first); the file written, empty when
    // none was.
    QString SpeedButton3Click();
    // The printed forms of type 61 over this window's forecast.
    void SpeedButton1Click();
    // "Siųsti pranešimą skolininkams": the reminders of the debtors listed.
    void SpeedButton2Click();
    // "Perskaičiuoti bendrą sumą": the running total and the count over the
    // rows the filter shows.
    void SBLyguClick();

    QLabel *LabelKlientas, *Label2, *Label1, *LabelVisoSk;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SBLygu = nullptr;
    GridFilterButton *FilterButton1 = nullptr;
    // Asks for the CSV's folder from the one given; empty: cancelled (tests
    // replace it).
    std::function<QString(const QString &start)> folderChooser;

private:
    PaymentForecastResult result_;
};

void registerForecastWindows(core::FormRegistry &registry);

}  // namespace debts
