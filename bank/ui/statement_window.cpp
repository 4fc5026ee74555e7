/*
 * Brings payments from a bank statement into receipts in two steps that share one staging table.
 * Button2Click() reads the file into that table, and IplaukuFormavBtnClick() forms receipts from
 * the rows, with the grid model reloaded after each step so that it shows what the table holds.
 * Edits made in the grid between the steps go to the same table and so take part in the forming.
 * The choices in the window are loaded by the constructor and saved once, on closing or
 * destruction.
 */
#include "bank/ui/statement_window.h"

#include "bank/orders/order_export.h"
#include "bank/receipts/statement_staging.h"
#include "bank/ui/receipt_window_parts.h"
#include "bank/ui/staged_rows_model.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/ini/ini_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {

// One section for both loading and saving; the keys in the constructor and in writeSettings() must
// match as well.
const QString kSection = QStringLiteral("BANKAS_I");

}  // namespace

TfElBankIpl::TfElBankIpl(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfElBankIpl", dataFolder, pdbPath) {
    setObjectName(QStringLiteral("fElBankIpl"));
    setWindowTitle(QStringLiteral("Įplaukos iš elektroninio banko"));
    // The table must exist before the model, which keeps a plain pointer to it.
    table_ = std::make_unique<StatementTable>(workFolder);
    model_ = new StagedRowsModel(table_.get(), CurrencySigns(dataFolder), this);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const BankFileControls bf = AddBankFileRows(this, form, dataFolder, true);
    bank_ = bf.bank;
    bankCode_ = bf.bankCode;
    account_ = bf.account;
    method_ = bf.method;
    // Sends the field's key presses to eventFilter(), which offers the pick list.
    method_->installEventFilter(this);
    file_ = bf.file;
    browse_ = bf.browse;
    auto *kinds = new QGroupBox(this);
    kinds->setObjectName(QStringLiteral("RadioGroup"));
    auto *kindsLayout = new QVBoxLayout(kinds);
    auto *group = new QButtonGroup(this);
    const char *captions[3] = {"Klientų mokėjimai", "Už mokslą", "Mokėjimo kvitai"};
    // The index of a button is also the value stored under "Iplaukos" and the one cast to
    // StatementKind. Changing the order of the captions would change the meaning of saved settings
    // and of the request.
    for (int i = 0; i < 3; ++i) {
        kinds_[i] = new QRadioButton(QString::fromUtf8(captions[i]), kinds);
        group->addButton(kinds_[i], i);
        kindsLayout->addWidget(kinds_[i]);
    }
    form->addRow(kinds);
    defaultClient_ = new QLineEdit(this);
    defaultClient_->setObjectName(QStringLiteral("EditKlientas"));
    defaultClient_->installEventFilter(this);
    form->addRow(QStringLiteral("Nerastiems klientams suformuoti įplaukas su kliento kodu"), defaultClient_);
    layout->addLayout(form);
    confirmMarked_ = new QCheckBox(QStringLiteral("Patvirtinti tik pažymėtas  įplaukas"), this);
    confirmMarked_->setObjectName(QStringLiteral("CheckBox1"));
    // The extra box is handed over to be placed on the same row, after the shared buttons.
    const ReceiptRunControls run = AddReceiptRunControls(this, layout, model_, {confirmMarked_});
    read_ = run.read;
    form_ = run.form;
    confirm_ = run.confirm;
    warning_ = run.warning;
    pages_ = run.pages;
    grid_ = run.grid;
    errors_ = run.errors;

    ini::IniFile settings(pdbPath_);
    // With nothing saved the index is -1, which leaves the bank unchosen.
    bank_->setCurrentIndex(settings.readInteger(kSection, QStringLiteral("INDEX"), -1));
    const int kind = settings.readInteger(kSection, QStringLiteral("Iplaukos"), 0);
    // A saved number outside 0 to 2 falls back to the first kind: 5 selects button 0. Without the
    // check it would index past the array.
    kinds_[kind >= 0 && kind < 3 ? kind : 0]->setChecked(true);
    method_->setText(settings.readString(kSection, QStringLiteral("MBUDAS")));
    file_->setText(settings.readString(kSection, QStringLiteral("FAILAS")));
    defaultClient_->setText(settings.readString(kSection, QStringLiteral("KLIENTAS")));
    confirm_->setChecked(settings.readBool(kSection, QStringLiteral("Tvirtinti"), false));
    confirmMarked_->setChecked(settings.readBool(kSection, QStringLiteral("TvirtintiPazym"), false));
    // The signals are connected only below, so setting the index above did not fill the labels.
    // This call does it, after the method text, which it also reads.
    ComboBoxBChange();

    connect(bank_, &QComboBox::currentIndexChanged, this, &TfElBankIpl::ComboBoxBChange);
    connect(read_, &QPushButton::clicked, this, &TfElBankIpl::Button2Click);
    connect(form_, &QPushButton::clicked, this, &TfElBankIpl::IplaukuFormavBtnClick);
    connect(browse_, &QToolButton::clicked, this, [this] { browseInFolderOf(file_); });
    // The default chooser; whoever assigns another one later replaces the dialog.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start,
                                            QStringLiteral("Banko išrašas (*.acc);;Vilniaus banko (*.ttt);;Visi failai (*.*)"));
    };
}

