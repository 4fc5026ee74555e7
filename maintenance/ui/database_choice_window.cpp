/*
 * Runs the choice of a .pdb file and shows the waiting window around the work that follows.
 * SelectPdbFile runs the folder chooser modally and hands back its path, while TDbaz passes itself
 * to DatabaseChoice as the user interface, so the choice calls back into its dialogs, label and
 * gauge. During a task, step and processEvents let window messages through, and that is how a
 * press of "Nutraukti" raises the flag that cancelRequested reports. Whether the same press also
 * closes the window depends on the stopped flag, set by finished and failed and cleared by
 * showCancel(true).
 */
#include "maintenance/ui/database_choice_window.h"

#include "core/prompter.h"
#include "core/ui/progress_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace maintenance {
namespace {
const QString kBoxCaption = QStringLiteral("Dėmesio !");
}  // namespace

// ---------------------------------------------------------------- TSelectDirDlg

TSelectDirDlg::TSelectDirDlg(const QString &caption, const QString &folder, QWidget *parent)
    : QDialog(parent), folder_(folder) {
    setWindowTitle(caption);
    setFixedSize(370, 290);
    auto *l1 = new QLabel(QStringLiteral("Folderis"), this);
    l1->setGeometry(8, 8, 92, 13);
    auto *folderBox = new QLineEdit(QDir::toNativeSeparators(folder), this);
    folderBox->setObjectName(QStringLiteral("FolderBox"));
    folderBox->setReadOnly(true);
    folderBox->setGeometry(8, 24, 313, 20);
    auto *l2 = new QLabel(QStringLiteral("PDB failai"), this);
    l2->setGeometry(8, 56, 57, 13);
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("FileList"));
    files_->setGeometry(8, 72, 320, 138);
    // Read once, when the dialog is built, and sorted by name without regard to case.
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral("*.pdb")}, QDir::Files,
                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : found) files_->addItem(fi.fileName());
    // With the first row current "Pasirinkti" works at once. An empty folder leaves no current
    // item, and choose then returns with the dialog still open.
    if (files_->count() > 0) files_->setCurrentRow(0);

    auto *choose = new QPushButton(QStringLiteral("&Pasirinkti"), this);
    choose->setGeometry(10, 224, 77, 27);
    choose->setDefault(true);
    auto *create = new QPushButton(QStringLiteral("N&auja bazė"), this);
    create->setGeometry(132, 224, 77, 27);
    auto *cancel = new QPushButton(QStringLiteral("&Nutraukti"), this);
    cancel->setGeometry(256, 224, 77, 27);
    connect(choose, &QPushButton::clicked, this, &TSelectDirDlg::choose);
    connect(files_, &QListWidget::itemDoubleClicked, this, &TSelectDirDlg::choose);
    connect(create, &QPushButton::clicked, this, &TSelectDirDlg::newDatabase);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    files_->setFocus();
    // rect() starts at 0,0, so its center is half the dialog's size. On a free area of 1920 x 1040
    // at the origin that is (959,519) minus (184,144), a top left corner at (775,375).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSelectDirDlg::choose() {
    QListWidgetItem *item = files_->currentItem();
    if (!item) return;
    result_ = QDir(folder_).filePath(item->text());
    accept();
}

// A cancelled or blank name closes the whole dialog as rejected, while a name that newDatabasePath
// refuses only brings a message and leaves the dialog open for another try. result_ is set just
// before accept, so a rejected dialog has an empty result.
void TSelectDirDlg::newDatabase() {
    QString name;
    if (!core::prompter().input(QStringLiteral("Dėmesio!"),
                                QStringLiteral("Įveskite naujos bazės pavadinimą !"), &name) ||
        name.trimmed().isEmpty()) {
        reject();
        return;
    }
    QString path;
    if (!newDatabasePath(folder_, name, &path)) {
        core::prompter().message(
            core::MessageKind::Error, kBoxCaption,
            QStringLiteral("Netinkamas duomenų bazės pavadinimas: ") + name);
        return;
    }
    result_ = path;
    accept();
}

// *path is both input and output: the folder is read from it before it is cleared or overwritten.
// left() returns the whole path when maxLength is not below its length.
bool SelectPdbFile(const QString &caption, QString *path, int maxLength) {
    TSelectDirDlg dlg(caption, *path, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted || dlg.result().isEmpty()) {
        path->clear();
        return false;
    }
    *path = dlg.result().left(maxLength);
    return true;
}

// ---------------------------------------------------------------- TDbaz

