// The sales invoice window TPardavimas ("Pardavimas", an MDI child): header
// edits, the line pages, account lines and advances shown as plain views over
// InvoiceModel, the bottom buttons SBtn1..SBtn5 and the record commands of the
// main window's toolbar. The model does the work.
#pragma once

#include "documents/ui/invoice_window_frame.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_settings.h"

#include <memory>

namespace sales {
namespace registers {
struct InvoiceSide;
}

class AdvanceOffsets;
class AdvanceGridHandlers;
class LineGridModel;
class LineGridView;
enum class LinePicker;
enum class LineKey;

class InvoiceRowsView;
struct InvoicePrintWindowValues;

inline constexpr char kInvoiceWindowClass[] = "TPardavimas";
inline constexpr char kInvoiceFormName[] = "Pardavimas";

// Columns of the advances grid; the currency code is there but hidden.
enum AdvanceColumn : int {
    kAdvMokNr, kAdvData, kAdvVkodas, kAdvValiuta, kAdvVkursas, kAdvVSuma, kAdvSuma, kAdvMokSuma,
    kAdvMokSuma2, kAdvSumDokVal, kAdvPkodas, kAdvProjekt, kAdvObjekt
};

class TPardavimas : public documents::InvoiceWindowFrame {
    Q_OBJECT
public:
    explicit TPardavimas(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TPardavimas() override;

    InvoiceModel &model() { return model_; }
    HeaderFields &fields() { return fields_; }
    const InvoiceWindowSettings &settings() const { return settings_; }

    QWidget *Panel1 = nullptr;  // header panel
    QLineEdit *Edit1 = nullptr; // Nr.
    QLineEdit *EditData = nullptr;
    QLineEdit *EditOData = nullptr;
    QLineEdit *EditPirkejas = nullptr;
    QLineEdit *EditPirkejoPav = nullptr;
    QLineEdit *EditMterm = nullptr;
    QLineEdit *EditKontaktas = nullptr;
    QLineEdit *EditMusuAsmuo = nullptr;
    QLineEdit *EditKomentaras = nullptr;
    QLineEdit *EditPadalinys = nullptr;
    QLineEdit *EditKainorastis = nullptr;
    QLineEdit *EditDokNr = nullptr;
    QLineEdit *EditAntkainis = nullptr;
    QLineEdit *EditSutartis = nullptr;
    QLineEdit *EditUzsakymas = nullptr;
    QCheckBox *Box1 = nullptr;  // confirmed
    QCheckBox *Box4 = nullptr;  // paid in advance
    QCheckBox *PardKainaSuPVM = nullptr;  // prices include VAT
    QTabWidget *TabbedNote = nullptr;
    LineGridView *LinesGrid[4] = {};  // pages "Prekės", "P2", "P3", "P4"
    LineGridView *ProfitGrid = nullptr;
    LineGridView *WeightGrid = nullptr;
    QTableView *AccountsGrid = nullptr;
    QTableView *AdvancesGrid = nullptr;
    QLineEdit *EditKasosNr = nullptr;
    QLineEdit *EditCekisNr = nullptr;
    QLabel *LabelKasosID = nullptr;
    QLineEdit *EditCekisData = nullptr;
    QPushButton *bbSukurtiCeki = nullptr;
    QComboBox *BankCombo = nullptr;
    QSpinBox *CopiesSpin = nullptr;
    QComboBox *CarrierCombo = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *PaidLabel = nullptr;
    QPushButton *ReceiptButton = nullptr;
    // "Faktūrą į EXCEL" with the goods by code and by article; the file
    // the last of them wrote.
    QPushButton *sbXLS = nullptr, *sbXLSArtikulas = nullptr;
    QString lastWorkbook;

    // Record commands.
    void Uzrasyti() override;
    void Nforma(bool copy) override;
    void TabbedNoteClick();
    void SetGridColumns();
    // Shows the model in the controls.
    void showModel() override;
    // After lines were taken over into the buffer (files, production): the
    // code typed before is no longer the current line's, so its column exit
    // fills nothing from a goods card; the lines are shown. The price column
    // stays as the company setting makes it: the take-over writes the buffer,
    // not the grid's cells, so it needs no unlocking.
    void linesTakenOver();
    // The one item model the six line pages show.
    LineGridModel *lineModel() const { return lineModel_; }

    void recordPrint() override;
    // What the print command takes from the window, read from the edits as
    // they stand (an edit need not have been left first).
    InvoicePrintWindowValues printValues();
    void reopen(const core::OpenRequest &request) override;

    // ---- header fields: controls and handlers (the work is HeaderFields')
    QLabel *DepartmentName = nullptr;
    QLabel *PriceListName = nullptr;
    QPushButton *AvansasButton = nullptr;   // "Yra avansas !"
    QPushButton *SkolosMygtukas = nullptr;  // "Skola"
    QPushButton *EmailButton = nullptr;
    QLineEdit *EditPVM = nullptr;
    QLineEdit *EditValiuta = nullptr;
    QLineEdit *EditKalba = nullptr;
    QLineEdit *AgentasEdit = nullptr;
    QLabel *AgentasName = nullptr;
    QLineEdit *EditRusisU = nullptr;
    QLineEdit *EditPirkPadal = nullptr;
    QLabel *PirkPadalName = nullptr;
    QLineEdit *EditAkcizoKodas = nullptr;
    QLabel *AkcizoTarifas = nullptr;
    QLineEdit *VairuotEdit = nullptr;
    QLabel *VairuotName = nullptr;
    QLineEdit *EditAuto = nullptr;
    QLineEdit *EditPakrovimas = nullptr;
    QLineEdit *EditIskrovimas = nullptr;
    QPushButton *SpeedButton2 = nullptr;  // "Suformuoti važtaraštį"
    void Edit2Exit();
    void Edit9Exit();
    void Edit3Exit();
    void Edit7Exit();
    void Edit12Exit();
    void Edit13Exit();
    void Edit31Exit();
    void Edit32Exit();
    void NuolEditExit();
    void DokumEditExit();
    void Box1Click();
    void Box4Click();
    void SkolosMygtukasClick();
    void PvmEditExit();
    void Edit26Exit();
    void Edit15Exit();
    void AgentasEditExit();
    void EditRusisUExit();
    void EditAkcizoKodasExit();
    void VairuotEditExit();
    void SpeedButton2Click();
    void showWaybillPage();
    QLineEdit *EditMatAts = nullptr;     // "Mat.atskaiting.asmuo:"
    QLabel *MatAtsName = nullptr;
    QLineEdit *EditSkolPadal = nullptr;  // "Skolos padalinys:" (budget institutions)
    QLineEdit *EditKursas = nullptr;
    QLineEdit *EditValKiekis = nullptr;  // currency units per euro, shown only
    QLabel *GrazaLabel = nullptr;        // "Grąža:" (hidden)
    QLineEdit *EditKrovinys1 = nullptr;  // "Žinios apie krovinį :"
    QLineEdit *EditKrovinys2 = nullptr;
    void MatAtsEditExit();
    void EditPirkPadalExit();
    void SkolPadalEditExit();
    void EmailButtonClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    std::array<int, 8> modelToolbar() const override;
    void moveTo(documents::Step step) override;
    bool deleteRecord() override;
    void dropChanges() override;
    bool closeQuestion() override;
    // A step shows a stored invoice: nothing to save.
    void stepped() override;

private:
    void FormCreate();
    void applyRequest(const core::OpenRequest &request);
    void applyTabStops();
    void headerEdited(QLineEdit *edit);
    bool FormKeyDown(QKeyEvent *k);
    void bbKasosCekisClick();
    registers::InvoiceSide registerSide();
    void EditKasosNrExit();
    void bbSukurtiCekiClick();
    void sbXLSClick(bool byArticle);
    // Header fields (invoice_window_header.cpp).
    void buildHeaderControls(QFormLayout *other, QFormLayout *waybill, QHBoxLayout *bottom);
    void connectHeaderControls();
    void pullHeader();
    // The texts the header takes as typed, with no leaving of their own.
    void pullTypedTexts();
    // Before a save: those and page "Kita"'s receipt number and date.
    void pullForSave();
    void pushHeader();
    bool headerKey(QObject *o, QKeyEvent *k);
    void openLater(const QString &className, int documentToOpen = 0, int kind = -1);
    // The choosers' values of the request go to the current line.
    void applyChooserValues(const core::OpenRequest &request);

    InvoiceModel model_;
    HeaderFields fields_{model_};
    // The late interest of contracts the header asks.
    std::unique_ptr<TfDelspinigiai> lateInterest_;
    int lookedUpInvoice_ = -1;  // the invoice whose header labels are shown
    bool lookedUpNew_ = false;
    InvoiceWindowSettings settings_;
    bool inKasosNrExit_ = false;
    void showTotals();
    // The grids' window values from the settings and the model.
    void pushGridState();
    void linePicker(LineGridView *view, int row, LinePicker picker);
    void lineKey(LineGridView *view, int row, LineKey key);

    LineGridModel *lineModel_ = nullptr;
    QString gridTitlesSign_;  // the currency sign the column widths were laid for
    bool gridOtherLanguage_ = false;  // the columns show the print language's name and unit
    InvoiceRowsView *accounts_ = nullptr;
    InvoiceRowsView *advances_ = nullptr;
    std::shared_ptr<AdvanceOffsets> offsets_;
    std::shared_ptr<AdvanceGridHandlers> advanceKeys_;
};

void registerInvoiceWindow(core::FormRegistry &registry);

}  // namespace sales
