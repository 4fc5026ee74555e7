// The account turnover change by departments: the query window and the
// report window with its pivot grid, workbook and CSV file.
#pragma once

#include "ledger/reports/department_change.h"
#include "ledger/ui/reports/report_windows.h"

#include <functional>

class QRadioButton;

namespace ledger {

class TfSaskApyvPadalUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSaskApyvPadalUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSaskApyvPadalUzkl() override;

    QLineEdit *EditLaikotarpis, *EditSask, *EditPadalinys, *EditProjektas, *EditObjektas;
    QRadioButton *RadioButtonVisos, *RadioButtonPanaudotos;
    QCheckBox *CheckBox4;  // hidden, read by nothing
    QCheckBox *CheckBoxIsiminti;
    QPushButton *ButtonIsvalyti;

    DepartmentChangeParams parameters();
    void recordOk() override;
};

class TfSaskApyvPadal : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TfSaskApyvPadal(const DepartmentChangeParams &params, QWidget *parent = nullptr);

    DepartmentChangeModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }
    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelSask, *LabelProjektas, *LabelObjektas;
    QPushButton *ButtonExcel, *ButtonCsv;

    // The folder chooser of "CSV", given the folder to start in; an empty
    // answer cancels. A folder dialog by default (tests replace it).
    std::function<QString(const QString &start)> chooseFolder;
    QString ButtonExcelClick();
    // Writes the CSV file into the chosen folder (remembered for the next
    // time; the work folder at first). The file written; empty when none.
    QString ButtonCsvClick();

private:
    DepartmentChangeParams params_;
    DepartmentChangeModel *model_;
    QTableView *grid_;
};

void registerDepartmentChangeWindows(core::FormRegistry &registry);

}  // namespace ledger
