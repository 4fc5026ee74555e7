/*
 * Imports asset cards, departments and persons from up to three DBF files into the session's data
 * folder. Each kind has a row with a check box, a file name and a folder label, and a click joins
 * the last two into a full path for every ticked row. ImportDosAssets does the work in one call;
 * its lines and errors fill the two lists, and its refusal and error texts decide which message
 * ends the run. The rows are addressed by index, and their order must agree wherever it is used.
 */
#include "exchange/ui/dos_assets_window.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/work_progress_window.h"
#include "exchange/imports/dos_assets.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace exchange {

TfrmImportITDOS::TfrmImportITDOS(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmImportITDOS"));
    setWindowTitle(QStringLiteral("\"IT (DOS)\" programos duomenų importas"));
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("DB katalogas: ") + QDir::toNativeSeparators(core::session().dataFolder).toUpper(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    v->addWidget(Label1);
    auto *group = new QGroupBox(QStringLiteral(" Importuoti "), this);
    auto *grid = new QGridLayout(group);
    // These arrays run in parallel: entry i of each describes row i, so a row has to be added or
    // moved in all of them, in row() and in the path list of BitBtn4Click.
    const char *const captions[] = {"IT kortelės", "Padaliniai", "Asmenys"};
    const char *const checks[] = {"cbKort", "cbPad", "cbAsm"};
    const char *const edits[] = {"ebKort", "ebPad", "ebAsm"};
    const char *const buttons[] = {"BitBtn11", "BitBtn2", "BitBtn3"};
    const char *const folders[] = {"lbKort", "lbPad", "lbAsm"};
    // Addresses of the member pointers, so that the loop can fill the named members while building
    // the rows alike.
    QCheckBox **checkOut[] = {&cbKort, &cbPad, &cbAsm};
    QLineEdit **editOut[] = {&ebKort, &ebPad, &ebAsm};
    QPushButton **buttonOut[] = {&BitBtn11, &BitBtn2, &BitBtn3};
    QLabel **folderOut[] = {&lbKort, &lbPad, &lbAsm};
    // The first file dialog opens in the work folder; later ones open where the last file was
    // chosen.
    lastFolder_ = core::session().workFolder;
    for (int i = 0; i < 3; ++i) {
        auto *check = *checkOut[i] = new QCheckBox(group);
        check->setObjectName(QString::fromLatin1(checks[i]));
        // Ticked before the signal is connected below, which is fine because a new panel needs no
        // hiding.
        check->setChecked(true);
        grid->addWidget(check, i, 0);
        auto *panel = panels_[i] = new QWidget(group);
        auto *h = new QHBoxLayout(panel);
        h->setContentsMargins(0, 0, 0, 0);
        // The captions hold Lithuanian letters and are decoded as UTF-8, unlike the plain ASCII
        // object names.
        h->addWidget(new QLabel(QString::fromUtf8(captions[i]), panel));
        auto *edit = *editOut[i] = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(edits[i]));
        h->addWidget(edit, 1);
        auto *button = *buttonOut[i] = new QPushButton(QStringLiteral("Pasirinkti failą"), panel);
        button->setObjectName(QString::fromLatin1(buttons[i]));
        h->addWidget(button);
        auto *folder = *folderOut[i] = new QLabel(panel);
        folder->setObjectName(QString::fromLatin1(folders[i]));
        h->addWidget(folder);
        grid->addWidget(panel, i, 1);
        // Unticking hides the whole row but keeps its text, so ticking it again brings the earlier
        // choice back.
        connect(check, &QCheckBox::toggled, panel, &QWidget::setVisible);
        // The index is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { chooseFor(i); });
    }
    v->addWidget(group);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Likučių data"), this));
    ebLD = new QLineEdit(this);
    ebLD->setObjectName(QStringLiteral("ebLD"));
    dateRow->addWidget(ebLD);
    BitBtn4 = new QPushButton(QStringLiteral("Importuoti"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Baigti"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(true);
    dateRow->addWidget(BitBtn4);
    dateRow->addWidget(BitBtn1);
    dateRow->addStretch(1);
    v->addLayout(dateRow);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lbDuomenys = new QListWidget(PageControl1);
    lbDuomenys->setObjectName(QStringLiteral("lbDuomenys"));
    lbKlaidos = new QListWidget(PageControl1);
    lbKlaidos->setObjectName(QStringLiteral("lbKlaidos"));
    PageControl1->addTab(lbDuomenys, QStringLiteral("Pradiniai duomenys"));
    PageControl1->addTab(lbKlaidos, QStringLiteral("Klaidos"));
    v->addWidget(PageControl1, 1);
    chooseFile = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Bylos pasirinkimas"), folder,
                                            QStringLiteral("DBF bylos (*.dbf);;Visi failai (*.*)"));
    };
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { core::closeWithFrame(this); });
    resize(640, 480);
}

