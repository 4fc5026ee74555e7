/*
 * Stages an Itella text file into a work table, shows the rows and forms receipts from them.
 * Button2Click fills the table and remembers the bank account found in the file;
 * IplaukuFormavBtnClick passes that account on together with the rows, so the two must come from
 * the same read. The model is reloaded after each of these steps. Settings are read in the
 * constructor and written when the window closes.
 */
#include "bank/ui/itella_window.h"

#include "bank/receipts/itella_import.h"
#include "bank/ui/staged_rows_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {
const char kItellaSection[] = "IMPORT_ITELA";
}

TfImportItela::TfImportItela(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfImportItela", dataFolder, pdbPath), table_(workFolder, QStringLiteral("PavedimITELA")) {
    setObjectName(QStringLiteral("fImportItela"));
    setWindowTitle(QStringLiteral("Įplaukų importas iš ITELLA"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    files_ = AddBankFileRows(this, form, dataFolder_, false);
    layout->addLayout(form);
    // The model has to exist before AddReceiptRunControls() below, which takes it as an argument.
    // It points into the window's own table_ member.
    model_ = new StagedRowsModel(&table_, {}, StagedRowsModel::Layout::Itella, this);
    run_ = AddReceiptRunControls(this, layout, model_);
    resize(760, 480);
    const ini::IniFile f(pdbPath_);
    const QString s = QString::fromLatin1(kItellaSection);
    files_.method->setText(f.readString(s, QStringLiteral("MBUDAS")));
    files_.file->setText(f.readString(s, QStringLiteral("FAILAS")));
    run_.confirm->setChecked(f.readBool(s, QStringLiteral("Tvirtinti"), false));
    files_.method->installEventFilter(this);
    chooseFile = [this](const QString &start) {
        // browseFrom() passes the edit's whole text, so the folder is worked out here:
        // "C:/in/a.txt" opens in "C:/in", and a bare file name gives ".", the current folder.
        return QFileDialog::getOpenFileName(this, QString(), QFileInfo(start).path(),
                                            QStringLiteral("Tekstiniai failai (*.txt);;Visi failai (*.*)"));
    };
    connect(files_.browse, &QToolButton::clicked, this, [this] { browseFrom(files_.file); });
    connect(run_.read, &QPushButton::clicked, this, &TfImportItela::Button2Click);
    connect(run_.form, &QPushButton::clicked, this, [this] { IplaukuFormavBtnClick(); });
}

// Saves nothing: the settings are written in closeEvent(), so a window deleted without being
// closed leaves the file as it was.
TfImportItela::~TfImportItela() = default;

// A database error or a stop text ends the read before anything in the window changes: the grid's
// rows, the error lines and bankAccount_ all stay as they were. Exceptions other than db::DbError
// are not caught here.
void TfImportItela::Button2Click() {
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    ItellaStaging staged;
    try {
        staged = StageItellaFile(dataFolder_, files_.method->text(), files_.file->text(), table_, p.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    if (!staged.stop.isEmpty()) {
        core::ShowErrorByCode(0, staged.stop);
        return;
    }
    // Taken over only once staging has succeeded, as it is used for the next forming and has to
    // belong to the rows in the table.
    bankAccount_ = staged.bankAccount;
    ShowErrorLines(run_, staged.errors);
    model_->reload();
}

FormingOutcome TfImportItela::IplaukuFormavBtnClick() {
    // With no rows the default outcome is returned before a progress window is created.
    if (model_->rowCount() == 0) return {};
    FormingOptions o;
    o.style = FormingStyle::Document;
    o.methodText = files_.method->text();
    o.bankAccount = bankAccount_;
    o.confirmAll = run_.confirm->isChecked();
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    const FormingOutcome out = FormStagedReceipts(dataFolder_, table_, o, p.get());
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    // Reloaded for every outcome, so after a forming that did not finish the grid shows what the
    // table now holds.
    model_->reload();
    // Only a Formed outcome closes the window. Nothing of the window is used after this, just the
    // local outcome being returned.
    if (out.status == FormingOutcome::Status::Formed) CloseWindowOf(this);
    return out;
}

bool TfImportItela::eventFilter(QObject *o, QEvent *e) {
    // The order of the conditions matters: the event may be cast to QKeyEvent only once its type
    // is known to be KeyPress.
    if (o == files_.method && e->type() == QEvent::KeyPress &&
        core::PickOnKey(13, files_.method, static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

// Writes on every close event, with no flag to skip a repeat, so the last close decides what the
// next window starts with.
void TfImportItela::closeEvent(QCloseEvent *e) {
    ini::IniFile::Changes c;
    const QString s = QString::fromLatin1(kItellaSection);
    c.writeString(s, QStringLiteral("MBUDAS"), files_.method->text());
    c.writeString(s, QStringLiteral("FAILAS"), files_.file->text());
    c.writeBool(s, QStringLiteral("Tvirtinti"), run_.confirm->isChecked());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
    QWidget::closeEvent(e);
}

// The request is ignored, as this window has a single mode. The folders and the settings path are
// read from the session when a window is opened, not at registration.
void registerItellaWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImportItela"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfImportItela(core::session().dataFolder, core::session().workFolder,
                                                          core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
