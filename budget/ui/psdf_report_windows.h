// The PSDF budget execution report's windows: the query window
// TfPSDFapyskaitaUzkl and the report window TfPSDFapyskaita, which builds its
// own rows when it is created (every run a window of its own) and offers the
// workbook, the template copy, the rounding to thousands and the printed
// forms of type 70.
#pragma once

#include "budget/psdf/psdf_outputs.h"
#include "budget/psdf/psdf_report.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"

#include <functional>

namespace budget {

class PsdfGridModel;

class TfPSDFapyskaitaUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfPSDFapyskaitaUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *EditIstraipsnis, *EditKlientas;
    QButtonGroup *RadioGroup1, *RadioGroup2;
    QCheckBox *CheckBox1, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // The parameters as the controls give them, the period normalised.
    PsdfParams parameters();
    // "Gerai": a new report window.
    void recordOk() override;
};

class TfPSDFapyskaita : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfPSDFapyskaita(const PsdfParams &params, const QString &periodText, QWidget *parent = nullptr);
    ~TfPSDFapyskaita() override;

    QLabel *Label1, *Label6, *Label2, *Label3, *Label4, *Label5, *Label7, *Label13;
    QPushButton *sbXLS, *SpeedButton2, *SpeedButton3;
    QCheckBox *CheckBox1, *CheckBox2;
    QLineEdit *Edit1, *Edit2;
    QTableView *Grid;

    const PsdfResult &result() const { return result_; }
    PsdfLabels labels() const;

    void recordPrint() override;
    // "Ataskaitą į EXCEL"; the file written.
    QString sbXLSClick();
    // The template copy; the file written.
    QString SpeedButton3Click();
    void SpeedButton2Click();
    void CheckBox1Click();

    // The file dialog of SpeedButton2 (tests replace it).
    std::function<QString()> chooseTemplate;

private:
    void showRows();

    PsdfParams params_;
    PsdfResult result_;
    PsdfGridModel *model_;
};

void registerPsdfReportWindows(core::FormRegistry &registry);

}  // namespace budget
