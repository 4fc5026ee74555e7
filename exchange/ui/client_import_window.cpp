/*
 * Imports clients from a text file, starting from a code the user gives, and remembers where to go
 * on. A run without refused lines leaves the next code in nextCode_; when the window is destroyed,
 * settingsChanges() puts that code into the edit and stores it with the file path. The next window
 * reads both back. A refused file or refused lines only bring up a message, and the stored code
 * does not move.
 */
#include "exchange/ui/client_import_window.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/client_text.h"
#include "platform/ini/ini_file.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace exchange {

namespace {

const QString kClientSection = QStringLiteral("ImportasKlientu");

}  // namespace

TfImportKlient::TfImportKlient(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportKlient"));
    setWindowTitle(QStringLiteral("Klientų importas"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Importuojamų faktūrų failas"), this), 0, 0);
    EditFailas = namedEdit("EditFailas");
    grid->addWidget(EditFailas, 0, 1);
    SpeedButton2 = browseButton("SpeedButton2");
    grid->addWidget(SpeedButton2, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Pradinis kodas"), this), 1, 0);
    EditKodas = namedEdit("EditKodas");
    // Needed for eventFilter() to see the keys typed in the code edit.
    EditKodas->installEventFilter(this);
    grid->addWidget(EditKodas, 1, 1);
    SpeedButton3 = makeImportButton("SpeedButton3");
    grid->addWidget(SpeedButton3, 2, 1, Qt::AlignLeft);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    resize(520, 140);

    const ini::IniFile pdb(pdbPath_);
    EditKodas->setText(pdb.readString(kClientSection, QStringLiteral("Kodas")));
    EditFailas->setText(pdb.readString(kClientSection, QStringLiteral("Adresas")));
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Tekstiniai failai (*.txt);;Visi failai(*.*) (*)"));
    };
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
}

// The edits must still exist here, since settingsChanges() both writes to and reads from them.
TfImportKlient::~TfImportKlient() { writeSettings(); }

// A key the pick list has taken is not passed on to the edit.
bool TfImportKlient::eventFilter(QObject *o, QEvent *e) {
    if (o == EditKodas && e->type() == QEvent::KeyPress && core::PickOnKey(10, EditKodas, static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

void TfImportKlient::SpeedButton2Click() {
    const QString current = EditFailas->text();
    // A named file opens the dialog in its folder, "C:/in/a.txt" giving "C:/in". An empty field
    // passes an empty start and leaves the folder to the dialog.
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

void TfImportKlient::SpeedButton3Click() {
    const ClientImportResult r = ImportClientsText(dataFolder_, EditFailas->text(), EditKodas->text());
    // The file refusal comes first; the report is looked at only when the file was accepted.
    if (ShowFileRefusal(r.fileErrorCode, r.fileError)) return;
    // With any line refused the errors are shown and the method returns before nextCode_ is
    // touched.
    if (r.report.anyRefused()) {
        core::ShowErrorByCode(0, r.report.errorLines().join(QLatin1Char('\n')));
        return;
    }
    // A run that gives no code above 0 keeps the one from an earlier run of this window.
    if (r.nextCode > 0) nextCode_ = r.nextCode;
    core::ShowErrorByCode(35, r.report.finishingText());
}

void TfImportKlient::settingsChanges(ini::IniFile::Changes &c) {
    // The next import goes on after the last client made.
    if (nextCode_ > 0) EditKodas->setText(QString::number(nextCode_));
    // The edit is set before it is read here: with nextCode_ at 105, "105" is stored, and with -1
    // the typed text is kept.
    c.writeString(kClientSection, QStringLiteral("Kodas"), EditKodas->text());
    c.writeString(kClientSection, QStringLiteral("Adresas"), EditFailas->text());
}

// The factory passes no parent to the window.
void registerClientImportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportKlient"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportKlient(data, pdb); });
}

}  // namespace exchange
