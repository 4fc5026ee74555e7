// The income (expenses) by contracts report: the query window
// (TPoFSutartPajamosUzkl, the codes, the side and the definition chosen in
// its grid) and the report window (TPoFSutartPajamosAts) over
// contracts::BuildIncomeReport.
#pragma once

#include "contracts/reports/list_containers.h"
#include "core/ui/report_windows.h"
#include "core/forward.h"

#include <memory>

class QButtonGroup;
class QStandardItemModel;

namespace contracts {

class TPoFSutartPajamosUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFSutartPajamosUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFSutartPajamosUzkl() override;

    QLineEdit *EditKlientas, *EditKlientuGrupe, *EditSutartiesRusis, *EditAsmuo, *EditValiuta, *EditPadalinys;
    QButtonGroup *RadioGroupSutartys;
    core::TDBSortGrid *DBSortGrid1;
    QCheckBox *CheckBoxIsViso, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    int definitionCount() const;
    // The request of the choices; the definition is the grid's current row.
    IncomeReportParams parameters() const;
    void recordOk() override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void reloadDefinitions();

    std::unique_ptr<db::Table> definitions_;
    core::TDataSource *source_;
};

class TPoFSutartPajamosAts : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TPoFSutartPajamosAts(const IncomeReportParams &params, QWidget *parent = nullptr);

    QLabel *LabelSutartys, *LabelKlientas, *LabelKlientuKat, *LabelRusis, *LabelAsmuo, *LabelPadalinys;
    QPushButton *sbXLS;
    QTableView *AtaskGrid;
    const IncomeReport &report() const { return report_; }

    // "Spausdinti": the printed forms of type 12 over this window's rows.
    void recordPrint() override;
    // The workbook "SUTPAJ"; the file written.
    QString sbXLSClick();

private:
    IncomeReport report_;
    IncomeReportPrintSource print_;
    QStandardItemModel *model_;
};

void registerIncomeReportWindows(core::FormRegistry &registry);

}  // namespace contracts
