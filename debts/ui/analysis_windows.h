// The debt analysis windows: the definitions list TPoFSkolAnalizApibr1, the
// definition card TPoFSkolAnalizApibr2, the query window TPoFSkolAnalizUzkl
// and the report window TPoFSkolAnalizAts over debts::DebtAnalysis.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/report_windows.h"
#include "debts/analysis/debt_analysis.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

class QStandardItemModel;

namespace debts {

inline constexpr char kAnalysisListClass[] = "TPoFSkolAnalizApibr1";
inline constexpr char kAnalysisCardClass[] = "TPoFSkolAnalizApibr2";
inline constexpr char kAnalysisQueryClass[] = "TPoFSkolAnalizUzkl";
inline constexpr char kAnalysisReportClass[] = "TPoFSkolAnalizAts";

// The card of one definition: its code and name, the column grid (edits
// kept in the window until "Gerai"), the type's radio group, the buttons
// that add and delete a column.
class TPoFSkolAnalizApibr2 : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TPoFSkolAnalizApibr2(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TPoFSkolAnalizApibr2() override;

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    void recordOk() override;      // Issaugoti
    void recordNew() override;     // a new definition when this one may be left
    void recordDelete() override;  // Pasalinti
    bool leaveFocusedControl() override;

    bool Issaugoti();
    bool ArGalimaUzdaryti();
    void addColumn();
    void deleteColumn();

    const AnalysisDefinition &definition() const { return def_; }
    bool isModified() const { return modified_; }

    QLineEdit *DBEditKodas, *DBEditPavadinimas;
    QTableWidget *Grid;
    QRadioButton *Tipas1, *Tipas2, *Tipas3;
    QPushButton *sbPrideti, *sbPasalinti;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showDefinition(const AnalysisDefinition &d);
    void takeHeader();
    void startNew();
    void cellEdited(int row, int column);
    void rowChosen();
    void markChanged();

    AnalysisDefinition def_;
    bool modified_ = false;
    bool loading_ = false;
    QButtonGroup *types_;
};

class TPoFSkolAnalizUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFSkolAnalizUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFSkolAnalizUzkl() override;

    void recordOk() override;  // Gerai
    DebtAnalysisParams parameters() const;
    // The definitions read again (edited meanwhile).
    void refreshDefinitions();

    QTableView *DBSortGrid1;
    QLineEdit *EditKlientas, *EditKlientuGrupe, *EditSkolosSaskaita, *EditValiuta, *EditPadalinys;
    QComboBox *ComboBoxGrupavimas;
    QRadioButton *Pirkimo, *Pardavimo, *Trumpa, *Detali;
    QCheckBox *CheckBoxIsViso = nullptr, *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    QStandardItemModel *definitions_;
};

class TPoFSkolAnalizAts : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TPoFSkolAnalizAts(const DebtAnalysisParams &params, QWidget *parent = nullptr);
    ~TPoFSkolAnalizAts() override;

    const DebtAnalysis &report() const { return *report_; }
    void recordPrint() override;  // Spausdinti: the stored forms of type 20
    // The workbook "SKOLANALIZ"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *LabelDokumentai, *LabelKlientas, *LabelSaskaita, *LabelKlientuGrupe, *LabelPadalinys;

private:
    std::unique_ptr<DebtAnalysis> report_;
};

void registerAnalysisWindows(core::FormRegistry &registry);

}  // namespace debts
