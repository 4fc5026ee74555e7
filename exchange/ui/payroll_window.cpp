/*
 * Imports payroll files from a folder, either a month into the ledger or payments, depending on
 * the mode given at construction. ImportuotiButtonClick is the common entry: it runs the monthly
 * import itself or passes on to ImportPayments, and both put their report into Memo1 and close the
 * window only after a good result. The second button prepares the recoding tables of the same
 * folder and opens TfImpKodai on them. The folder and the payment options live in one pdb section
 * shared with that window.
 */
#include "exchange/ui/payroll_window.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "exchange/imports/payroll_codes.h"
#include "exchange/imports/payroll_ledger.h"
#include "exchange/imports/payroll_payments.h"
#include "exchange/open_requests.h"
#include "platform/ini/ini_file.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace exchange {

TfBuhImport::TfBuhImport(const QString &dataFolder, const QString &pdbPath, int mode, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), mode_(mode) {
    setObjectName(QStringLiteral("fBuhImport"));
    setWindowTitle(QStringLiteral("Importas"));
    auto *grid = new QGridLayout(this);
    auto *Label14 = new QLabel(QStringLiteral("Importuojamų failų adresas"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    grid->addWidget(Label14, 0, 0, 1, 4);
    EditFailas = namedEdit("EditFailas");
    grid->addWidget(EditFailas, 1, 0, 1, 3);
    SpeedButton1 = browseButton("SpeedButton1");
    grid->addWidget(SpeedButton1, 1, 3);
    Label1 = new QLabel(QStringLiteral("Metai"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(Label1, 2, 0);
    EditMetai = namedEdit("EditMetai");
    EditMetai->setMaxLength(4);
    grid->addWidget(EditMetai, 2, 1);
    Label2 = new QLabel(QStringLiteral("mėnuo"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(Label2, 3, 0);
    EditMenuo = new QSpinBox(this);
    EditMenuo->setObjectName(QStringLiteral("EditMenuo"));
    EditMenuo->setRange(1, 12);
    grid->addWidget(EditMenuo, 3, 1);
    ImportuotiButton = makeImportButton();
    grid->addWidget(ImportuotiButton, 4, 0, 1, 2, Qt::AlignLeft);
    SpeedButton2 = namedButton("SpeedButton2", "Perkodavimo lentelės");
    grid->addWidget(SpeedButton2, 4, 2, 1, 2, Qt::AlignRight);
    Memo1 = reportMemo("Memo1", this);
    grid->addWidget(Memo1, 5, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    resize(480, 320);
    setTabOrder(EditFailas, SpeedButton1);
    setTabOrder(SpeedButton1, EditMetai);
    setTabOrder(EditMetai, EditMenuo);
    setTabOrder(EditMenuo, ImportuotiButton);
    setTabOrder(ImportuotiButton, SpeedButton2);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(QString::fromLatin1(kPayrollSettingsSection), QStringLiteral("Adresas")));
    // Mode 5 hides year and month and leaves them unfilled; other modes start with a proposed
    // month.
    if (mode_ == 5) {
        for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                           static_cast<QWidget *>(EditMetai), static_cast<QWidget *>(EditMenuo)})
            w->hide();
    } else {
        // The month before today's (January: December of the year before).
        const QDate previous = core::today().addMonths(-1);
        EditMetai->setText(QString::number(previous.year()));
        EditMenuo->setValue(previous.month());
    }
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Visi failai (*.*) (*)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// EditFailas must still exist when settingsChanges reads it, so saving happens in this destructor
// and not in the base one.
TfBuhImport::~TfBuhImport() { writeSettings(); }

// Both imports and the opening of the recoding tables receive this same list, so the three work
// with identical folders.
QStringList TfBuhImport::ownFolders() const {
    return {dataFolder_, core::session().workFolder, core::programFolder()};
}

void TfBuhImport::SpeedButton1Click() {
    const QString chosen = chooseFile ? chooseFile(EditFailas->text().trimmed()) : QString();
    // The user picks a file, but only its folder is kept: "D:/alga/a.dbf" becomes "D:/alga".
    // Cancelling changes nothing.
    if (!chosen.isEmpty()) EditFailas->setText(QFileInfo(chosen).absolutePath());
}

void TfBuhImport::SpeedButton2Click() {
    const QString folder = EditFailas->text().trimmed();
    try {
        // This has to come before the window is opened, because TfImpKodai shows a grid only for
        // tables it finds in the folder. On PayrollFolderError the message is shown and no window
        // opens.
        OpenRecodingTables(folder, ownFolders());
    } catch (const PayrollFolderError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    core::OpenRequest r(QStringLiteral("TfImpKodai"));
    RecodingTablesRequest payload;
    // The request carries the trimmed folder that was just prepared, so the window looks in
    // exactly that place.
    payload.folder = folder;
    r.carry(payload);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void TfBuhImport::ImportuotiButtonClick() {
    // Cleared first, so that an import that stops early doesn't leave the previous report on show.
    Memo1->clear();
    if (mode_ != kPayrollLedgerType) {
        ImportPayments();
        return;
    }
    PayrollMonthOptions o;
    o.year = EditMetai->text();
    // The month is passed without a leading zero, March as "3"; the year goes on just as typed.
    o.month = QString::number(EditMenuo->value());
    o.ownFolders = ownFolders();
    const PayrollMonthResult r = ImportPayroll(dataFolder_, EditFailas->text().trimmed(), o);
    // A stop is checked before an error, and both return before the protocol is shown, leaving the
    // memo empty.
    if (r.stopped()) {
        core::ShowErrorByCode(r.stopCode, r.stopMessage);
        return;
    }
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    // The protocol lists the refused rows in the payroll folder; the window
    // stays open for the recoding tables when nothing was replaced.
    Memo1->setPlainText(r.protocol.join(QLatin1Char('\n')));
    core::ShowErrorByCode(r.finishingCode());
    // Only code 35 closes the window; with another code the protocol stays readable and the import
    // can be repeated.
    if (r.finishingCode() == 35) close();
}

void TfBuhImport::ImportPayments() {
    // The settings are read anew for each import, not kept from construction: TfImpKodai writes
    // them when it is destroyed, which may happen while this window is open.
    const ini::IniFile pdb(pdbPath_);
    const QString section = QString::fromLatin1(kPayrollSettingsSection);
    PayrollPaymentsOptions o;
    o.ownFolders = ownFolders();
    // The separator follows the user's locale, for instance a comma, and is handed over as a
    // single character.
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    o.receiptPaymentCode = pdb.readString(section, QStringLiteral("IplaukuMokKodas"));
    o.formReceipts = pdb.readBool(section, QStringLiteral("FormuotiIplaukas"), false);
    const PayrollPaymentsResult r = ImportPayrollPayments(dataFolder_, EditFailas->text().trimmed(), o);
    if (r.stopped()) {
        core::ShowErrorByCode(r.stopCode, r.stopMessage);
        return;
    }
    // The messages are shown before the error check, unlike in the monthly import, so an import
    // that ends in an error still displays what it reported until then.
    Memo1->setPlainText(r.messages.join(QLatin1Char('\n')));
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    // A notice about the source is no failure: it comes as information, and the finishing message
    // still follows.
    if (!r.sourceNotice.isEmpty()) core::ShowErrorByCode(0, r.sourceNotice, core::MessageKind::Information);
    core::ShowErrorByCode(r.finishingCode());
    // One or more errors keep the window open so that the messages in the memo can be read.
    if (r.errors == 0) close();
}

void TfBuhImport::settingsChanges(ini::IniFile::Changes &c) {
    // Stored untrimmed; the places that use the folder trim it themselves.
    c.writeString(QString::fromLatin1(kPayrollSettingsSection), QStringLiteral("Adresas"), EditFailas->text());
}

void registerPayrollWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfBuhImport"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // A request without a payload falls back on the mode of a default
                              // PayrollImportRequest.
                              const int mode = r.payloadOr<PayrollImportRequest>().mode;
                              QWidget *w = new TfBuhImport(core::session().dataFolder, core::session().pdbPath, mode);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
