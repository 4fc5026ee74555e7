// The stocktaking act "TfAtsargInventAktas": its title page and its rows,
// the collector and workbook imports, "Sulyginti", the totals, and the two
// printouts previewed on the banded report engine.
#pragma once

#include "core/ui/report_windows.h"
#include "stock/stocktaking_act.h"
#include "stock/stocktaking_printouts.h"
#include "core/forward.h"

#include <array>
#include <memory>

class QTabWidget;

namespace stock {

class StocktakingActModel;

class TfAtsargInventAktas : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TfAtsargInventAktas(const StocktakingHandover &handover, QWidget *parent = nullptr);
    ~TfAtsargInventAktas() override;

    QTabWidget *PageControl;
    // Title page.
    QLineEdit *EditNr, *EditTvirtinu, *EditKomPirmininkas, *EditPagrindas, *EditData, *EditPajamuDokNr,
        *EditIslaiduDokNr, *EditPradeta, *EditBaigta;
    std::array<QLineEdit *, 4> EditKomNaris;
    std::array<QLineEdit *, 3> EditMatAts;
    QCheckBox *CheckBox1, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;
    QLabel *LabelPirmininkas;
    std::array<QLabel *, 4> LabelNaris;
    std::array<QLabel *, 3> LabelMatAts;
    // Rows page.
    QTableView *DBGrid1;
    QLabel *LabelPadalinys;
    QPushButton *SBLygu, *SpeedButton4, *SpeedButton7, *sbExcel, *SpeedButton3, *SpeedButton2, *sbMaz;
    QLineEdit *Edit1, *Edit2;
    // "Filtras" and "Paieška" over the act's rows; the printouts and the
    // workbook copy take the rows the filter leaves.
    core::TFilterButton *FilterButton1;
    core::TFindButton *FindButton1;

    StocktakingAct &act() { return *act_; }
    StocktakingActModel *model() const { return model_; }

    void recordPrint() override;
    // The texts of the title page as the printouts take them.
    ActPrintTexts printTexts() const;
    printforms::BandedReport report(StocktakingForm form) const;
    void SBLyguClick();
    void SpeedButton4Click();
    QString SpeedButton7Click();
    void sbExcelClick();
    void SpeedButton3Click();
    // Reads an employee edit's code into its label; a code not found shows
    // message 7 and empties the edit.
    void refreshPerson(QLineEdit *edit, QLabel *label);
    std::function<QString()> workbookChooser;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool closingAsked_ = false;  // asked once: the frame's close follows the window's

private:
    void titleToAct();
    void actToTitle();
    // The model read again; the rows the filter hides stay hidden.
    void reloadRows();
    std::unique_ptr<StocktakingAct> act_;
    StocktakingActModel *model_;
    core::MirroredRowsFilter *filter_;
};

void registerStocktakingActWindow(core::FormRegistry &registry);

}  // namespace stock
