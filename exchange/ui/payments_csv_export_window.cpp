/*
 * Exports the payments of a period to a CSV file in a chosen folder. The constructor fills the
 * period with today and the folder from the pdb settings; the export button normalizes the period,
 * calls ExportPaymentsCsv and reports the outcome. from_ and to_ hold the period as parsed from
 * the edit, so normalizePeriod has to run before they are used. The folder is stored again when
 * the window is destroyed.
 */
#include "exchange/ui/payments_csv_export_window.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/widgets/period_keys.h"
#include "exchange/exports/payments_csv_export.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace exchange {

namespace {

// Read in the constructor and written in settingsChanges; both must use the same section and key
// for the folder to be remembered.
const QString kPaymentsSection = QStringLiteral("EksportMok");

}  // namespace

TfEksportMok::TfEksportMok(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportMok"));
    setWindowTitle(QStringLiteral("Mokėjimų ir įplaukų eksportas į CSV formatą"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this), 0, 0);
    const QString today = core::systemDateText(core::today());
    // Both ends are set together with the edit's text, so the period is valid even if the user
    // never touches it.
    from_ = to_ = today;
    EditLaikotarpis = new QLineEdit(today + QLatin1Char('-') + today, this);
    EditLaikotarpis->setObjectName(QStringLiteral("EditLaikotarpis"));
    EditLaikotarpis->installEventFilter(this);
    grid->addWidget(EditLaikotarpis, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Failų katalogas"), this), 1, 0);
    EditKatalogas = new QLineEdit(this);
    EditKatalogas->setObjectName(QStringLiteral("EditKatalogas"));
    grid->addWidget(EditKatalogas, 1, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    grid->addWidget(SpeedButton1, 1, 2);
    ButtonEksportuoti = new QPushButton(QStringLiteral("Eksportuoti"), this);
    ButtonEksportuoti->setObjectName(QStringLiteral("ButtonEksportuoti"));
    ButtonEksportuoti->setAutoDefault(true);
    grid->addWidget(ButtonEksportuoti, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(480, 140);
    setTabOrder(EditLaikotarpis, EditKatalogas);
    setTabOrder(EditKatalogas, SpeedButton1);
    setTabOrder(SpeedButton1, ButtonEksportuoti);

    const ini::IniFile pdb(pdbPath_);
    EditKatalogas->setText(pdb.readString(kPaymentsSection, QStringLiteral("Adresas")));
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Failų katalogas"), start);
    };
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this, [this] { normalizePeriod(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ButtonEksportuoti, &QPushButton::clicked, this, [this] { ButtonEksportuotiClick(); });
}

// The settings are saved here and not left to the base destructor: at this point settingsChanges
// still resolves to this class and EditKatalogas still exists.
TfEksportMok::~TfEksportMok() { writeSettings(); }

bool TfEksportMok::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys such as the arrows or Shift produce no text and go on to the edit as usual.
        if (!k->text().isEmpty()) {
            QChar key = k->text().at(0);
            core::PickPeriodOnKey(EditLaikotarpis, &key);
            // PickPeriodOnKey reports a key it has used by setting it to null; that key is
            // swallowed so that it isn't typed into the period as well.
            if (key.isNull()) return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfEksportMok::normalizePeriod() {
    QString text = EditLaikotarpis->text();
    core::NormalizePeriodEdit(&text, &from_, &to_);
    // The text is set only when it differs, because setText moves the cursor to the end even for
    // an equal text.
    if (text != EditLaikotarpis->text()) EditLaikotarpis->setText(text);
}

void TfEksportMok::SpeedButton1Click() {
    // With no folder entered, the chooser starts in the program folder.
    const QString start = EditKatalogas->text().isEmpty() ? core::programFolder() : EditKatalogas->text();
    const QString chosen = chooseFolder ? chooseFolder(start) : QString();
    // A cancelled choice leaves the edit as it was. Qt returns forward slashes, so on Windows
    // "C:/Data" is shown as "C:\Data".
    if (!chosen.isEmpty()) EditKatalogas->setText(QDir::toNativeSeparators(chosen));
}

void TfEksportMok::ButtonEksportuotiClick() {
    // The button must not depend on editingFinished having fired: the export takes from_ and to_,
    // not the text.
    normalizePeriod();
    PaymentsCsvExportResult r;
    try {
        r = ExportPaymentsCsv(dataFolder_, EditKatalogas->text(), from_, to_);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return;
    }
    // Failure can arrive in three ways: a thrown DbError, a nonzero code or a plain text. Each one
    // returns early, so message 35 appears only when none occurred.
    if (r.errorCode) {
        core::ShowErrorByCode(r.errorCode);
        return;
    }
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    // Set on success only; after a failed export lastFile() still names the previous file.
    lastFile_ = r.file;
    core::ShowErrorByCode(35);
}

void TfEksportMok::settingsChanges(ini::IniFile::Changes &c) {
    // The folder is stored as it stands in the edit, whether or not an export was made.
    c.writeString(kPaymentsSection, QStringLiteral("Adresas"), EditKatalogas->text());
}

void registerPaymentsCsvExportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportMok"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfEksportMok(data, pdb); });
}

}  // namespace exchange
