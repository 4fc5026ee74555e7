/*
 * Constructing the module fills the hooks of the database, message, dialog and pick-list services
 * with window functions, so those services reach the windows through the hooks alone. startModules
 * then walks the registered modules and lets each add its windows, commands and undo steps to the
 * shared registries. Later module switches are passed on to the modules panel.
 */
#include "core/ui/frame_module.h"

#include "core/commands.h"
#include "core/database_open.h"
#include "core/database_session.h"
#include "core/lock_wait.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/ui/about_window.h"
#include "core/ui/dialogs.h"
#include "core/ui/form_registry.h"
#include "core/ui/line_files_window.h"
#include "core/ui/main_window.h"
#include "core/ui/printer_setup.h"
#include "core/ui/progress_window.h"
#include "core/ui/user_windows.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"

namespace core {

FrameModule::FrameModule() {
    DatabaseOpenHooks &open = databaseOpenHooks();
    open.loadModulePanelPlace = LoadModulePanelPlace;
    open.refreshModulePanel = [] {
        // The panel is looked up at each call; without one the refresh does nothing.
        if (TPoFModul *panel = modulePanel()) panel->Refresh();
    };
    DatabaseSessionHooks &session = databaseSessionHooks();
    session.showLogon = showLogon;
    session.saveModulePanelPlace = SaveModulePanelPlace;
    messageHooks().setLookupFound = [](bool found) { PranDlg().LookupFound = found; };
    dialogHooks().normalizeDate = NormalizeDateToDotFormat;
    pickListRequestHook() = OpenPicker;
    installBusyQuestion();
    installIndexOrderProgress({StartProgress, StepProgress, CloseProgress});
}

void FrameModule::registerWindows(FormRegistry &) {
    registerUserWindows();
    registerModulePanelAndLists();
    registerAboutWindow();
    registerLineFilesWindow();
}

void FrameModule::registerCommands(CommandRegistry &commands) {
    commands.add(QStringLiteral("showUsers"), std::function<void()>(openUsersWindow));
    // TPforma::instance() is read when the command runs, so registering it needs no such instance
    // yet.
    commands.add(QStringLiteral("printerSetup"), std::function<void()>([] { ShowPrinterSetup(TPforma::instance()); }));
}

void FrameModule::moduleSwitched(Module module) { modulePanelAfterSwitch(module); }

void startModules() {
    // One module finishes all three steps before the next begins, so a step cannot count on what a
    // later module registers.
    forEachModule([](AppModule &m) {
        m.registerWindows(FormRegistry::instance());
        m.registerCommands(commands());
        m.registerUndoSteps();
    });
}

}  // namespace core
