// The windows of the account turnover by months: the query window
// "TfSaskPagalMenUzkl" and the report window "TfSaskPagalMen", which builds
// the report when it is created.
#pragma once

#include "ledger/reports/month_turnover.h"
#include "ledger/ui/reports/report_windows.h"

#include <functional>
#include <memory>

namespace ledger {

class MonthTurnoverModel;

class TfSaskPagalMenUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSaskPagalMenUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSaskPagalMenUzkl() override;

    QLineEdit *EditLaikotarpis, *EditSask, *EditPadalinys, *EditProjektas, *EditObjektas;
    QCheckBox *CheckBox2, *CheckBox4, *CheckBoxIsiminti;
    QPushButton *Isvalyti;

    // The parameters as the controls give them, the period normalised.
    MonthTurnoverParams parameters();
    // "Gerai": the report window for the parameters.
    void recordOk() override;
    // Where the report opens; a report window in the area by default.
    std::function<void(const MonthTurnoverParams &)> reportOpener;
};

class TfSaskPagalMen : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TfSaskPagalMen(const MonthTurnoverParams &params, QWidget *parent = nullptr);
    ~TfSaskPagalMen() override;

    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelSask, *LabelProjektas, *LabelObjektas;
    QTableView *Grid;
    QPushButton *sbXLS;
    MonthTurnoverModel *model() const { return model_; }
    const MonthTurnoverLabels &labels() const { return labels_; }

    // Builds the report behind the progress window.
    void build();
    void recordPrint() override;
    // "Ataskaitą į EXCEL"; the file written.
    QString sbXLSClick();

private:
    std::unique_ptr<MonthTurnoverReport> report_;
    MonthTurnoverModel *model_;
    MonthTurnoverLabels labels_;
};

void registerMonthTurnoverWindows(core::FormRegistry &registry);

}  // namespace ledger
