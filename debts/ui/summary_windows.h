// The client periodic summary's query window TfSkolaUzklausa and the client
// debt summary's window TfKlientoSkola over debts::DebtSummary.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/summary/debt_summary.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace debts {

inline constexpr char kSummaryQueryClass[] = "TfSkolaUzklausa";
inline constexpr char kSummaryWindowClass[] = "TfKlientoSkola";

class DebtSummaryModel;

class TfSkolaUzklausa : public core::ReportQueryWindow {
    Q_OBJECT
public:
    // buyers: the sales side; false: the suppliers'.
    TfSkolaUzklausa(QMdiArea *area, bool buyers, QWidget *parent = nullptr);
    ~TfSkolaUzklausa() override;

    void recordOk() override;
    // The parameters as the controls give them (the period normalised).
    DebtSummaryParams parameters();

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QCheckBox *ValiutaBox, *PirkPardBox, *CheckBox1, *CheckBoxIsiminti = nullptr;
    QRadioButton *report[5], *content[3], *balance[2];

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool buyers_;
};

class TfKlientoSkola : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfKlientoSkola(const DebtSummaryParams &params, QWidget *parent = nullptr);
    ~TfKlientoSkola() override;

    const DebtSummary &summary() const { return *summary_; }
    QTableView *grid() const { return grid_; }
    void recordPrint() override;
    // The printout from SpinEdit1's row (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The outputs; the file written, empty when none was.
    QString ExportToExcel();
    QString WriteCsv();
    QString WriteEuroCsv();
    // Where the CSV files go, asked from the start folder (tests replace it).
    std::function<QString(const QString &start)> folderChooser;
    QPushButton *sbXLS, *SpeedButton3, *SpeedButton4, *SpeedButton2;
    // The picture button: the stored forms of the summary (type 9).
    QPushButton *SpeedButton1;
    void SpeedButton1Click();
    // "Skolų suderinimo aktai": the act forming over this summary.
    QWidget *OpenActForming();
    QSpinBox *SpinEdit1 = nullptr;
    QLabel *Label1, *Label2, *Label3, *Label4;

private:
    std::unique_ptr<DebtSummary> summary_;
    DebtSummaryModel *model_;
    QTableView *grid_;
};

void registerSummaryWindows(core::FormRegistry &registry);

}  // namespace debts
