// The account turnover by groups: the query window "Saskaitų apyvarta" and
// the report window it creates, which builds the report behind the progress
// window, shows it in a grid, prints it and writes it to a workbook.
#pragma once

#include "ledger/reports/group_turnover.h"
#include "ledger/ui/reports/report_windows.h"

#include <functional>

class QComboBox;

namespace ledger {

class TfSaskApyvGrupUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSaskApyvGrupUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSaskApyvGrupUzkl() override;

    QLineEdit *EditLaikotarpis, *EditSask, *EditPadalinys, *EditProjektas, *EditObjektas;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBox4, *CheckBox1, *CheckBoxIsiminti;
    QPushButton *ButtonIsvalyti;

    // The parameters of the controls, the period normalised first.
    GroupTurnoverParams parameters();
    // "Gerai": the report window for the parameters.
    void recordOk() override;
};

class TfSaskApyvGrup : public ReportResultWindow {
    Q_OBJECT
public:
    // Builds the report at once, behind the progress window.
    explicit TfSaskApyvGrup(const GroupTurnoverParams &params, QWidget *parent = nullptr);

    const GroupTurnoverResult &result() const { return model_->result(); }
    GroupTurnoverModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }
    QPushButton *sbXLS;
    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelSask, *LabelProjektas, *LabelObjektas;

    void recordPrint() override;
    // "Ataskaitą į EXCEL"; the file written (empty when none).
    QString sbXLSClick();

private:
    GroupTurnoverModel *model_;
    QTableView *grid_;
};

void registerGroupTurnoverWindows(core::FormRegistry &registry);

}  // namespace ledger