TDbaz::TDbaz(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Dbaz"));
    setWindowTitle(QStringLiteral("Prašom palaukti"));
    setFixedSize(360, 130);
    // While it shows, the work lets window messages through (for
    // "Nutraukti"); the program's commands wait, so none closes the database
    // under the work.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto *lay = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    QFont f = label_->font();
    f.setBold(true);
    label_->setFont(f);
    gauge_ = new core::GaugeBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    cancel_ = new QPushButton(QStringLiteral("Nutraukti"), this);
    cancel_->setObjectName(QStringLiteral("ButtonNutraukti"));
    // Hidden until showCancel(true) or failed() shows it. reject looks at this visibility, so
    // Escape does nothing before then.
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &TDbaz::ButtonNutrauktiClick);
    lay->addWidget(label_);
    lay->addWidget(gauge_);
    lay->addWidget(cancel_, 0, Qt::AlignHCenter);
}

// The gauge and the cancel request are reset first, so one window can serve several runs.
ChoiceResult TDbaz::runChoice(const QStringList &arguments, DatabaseChoiceActions actions) {
    gauge_->setValue(0);
    cancelRequested_ = false;
    if (!actions.createDatabase) {
        actions.createDatabase = [this](const QString &pdbPath, const QString &baseName) {
            // The window is modal, so it has to go on both ways out or it would keep the commands
            // blocked. The exception still reaches the caller. An action given by the caller gets
            // no such wrapper.
            try {
                CreateDatabase(pdbPath, baseName, this);
            } catch (...) {
                hide();
                throw;
            }
            hide();
        };
    }
    DatabaseChoice choice(*this, std::move(actions));
    return choice.run(arguments);
}

void TDbaz::step(const QString &text) {
    label_->setText(text);
    if (!isVisible()) show();
    // repaint draws the new text at once, since the work does not return to the event loop.
    // processEvents then delivers waiting clicks, so slots can run inside this call.
    repaint();
    QApplication::processEvents();
}

void TDbaz::gauge(int position, int maximum) {
    // Position 2 of 3 gives 66.7, shown as 67. A maximum of zero or less gives 0 and avoids the
    // division.
    gauge_->setValue(maximum > 0 ? int(qRound(position * 100.0 / maximum)) : 0);
    // Draws only; no click is handled here, so long work must also call step or processEvents for
    // "Nutraukti" to be noticed.
    gauge_->repaint();
}

void TDbaz::gauge(int percent) {
    gauge_->setValue(percent);
    gauge_->repaint();
}

void TDbaz::showCancel(bool visible) {
    // A cancellable task starts with a fresh request.
    if (visible) {
        cancelRequested_ = false;
        stopped_ = false;
    }
    // Hiding the button leaves both flags alone, so a request already made can still be read.
    cancel_->setVisible(visible);
}

void TDbaz::finished() {
    stopped_ = true;
    cancel_->hide();
    hide();
}

void TDbaz::failed() {
    // Stays on screen after an error; "Nutraukti" closes it.
    stopped_ = true;
    // The button must be visible for Escape and the close button to work, as reject ignores them
    // otherwise.
    cancel_->show();
    if (!isVisible()) show();
}

void TDbaz::processEvents() { QApplication::processEvents(); }

// While work runs this only records the request; the work has to ask cancelRequested and end by
// itself. Once stopped, the base class reject is named explicitly, because TDbaz::reject would
// call back here without end.
void TDbaz::ButtonNutrauktiClick() {
    cancelRequested_ = true;
    if (stopped_) QDialog::reject();
}

void TDbaz::reject() {
    if (cancel_->isVisible()) ButtonNutrauktiClick();
}

bool TDbaz::openPdbFileDialog(const QString &initialFolder, QString *path) {
    QFileDialog dlg(QApplication::activeWindow(), QStringLiteral("Duomenų bazės"), initialFolder,
                    QStringLiteral("Duomenų bazės (*.pdb)"));
    // A name that does not exist yet asks for a new database: the dialog
    // says so, a new user has none to choose.
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog shows the label texts set below; a platform dialog may ignore them.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Pavadinimas (naujas sukurs duomenų bazę):"));
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Atidaryti"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name without an extension gets one: "nauja" comes back as "nauja.pdb".
    dlg.setDefaultSuffix(QStringLiteral("pdb"));
    // Here *path stays untouched on false, unlike in SelectPdbFile, which clears it.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    *path = dlg.selectedFiles().first();
    return true;
}

bool TDbaz::selectPdbFile(const QString &caption, QString *path, int maxLength) {
    return SelectPdbFile(caption, path, maxLength);
}

}  // namespace maintenance
