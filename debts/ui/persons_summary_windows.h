// The accountable persons summary: the query window TfAtsakAsmUzkl and the
// report window TfAtsakAsmAtask over debts::AccountablePersonsSummary, with
// the text printout and the workbook "ATSAKASM".
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/budget/persons_summary.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

namespace debts {

inline constexpr char kPersonsQueryClass[] = "TfAtsakAsmUzkl";
inline constexpr char kPersonsReportClass[] = "TfAtsakAsmAtask";

class TfAtsakAsmUzkl : public DebtQueryWindow {
    Q_OBJECT
public:
    explicit TfAtsakAsmUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfAtsakAsmUzkl() override;

    // "Gerai" (Execute): the report of the controls.
    void recordOk() override;
    PersonsSummaryParams parameters();

    QLineEdit *Edit1, *Edit2, *Edit3, *EditProjektas, *EditObjektas, *EditPadalinys, *Edit4;
    QComboBox *ComboBoxRusiavimas;
    QGroupBox *RadioGroup1;
    QCheckBox *ValiutaBox, *IslaidosBox, *CheckBox4, *CheckBox1;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TfAtsakAsmAtask : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfAtsakAsmAtask(const PersonsSummaryParams &params, QWidget *parent = nullptr);
    ~TfAtsakAsmAtask() override;

    const AccountablePersonsSummary &report() const { return report_; }
    void recordPrint() override;
    // The text printout (a PDF at pdfPath when given).
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "ATSAKASM"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *LabelLaikotarpis, *LabelAsmuo, *LabelSaskaita, *Label1;

private:
    AccountablePersonsSummary report_;
};

void registerPersonsSummaryWindows(core::FormRegistry &registry);

}  // namespace debts
