// The sales invoice window TPardavimas ("Pardavimas", an MDI child): header
// edits, the line pages, account lines and advances shown as plain views over
// InvoiceModel, the bottom buttons SBtn1..SBtn5 and the record commands of the
// main window's toolbar. The model does the work.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_settings.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace sales {

class AdvanceOffsets;
class AdvanceGridHandlers;

class InvoiceRowsView;

inline constexpr char kInvoiceWindowClass[] = "TPardavimas";
inline constexpr char kInvoiceFormName[] = "Pardavimas";

class TPardavimas : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit TPardavimas(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TPardavimas() override;

    InvoiceModel &model() { return model_; }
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
    QTableView *LinesGrid[4] = {};  // pages "Prekės", "P2", "P3", "P4"
    QTableView *ProfitGrid = nullptr;
    QTableView *WeightGrid = nullptr;
    QTableView *AccountsGrid = nullptr;
    QTableView *AdvancesGrid = nullptr;
    QLineEdit *EditKasosNr = nullptr;
    QLineEdit *EditCekisNr = nullptr;
    QComboBox *BankCombo = nullptr;
    QSpinBox *CopiesSpin = nullptr;
    QComboBox *CarrierCombo = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *PaidLabel = nullptr;
    QPushButton *SBtn1 = nullptr, *SBtn2 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;
    QPushButton *ReceiptButton = nullptr;

    // Record commands.
    void Uzrasyti();
    void Nforma(bool copy);
    void Nutr();
    void Pasalinti();
    void Ankstesnis();
    void Kitas();
    void SBtn1Click();
    void SBtn4Click();
    void TabbedNoteClick();
    void SetGridColumns();
    // Shows the model in the controls.
    void showModel();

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
    QString recordFormName() const override { return QString::fromLatin1(kInvoiceFormName); }
    void reopen(const core::OpenRequest &request) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormCreate();
    void applyRequest(const core::OpenRequest &request);
    void applyTabStops();
    void headerEdited(QLineEdit *edit);
    void updateToolbar();
    bool FormKeyDown(QKeyEvent *k);
    void notReady();

    InvoiceModel model_;
    InvoiceWindowSettings settings_;
    InvoiceRowsView *lines_ = nullptr;
    InvoiceRowsView *accounts_ = nullptr;
    InvoiceRowsView *advances_ = nullptr;
    std::shared_ptr<AdvanceOffsets> offsets_;
    std::shared_ptr<AdvanceGridHandlers> advanceKeys_;
    bool showing_ = false;
    bool discardOnClose_ = false;
};

void registerInvoiceWindow(core::FormRegistry &registry);

}  // namespace sales
