// The contract list: the contract query (TPoFSutartSarUzkl), the order query
// (TPoFUzsakSarUzkl) and the report window both open (TPoFSutartSarAts) over
// contracts::BuildContractList.
#pragma once

#include "contracts/open_requests.h"
#include "contracts/reports/contract_list_report.h"
#include "contracts/reports/list_containers.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <memory>

namespace contracts {

// Reduces its fields to a ContractListRequest, the same type the order query builds, so
// TPoFSutartSarAts takes one kind of input whichever query opened it.
class TPoFSutartSarUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFSutartSarUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFSutartSarUzkl() override;

    // None of the widget pointers in this class has an initialiser, so they hold indeterminate
    // values until the constructor assigns them.
    QLineEdit *EditBaigiasiNuo, *EditBaigiasiIki, *EditPrasidedaNuo, *EditPrasidedaIki, *EditSudarytuNuo,
        *EditSudarytuIki;
    QLineEdit *EditKlientas, *EditKlientuGrupe, *EditSutartiesRusis, *EditAsmuo, *EditIniciatorius, *EditKuratorius,
        *EditPadalinys, *EditValiuta;
    QButtonGroup *RadioGroupSutartys, *RadioGroupForma, *RadioGroupRusiavimas, *RadioGroupPozymis;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBox1, *CheckBoxItsiminti;
    QPushButton *SpeedButton1;

    // Returns a plain request, while the order query's request() returns an optional that its
    // caller has to test.
    ContractListRequest request() const;
    void recordOk() override;

protected:
    // Qt calls this only for objects the filter was installed on; returning true stops the event
    // there, false lets it go on to the object.
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TPoFUzsakSarUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFUzsakSarUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFUzsakSarUzkl() override;

    QLineEdit *EditLaikotarpis, *EditKlientas, *EditKlientuGrupe, *EditSutartiesRusis, *EditAsmuo, *EditPadalinys,
        *EditVairuotojas, *EditTpPadalinys, *EditValiuta;
    QButtonGroup *RadioGroupSutartys, *RadioGroupRusiavimas, *RadioGroupPozymis;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // Empty when the period is blank (the message shown).
    std::optional<ContractListRequest> request();
    // request() can come back empty here, and then there is nothing to build a report window from.
    void recordOk() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TPoFSutartSarAts : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TPoFSutartSarAts(const ContractListRequest &request, QWidget *parent = nullptr);
    // Defined out of line because destroying rows_ and table_ through unique_ptr needs the
    // complete WorkTable and Table types, which a forward declaration does not give.
    ~TPoFSutartSarAts() override;

    QLabel *LabelKlientuKat, *LabelKlientas, *LabelRusis, *LabelAsmuo, *LabelSutartys, *LabelBaigiasi,
        *LabelPrasideda, *LabelPasirasytos, *LabelForma, *LabelPozymis, *LabelPadalinys, *LabelVairuotojas,
        *LabelIniciatorius, *LabelKuratorius, *LabelIrasu;
    QPushButton *sbXLS;
    // "Filtras" and "Paieška" over the window's own table of the rows shown.
    core::TFilterButton *FilterButton1;
    core::TFindButton *FindButton1;
    core::TDBSortGrid *AtaskGrid;
    // Refers into the window, so the reference ends with it; copy what must outlast the window.
    const ContractListReport &report() const { return report_; }
    const ContractListRequest &request() const { return request_; }

    // The workbook "SutSar"; the file written.
    QString sbXLSClick();
    // The printed forms of type 10 over this window's rows.
    void recordPrint() override;
    const ContractListPrintSource &printSource() const { return print_; }

private:
    ContractListPrintSource print_;
    ContractListRequest request_;
    ContractListReport report_;
    QList<ContractListColumn> columns_;
    std::unique_ptr<documents::WorkTable> rows_;
    // Declared after rows_ and so destroyed before it, as members go in reverse order of
    // declaration.
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_ = nullptr;
};

void registerContractListWindows(core::FormRegistry &registry);

}  // namespace contracts
