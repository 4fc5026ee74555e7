// The expenses-of-a-period windows: the query window TfPardPajamUzkl (the
// period, the services period, departments, clients and persons) and the
// report window TfPardPajamAtask over the rows it builds when it is created,
// with the CSV file and the workbook.
#pragma once

#include "budget/reports/period_expenses.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"

#include <functional>

namespace budget {

class PeriodExpensesModel;

class TfPardPajamUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfPardPajamUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *Edit1, *EditPadalinys, *EditKlientas, *EditAgentas, *EditPreke, *EditGrupe;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // The parameters; both periods normalised in their edits.
    PeriodExpensesParams parameters();
    void recordOk() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool leaveServices();
    bool leavingServices_ = false;
};

class TfPardPajamAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfPardPajamAtask(const PeriodExpensesParams &params, QWidget *parent = nullptr);
    ~TfPardPajamAtask() override;

    QLabel *Label6, *Label11, *Label12, *Label4, *Label7, *Label9, *Label10, *Label2, *Label3, *Label5, *Label8;
    QPushButton *sbXLS, *SpeedButton3;
    QTableView *Grid;

    const PeriodExpensesResult &result() const { return result_; }
    PeriodExpensesLabels labels() const;

    // The paths written (empty when none was).
    QString SpeedButton3Click();
    QString sbXLSClick();

    // The CSV's folder, proposed from the one chosen last (tests replace it).
    std::function<QString(const QString &start)> chooseCsvFolder;

private:
    PeriodExpensesParams params_;
    PeriodExpensesResult result_;
    PeriodExpensesModel *model_;
};

void registerPeriodExpensesWindows(core::FormRegistry &registry);

}  // namespace budget
