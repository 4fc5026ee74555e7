// The contract execution summary: the query window (TPoFSutartVykdUzkl,
// '+' in the contract number opening the contract picker) and the report
// window (TPoFSutartVykdAts) over contracts::BuildExecutionSummary.
#pragma once

#include "contracts/reports/list_containers.h"
#include "core/ui/report_windows.h"

#include <functional>

class QButtonGroup;
class QStandardItemModel;

namespace contracts {

class TPoFSutartVykdUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFSutartVykdUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFSutartVykdUzkl() override;

    QLineEdit *EditKlientas, *EditKlientuGrupe, *EditAsmuo, *EditSutartiesRusis, *EditValiuta, *EditPadalinys,
        *EditSutartis;
    QButtonGroup *RadioGroupSutartys, *RadioGroupForma;
    QCheckBox *CheckBoxSuSaskaitomis, *CheckBoxSumosValiuta, *CheckBoxAtsiskaityta, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    ExecutionSummaryParams parameters() const;
    void recordOk() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TPoFSutartVykdAts : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TPoFSutartVykdAts(const ExecutionSummaryParams &params, QWidget *parent = nullptr);

    QLabel *LabelKlientuKat, *LabelKlientas, *LabelAsmuo, *LabelRusis, *LabelForma, *LabelSutartys, *LabelValiuta,
        *LabelPadalinys;
    QPushButton *sbXLS, *SpeedButton3;
    QTableView *AtaskGrid;
    const ExecutionSummary &summary() const { return summary_; }

    // "Spausdinti": the printed forms of type 11 over this window's rows.
    void recordPrint() override;
    // The workbook "SUV"; the file written.
    QString sbXLSClick();
    // "SutartVykdSuvest.CSV" in the folder chosen; the path written.
    QString SpeedButton3Click();
    // Asks for the CSV file's folder (tests answer it).
    std::function<QString(const QString &start)> chooseFolder;

private:
    ExecutionSummary summary_;
    ExecutionSummaryPrintSource print_;
    bool inCurrency_ = false;
    QStandardItemModel *model_;
};

void registerExecutionSummaryWindows(core::FormRegistry &registry);

}  // namespace contracts
