// The account turnover change by departments: the query window and the
// report window with its pivot grid, workbook and CSV file.
#pragma once

#include "core/ui/record_toolbar.h"
#include "ledger/reports/department_change.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QTableView;

namespace core {
class FormRegistry;
class TUzklParametrai;
}  // namespace core

namespace ledger {

class TfSaskApyvPadalUzkl : public QWidget, public core::RecordWindow {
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
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    std::function<void(QWidget *)> reportShown;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QMdiArea *area_;
    core::TUzklParametrai *params_;
};

class TfSaskApyvPadal : public QWidget, public core::RecordWindow {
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
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    DepartmentChangeParams params_;
    DepartmentChangeModel *model_;
    QTableView *grid_;
};

void registerDepartmentChangeWindows(core::FormRegistry &registry);

}  // namespace ledger
