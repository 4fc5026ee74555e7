// The receipt window TIplaukos ("Iplaukos", an MDI child): the header edits,
// the pages "Dokumentai", "Sąskaitos", "Reikalavimas" and "Orderis", and the
// record commands of the main window's toolbar, over ReceiptModel. The
// model does the work; the window shows it and passes the keys on.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/document_chooser.h"
#include "payments/print/cash_receipt_order.h"
#include "payments/receipt_model.h"

#include <QSet>
#include <QWidget>

#include <memory>

class QCheckBox;
class QMdiArea;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace payments {

class AccountRowsGrid;
class PaidRowsGrid;

inline constexpr char kReceiptWindowClass[] = "TIplaukos";
inline constexpr char kReceiptFormName[] = "Iplaukos";

class TIplaukos : public QWidget,
                  public core::RecordWindow,
                  public core::ReopenableWindow,
                  public DocumentChooserHost {
public:
    explicit TIplaukos(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TIplaukos() override;

    ReceiptModel &model() { return model_; }

    QLineEdit *Edit1 = nullptr;        // "&Nr."
    QLineEdit *Edit2 = nullptr;        // "Mokėjimo &data"
    QLineEdit *Edit3 = nullptr;        // "&Oper.data"
    QLineEdit *Edit4 = nullptr;        // "Mok. &būdas"
    QLineEdit *Edit15 = nullptr;       // "Mokėjimo dokumento Nr."
    QLineEdit *Edit5 = nullptr;        // "A/&S banke"
    QLineEdit *Edit6 = nullptr;        // "&Siuntėjas"
    QLabel *Label11 = nullptr;         // the client's name
    QLineEdit *Edit13 = nullptr;       // "Siuntėjo A/S"
    QLineEdit *EditAsmuo = nullptr;    // "Darbuotojas"
    QLabel *LabelAsmuo = nullptr;
    QLineEdit *EditTekstas = nullptr;  // "Komentaras"
    QLineEdit *EditSutartis = nullptr; // "Sutartis"
    QLineEdit *SkolPadalEdit = nullptr;// "Finans.padalinys:"
    QLineEdit *Edit7 = nullptr;        // "&Valiuta"
    QLineEdit *Edit8 = nullptr;        // "&Kursas"
    QLineEdit *Edit31 = nullptr;       // "V.kiekis už 1 EUR"
    QLineEdit *Edit10 = nullptr;       // "&Mokama suma"
    QLineEdit *Edit12 = nullptr;       // "Papild.&išlaidos"
    QLineEdit *Edit11 = nullptr;       // "Iš viso"
    QLineEdit *Edit14 = nullptr;       // the total open debt
    QSpinBox *Edit9 = nullptr;         // "&Egzempliorių skaičius"
    QCheckBox *Box1 = nullptr;         // "    P&atvirtinti"
    QCheckBox *Box3 = nullptr;         // "A&vansinis mokėjimas"
    QCheckBox *GrazinimasBox = nullptr;// "Mokėjimo grąžinimas"
    QPushButton *SBtn1 = nullptr, *SpeedButton1 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;
    QPushButton *SpeedButton2 = nullptr;   // "Vartotojo dokumentai"
    QPushButton *DelspinigiaiButton = nullptr;  // "Priskaičiuoti delspinigius"
    QTabWidget *TabbedNotebook1 = nullptr;
    QTableView *Grid = nullptr;
    QTableView *Grids = nullptr;
    QPlainTextEdit *Paskirtis = nullptr;   // "Mokėjimo paskirtis:"
    QPlainTextEdit *Fakturos = nullptr;    // "Apmokamos faktūros:"
    QPlainTextEdit *PrimtaIs = nullptr;    // "Primta iš:"
    QPlainTextEdit *Pagrindas = nullptr;   // "Pagrindas:"
    QPlainTextEdit *Priedelis = nullptr;   // "Priedėlis:"

    // Record commands.
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The texts of the "Reikalavimas" and "Orderis" pages as they stand.
    ReceiptPageTexts pageTexts() const;
    void Uzrasyti();
    void Nforma(bool copy);
    void Nutr();
    void Pasalinti();
    void Ankstesnis();
    void Kitas();
    void showModel();
    PaidRowsGrid *documentsGrid() const { return documents_; }

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrint() override;
    void recordPrevious() override { Ankstesnis(); }
    void recordNext() override { Kitas(); }
    void recordCancel() override { Nutr(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QString::fromLatin1(kReceiptFormName); }
    void reopen(const core::OpenRequest &request) override;

    DocumentChooserTarget &documentChooserTarget() override { return model_.chooserTarget(); }
    void documentChosen() override { showModel(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void FormCreate();
    void applyRequest(const core::OpenRequest &request);
    void pullHeader();
    void headerLeft(QLineEdit *edit);
    bool FormKeyDown(QObject *o, QKeyEvent *k);
    bool gridKey(QKeyEvent *k);
    void gridLeft();
    static constexpr int kDemandPage = 2;  // "Reikalavimas"
    static constexpr int kOrderPage = 3;   // "Orderis"
    void refreshPages(int page);
    QMdiArea *mdiArea() const;
    void activated();
    void applyEditLock();
    void openChooser();
    void move(int step);

    ReceiptModel model_;
    // The late interest of contracts the listing asks.
    std::unique_ptr<LateInterestSource> lateInterest_;
    PaidRowsGrid *documents_ = nullptr;
    AccountRowsGrid *accounts_ = nullptr;
    QList<QWidget *> order_;   // the header controls in Enter order
    QSet<QLineEdit *> changed_;
    bool showing_ = false;
    bool discardOnClose_ = false;
    qint64 shownNumber_ = -1;
    bool shownNew_ = false;
    bool relistOnReturn_ = false;
    bool watchingArea_ = false;
    // PajamuOrderio/SumaBeLt of the .pdb, read when the window is made.
    bool amountWithCurrency_ = false;
};

void registerReceiptWindow(core::FormRegistry &registry);

}  // namespace payments
