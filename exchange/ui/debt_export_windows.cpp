/*
 * Runs two exports of buyers' debts: one writes a file into a chosen folder, the other passes the
 * debts to a replaceable sink and lists the log lines it gets back. Both windows follow the same
 * path: the constructor restores the fields, a click runs the export under a progress window and
 * turns database errors into messages, and the destructor stores the fields. The password alone
 * goes another way, through its own read and write functions instead of the settings section.
 */
#include "exchange/ui/debt_export_windows.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "exchange/exports/crm_debt_sink.h"
#include "exchange/exports/debt_exports.h"
#include "platform/db/db_types.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace exchange {

namespace {

const QString kDaiselaSection = QStringLiteral("EksportSkoluDaisela");
const QString kCrmSection = QStringLiteral("EksportCRM");
// Used only while the settings hold no address. Closing the window stores the field's text, and
// that text is read the next time.
const QString kCrmAddress =
    QStringLiteral("https://localhost/vTiger_5.0.4_branch_from_svn/vtigerservice.php?service=dovalt");

// Auto-default lets Enter press the button when it has the focus, even though the window is not a
// dialog.
QPushButton *exportButtonNamed(QWidget *parent) {
    auto *b = new QPushButton(QStringLiteral("Eksportuoti"), parent);
    b->setObjectName(QStringLiteral("ButtonEksportuoti"));
    b->setAutoDefault(true);
    return b;
}

}  // namespace

