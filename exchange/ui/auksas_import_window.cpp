/*
 * Runs two imports from text files, invoices with a goods code and receipts, through one
 * AuksasImport model that lives as long as the window. The constructor lays out the fields, fills
 * them from the ini file at pdbPath_ and connects the buttons. Each import button clears the
 * protocol, runs the model under a progress window and hands the AuksasRun to finish(), which
 * shows the refusal or the error lines and the closing message. The four fields go back to the ini
 * file when the window is destroyed.
 */
#include "exchange/ui/auksas_import_window.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/auksas_import.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace exchange {

TfImportAuksas::TfImportAuksas(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportAuksas"));
    setWindowTitle(QStringLiteral("Importas iš programos 'Auksas'"));
    // Made before the buttons are connected, because both import handlers use model_ without
    // checking it.
    model_ = std::make_unique<AuksasImport>(dataFolder_, core::session().workFolder);
    auto *grid = new QGridLayout(this);
    // The "..." buttons take no focus: a click leaves the cursor in the edit, and Tab passes them
    // by, which is why the tab order below leaves them out.
    auto browse = [this](const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    grid->addWidget(namedLabel("Label1", "Importuojamų faktūrų failas"), 0, 0);
    // The widget numbers do not follow the rows. EditFailas2, SpeedButton2 and SpeedButton3 are
    // the invoices row; EditFailas, SpeedButton1 and ImportuotiButton are the receipts row.
    EditFailas2 = filteredEdit("EditFailas2");
    grid->addWidget(EditFailas2, 0, 1);
    SpeedButton2 = browse("SpeedButton2");
    grid->addWidget(SpeedButton2, 0, 2);
    SpeedButton3 = makeImportButton();
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    grid->addWidget(SpeedButton3, 0, 3);
    grid->addWidget(namedLabel("Label2", "Prekės (paslaugos) kodas"), 1, 0);
    EditPreke = filteredEdit("EditPreke");
    grid->addWidget(EditPreke, 1, 1);
    grid->addWidget(namedLabel("Label3", "Importuojamų įplaukų failas"), 2, 0);
    EditFailas = filteredEdit("EditFailas");
    grid->addWidget(EditFailas, 2, 1);
    SpeedButton1 = browse("SpeedButton1");
    grid->addWidget(SpeedButton1, 2, 2);
    ImportuotiButton = makeImportButton();
    grid->addWidget(ImportuotiButton, 2, 3);
    grid->addWidget(namedLabel("Label4", "Skolos sąskaita"), 3, 0);
    EditSkolSask = filteredEdit("EditSkolSask");
    grid->addWidget(EditSkolSask, 3, 1);
    Memo1 = reportMemo("Memo1", this);
    grid->addWidget(Memo1, 4, 0, 1, 4);
    grid->addWidget(makeSaveReportButton(this), 5, 0, 1, 4, Qt::AlignLeft);
    // Extra width goes to the edits and extra height to the protocol in row 4.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    setTabOrder(EditFailas2, SpeedButton3);
    setTabOrder(SpeedButton3, EditPreke);
    setTabOrder(EditPreke, EditFailas);
    setTabOrder(EditFailas, ImportuotiButton);
    setTabOrder(ImportuotiButton, EditSkolSask);
    resize(620, 380);

    const ini::IniFile pdb(pdbPath_);
    const QString section = QString::fromLatin1(kAuksasSection);
    // Adresas1 is the receipts file and Adresas2 the invoices file. settingsChanges() must keep
    // the same pairs, or the two paths change places at the next opening.
    EditPreke->setText(pdb.readString(section, QStringLiteral("Preke")));
    EditFailas->setText(pdb.readString(section, QStringLiteral("Adresas1")));
    EditFailas2->setText(pdb.readString(section, QStringLiteral("Adresas2")));
    EditSkolSask->setText(pdb.readString(section, QStringLiteral("SkolSask")));
    // The default chooser; getOpenFileName returns an empty string when the user cancels, which
    // chooseInto() relies on.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Tekstiniai failai (*.txt);;Visi failai(*.*) (*)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// Saving belongs in this destructor: while its body runs, the settingsChanges() override of this
// class still applies and the edits, children of the window, still exist. In the base destructor
// the override would no longer be reached.
TfImportAuksas::~TfImportAuksas() { writeSettings(); }

// Returning true swallows a key that PickOnKey has handled, so that the edit does not receive it
// as well. The cast to QKeyEvent holds only because the event type is tested first.
bool TfImportAuksas::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditPreke && core::PickOnKey(42, EditPreke, k)) return true;
        if (o == EditSkolSask && core::PickOnKey(4, EditSkolSask, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfImportAuksas::chooseInto(QLineEdit *edit) {
    const QString current = EditFailas->text();
    const QString start = current.isEmpty() ? QStringLiteral("/") : QFileInfo(current).absolutePath();
    // An unset chooseFile counts as a cancelled dialog, and an empty answer leaves the edit as it
    // was.
    const QString chosen = chooseFile ? chooseFile(start) : QString();
    if (!chosen.isEmpty()) edit->setText(chosen);
}

void TfImportAuksas::SpeedButton1Click() { chooseInto(EditFailas); }
void TfImportAuksas::SpeedButton2Click() { chooseInto(EditFailas2); }

// A refused file ends here: no report is kept, and the protocol stays empty because the caller has
// cleared it.
void TfImportAuksas::finish(const AuksasRun &r) {
    if (ShowFileRefusal(r.fileErrorCode, r.stop)) return;
    Memo1->setPlainText(r.report.errorLines().join(QLatin1Char('\n')));
    keepReport(r.report);
    // A cancelled run still shows its error lines and keeps its report, but gets no closing
    // message.
    if (!r.cancelled) core::ShowErrorByCode(r.finishingCode(), r.report.finishingText());
}

void TfImportAuksas::SpeedButton3Click() {
    Memo1->clear();
    core::ProgressWindowProgress progress;
    AuksasOptions o;
    // The separator follows the application's default locale at the time of the click; for a
    // Lithuanian locale it is a comma.
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    // The options hold only the address of progress, so it has to outlive the model's run.
    o.progress = &progress;
    const AuksasRun r = model_->SpeedButton3Click(pdbPath_, EditFailas2->text(), EditPreke->text(), EditSkolSask->text(), o);
    // The progress is ended before finish() brings up any message.
    progress.finish();
    finish(r);
}

// Same course as the invoices import, but with the receipts file, and without the goods code.
void TfImportAuksas::ImportuotiButtonClick() {
    Memo1->clear();
    core::ProgressWindowProgress progress;
    AuksasOptions o;
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    o.progress = &progress;
    const AuksasRun r = model_->ImportuotiButtonClick(pdbPath_, EditFailas->text(), EditSkolSask->text(), o);
    progress.finish();
    finish(r);
}

// The texts are stored as they stand, unchecked, whether or not an import was run.
void TfImportAuksas::settingsChanges(ini::IniFile::Changes &c) {
    const QString section = QString::fromLatin1(kAuksasSection);
    c.writeString(section, QStringLiteral("Preke"), EditPreke->text());
    c.writeString(section, QStringLiteral("Adresas1"), EditFailas->text());
    c.writeString(section, QStringLiteral("Adresas2"), EditFailas2->text());
    c.writeString(section, QStringLiteral("SkolSask"), EditSkolSask->text());
}

// Registered under the same name that recordFormName() returns; the factory builds the window
// without a parent.
void registerAuksasImportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportAuksas"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportAuksas(data, pdb); });
}

}  // namespace exchange
