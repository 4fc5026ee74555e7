// The windows that put the goods list (PLU) into the cash registers'
// loading software: CashManager, Omron RS-28MF, Vilkasa POS, Euro-2000T and
// the DATECS MP-500x register program. Each drives its window-free export
// (sales/registers/goods_export.h); opened by class name.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

namespace sales {

// A dBase table of a register program shown for browsing and editing by
// hand: its live records, moved in by the four navigation buttons; a
// record deleted or the edited cells written back.
class DbfTablePanel : public QWidget {
    Q_OBJECT
public:
    explicit DbfTablePanel(bool editable, QWidget *parent = nullptr);
    void setPath(const QString &path);
    QString path() const { return path_; }
    void reload();
    // "Pašalinti įrašą": the current record marked deleted.
    void deleteCurrent();
    // "Išsaugoti pakeitimus": the edited cells written into their records.
    bool saveEdits();
    // "Ištrinti įrašus": every record marked deleted.
    void deleteAll();
    int rowCount() const;
    QTableWidget *grid() const { return grid_; }

private:
    QString path_;
    QTableWidget *grid_ = nullptr;
    QList<int> records_;
    QSet<QPair<int, int>> edited_;
    bool loading_ = false;
};

// The focus moved on by Enter and Down, back by Up (and Escape where asked)
// through the window's chain of controls.
class RegisterExportWindow : public QWidget {
    Q_OBJECT
public:
    explicit RegisterExportWindow(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    QLineEdit *addEdit(const char *name);
    QPushButton *addButton(const char *name, const QString &text);
    bool eventFilter(QObject *o, QEvent *e) override;
    // Called for a key in a control; true when handled.
    virtual bool controlKey(QWidget *w, int key, const QString &text);
    QList<QWidget *> chain_;
    bool escapeMovesBack_ = false;
};

// "Tarvel -> CashManager (DATECS MP-500T)".
class TfrmKasos : public RegisterExportWindow {
    Q_OBJECT
public:
    explicit TfrmKasos(QWidget *parent = nullptr);
    ~TfrmKasos() override;

    QLineEdit *EditNuo = nullptr, *EditIki = nullptr, *EditGrupe = nullptr, *EditDataNuo = nullptr,
              *EditDataIki = nullptr, *EditFailas = nullptr;
    QLabel *LabelAktyvus = nullptr, *LabelKatalogas = nullptr;
    DbfTablePanel *Lentele = nullptr;
    core::TDBSortGrid *GoodsGrid = nullptr;
    QPushButton *BitBtnPasirinkti = nullptr, *BitBtnIstrinti = nullptr, *BitBtnPerkelti = nullptr,
                *BitBtnBaigti = nullptr;
    // The chooser "Bylos pasirinkimas" (replaced in tests).
    std::function<QString(const QString &folder, const QString &file)> chooseFile;

    void Perkelti();
    void PasirinktiFaila();
    QString folder() const { return folder_; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showFolder();
    QString folder_;
    std::unique_ptr<db::Table> goods_;
    core::TDataSource *goodsSource_ = nullptr;
};

// "Prekių eksportas į Omron RS-28MF kasos aparatą".
class TfrmOmronRS28MF : public RegisterExportWindow {
    Q_OBJECT
public:
    explicit TfrmOmronRS28MF(QWidget *parent = nullptr);
    ~TfrmOmronRS28MF() override;
    QLineEdit *EditPrekes = nullptr, *EditGrupe = nullptr, *EditSkyrius = nullptr, *EditFailas = nullptr;
    QComboBox *ComboKaina = nullptr;
    QPushButton *BitBtnPerkelti = nullptr, *BitBtnBaigti = nullptr;
    void Perkelti();

protected:
    bool controlKey(QWidget *w, int key, const QString &text) override;
};

// "Prekių eksportas į "Vilkasa" POS kasos aparatą".
class TfrmVilkasaPOS : public RegisterExportWindow {
    Q_OBJECT
public:
    explicit TfrmVilkasaPOS(QWidget *parent = nullptr);
    QLineEdit *EditNuo = nullptr, *EditIki = nullptr, *EditFailas = nullptr, *EditKasa = nullptr,
              *EditSkyrNr = nullptr, *EditSkyrPav = nullptr, *EditGrupNr = nullptr, *EditGrupPav = nullptr;
    QComboBox *ComboPrekes = nullptr, *ComboBudas = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtnPerkelti = nullptr, *BitBtnIstrinti = nullptr, *BitBtnPasalinti = nullptr,
                *BitBtnIssaugoti = nullptr, *BitBtnBaigti = nullptr;
    void Perkelti();
    void Pasalinti();
    void Issaugoti();

protected:
    bool controlKey(QWidget *w, int key, const QString &text) override;

private:
    void fillGroupName();
    qint64 from_ = -1, to_ = 2147483647;
};

// "Prekių eksportas į kasos aparatus Euro2000T".
class TfEksportEuro2000T : public RegisterExportWindow {
    Q_OBJECT
public:
    explicit TfEksportEuro2000T(QWidget *parent = nullptr);
    QLineEdit *EditPrekes = nullptr, *EditGrupe = nullptr, *EditSkyrius = nullptr;
    QRadioButton *RadioNaujas = nullptr, *RadioPapildyti = nullptr, *RadioKodas = nullptr, *RadioArtikulas = nullptr;
    QPushButton *BitBtnPerkelti = nullptr;
    void Perkelti();

protected:
    bool controlKey(QWidget *w, int key, const QString &text) override;
};

// "Prekių eksportas į kasą" (DATECS MP-500x).
class TfrmPrekes2Kasa : public RegisterExportWindow {
    Q_OBJECT
public:
    explicit TfrmPrekes2Kasa(QWidget *parent = nullptr);
    ~TfrmPrekes2Kasa() override;
    QLineEdit *EditPrekes = nullptr, *EditSkyrius = nullptr, *EditGrupe = nullptr, *EditKainorastis = nullptr;
    QRadioButton *RadioPapildant = nullptr, *RadioIsNaujo = nullptr, *RadioLeisti = nullptr, *RadioNeleisti = nullptr;
    QCheckBox *CheckPadidinti = nullptr, *CheckSuPVM = nullptr, *CheckTerminalas = nullptr;
    QLabel *LabelKatalogas = nullptr;
    QPushButton *BitBtnPerkelti = nullptr, *BitBtnAktyvuoti = nullptr, *BitBtnPasalinti = nullptr,
                *BitBtnAtnaujinti = nullptr;
    DbfTablePanel *Importas = nullptr, *Eksportas = nullptr;
    void Perkelti();
    void Aktyvuoti();
    void Pasalinti();
    void Atnaujinti();
    QString folder() const { return folder_; }

protected:
    bool controlKey(QWidget *w, int key, const QString &text) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool runImporter(const QString &parameter);
    QString folder_;
};

void registerRegisterExportWindows(core::FormRegistry &registry);

}  // namespace sales