TfEksportSkoluDaisela::TfEksportSkoluDaisela(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportSkoluDaisela"));
    setWindowTitle(QStringLiteral("Pirkėjų skolų eksportas į DAISELA"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Eksportuojamų failų adresas"), this), 0, 0);
    EditAdresas = namedEdit("EditAdresas");
    grid->addWidget(EditAdresas, 0, 1);
    SpeedButton1 = browseButton("SpeedButton1");
    grid->addWidget(SpeedButton1, 0, 2);
    ButtonEksportuoti = exportButtonNamed(this);
    grid->addWidget(ButtonEksportuoti, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    resize(480, 110);
    setTabOrder(EditAdresas, SpeedButton1);
    setTabOrder(SpeedButton1, ButtonEksportuoti);

    const ini::IniFile pdb(pdbPath_);
    EditAdresas->setText(pdb.readString(kDaiselaSection, QStringLiteral("Adresas")));
    // Kept as a replaceable function so that the folder can be supplied without opening a dialog.
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Eksportuojamų failų adresas"), start);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ButtonEksportuoti, &QPushButton::clicked, this, [this] { ButtonEksportuotiClick(); });
}

// The call belongs here and not in the base destructor, where the virtual settingsChanges would no
// longer reach this class.
TfEksportSkoluDaisela::~TfEksportSkoluDaisela() { writeSettings(); }

// The dialog starts in the program folder, whatever the field holds. The choice is made absolute,
// given native separators and closed with one more separator: on Windows C:/out becomes C:\out\.
// Cancelling keeps the old text.
void TfEksportSkoluDaisela::SpeedButton1Click() {
    const QString chosen = chooseFolder ? chooseFolder(core::programFolder()) : QString();
    if (!chosen.isEmpty()) EditAdresas->setText(QDir::toNativeSeparators(QDir(chosen).absolutePath()) + QDir::separator());
}

void TfEksportSkoluDaisela::ButtonEksportuotiClick() {
    DaiselaExportResult r;
    {
        core::ProgressWindowProgress progress;
        // Only database errors are caught here; the handler returns at once, so the empty result
        // is never taken for an outcome.
        try {
            r = ExportDaiselaDebts(dataFolder_, EditAdresas->text(), core::companySettings().company.Imkod, core::today(),
                                   &progress);
        } catch (const db::DbError &e) {
            core::ShowTranslatedException(e);
            return;
        }
    }
    using Status = DaiselaExportResult::Status;
    // There are three outcomes: a cancelled run ends without a message, any other status short of
    // Written shows the result's own text, and only Written goes on.
    if (r.status == Status::Cancelled) return;
    if (r.status != Status::Written) {
        core::ShowErrorByCode(0, r.message);
        return;
    }
    // Set only after a successful write, so after a failed or cancelled run it still names the
    // earlier file.
    lastFile_ = r.file;
    core::ShowErrorByCode(35);
}

void TfEksportSkoluDaisela::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kDaiselaSection, QStringLiteral("Adresas"), EditAdresas->text());
}

// The sink starts as the simulator over the work folder, so a click has a target even if setSink
// is never called.
TfEksportSkoluCRM::TfEksportSkoluCRM(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), sink_(std::make_unique<CrmDebtSimulator>(core::session().workFolder)) {
    setObjectName(QStringLiteral("fEksportSkoluCRM"));
    setWindowTitle(QStringLiteral("Neapmokėtų pardavimo faktūrų eksportas į CRM"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Programos katalogas"), this), 0, 0);
    EditAdresas = namedEdit("EditAdresas");
    grid->addWidget(EditAdresas, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vartotojo vardas"), this), 1, 0);
    EditVartotojas = namedEdit("EditVartotojas");
    grid->addWidget(EditVartotojas, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Slaptažodis"), this), 2, 0);
    EditSlaptazodis = namedEdit("EditSlaptazodis");
    EditSlaptazodis->setEchoMode(QLineEdit::Password);
    // Lets eventFilter see the keys of this field, where Enter starts the export.
    EditSlaptazodis->installEventFilter(this);
    grid->addWidget(EditSlaptazodis, 2, 1);
    ButtonEksportuoti = exportButtonNamed(this);
    grid->addWidget(ButtonEksportuoti, 3, 1, Qt::AlignLeft);
    Memo1 = reportMemo("Memo1", this);
    grid->addWidget(Memo1, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    resize(560, 360);
    setTabOrder(EditAdresas, EditVartotojas);
    setTabOrder(EditVartotojas, EditSlaptazodis);
    setTabOrder(EditSlaptazodis, ButtonEksportuoti);

    const ini::IniFile pdb(pdbPath_);
    EditAdresas->setText(pdb.readString(kCrmSection, QStringLiteral("Adresas"), kCrmAddress));
    EditVartotojas->setText(pdb.readString(kCrmSection, QStringLiteral("Vartotojas")));
    // The two field names have no widgets and are not written back by settingsChanges. They can be
    // changed only in the settings; a missing key falls back to the text given here.
    keyField_ = pdb.readString(kCrmSection, QStringLiteral("Laukas1"), QStringLiteral("įmones kodas"));
    debtField_ = pdb.readString(kCrmSection, QStringLiteral("Laukas2"), QStringLiteral("skola"));
    EditSlaptazodis->setText(core::readCrmPassword());
    connect(ButtonEksportuoti, &QPushButton::clicked, this, [this] { ButtonEksportuotiClick(); });
}

// The password is compared with the stored one first, so closing the window unchanged writes
// nothing. The message appears only if a needed write fails.
TfEksportSkoluCRM::~TfEksportSkoluCRM() {
    writeSettings();
    // The password is this user's own: kept beside the user's other settings.
    if (EditSlaptazodis->text() != core::readCrmPassword() && !core::writeCrmPassword(EditSlaptazodis->text()))
        core::ShowErrorByCode(0, QStringLiteral("Nepavyko išsaugoti slaptažodžio faile ") + core::programIniPath() + u'.');
}

// Takes ownership and destroys the previous sink, so references obtained from sink() before the
// call become invalid. The new sink must not be null, because a click dereferences it untested.
void TfEksportSkoluCRM::setSink(std::unique_ptr<CrmDebtSink> sink) { sink_ = std::move(sink); }

bool TfEksportSkoluCRM::eventFilter(QObject *o, QEvent *e) {
    if (o == EditSlaptazodis && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
        // tested. Returning true consumes the key, and the field doesn't handle it again.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonEksportuotiClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfEksportSkoluCRM::ButtonEksportuotiClick() {
    // Stray spaces around the address and the user name are dropped, but the password is taken
    // exactly as typed, since spaces may belong to it.
    const CrmLogin login{EditAdresas->text().trimmed(), EditVartotojas->text().trimmed(), EditSlaptazodis->text()};
    // Tested before the log is cleared, so a click refused for a missing user leaves the previous
    // run's lines readable.
    if (login.user.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Nenurodytas vartotojas"));
        return;
    }
    Memo1->clear();
    CrmDebtRunResult r;
    {
        core::ProgressWindowProgress progress;
        try {
            // The field names go in by position, the key first and the debt second; swapping them
            // would still compile.
            r = ExportCrmDebts(dataFolder_, *sink_, login, {keyField_, debtField_}, &progress);
        } catch (const db::DbError &e) {
            core::ShowTranslatedException(e);
            return;
        }
    }
    // The log is printed before the error is tested, so the lines gathered up to a failure can be
    // read behind the message.
    for (const QString &line : r.log) Memo1->appendPlainText(line);
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    // A stand-in for the service only wrote the calls down: nothing left the machine.
    const QString recorded = sink_->recordedIn();
    // An empty recordedIn means the plain completion message; otherwise the message names the file
    // and says that the data was not sent.
    core::ShowErrorByCode(0, recorded.isEmpty() ? QStringLiteral("Duomenų eksportas baigtas.")
                                                : QStringLiteral("Duomenys į CRM neišsiųsti: kreipiniai įrašyti į failą ") +
                                                      recorded + u'.');
}

// The address is stored untrimmed, as it stands in the field; trimming happens only when the login
// is built.
void TfEksportSkoluCRM::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kCrmSection, QStringLiteral("Adresas"), EditAdresas->text());
    c.writeString(kCrmSection, QStringLiteral("Vartotojas"), EditVartotojas->text());
    // Never in the company's settings: one stored there earlier is removed.
    c.deleteKey(kCrmSection, QStringLiteral("Slaptazodis"));
}

// Each factory only constructs its window with the data folder and the settings path; the shared
// helper handles the registration itself.
void registerDebtExportWindows(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportSkoluDaisela"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfEksportSkoluDaisela(data, pdb);
                         });
    registerImportWindow(registry, QStringLiteral("TfEksportSkoluCRM"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfEksportSkoluCRM(data, pdb);
                         });
}

}  // namespace exchange
