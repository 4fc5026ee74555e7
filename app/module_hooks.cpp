/*
 * Connects core to the modules above it: one call fills the hook slots core keeps for opening and
 * saving a database, for menus, user rights, messages, module switching and pick lists. The slots
 * hold lambdas or plain functions, so core calls back without naming the modules. The open hooks
 * read module settings out of the company's .pdb file, and the session hooks write settings to it
 * and remove work files. One slot is copied from another, so those two assignments have an order.
 */
#include "app/module_hooks.h"

#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"
#include "core/database_open.h"
#include "core/company_settings.h"
#include "core/database_session.h"
#include "core/main_window.h"
#include "core/menu_commands.h"
#include "core/module_menus.h"
#include "core/users.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/messages.h"
#include "core/dialogs.h"
#include "core/record_helpers.h"
#include "core/user_windows.h"
#include "core/session_state.h"
#include "debts/settlement_act_names.h"
#include "fixedassets/fixed_asset_state.h"
#include "maintenance/database_choice.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "platform/ini/ini_file.h"
#include "printforms/default_forms.h"

void installModuleHooks() {
    core::DatabaseOpenHooks &open = core::databaseOpenHooks();
    open.readContractSettings = [](ini::IniFile &pdb) {
        contracts::LoadContractSettings(pdb);
        contracts::LoadContractDialogSettings(pdb);
    };
    open.readPrintedFormSettings = [](ini::IniFile &pdb) { printforms::LoadDefaultForms(pdb); };
    open.readSettlementActSettings = [](ini::IniFile &pdb) {
        debts::LoadSettlementActTypeNames(pdb);
    };
    open.readOrderImportSettings = [](ini::IniFile &pdb) {
        contracts::LoadOrderImportSettings(pdb);
    };

    open.rebuildIndexes = [] {
        // The window is parented to the main window and lives for this one call, so it is gone
        // when the rebuild returns or throws.
        maintenance::TDbaz window(core::TPforma::instance());
        maintenance::RebuildIndexes(core::session().dataFolder, nullptr, &window);
    };

    open.loadModulePanelPlace = core::LoadModulePanelPlace;
    open.refreshModulePanel = [] {
        if (core::TPoFModul *panel = core::modulePanel()) panel->Refresh();
    };
    open.closeCachedLookupTables = [] { core::CloseCachedLookupTables(); };
    core::messageHooks().setLookupFound = [](bool found) { core::PranDlg().LookupFound = found; };
    core::registerUserWindows();
    core::menuHooks().showUsers = core::openUsersWindow;
    // Copies the function assigned above, so that assignment has to come first. Replacing
    // open.rebuildIndexes later would not change what the menu runs.
    core::menuHooks().indexRebuild = open.rebuildIndexes;
    core::userHooks().applyModuleMask = [](int accessLevel) {
        if (core::TPforma *w = core::TPforma::instance()) w->menus()->applyModuleMask(accessLevel);
    };
    core::userHooks().menuItems = [](int module, int menu) {
        QList<core::RightsMenuItem> items;
        // With no main window, as in a batch run, the list comes back empty instead of failing.
        if (core::TPforma *w = core::TPforma::instance()) {
            for (const auto &[caption, tag] : w->menus()->rightsMenuItems(module, menu))
                items.append(core::RightsMenuItem{caption, tag});
        }
        return items;
    };
    core::menuHooks().afterModuleSwitch = [](core::Module m) {
        if (m == core::Module::Production) {
            // Production shows company.IMPAV as the title, while afterDatabaseOpen below sets
            // companyTitle. Both places also mark the balances as not open, so that flag never
            // outlives a new database or a switch to Production.
            fixedassets::FixedAssetCompanyTitle() = core::companySettings().company.IMPAV;
            fixedassets::FixedAssetBalancesOpen() = false;
        } else if (m == core::Module::ShortTerm) {
            fixedassets::ReadITSettings();
        }
        core::modulePanelAfterSwitch(m);
    };
    core::pickListRequestHook() = core::OpenPicker;
    core::registerPickerWindows();
    core::registerModulePanelAndLists();
    maintenance::setAppendDefaultDocumentForms(core::AppendDefaultDocumentForms);

    core::DatabaseSessionHooks &session = core::databaseSessionHooks();
    session.showLogon = core::showLogon;
    session.saveModulePanelPlace = core::SaveModulePanelPlace;
    session.savePdbSettings = [](const QString &pdbPath) {
        // Both savers write through one IniFile object on the path they are given.
        ini::IniFile pdb(pdbPath);
        contracts::SaveContractComment(pdb);
        printforms::SaveDefaultForms(pdb);
    };
    session.deleteModuleWorkFiles = [] {
        contracts::DeleteContractWorkFiles(core::session().workFolder);
    };
    session.afterDatabaseOpen = [] {
        fixedassets::FixedAssetCompanyTitle() = core::companySettings().companyTitle;
        fixedassets::FixedAssetBalancesOpen() = false;
    };
    session.deleteReportWorkTables = [] { fixedassets::DeleteReportTempTables(); };
}
