/*
 * Registers the commands on whole databases and gives them their windows. The update check, the
 * copies and the deletion each build a local DatabaseCommandsWindowUi, through which the work asks
 * for a file, reports progress and opens a database; its TDbaz is made on first use and goes with
 * the object. The index rebuild makes its own TDbaz on the heap instead, because that window may
 * outlive the command. Paths travel through the shared core::session().
 */
#include "maintenance/ui/database_commands.h"

#include "core/commands.h"
#include "core/company_settings.h"
#include "core/database_session.h"
#include "core/session_state.h"
#include "core/ui/main_window.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/ui/database_choice_window.h"
#include "maintenance/ui/update_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>

namespace maintenance {
namespace {

// Hidden subwindows count too, as the list is not filtered. Without a main window the answer is
// false.
bool anyChildWindowOpen() {
    core::TPforma *main = core::TPforma::instance();
    return main && main->mdiArea() && !main->mdiArea()->subWindowList().isEmpty();
}

QWidget *mainWindow() { return core::TPforma::instance(); }

}  // namespace

DatabaseCommandsWindowUi::DatabaseCommandsWindowUi() = default;

// The window is also a child of the main window; deleting it here takes it off the parent's list,
// so it is not deleted twice.
DatabaseCommandsWindowUi::~DatabaseCommandsWindowUi() { delete window_; }

// Created at the first progress call, so a command that reports none makes no window.
TDbaz *DatabaseCommandsWindowUi::window() {
    if (!window_) window_ = new TDbaz(mainWindow());
    return window_;
}

bool DatabaseCommandsWindowUi::chooseDatabaseFile(const QString &title, const QString &folder,
                                                  const QString &proposedName, QString *path) {
    QFileDialog dlg(QApplication::activeWindow(), title, folder,
                    QStringLiteral("Duomenų bazes (*.pdb)"));
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix(QStringLiteral("pdb"));
    if (!proposedName.isEmpty()) dlg.selectFile(proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    *path = dlg.selectedFiles().first();
    return true;
}

void DatabaseCommandsWindowUi::step(const QString &text) { window()->step(text); }

void DatabaseCommandsWindowUi::gauge(int position, int maximum) {
    window()->gauge(position, maximum);
}

// Reads window_ directly, since window() would create a window just to hide it.
void DatabaseCommandsWindowUi::done() {
    if (window_) window_->finished();
}

// The namespace is needed: the plain name would find this member, which takes no argument.
void DatabaseCommandsWindowUi::showUpdateWindow() { maintenance::showUpdateWindow(false); }

void DatabaseCommandsWindowUi::openDatabase(const QString &pdbPath, const QString &dataFolder) {
    // OpenDatabase takes no arguments, so the session is filled before the call. Without a main
    // window only the session changes.
    core::session().pdbPath = pdbPath;
    core::session().dataFolder = dataFolder;
    if (core::TPforma *main = core::TPforma::instance()) main->OpenDatabase();
}

void showUpdateWindow(bool automatic) {
    TPoFAtnauj window(core::session().dataFolder, mainWindow());
    window.setAutomaticMode(automatic);
    window.exec();
}

void registerDatabaseCommands(core::CommandRegistry &commands) {
    commands.add(QStringLiteral("indexRebuild"), std::function<void()>([] {
        // After an error the window stays until "Nutraukti" closes it.
        auto *window = new TDbaz(mainWindow());
        // Covers only a window closed by "Nutraukti" after an error. A hidden one was never
        // closed, so the attribute does not free it and the two deletes below do.
        window->setAttribute(Qt::WA_DeleteOnClose);
        try {
            RunIndexRebuildCommand(core::session().dataFolder, anyChildWindowOpen(), window);
        } catch (...) {
            if (!window->isVisible()) delete window;
            throw;
        }
        if (!window->isVisible()) delete window;
    }));
    commands.add(QStringLiteral("databaseUpdateAtOpen"),
                 std::function<void()>([] { showUpdateWindow(true); }));
    commands.add(QStringLiteral("databaseUpdate"), std::function<void()>([] {
        DatabaseCommandsWindowUi ui;
        CheckDatabaseUpdate(ui);
    }));
    commands.add(QStringLiteral("databaseCopy"), std::function<void()>([] {
        DatabaseCommandsWindowUi ui;
        CopyDatabase(ui);
    }));
    commands.add(QStringLiteral("databaseDelete"), std::function<void()>([] {
        DatabaseCommandsWindowUi ui;
        DeleteDatabase(ui);
    }));
    commands.add(QStringLiteral("dictionaryCopy"), std::function<void()>([] {
        DatabaseCommandsWindowUi ui;
        CopyDatabaseWithDictionaries(ui);
    }));
    commands.add(QStringLiteral("euroConversion"), std::function<void()>([] {
        const core::SessionState &s = core::session();
        // The session's work folder comes first; when it is empty, one is derived from the
        // database path.
        const QString work =
            s.workFolder.isEmpty() ? core::workFolderFromPdb(s.pdbPath) : s.workFolder;
        ConvertToEuro(s.dataFolder, core::companySettings().currencySign, work);
    }));
}

}  // namespace maintenance
