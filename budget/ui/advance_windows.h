// The advance-report windows: the report TfAvansoApyskaita over
// budget::AdvanceReport (header, totals, the pages "Išlaidos", "Pirkimai",
// "Mokėjimai" and the distribution page), the list TfAvansSar and the expense
// items TfAvansIsl. The distribution page, the printouts and the workbook
// come through AdvanceWindowHooks, which their own files fill.
#pragma once

#include "core/open_request.h"
#include "core/ui/document_form.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace budget {

class AdvanceReport;

// What other parts of the advance report add to its window; each empty
// hook leaves its button doing nothing and its page blank.
struct AdvanceWindowHooks {
    // The content of the page "Mokėjimų paskirstymas pagal išlaidų str.".
    std::function<QWidget *(AdvanceReport &report, QWidget *page)> distributionPage;
    // The page chosen: its content brought up to date (stale or not).
    std::function<void(AdvanceReport &report, QWidget *content)> distributionShown;
    // "Spausdinti", SpeedButton2 (printed forms of type 84) and sbXLS.
    std::function<void(AdvanceReport &report, QWidget *window)> print;
    std::function<void(AdvanceReport &report, QWidget *window)> printForms;
    std::function<void(AdvanceReport &report, QWidget *window)> workbook;
};
AdvanceWindowHooks &advanceWindowHooks();

class TfAvansoApyskaita : public core::DocumentForm {
public:
    explicit TfAvansoApyskaita(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfAvansoApyskaita() override;

    AdvanceReport &report() const { return *report_; }
    core::RowsGridView *linesGrid() const { return DBGridIslaidos; }

    QLineEdit *DBEdit1 = nullptr, *DBEditApyskNr = nullptr, *DBEditDataNuo = nullptr, *DBEditDataIki = nullptr;
    QLineEdit *DBEditBsask = nullptr, *DBEditMatats = nullptr, *DBEditKomentaras = nullptr;
    QLabel *DBTextAsmuo = nullptr, *Label13 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *EditLikutisP = nullptr, *EditLikutisG = nullptr, *EditGauta = nullptr, *EditIsleista = nullptr;
    QPushButton *SBtn1 = nullptr, *SBtn2 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;
    QPushButton *sbXLS = nullptr, *SpeedButton2 = nullptr, *PrekesDelBtn = nullptr;
    QTabWidget *PageControl1 = nullptr;
    core::RowsGridView *DBGridIslaidos = nullptr, *PirkimGrid = nullptr, *MokGrid = nullptr;
    QWidget *TabDistribution = nullptr;
    QWidget *distributionContent = nullptr;

    // Shows what the model holds.
    void showModel();

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void moveTo(int move);
    void tabChosen(int index);
    void refreshBalance();
    // The person's edit when the last save refused the person.
    void focusRefusedCode();
    // "Pašalinti eilutę" works only while the lines grid (or its cell editor) has the focus.
    void refreshLineDeleteButton();
    std::unique_ptr<AdvanceReport> report_;
    core::RowsGridModel *linesModel_ = nullptr;
    core::RowsGridModel *purchasesModel_ = nullptr;
    core::RowsGridModel *paymentsModel_ = nullptr;
    QString caption_;
    bool discard_ = false;
    QMetaObject::Connection focusWatch_;
};

// The report ("F"), the list TfAvansSar and the expense items TfAvansIsl.
void registerAdvanceWindows(core::FormRegistry &registry);

}  // namespace budget