// Covers a window destroyed without being closed. The controls still exist at this point, because
// Qt deletes the children only after this body has run.
TfElBankIpl::~TfElBankIpl() { writeSettings(); }

// The struct is filled by position, so the order here must follow the declaration of
// BankFileControls.
void TfElBankIpl::ComboBoxBChange() { ShowBankLabels({bank_, bankCode_, account_, method_, file_, browse_}, dataFolder_); }

// Reads the file into the staging table with the options now in the window. The errors and the
// warning of the run before are removed first, so they cannot be taken for results of this one.
void TfElBankIpl::Button2Click() {
    errors_->clear();
    warning_->hide();
    StagingRequest r;
    r.filePath = file_->text();
    for (int i = 0; i < 3; ++i)
        if (kinds_[i]->isChecked()) r.kind = StatementKind(i);
    r.defaultClientText = defaultClient_->text();
    r.bankCode = bankCode_->text();
    ini::IniFile settings(pdbPath_);
    // Both signs are read at every run, so a change in the settings file works without reopening
    // the window. Only the voucher separator has a default, "#".
    r.codeSign = settings.readString(QStringLiteral("SYSTEM"), QStringLiteral("ZenklasUzMoksla"));
    r.voucherSeparator = settings.readString(QStringLiteral("SYSTEM"), QStringLiteral("MokKvituZenklas"), QStringLiteral("#"));
    const StagingResult out = StageStatement(dataFolder_, *table_, r);
    if (!out.message.isEmpty()) {
        core::ShowErrorByCode(0, out.message);
        // On a message the model is not reloaded and the grid keeps the rows it showed before.
        return;
    }
    model_->reload();
    // Filled by position, in the order of ReceiptRunControls. The list may be empty, which hides
    // the warning again.
    ShowErrorLines({read_, form_, confirm_, warning_, pages_, grid_, errors_}, out.errorLines);
    // The reset in reload() has dropped the current cell, so the cursor is put on the first row if
    // there is one.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

// Forms receipts from the staged rows. The window closes only when the status is Formed; after a
// failure or another status it stays open, so the rows can be corrected and the forming repeated.
void TfElBankIpl::IplaukuFormavBtnClick() {
    FormingOptions o;
    o.methodText = method_->text();
    o.bankAccount = account_->text();
    // The two boxes are passed on as separate flags; this window does not make them exclude each
    // other.
    o.confirmAll = confirm_->isChecked();
    o.confirmMarked = confirmMarked_->isChecked();
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    const FormingOutcome out = FormStagedReceipts(dataFolder_, *table_, o, p.get());
    // Done before the message and before the search for the failed row, since both should meet the
    // rows as the forming left them.
    model_->reload();
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    if (out.status == FormingOutcome::Status::Failed) {
        // The outcome names a staged line, which need not equal the grid row, so it is looked up.
        // If it is not found, the cursor is not moved.
        const int row = model_->rowOfLine(out.failedLine);
        if (row >= 0) grid_->setCurrentIndex(model_->index(row, 0));
        return;
    }
    // Kept as the last step, so that nothing here uses the window after it has been closed.
    if (out.status == FormingOutcome::Status::Formed) closeWindow();
}

// Prints what the window shows now: the model's rows with edits included, then the error lines.
// Nothing is read from the file again.
core::PageDescription TfElBankIpl::PrintList(const QString &pdfPath) {
    core::TextListLayout layout;
    layout.title = windowTitle();
    layout.titleX = 55;
    layout.leftMarginMm = 10;
    layout.frameWidthMm = 200;
    layout.headLines = {bank_->currentText() + QStringLiteral("  B/k:") + bankCode_->text() + QStringLiteral("  A/s:") +
                            account_->text(),
                        core::systemDateText(core::today())};
    layout.columns = {{0, QStringLiteral("Paved.Nr.")},
                      {20, QStringLiteral("Data"), 25},
                      {40, QStringLiteral("Klientas")},
                      {60, QStringLiteral("Pavadinimas"), 80},
                      {145, QStringLiteral("Atsisk.sąsk.")},
                      {175, QStringLiteral("Suma"), 179}};
    const QList<StagedPayment> rows = model_->rows();
    // Splitting an empty text gives a list with one empty entry. Without this test the error
    // heading would be printed even when there are no errors.
    const QStringList errors = errors_->toPlainText().isEmpty() ? QStringList() : errors_->toPlainText().split(QLatin1Char('\n'));
    QList<QStringList> lines;
    // The texts follow the order of layout.columns, so a new column must be added in both places.
    // An amount of 12.5 is printed as "12.50".
    for (const StagedPayment &r : rows)
        lines << QStringList{r.Mnum, r.MData, QString::number(r.TpKodas), r.TPav, r.ASask,
                             core::PadNumberLeft(QString::number(r.Suma, 'f', 2), 9)};
    if (!errors.isEmpty()) {
        // Three empty rows set the errors apart from the payments. The heading and the errors have
        // a single text each, so it falls in the first column.
        lines << QStringList() << QStringList() << QStringList() << QStringList{QStringLiteral("Klaidingi įrašai:")};
        for (const QString &e : errors) lines << QStringList{e};
    }
    int next = 0;
    return core::PrintTextList(
        layout,
        [&lines, &next](QStringList *texts) {
            if (next >= lines.size()) return false;
            *texts = lines.at(next++);
            return true;
        },
        pdfPath);
}

void TfElBankIpl::closeWindow() { CloseWindowOf(this); }

// Called from both closeEvent() and the destructor; the flag lets only the first call write. With
// no settings path there is nothing to write to.
void TfElBankIpl::writeSettings() {
    if (settingsWritten_ || pdbPath_.isEmpty()) return;
    settingsWritten_ = true;
    ini::IniFile::Changes c;
    c.writeInteger(kSection, QStringLiteral("INDEX"), bank_->currentIndex());
    // If no button were checked, kind 0 would be saved, the same fallback the constructor uses.
    int kind = 0;
    for (int i = 0; i < 3; ++i)
        if (kinds_[i]->isChecked()) kind = i;
    c.writeInteger(kSection, QStringLiteral("Iplaukos"), kind);
    c.writeString(kSection, QStringLiteral("MBUDAS"), method_->text());
    c.writeString(kSection, QStringLiteral("FAILAS"), file_->text());
    c.writeString(kSection, QStringLiteral("KLIENTAS"), defaultClient_->text());
    c.writeBool(kSection, QStringLiteral("Tvirtinti"), confirm_->isChecked());
    c.writeBool(kSection, QStringLiteral("TvirtintiPazym"), confirmMarked_->isChecked());
    // All changes are applied in one update. Its result is dropped, because closing goes on
    // whether or not the settings could be saved.
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
}

// Saves while the window is closing and leaves the decision to accept the event to the base class.
void TfElBankIpl::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

// The braces set every action to false first; then only cancelling and printing are offered. Keep
// it in step with toolbarState() below.
std::array<bool, core::RecordActionCount> TfElBankIpl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionNutraukti] = a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfElBankIpl::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNutraukti] = s[core::ActionSpausdinti] = 1;
    return s;
}

// Each field has its own list number for the picker. A handled key is consumed by returning true,
// and every other event goes to the base class.
bool TfElBankIpl::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == method_ && core::PickOnKey(13, method_, k)) return true;
        if (o == defaultClient_ && core::PickOnKey(10, defaultClient_, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

// The window is built when the form is opened, with the session's folders of that moment.
void registerStatementWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfElBankIpl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfElBankIpl(core::session().dataFolder, core::session().workFolder,
                                                        core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
