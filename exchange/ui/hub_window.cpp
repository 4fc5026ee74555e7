/*
 * Fills a list with the import or export items of one mode and runs the item the user activates.
 * The caption holds the mode, and both the constructor and LBoxDblClick pass it to hubItems, so a
 * list row is also the index of its item. From there an item runs one of the hub's own operations,
 * first asks for another database, or goes straight to the form registry, which creates its
 * window. The own operations work on the session's data folder and report through message boxes.
 * File dialogs sit behind replaceable callbacks, and an empty answer ends the operation without a
 * message.
 */
#include "exchange/ui/hub_window.h"

#include "core/app_paths.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/ui/mdi_area.h"
#include "core/ui/work_progress_window.h"
#include "core/messages.h"
#include "exchange/exchange_hub.h"
#include "exchange/imports/asset_operations.h"
#include "exchange/imports/rkeeper_goods.h"
#include "exchange/system_data.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QVBoxLayout>

namespace exchange {

namespace {

}  // namespace

// Builds the list and sets the default file dialogs. The callbacks are public members, so a caller
// can replace them after construction.
TEksportas::TEksportas(const QString &modeText, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Eksportas"));
    // The caption is the mode word; anything but "Eksportas" is the import mode.
    setWindowTitle(modeText);
    LBox = new QListWidget(this);
    LBox->setObjectName(QStringLiteral("LBox"));
    for (const HubItem &item : hubItems(modeText))
        LBox->addItem(item.text);
    // The first row is made current so that Enter has an item to run before the user moves the
    // selection.
    LBox->setCurrentRow(0);
    // The filter sees Enter before the list does; the double click comes through the signal below.
    LBox->installEventFilter(this);
    connect(LBox, &QListWidget::itemDoubleClicked, this, [this] { LBoxDblClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(LBox);
    resize(560, 480);
    chooseSystemFile = [this](bool exportMode) {
        QFileDialog dlg(this, exportMode ? QStringLiteral("Save As") : QStringLiteral("Open"), QString(),
                        QStringLiteral("Tekstinė byla (*.txb);;Visi tekstai (*.*)"));
        dlg.setAcceptMode(exportMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A dump may name a new file, while a load accepts only one that exists.
        dlg.setFileMode(exportMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(QStringLiteral("txt"));
        // Cancelling gives an empty string, which ChooseSystemDataFile takes as the order to do
        // nothing.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        return dlg.selectedFiles().first();
    };
    chooseDatabase = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importas iš bazės"), QString(),
                                            QStringLiteral("Duomenų bazes (*.pdb)"));
    };
    chooseAssetFile = [this] {
        QFileDialog dlg(this, QStringLiteral("Pasirinkite Velkora ilgalaikio turto eksporto failą"), QString(),
                        QStringLiteral("Comma Separated Values (*.csv)"));
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(QStringLiteral("csv"));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        return dlg.selectedFiles().first();
    };
}

// Derived from the caption on each call, so changing the window title changes the mode, and with
// it the items LBoxDblClick looks up.
bool TEksportas::exportMode() const { return isExportMode(windowTitle()); }

bool TEksportas::eventFilter(QObject *o, QEvent *e) {
    if (o == LBox && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            LBoxDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Runs the current row's item. The Own and OtherDatabase cases finish inside the switch; the two
// window actions fall out of it to the registry code below.
void TEksportas::LBoxDblClick() {
    const QList<HubItem> &items = hubItems(windowTitle());
    const int i = LBox->currentRow();
    // currentRow() is -1 when no row is current. The upper bound guards the lookup, since the
    // items are fetched again here and not kept from the constructor.
    if (i < 0 || i >= items.size()) return;
    const HubItem &item = items.at(i);
    switch (item.action) {
    case HubAction::Own:
        // A set runOwn takes over the hub's own items completely; the built-in operations below
        // are reached only while it is unset.
        if (runOwn) runOwn(*this, item);
        else if (item.own == HubOwnAction::RKeeperGoods) ImportRKeeperGoods();
        else if (item.own == HubOwnAction::AssetOperations1) ImportFixedAssetOperations();
        else if (item.own == HubOwnAction::AssetOperations2) ImportFixedAssetOperationsNew();
        else if (item.own == HubOwnAction::SystemLoad || item.own == HubOwnAction::SystemDump ||
                 item.own == HubOwnAction::SystemDumpAccounts)
            ChooseSystemDataFile(item);
        else core::showNotAvailable(item.text);
        return;
    case HubAction::OtherDatabase:
        openOtherDatabase(item);
        return;
    case HubAction::Open:
    case HubAction::OpenModal:
        break;
    }
    core::FormRegistry &registry = core::FormRegistry::instance();
    // Asked before create, so an item whose window is not registered gets a message naming it.
    if (!registry.hasFactory(item.className)) {
        core::showNotAvailable(item.text);
        return;
    }
    registry.create(hubItemRequest(item), core::enclosingMdiArea(this));
}

// Anything but SystemLoad counts as a dump. SystemDumpAccounts, for example, opens the save dialog
// and then dumps kAccountsGroup to the chosen file.
void TEksportas::ChooseSystemDataFile(const HubItem &item) {
    const bool dump = item.own != HubOwnAction::SystemLoad;
    const QString file = chooseSystemFile ? chooseSystemFile(dump) : QString();
    if (file.isEmpty()) return;
    if (dump)
        ExportSystemData(QLatin1String(item.own == HubOwnAction::SystemDump ? kSystemGroup : kAccountsGroup), file);
    else
        ImportSystemData(file);
}

void TEksportas::ExportSystemData(const QString &group, const QString &file) {
    core::ProgressWindowProgress progress;
    const SystemDataResult r = DumpSystemData(core::session().dataFolder, group, file, &progress);
    if (!r.error.isEmpty()) core::ShowErrorByCode(0, r.error);
}

// After an error the function returns before the database is reopened, so OpenDatabase follows
// only a load that reported none.
void TEksportas::ImportSystemData(const QString &file) {
    core::ProgressWindowProgress progress;
    const SystemDataResult r =
        LoadSystemData(core::session().dataFolder, file, LoadableTables(core::programFolder()), &progress);
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    // What other windows read before is stale now: the database is opened again.
    if (core::TPforma *main = core::TPforma::instance()) main->OpenDatabase();
}

// The menu folder is read from the settings file at each run, so a changed value counts without
// reopening the hub. An error leaves the hub open.
void TEksportas::ImportRKeeperGoods() {
    const ini::IniFile pdb(core::session().pdbPath);
    const QString folder = pdb.readString(QStringLiteral("FAKTURA"), QStringLiteral("RKeeper_Adresas"));
    // The exchange:: prefix is needed: inside this method the bare name finds the member function,
    // which takes no arguments.
    const RKeeperGoodsResult r = exchange::ImportRKeeperGoods(core::session().dataFolder, folder);
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    core::ShowErrorByCode(0, QStringLiteral("Importuotas baigtas"));
    // The hub closes once the goods are in.
    core::closeWithFrame(this);
}

void TEksportas::ImportFixedAssetOperations() { importAssetOperations(false); }

void TEksportas::ImportFixedAssetOperationsNew() { importAssetOperations(true); }

// Shared body of both fixed-asset imports, which differ only in the form passed on. The free
// function ImportAssetOperations differs from this name by its capital letter alone.
void TEksportas::importAssetOperations(bool newerForm) {
    const QString file = chooseAssetFile ? chooseAssetFile() : QString();
    if (file.isEmpty()) return;
    // The decimal separator is the first character of the default locale's, so the same file can
    // be read differently under another locale.
    const AssetOperationsResult r =
        ImportAssetOperations(core::session().dataFolder, file,
                              newerForm ? AssetOperationsForm::Newer : AssetOperationsForm::Older,
                              QLocale().decimalPoint().at(0));
    // A file error code is shown by itself and ends the run; only without one are the result's
    // texts looked at, error before fileError.
    if (r.fileErrorCode) {
        core::ShowErrorByCode(r.fileErrorCode);
        return;
    }
    if (r.failed()) {
        core::ShowErrorByCode(0, r.error.isEmpty() ? r.fileError : r.error);
        return;
    }
    core::ShowErrorByCode(0, QString::fromUtf8(kAssetOperationsDone));
}

// Asks for a database until one is accepted or the dialog is cancelled. The accepted choice's data
// folder travels in the open request to the new window.
void TEksportas::openOtherDatabase(const HubItem &item) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    for (;;) {
        const QString pdb = chooseDatabase ? chooseDatabase() : QString();
        if (pdb.isEmpty()) return;
        const OtherDatabaseChoice c = checkOtherDatabase(pdb, core::session().dataFolder, core::session().workFolder,
                                                         core::programFolder());
        if (!c.refusal.isEmpty()) {
            core::ShowErrorByCode(0, c.refusal);
            // After a refusal is shown the dialog opens again, so the user can pick another
            // database without going back to the list.
            continue;
        }
        if (!registry.hasFactory(item.className)) {
            core::showNotAvailable(item.text);
            return;
        }
        registry.create(hubItemRequest(item, c.dataFolder), core::enclosingMdiArea(this));
        return;
    }
}

// The request's OpenModeText becomes the caption and so decides whether the hub lists imports or
// exports.
void registerHubWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TEksportas"), core::FormKind::F,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              auto *w = new TEksportas(request.OpenModeText);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
