/*
 * Stages a bank file or a workbook into a work table, shows the rows for editing and forms
 * receipts from them. The constructor builds the table, the model over it and the controls, then
 * restores the last settings. Reading fills the table through StageImport and forming consumes it
 * through FormImportReceipts; the model holds its own view of that table, so it is reloaded after
 * either step changes it. The mode fixed at construction selects the grid layout and which
 * settings apply. Settings are saved once, at the close or at destruction, whichever comes first.
 */
#include "bank/ui/import_window.h"

#include "core/ui/grid_edit_view.h"

#include "bank/open_requests.h"
#include "bank/orders/order_export.h"
#include "bank/receipts/statement_staging.h"
#include "bank/ui/receipt_window_parts.h"
#include "bank/ui/staged_rows_model.h"
#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/ui/currency_dialog.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {

// Both modes share this section. The constructor reads the same keys that writeSettings() writes,
// so a key has to be renamed in both places.
const QString kImportSection = QStringLiteral("BANKAS_IPL");

}  // namespace

TfIplaukosLK::TfIplaukosLK(ImportMode mode, const QString &dataFolder, const QString &workFolder,
                           const QString &pdbPath, QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfIplaukosLK", dataFolder, pdbPath), mode_(mode) {
    setObjectName(QStringLiteral("fIplaukosLK"));
    setWindowTitle(QStringLiteral("Įplaukų importas"));
    const bool bankMode = mode == ImportMode::Bank;
    // Created before the model, which receives the bare pointer and does not own the table.
    table_ = std::make_unique<StatementTable>(workFolder, QStringLiteral("PavedimLK"));
    model_ = new StagedRowsModel(table_.get(), CurrencySigns(dataFolder),
                                 bankMode ? StagedRowsModel::Layout::ImportBank : StagedRowsModel::Layout::ImportSheet,
                                 this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const BankFileControls bf = AddBankFileRows(this, form, dataFolder, bankMode);
    bank_ = bf.bank;
    bankCode_ = bf.bankCode;
    account_ = bf.account;
    method_ = bf.method;
    method_->installEventFilter(this);
    file_ = bf.file;
    browse_ = bf.browse;
    newFormat_ = new QCheckBox(QStringLiteral("Naujas formatas"), this);
    newFormat_->setObjectName(QStringLiteral("CheckBox1"));
    if (bankMode) form->addRow(newFormat_);
    else newFormat_->hide();
    layout->addLayout(form);
    const ReceiptRunControls run = AddReceiptRunControls(this, layout, model_);
    read_ = run.read;
    form_ = run.form;
    confirm_ = run.confirm;
    warning_ = run.warning;
    pages_ = run.pages;
    grid_ = run.grid;
    errors_ = run.errors;
    grid_->installEventFilter(this);

    ini::IniFile settings(pdbPath_);
    // With no stored INDEX the default of -1 leaves the combo box without a selection instead of
    // picking the first bank.
    if (bankMode) bank_->setCurrentIndex(settings.readInteger(kImportSection, QStringLiteral("INDEX"), -1));
    method_->setText(settings.readString(kImportSection, QStringLiteral("MBUDAS")));
    file_->setText(settings.readString(kImportSection, QStringLiteral("FAILAS")));
    confirm_->setChecked(settings.readBool(kImportSection, QStringLiteral("Tvirtinti"), false));
    // Restored in sheet mode too, though the box is hidden there. writeSettings() stores it again
    // in either mode, so a sheet window hands the bank window's choice on unchanged.
    newFormat_->setChecked(settings.readBool(kImportSection, QStringLiteral("NaujasFormatas"), false));
    // Called by hand because currentIndexChanged is connected only below, so restoring the index
    // above has not filled the bank labels.
    ComboBoxBChange();

    connect(bank_, &QComboBox::currentIndexChanged, this, &TfIplaukosLK::ComboBoxBChange);
    connect(read_, &QPushButton::clicked, this, &TfIplaukosLK::Button2Click);
    connect(form_, &QPushButton::clicked, this, &TfIplaukosLK::IplaukuFormavBtnClick);
    connect(browse_, &QToolButton::clicked, this, [this] { browseInFolderOf(file_); });
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("Visi failai (*.*)"));
    };
}

// Covers a window deleted without a close event. The edits and boxes can still be read here, since
// child widgets are deleted later, by the QWidget destructor.
TfIplaukosLK::~TfIplaukosLK() { writeSettings(); }

void TfIplaukosLK::ComboBoxBChange() {
    if (mode_ == ImportMode::Bank) ShowBankLabels({bank_, bankCode_, account_, method_, file_, browse_}, dataFolder_);
}

