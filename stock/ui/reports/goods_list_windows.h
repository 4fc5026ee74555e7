// The goods lists: the query dialogs "TPoFPrekesUzkl" (bought or sold goods,
// the kind from the menu) and "TPoFUzsakPrekesUzkl" (ordered goods), each a
// new one on every press that stays open, and the list window
// "TPoFUzsakPrekesAts" with its criteria, grid, workbook, CSV and the copy of
// the user's own workbook.
#pragma once

#include "core/ui/report_windows.h"
#include "stock/reports/goods_list.h"
#include "stock/reports/goods_list_print.h"
#include "stock/ui/reports/report_window_parts.h"

#include <functional>
#include <memory>

namespace stock {

class GoodsListModel : public ReportCellsModel {
public:
    GoodsListModel(const GoodsList &list, QObject *parent = nullptr);

protected:
    int reportRows() const override { return int(list_.rows().size()); }
    int rowKind(int row) const override { return list_.rows()[size_t(row)].Antraste.value_or(0); }
    QStringList rowCells(int row) const override;

private:
    const GoodsList &list_;
};

class TPoFPrekesUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    // kind 0 purchases, 1 sales.
    TPoFPrekesUzkl(int kind, QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFPrekesUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPreke, *EditPrekiuGrupe, *EditKlientas, *EditKlientuGrupe, *EditAsmuo,
        *EditPadalinys, *EditPVMKodas, *EditVairuotojas, *EditTiekejoPadalinys, *EditTerminas, *EditNuomKodas,
        *EditProjektas, *EditObjektas, *EditMasrutas, *EditVadybininkas, *EditSutartis, *EditUzsakymas,
        *EditArtikulas, *EditSutartiesNr, *EditMatAts;
    QComboBox *ComboBoxKategorijaImtiIs, *ComboBoxAgentasIs, *ComboBoxGrupavimas, *ComboBoxRusiavimas;
    std::unique_ptr<RadioChoice> RadioGroupForma, RadioGroupKaina, RadioGroupFakturos;
    QCheckBox *CheckBoxIsiminti, *CheckBox4, *CheckBox1, *CheckBox2, *CheckBox3;
    QPushButton *SpeedButton1;

    GoodsListKind kind() const { return kind_; }
    void recordOk() override;
    // The block "Gerai" hands over; false (told) for a period or client refused.
    bool Gerai(TPrekiuSarasoParametrai *p);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    GoodsListKind kind_;
};

class TPoFUzsakPrekesUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFUzsakPrekesUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFUzsakPrekesUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPreke, *EditPrekiuGrupe, *EditKlientas, *EditKlientuGrupe, *EditSutartiesRusis,
        *EditAsmuo, *EditPadalinys, *EditPVMKodas, *EditVairuotojas, *EditTiekejoPadalinys, *EditValiuta;
    QComboBox *ComboBoxKategorijaImtiIs, *ComboBoxGrupavimas;
    std::unique_ptr<RadioChoice> RadioGroupUzsakymai, RadioGroupForma;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    bool Gerai(TPrekiuSarasoParametrai *p);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TPoFUzsakPrekesAts : public core::ReportResultWindow, public GoodsListOffer {
    Q_OBJECT
public:
    // core::ConvertError for a criterion that is no list of codes.
    explicit TPoFUzsakPrekesAts(const TPrekiuSarasoParametrai &params, QWidget *parent = nullptr);
    ~TPoFUzsakPrekesAts() override;

    QLabel *Label1, *LabelLaikotarpis, *LabelPreke, *LabelPrekiuGrupe, *LabelPadalinys, *LabelKlientas,
        *LabelKlientuGrupe, *LabelAsmuo, *LabelTpPadalinys, *LabelForma, *LabelUzsakymai, *LabelUzsakymoRusis,
        *LabelVairuotojas, *LabelVadybininkas, *LabelMarsrutas, *LabelArtikulas;
    QTableView *DBGrid2;
    QPushButton *sbXLS, *SpeedButton3, *SpeedButton1, *SpeedButton2;
    QCheckBox *CheckBox1;
    QLineEdit *Edit1, *Edit2;

    const GoodsList &list() const { return *list_; }
    const GoodsList &offeredGoodsList() const override { return *list_; }
    // What type 15 prints from this window.
    const GoodsListPrint &printSource() const { return print_; }
    void recordPrint() override { Spausdinti(); }
    void Spausdinti();
    GoodsListModel *model() const { return model_; }
    QString sbXLSClick();
    // The CSV's path; empty when nothing was written.
    QString SpeedButton3Click();
    // The filled copy's path; empty when nothing was written.
    QString SpeedButton1Click();
    void SpeedButton2Click();

    // The folder the CSV goes to (a dialog; tests replace it).
    std::function<QString(const QString &start)> folderChooser;
    // The user's workbook (a dialog; tests replace it).
    std::function<QString()> chooseTemplate;

private:
    std::unique_ptr<GoodsList> list_;
    GoodsListModel *model_;
    GoodsListPrint print_;
};

void registerGoodsListWindows(core::FormRegistry &registry);

}  // namespace stock