TfrmImportITDOS::~TfrmImportITDOS() = default;

// Gathers one row's widgets so that the callers can work by index. Index 2 falls to the default
// branch, as would any other value, so callers must keep to 0 to 2.
TfrmImportITDOS::Row TfrmImportITDOS::row(int i) const {
    switch (i) {
    case 0: return {cbKort, panels_[0], ebKort, lbKort};
    case 1: return {cbPad, panels_[1], ebPad, lbPad};
    default: return {cbAsm, panels_[2], ebAsm, lbAsm};
    }
}

// Splits the chosen path between two widgets: C:/a/k.dbf puts k.dbf in the field and the folder in
// the label. The folder is remembered for all three rows, so the next dialog opens there whichever
// row asks. Cancelling changes nothing.
void TfrmImportITDOS::chooseFor(int i) {
    const QString chosen = chooseFile ? chooseFile(lastFolder_) : QString();
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    lastFolder_ = info.absolutePath();
    row(i).file->setText(info.fileName());
    row(i).folder->setText(QDir::toNativeSeparators(lastFolder_));
}

void TfrmImportITDOS::BitBtn4Click() {
    lbDuomenys->clear();
    lbKlaidos->clear();
    DosAssetFiles files;
    // In row order: cards 0, departments 1, persons 2.
    QString *paths[] = {&files.cards, &files.departments, &files.persons};
    for (int i = 0; i < 3; ++i) {
        const Row r = row(i);
        // A skipped row leaves its path empty, and that is how the import learns that the file was
        // not given.
        if (!r.check->isChecked() || r.file->text().trimmed().isEmpty()) continue;
        // A row's folder is the one chosen for it (the work folder until then).
        const QString folder = r.folder->text().isEmpty() ? core::session().workFolder : r.folder->text();
        *paths[i] = QDir(folder).filePath(r.file->text().trimmed());
    }
    files.balanceDate = ebLD->text();
    // Passed apart from the path, so a ticked cards row with no file name can be told from an
    // unticked one.
    files.cardsOn = cbKort->isChecked();
    DosAssetImportResult result;
    {
        // The wait cursor and the progress window last only for this block, so both are gone
        // before any message is shown.
        core::WaitCursor wait;
        core::ProgressWindowProgress progress;
        result = ImportDosAssets(core::session().dataFolder, files, &progress);
    }
    // The lists are filled before the outcome is tested, so even a refused or failed run shows
    // what it returned.
    lbDuomenys->addItems(result.lines);
    lbKlaidos->addItems(result.errors);
    // A refusal returns the user to the balance date field, while the error below only shows its
    // text.
    if (!result.refusal.isEmpty()) {
        core::ShowErrorByCode(0, result.refusal, core::MessageKind::Error);
        ebLD->setFocus();
        return;
    }
    if (!result.error.isEmpty()) {
        core::ShowErrorByCode(0, result.error, core::MessageKind::Error);
        return;
    }
    // Entries in the error list don't make the run a failure: their page comes forward and the
    // completion message still follows.
    if (!result.errors.isEmpty()) PageControl1->setCurrentWidget(lbKlaidos);
    core::ShowErrorByCode(0, QString::fromUtf8(kDosAssetsDone));
}

// The window takes its folders from the session, so the open request goes unused. It is created
// without a parent and handed to showWindow together with the area.
void registerDosAssetsWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmImportITDOS"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfrmImportITDOS;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
