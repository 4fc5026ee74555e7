// The budget expenses report's windows: the query window
// TfSamatosIslaiduUzkl and the report window TfSamatosIslaiduAtask over the
// rows it builds when it is created, with the workbook, the template copy
// (its address and start cell kept in the .pdb), the rounding to thousands
// and the printed forms of type 68.
#pragma once

#include "budget/estimate/budget_expenses.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"

#include <functional>

namespace budget {

class BudgetExpensesModel;

class TfSamatosIslaiduUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSamatosIslaiduUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *PadalinysEdit, *ProjektasEdit, *IslaidaEdit;
    QButtonGroup *RadioGroup1, *RadioGroup2;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    BudgetExpensesParams parameters();
    void recordOk() override;
};

class TfSamatosIslaiduAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfSamatosIslaiduAtask(const BudgetExpensesParams &params, const QString &periodText, QWidget *parent = nullptr);
    ~TfSamatosIslaiduAtask() override;

    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelProjektas, *LabelIstraipsnis, *LabelIstraipsnisCaption;
    QLabel *Label6, *Label13;
    QPushButton *SpeedButton1, *sbXLS, *SpeedButton2, *SpeedButton3;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
    QLineEdit *Edit1, *Edit2;
    QTableView *AtaskGrid;

    const BudgetExpensesResult &result() const { return result_; }
    BudgetExpensesLabels labels() const;

    void recordPrint() override;
    void SpeedButton1Click();
    QString sbXLSClick();
    void CheckBox1Click();
    void SpeedButton2Click();
    QString SpeedButton3Click();

    std::function<QString()> chooseTemplate;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    BudgetExpensesParams params_;
    BudgetExpensesResult result_;
    BudgetExpensesModel *model_;
};

void registerBudgetExpensesWindows(core::FormRegistry &registry);

}  // namespace budget
