/*
 * Imports phone billing data as sales or receipts and edits the goods code table kept in the
 * import folder. The window has three pages: the import fields, the code grid and the error
 * protocol. Both import buttons hand the fields to the shared PhoneBillingImport and pass the
 * resulting PhoneRun to finish(), which fills the protocol and decides whether the window closes.
 * The code grid and its model belong to one folder, so OpenCodeTable rebuilds them when another is
 * chosen. A code row still being typed has to be settled through leaveCodeRow before the grid is
 * replaced, the sales are imported or the window closes.
 */
#include "exchange/ui/phone_billing_window.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/phone_billing_import.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace exchange {

namespace {

// The constructor reads and settingsChanges writes under this one section, so the stored fields
// come back at the next opening.
const QString kPhoneSection = QString::fromLatin1(kPhoneBillingSection);

// The two columns the user edits. The table's key, Nr, is not among them; OpenCodeTable names it
// to the model separately.
QList<core::GridEditColumn> phoneCodeColumns() {
    using K = core::GridEditColumn::Kind;
    core::GridEditColumn account;
    account.field = QStringLiteral("Sask");
    account.title = QStringLiteral("Sąskaita");
    account.kind = K::Text;
    account.maxLength = 10;
    core::GridEditColumn goods;
    goods.field = QStringLiteral("PrekKodas");
    goods.title = QStringLiteral("Prekės kodas");
    goods.kind = K::Integer;
    return {account, goods};
}

}  // namespace

TfTelefonImp::TfTelefonImp(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fTelefonImp"));
    setWindowTitle(QStringLiteral("Importas iš telefonų apskaitos programos"));
    model_ = std::make_unique<PhoneBillingImport>(dataFolder_, core::session().workFolder);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *importPage = new QWidget(PageControl1);
    auto *grid = new QGridLayout(importPage);
    grid->addWidget(namedLabel("Label1", "Failų katalogas"), 0, 0);
    EditFailas = filteredEdit("EditFailas");
    grid->addWidget(EditFailas, 0, 1, 1, 2);
    SpeedButton1 = new QToolButton(importPage);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SpeedButton1, 0, 3);
    grid->addWidget(namedLabel("Label3", "Tiekėjo kodas"), 1, 0);
    EditTiekejas = filteredEdit("EditTiekejas");
    grid->addWidget(EditTiekejas, 1, 1);
    Label2 = namedLabel("Label2", "");
    grid->addWidget(Label2, 1, 2, 1, 2);
    grid->addWidget(namedLabel("Label4", "Faktūrų data"), 2, 0);
    EditData = filteredEdit("EditData");
    grid->addWidget(EditData, 2, 1);
    grid->addWidget(namedLabel("Label5", "Mokėjimo būdas"), 3, 0);
    EditMkodas = filteredEdit("EditMkodas");
    grid->addWidget(EditMkodas, 3, 1);
    CheckBoxTvirtinti = new QCheckBox(QStringLiteral("Formuoti patvirtintas įplaukas"), importPage);
    CheckBoxTvirtinti->setObjectName(QStringLiteral("CheckBoxTvirtinti"));
    CheckBoxTvirtinti->installEventFilter(this);
    grid->addWidget(CheckBoxTvirtinti, 4, 1, 1, 2);
    ImportuotiButton = makeImportButton();
    ImportuotiButton->setText(QStringLiteral("Importuoti pardavimus"));
    grid->addWidget(ImportuotiButton, 5, 1);
    // Comes from the same helper as the sales button, so it needs its own object name and caption.
    SpeedButton2 = makeImportButton();
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Importuoti įplaukas"));
    grid->addWidget(SpeedButton2, 5, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    // The order of the addTab calls matters: the handlers select pages by number, 1 for the codes
    // and 2 for the errors.
    PageControl1->addTab(importPage, QStringLiteral("Importas"));

    codesPage_ = new QWidget(PageControl1);
    codesLayout_ = new QVBoxLayout(codesPage_);
    // Stands in the grid's place until a code table has been opened, and again after an opening
    // that failed.
    noFolder_ = new QLabel(QStringLiteral("Importo katalogas nenurodytas."), codesPage_);
    codesLayout_->addWidget(noFolder_, 1);
    DelBtn = new QPushButton(QStringLiteral("Pašalinti eilutę"), codesPage_);
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    codesLayout_->addWidget(DelBtn, 0, Qt::AlignLeft);
    PageControl1->addTab(codesPage_, QStringLiteral("Prekių kodai"));

    auto *errorsPage = new QWidget(PageControl1);
    auto *errors = new QVBoxLayout(errorsPage);
    Memo1 = reportMemo("Memo1", errorsPage);
    errors->addWidget(Memo1, 1);
    errors->addWidget(makeSaveReportButton(errorsPage), 0, Qt::AlignLeft);
    PageControl1->addTab(errorsPage, QStringLiteral("Klaidos"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    setTabOrder(EditFailas, EditTiekejas);
    setTabOrder(EditTiekejas, EditData);
    setTabOrder(EditData, EditMkodas);
    setTabOrder(EditMkodas, CheckBoxTvirtinti);
    setTabOrder(CheckBoxTvirtinti, ImportuotiButton);
    setTabOrder(ImportuotiButton, SpeedButton2);
    resize(600, 340);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kPhoneSection, QStringLiteral("Adresas")));
    EditTiekejas->setText(pdb.readString(kPhoneSection, QStringLiteral("Tiekejas")));
    EditMkodas->setText(pdb.readString(kPhoneSection, QStringLiteral("Mkodas")));
    EditData->setText(core::systemDateText(core::today()));
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Visi failai (*.*) (*)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    // Without a stored folder there is no table to open: Grid and codes_ stay null, and the
    // methods that use them have to allow for that.
    if (!EditFailas->text().isEmpty()) OpenCodeTable();
    // Setting the text in code raises no focus change, so the name of the restored supplier is
    // looked up here.
    EditTiekejasExit();
}