// Old errors and the warning are cleared first, so they cannot be taken for results of this read.
// A message from StageImport ends the read before the reload, and the grid keeps the rows it was
// showing. Error lines are different: they accompany a read that went through, and the staged rows
// are shown beside them.
void TfIplaukosLK::Button2Click() {
    errors_->clear();
    warning_->hide();
    ImportRequest r;
    r.filePath = file_->text();
    r.mode = mode_;
    r.newFormat = newFormat_->isChecked();
    r.methodText = method_->text();
    // A missing rate is asked for here, while reading, before anything is written.
    const RateLookup rate = [this](int code, const QString &date) -> std::optional<std::pair<double, int>> {
        core::TValiutDlg dialog(this);
        if (askRate) dialog.runModal = askRate;
        dialog.GetRate(code, date, true);
        const core::CurrencyState &s = core::currencyState();
        if (!s.RateKnown) return std::nullopt;
        return std::make_pair(s.CurrencyRate, s.RateUnits);
    };
    const ImportResult out = StageImport(dataFolder_, *table_, r, rate);
    if (!out.message.isEmpty()) {
        core::ShowErrorByCode(0, out.message);
        return;
    }
    model_->reload();
    // The warning shows when some records were not staged, as in the statement window.
    ShowErrorLines({read_, form_, confirm_, warning_, pages_, grid_, errors_}, out.errorLines);
    // Runs after the reload, so the count is that of the new rows; an empty table has no cell to
    // select.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

// The table is reloaded whatever the outcome, before any message is shown. Only a Formed outcome
// closes the window; the others leave it open with the rows that remain.
void TfIplaukosLK::IplaukuFormavBtnClick() {
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    // Starts equal to the tick and may be changed by the forming. With the box ticked, a value
    // that comes back false clears the box, and the cleared state is what gets saved later. A
    // Stopped outcome leaves the tick for the next attempt.
    bool confirmed = confirm_->isChecked();
    const FormingOutcome out =
        FormImportReceipts(dataFolder_, *table_, mode_, method_->text(), confirm_->isChecked(), p.get(), &confirmed);
    if (out.status != FormingOutcome::Status::Stopped && confirm_->isChecked() && !confirmed)
        confirm_->setChecked(false);
    model_->reload();
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    if (out.status == FormingOutcome::Status::Failed) {
        // Looked up after the reload, because row numbers from before it may no longer fit. A
        // negative result means the line is not in the grid, and the selection stays where it is.
        const int row = model_->rowOfLine(out.failedLine);
        if (row >= 0) grid_->setCurrentIndex(model_->index(row, 0));
        return;
    }
    if (out.status == FormingOutcome::Status::Formed) closeWindow();
}

void TfIplaukosLK::closeWindow() { CloseWindowOf(this); }

// Closing normally reaches this twice, from closeEvent() and from the destructor; the flag makes
// the second call do nothing. Edits made after the first write are therefore not saved. The
// changes are gathered first and applied in one update, whose result does not hold up the closing.
void TfIplaukosLK::writeSettings() {
    if (settingsWritten_ || pdbPath_.isEmpty()) return;
    settingsWritten_ = true;
    ini::IniFile::Changes c;
    // Written in bank mode only, so a sheet window leaves the stored bank choice alone.
    if (mode_ == ImportMode::Bank) c.writeInteger(kImportSection, QStringLiteral("INDEX"), bank_->currentIndex());
    c.writeString(kImportSection, QStringLiteral("MBUDAS"), method_->text());
    c.writeString(kImportSection, QStringLiteral("FAILAS"), file_->text());
    c.writeBool(kImportSection, QStringLiteral("Tvirtinti"), confirm_->isChecked());
    c.writeBool(kImportSection, QStringLiteral("NaujasFormatas"), newFormat_->isChecked());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
}

void TfIplaukosLK::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

// Serves both the method edit and the grid. Returning true consumes the key, so the widget never
// sees it; all else goes on to the base class.
bool TfIplaukosLK::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == method_ && core::PickOnKey(13, method_, k)) return true;
        // Return in the cell being typed writes it at once (Qt would queue the
        // editor's commit after whatever the user does next).
        if (o == grid_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && core::hasOpenCellEditor(grid_)) {
            if (!core::commitOpenCellEditor(grid_)) grid_->setFocus();
            return true;
        }
        // '+' in the income account column: the chart of accounts.
        if (o == grid_ && k->text() == QStringLiteral("+") && grid_->currentIndex().column() == model_->accountColumn() &&
            model_->accountColumn() >= 0) {
            // The cell is fixed now, so the code chosen later goes to the cell where '+' was
            // pressed even if the selection has moved.
            const QModelIndex at = grid_->currentIndex();
            core::ShowPickFormWithCallback(4, [this, at](const QString &code) { model_->setData(at, code, Qt::EditRole); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerImportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfIplaukosLK"), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              const ReceiptImportRequest *p = request.payloadAs<ReceiptImportRequest>();
                              // Either sign is enough for sheet mode. A request with no payload
                              // and kind 1 opens as Sheet; one with sheetMode false and kind 0
                              // opens as Bank.
                              const bool sheet = (p && p->sheetMode) || request.RequestedWindowKind == 1;
                              auto *w = new TfIplaukosLK(sheet ? ImportMode::Sheet : ImportMode::Bank,
                                                         core::session().dataFolder, core::session().workFolder,
                                                         core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
