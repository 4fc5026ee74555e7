// The purchase invoice window TPirkimas ("Pirkimas", an MDI child): the
// header edits, the nine pages (goods lines in five grids over one model,
// additional costs, account lines, advances, other fields), the totals
// panel and the record commands of the main window's toolbar, all as a thin
// view over PurchaseInvoiceModel, which does the work.
#pragma once

#include "documents/ui/invoice_window_frame.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/ui/invoice_print.h"

namespace purchases {

class LineGridModel;
class LineGridView;
class TfPirkIns;
class PurchaseRowsTable;
enum class LinePicker;

inline constexpr char kInvoiceWindowClass[] = "TPirkimas";
inline constexpr char kInvoiceFormName[] = "Pirkimas";

class TPirkimas : public documents::InvoiceWindowFrame {
    Q_OBJECT
public:
    explicit TPirkimas(const core::OpenRequest &request, QWidget *parent = nullptr);

    PurchaseInvoiceModel &model() { return model_; }
    LineGridModel *lineModel() const { return lineModel_; }

    // ---- header
    QLineEdit *Edit1 = nullptr;   // "&Nr."
    QLineEdit *Edit2 = nullptr;   // "Fakt.&data"
    QLineEdit *Edit16 = nullptr;  // "Ope&r.data"
    QLineEdit *Edit3 = nullptr;   // "&Tiekėjas"
    QLabel *Label4 = nullptr;
    QLineEdit *Edit11 = nullptr;  // "&Padalinys"
    QLabel *Label13 = nullptr;
    QLineEdit *Edit7 = nullptr;   // "M&okėjimo terminas"
    QLineEdit *Edit8 = nullptr;   // "Atsiskaitymo data"
    QLineEdit *Edit9 = nullptr;   // "Tiek.&fakt.Nr."
    QLabel *Label16 = nullptr;    // "Sąsk.Nr."
    QLineEdit *EditKoment = nullptr;
    QLineEdit *Edit25 = nullptr;  // "Sutartis"
    QLineEdit *Edit14 = nullptr;  // "Užsakymas"
    QCheckBox *Box2 = nullptr;    // "Patvirtinti,užraš.ir į didž.&knygą"
    QCheckBox *Box1 = nullptr;    // "P&atvirtinti tik prekių kiekius"
    QCheckBox *Box4 = nullptr;    // "Ap&mokėta iš anksto "
    QPushButton *YraAvansasButton = nullptr;
    // ---- pages
    QTabWidget *TabbedNote = nullptr;
    LineGridView *Grid = nullptr;      // "Prekės"
    LineGridView *DBGrid2 = nullptr;   // "Faktinis ir fizinis kiekiai"
    LineGridView *DBGrid3 = nullptr;   // "Pardavimo kaina"
    LineGridView *DBGrid5 = nullptr;   // "Svoris"
    LineGridView *DBGrid6 = nullptr;   // "Artikulas"
    QTableView *Grid3 = nullptr;       // additional costs
    QTableView *AccountsGrid = nullptr;
    QTableView *DBGrid1 = nullptr;     // advances
    QLineEdit *EditPaklaida = nullptr;
    QLineEdit *Edit17 = nullptr;       // advances covered
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *DelBtn2 = nullptr;
    // On the page "Faktinis ir fizinis kiekiai": "Suformuoti pardavimą",
    // "Kvito spausdinimas", "Suformuoti suderinimo aktą", "Užskaityti PVM".
    QPushButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr;
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    QPushButton *SBLygu = nullptr, *SpeedButton3 = nullptr;
    // "Avansinių mokėjimų keitimas į mokėjimus už šią faktūrą" (with Pirkimai/TLKPozymis).
    QPushButton *SpeedButton9 = nullptr;
    void SpeedButton9Click();
    QLineEdit *BSanSaskEdit = nullptr, *AsmuoEdit = nullptr, *Edit19 = nullptr, *Edit20 = nullptr;
    QLabel *AsmuoLabel = nullptr;
    // ---- totals panel
    QLineEdit *Edit6 = nullptr, *Edit5 = nullptr, *Edit4 = nullptr, *Edit30 = nullptr, *Edit13 = nullptr;
    QLineEdit *Edit10 = nullptr, *Edit12 = nullptr, *Edit39 = nullptr;
    QPushButton *ValLt = nullptr;
    QPushButton *DelBtn = nullptr, *SpeedButton8 = nullptr, *SBtn6 = nullptr;
    // The invoice into Excel at its cost and at the sale price.
    QPushButton *sbXLS = nullptr, *SpeedButton11 = nullptr;
    QString lastWorkbook;  // the file of the last export
    QCheckBox *CheckBox1 = nullptr;  // "PVM sumoka pirkėjas"

    // Record commands.
    void Uzrasyti() override;
    void Nforma(bool copy) override;
    void Spausdinti();
    // Shows the model in the controls.
    void showModel() override;
    // Ctrl+Insert in the lines: "Duomenų perkėlimas" for this invoice (one
    // window, made at the first use).
    void openLineTransfer();
    TfPirkIns *lineTransferWindow() const { return transfer_; }
    // The print command's seams (tests): a PDF there instead of the printer,
    // the order choice instead of TSpirkDlg; the last printout.
    QString printPdfPath;
    OrderChoiceRunner orderChoice;
    PurchasePrintResult lastPrint;

    void recordPrint() override { Spausdinti(); }
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    std::array<int, 8> modelToolbar() const override { return model_.toolbarState(); }
    void moveTo(documents::Step step) override { model_.move(PurchaseInvoiceModel::Move(int(step))); }
    bool deleteRecord() override { return model_.Pasalinti(); }
    void dropChanges() override { model_.Nutr(); }
    bool closeQuestion() override { return model_.closeQuestion(); }
    void toolbarSet() override;

private:
    TfPirkIns *transfer_ = nullptr;
    static QTableView *pageGrid(QWidget *parent, const char *name, QAbstractItemModel *rows);
    void FormCreate();
    QWidget *buildHeader();
    QWidget *buildCostsPage();
    QWidget *buildAdvancesPage();
    QWidget *buildOtherPage();
    QWidget *buildTotals();
    void applyRequest(const core::OpenRequest &request);
    void applyGridOptions();
    void showTotals();
    void edited(QLineEdit *edit);
    void leave(QLineEdit *edit);
    bool headerKey(QObject *o, QKeyEvent *k);
    bool FormKeyDown(QKeyEvent *k);
    void linePicker(LineGridView *view, LinePicker picker);
    void TabbedNoteClick();
    void refreshPages();
    // TPoFPasirSutart for an edit or the lines' contract cell: kind 1
    // purchase contract, 3 purchase order; the invoice's supplier.
    void openContractPicker(QWidget *target, int kind);

    PurchaseInvoiceModel model_;
    LineGridModel *lineModel_ = nullptr;
    PurchaseRowsTable *costs_ = nullptr;
    PurchaseRowsTable *accounts_ = nullptr;
    PurchaseRowsTable *advances_ = nullptr;
    // The text of an edit when the focus came to it: an exit acts on a change.
    QHash<QLineEdit *, QString> entered_;
};

void registerInvoiceWindow(core::FormRegistry &registry);

}  // namespace purchases