TfTelefonImp::~TfTelefonImp() { writeSettings(); }

void TfTelefonImp::OpenCodeTable() {
    const QString folder = EditFailas->text().trimmed();
    // The grid goes before the model it shows. Both pointers are cleared because the opening below
    // may fail, and DelBtnClick tests them.
    if (Grid) {
        delete Grid;
        Grid = nullptr;
        delete codes_;
        codes_ = nullptr;
    }
    try {
        // Opened before the model is built, so a folder that cannot be used ends here with the
        // label shown and no grid.
        OpenPhoneCodeTable(folder, {dataFolder_, core::session().workFolder, core::programFolder()});
    } catch (const std::exception &e) {
        noFolder_->show();
        core::ShowErrorByCode(0, core::exceptionOwnText(e));
        return;
    }
    noFolder_->hide();
    // Rows are identified by Nr, while the display is ordered by Sask, which must be filled in.
    codes_ = new core::GridEditModel(folder, QString::fromLatin1(kPhoneCodeTable), {QStringLiteral("Nr")}, phoneCodeColumns(),
                                     core::GridEditModel::Writing::PostEachRow, this);
    codes_->setRequiredFields({QStringLiteral("Sask")});
    codes_->setReadOrder(QStringLiteral("Sask"));
    codes_->reload();
    Grid = codeTableGrid(codes_, codesPage_);
    // Position 0 puts the grid above the hidden label and the delete button, with the stretch that
    // makes it fill the page.
    codesLayout_->insertWidget(0, Grid, 1);
}

bool TfTelefonImp::leaveCodeRow() { return exchange::leaveCodeRow(codes_, Grid); }

void TfTelefonImp::SpeedButton1Click() {
    const QString current = EditFailas->text();
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : current) : QString();
    if (chosen.isEmpty()) return;
    // OpenCodeTable will delete the grid and the model, so a row that cannot be left cancels the
    // change of folder before the field is touched.
    if (!leaveCodeRow()) return;
    // The user picks a file but only its folder is kept, with a closing separator: on Windows
    // C:/Imp/a.xls gives C:\Imp\.
    EditFailas->setText(QDir::toNativeSeparators(QFileInfo(chosen).absolutePath()) + QDir::separator());
    OpenCodeTable();
}

void TfTelefonImp::DelBtnClick() {
    if (!codes_ || !Grid || codes_->rowCount() == 0) return;
    // With no current cell the first row is meant; the row count was checked above, so row 0
    // exists.
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    // An empty stored key marks a row that has not reached the table: it is dropped without a
    // question and nothing is saved.
    if (codes_->storedKey(row).isEmpty()) {
        codes_->removeRows(row, 1);
        return;
    }
    if (core::AskByCode(7) != core::Answer::Yes) return;
    codes_->removeRows(row, 1);
    // The row has left the model but not yet the table. If the save fails, the reload brings back
    // what the table still holds.
    const core::ChangeCache::ApplyResult r = codes_->save();
    if (!r) {
        core::ShowErrorByCode(0, r.failure.message);
        codes_->reload();
    }
}

void TfTelefonImp::EditTiekejasExit() {
    bool ok = false;
    // Text that is no whole number skips the lookup, and an unknown code finds nothing; in both
    // cases the name is cleared.
    const int code = EditTiekejas->text().trimmed().toInt(&ok);
    QString name;
    if (ok) {
        db::Table clients(dataFolder_, QStringLiteral("PIRKTIEK.DB"));
        clients.open(db::OpenMode::ReadOnly);
        if (clients.findKey({code})) name = clients.field(QStringLiteral("TPav")).asString();
    }
    Label2->setText(name);
}

