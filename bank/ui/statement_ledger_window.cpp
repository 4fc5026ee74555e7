/*
 * Lets the user choose a bank statement and a payment method, and posts the statement to the
 * ledger through ImportStatementToLedger(). The constructor builds the controls and then fills
 * them from one section of the settings file. The button runs the import and shows its message
 * both in the memo and in a message call. The last folder is saved as soon as a file is chosen,
 * the path and the method when the window closes.
 */
#include "bank/ui/statement_ledger_window.h"

#include "bank/ui/receipt_window_parts.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/ini/ini_file.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {
// Reading in the constructor, saving the folder and saving on close all use this one section, so
// values written by one are found by the other.
const char kLedgerSection[] = "ImportUzBendrabuti";
}

TfImportUzBendrabuti::TfImportUzBendrabuti(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfImportUzBendrabuti", dataFolder, pdbPath) {
    setObjectName(QStringLiteral("fImportUzBendrabuti"));
    setWindowTitle(QStringLiteral("Mokėjimų importas į d.knygą iš banko išrašo"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("EditFailas"));
    browse_ = new QToolButton(this);
    browse_->setObjectName(QStringLiteral("SpeedButton1"));
    browse_->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse_);
    form->addRow(QStringLiteral("Importuojamų failų adresas"), fileRow);
    method_ = new QLineEdit(this);
    method_->setObjectName(QStringLiteral("Edit1"));
    method_->setMaximumWidth(80);
    form->addRow(QStringLiteral("Mokėjimo būdas"), method_);
    layout->addLayout(form);
    import_ = new QPushButton(QStringLiteral("Importuoti"), this);
    import_->setObjectName(QStringLiteral("ImportuotiButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import_);
    layout->addLayout(buttons);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    layout->addWidget(memo_, 1);
    resize(560, 320);

    const ini::IniFile f(pdbPath_);
    const QString s = QString::fromLatin1(kLedgerSection);
    // The folder is kept apart from the file path: it is where the dialog starts, while the path
    // may have been typed by hand and point elsewhere.
    folder_ = f.readString(s, QStringLiteral("ImportoKatalogas"));
    file_->setText(f.readString(s, QStringLiteral("Adresas")));
    method_->setText(f.readString(s, QStringLiteral("MokBudas")));
    // Without the filter, key presses in the method field would not reach eventFilter() and the
    // pick list would not open from it.
    method_->installEventFilter(this);
    // The default chooser. It is looked up at each click, so a replacement assigned after
    // construction takes effect.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start,
                                            QStringLiteral("Banko išrašas (*.acc);;Visi failai (*.*)"));
    };
    connect(browse_, &QToolButton::clicked, this, [this] {
        const QString f = chooseFile ? chooseFile(folder_) : QString();
        // A cancelled dialog returns an empty text; the old path and folder then stay as they are.
        if (f.isEmpty()) return;
        file_->setText(f);
        // The folder is remembered at once.
        folder_ = QFileInfo(f).path();
        ini::IniFile pdb(pdbPath_);
        pdb.writeString(QString::fromLatin1(kLedgerSection), QStringLiteral("ImportoKatalogas"), folder_);
    });
    connect(import_, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// The memo is cleared first, so during a long import it does not show the result of the run
// before. The outcome is also returned, for callers that start the import directly.
StatementLedgerOutcome TfImportUzBendrabuti::ImportuotiButtonClick() {
    memo_->clear();
    // Without a progress factory the pointer is null and the import is called with no progress
    // object.
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    const StatementLedgerOutcome out = ImportStatementToLedger(dataFolder_, file_->text().trimmed(), method_->text(), p.get());
    // Destroys the progress object before the message is shown, so that the two do not overlap.
    p.reset();
    memo_->setPlainText(out.message);
    core::ShowErrorByCode(0, out.message);
    return out;
}

// The event type is tested before the cast, because only a key event may be cast to QKeyEvent.
// Returning true consumes a key the pick list has handled; the rest goes on to the field.
bool TfImportUzBendrabuti::eventFilter(QObject *o, QEvent *e) {
    if (o == method_ && e->type() == QEvent::KeyPress && core::PickOnKey(13, method_, static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

// Both values are gathered and written in one update. The result is dropped on purpose, so a
// failed write does not keep the window open.
void TfImportUzBendrabuti::closeEvent(QCloseEvent *e) {
    ini::IniFile::Changes c;
    const QString s = QString::fromLatin1(kLedgerSection);
    c.writeString(s, QStringLiteral("Adresas"), file_->text());
    c.writeString(s, QStringLiteral("MokBudas"), method_->text());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
    QWidget::closeEvent(e);
}

// The session paths are read each time the form is opened, not at registration, so a window gets
// the paths in force at that moment.
void registerStatementLedgerWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImportUzBendrabuti"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfImportUzBendrabuti(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
