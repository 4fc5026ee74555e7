// The curators and initiators summary: the query window (TfSutartKuratorUzkl)
// and the report window (TfSutartKuratorAtask) over
// contracts::BuildCuratorSummary.
#pragma once

#include "contracts/reports/curator_summary.h"
#include "contracts/reports/list_containers.h"
#include "core/page_description.h"
#include "core/ui/report_windows.h"

class QStandardItemModel;

namespace contracts {

class TfSutartKuratorUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSutartKuratorUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSutartKuratorUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPadalinys, *EditPreke;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period, as running does.
    CuratorSummaryParams parameters();
    void recordOk() override;
};

class TfSutartKuratorAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfSutartKuratorAtask(const CuratorSummaryParams &params, QWidget *parent = nullptr);

    QLabel *Label6, *Label5, *Label7;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *sbXLS, *SpeedButton1;
    QTableView *AtaskGrid;
    const CuratorSummary &summary() const { return summary_; }

    void recordPrint() override;
    // The direct printout; a PDF path given is written and not opened.
    core::PageDescription Spausdinti(const QString &pdfPath = QString());
    // The workbook "KuratorAtask"; the file written.
    QString sbXLSClick();
    // The printed forms of type 75 over this window's rows.
    void SpeedButton1Click();

private:
    CuratorSummary summary_;
    CuratorSummaryPrintSource print_;
    QStandardItemModel *model_;
};

void registerCuratorSummaryWindows(core::FormRegistry &registry);

}  // namespace contracts