void TfTelefonImp::EditDataExit() {
    // A text not accepted as a date stays in the field as typed.
    if (const std::optional<QString> d = core::AcceptTypedDate(EditData->text())) EditData->setText(*d);
}

bool TfTelefonImp::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The pick list keys are tried before Enter, and a key they take goes no further.
        if (o == EditTiekejas && core::PickOnKey(6, EditTiekejas, k)) return true;
        if (o == EditMkodas && core::PickOnKey(8, EditMkodas, k)) return true;
        // Enter moves on to the next control.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (o == EditFailas || o == EditTiekejas || o == EditData || o == EditMkodas || o == CheckBoxTvirtinti)) {
            focusNextChild();
            return true;
        }
    }
    // Replaces separate exit handlers: the supplier name and the date are settled when leavesField
    // confirms that the field is really being left.
    if (e->type() == QEvent::FocusOut && core::leavesField(e, o)) {
        if (o == EditTiekejas) EditTiekejasExit();
        if (o == EditData) EditDataExit();
    }
    return ImportWindow::eventFilter(o, e);
}

// Shows the outcome of a run and returns true only for a complete one, on which the callers close
// the window. The order matters: a file error or a stop ends it before the protocol is touched,
// and a cancelled run fills the protocol but gives no message.
bool TfTelefonImp::finish(const PhoneRun &r, const QString &notAll) {
    if (r.fileErrorCode) {
        core::ShowErrorByCode(r.fileErrorCode);
        return false;
    }
    if (!r.stop.isEmpty()) {
        core::ShowErrorByCode(r.stopCode, r.stop);
        return false;
    }
    // The supplier warning goes last in the protocol, but it does not by itself make the run count
    // as failed.
    QStringList lines = r.report.errorLines();
    if (!r.supplierWarning.isEmpty()) lines << r.supplierWarning;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    keepReport(r.report);
    if (r.cancelled) return false;
    if (r.failed()) {
        // notAll is the caller's opening sentence, so sales and receipts share this code but name
        // their own documents.
        core::ShowErrorByCode(0, notAll + r.report.finishingText());
        return false;
    }
    core::ShowErrorByCode(35, r.report.finishingText());
    return true;
}

void TfTelefonImp::ImportuotiButtonClick() {
    if (!leaveCodeRow()) return;
    Memo1->clear();
    // The error page is shown before the run starts, so it is also the page left open when the
    // import stops early.
    PageControl1->setCurrentIndex(2);
    core::ProgressWindowProgress progress;
    PhoneOptions o;
    o.date = EditData->text().trimmed();
    o.progress = &progress;
    const PhoneRun r = model_->ImportSales(pdbPath_, EditFailas->text().trimmed(), EditTiekejas->text(), o);
    // The progress is ended before finish() shows its messages.
    progress.finish();
    if (finish(r, QStringLiteral("Nevisos faktūros buvo suformuotos.Peržiūrėkit klaidų protokolą."))) core::closeInFrame(this);
}

void TfTelefonImp::SpeedButton2Click() {
    Memo1->clear();
    core::ProgressWindowProgress progress;
    PhoneOptions o;
    o.date = EditData->text().trimmed();
    o.confirmReceipts = CheckBoxTvirtinti->isChecked();
    o.progress = &progress;
    const PhoneRun r = model_->ImportReceipts(pdbPath_, EditFailas->text().trimmed(), EditMkodas->text(), o);
    progress.finish();
    // Unlike the sales, the receipts turn to the error page only after a run that got through; a
    // file error or a stop leaves the user on the current page.
    if (r.stop.isEmpty() && !r.fileErrorCode) PageControl1->setCurrentIndex(2);
    if (finish(r, QStringLiteral("Nevisos įplaukos buvo suformuotos.Peržiūrėkit klaidų protokolą."))) core::closeInFrame(this);
}

void TfTelefonImp::closeEvent(QCloseEvent *e) {
    // A code row being typed is written first; a refused one keeps the window open.
    if (!leaveCodeRow()) {
        // Brings the code page forward, so the refused row is in view.
        PageControl1->setCurrentIndex(1);
        e->ignore();
        return;
    }
    ImportWindow::closeEvent(e);
}

void TfTelefonImp::settingsChanges(ini::IniFile::Changes &c) {
    // The date and the check box are not stored: the date starts as today at each opening.
    c.writeString(kPhoneSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kPhoneSection, QStringLiteral("Tiekejas"), EditTiekejas->text());
    c.writeString(kPhoneSection, QStringLiteral("Mkodas"), EditMkodas->text());
}

void registerPhoneBillingWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfTelefonImp"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfTelefonImp(data, pdb); });
}

}  // namespace exchange
