// Settlements under contracts: the query window (TfGrSkoluUzkl) and the
// report window (TfGrSkoluAtask) over contracts::BuildSettlementsReport.
#pragma once

#include "contracts/reports/list_containers.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"

class QStandardItemModel;

namespace contracts {

class TfGrSkoluUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfGrSkoluUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfGrSkoluUzkl() override;

    QLineEdit *EditLaikotarpis, *EditKlientas, *EditKategor, *EditRusis, *EditMiestas;
    QComboBox *ComboBoxGrupavimas;
    QButtonGroup *RadioGroupForma, *RadioGroupFakturos;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Normalises the period, as running does.
    SettlementsParams parameters();
    void recordOk() override;
};

class TfGrSkoluAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfGrSkoluAtask(const SettlementsParams &params, QWidget *parent = nullptr);

    QLabel *LabelImone, *LabelKlientas, *LabelRusis, *LabelMiestas;
    QPushButton *sbXLS;
    QTableView *AtaskGrid;
    const SettlementsReport &report() const { return report_; }

    // "Spausdinti": the printed forms of type 73 over this window's rows.
    void recordPrint() override;
    // The workbook "AtsSut"; the file written.
    QString sbXLSClick();

private:
    SettlementsReport report_;
    SettlementsPrintSource print_;
    QStandardItemModel *model_;
};

void registerSettlementsWindows(core::FormRegistry &registry);

}  // namespace contracts
