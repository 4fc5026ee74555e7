#include "app/module_hooks.h"

#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"
#include "core/database_open.h"
#include "core/company_settings.h"
#include "core/database_session.h"
#include "core/main_window.h"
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
        maintenance::TDbaz window(core::TPforma::instance());
        maintenance::RebuildIndexes(core::session().dataFolder, nullptr, &window);
    };

    open.closeCachedLookupTables = [] { core::CloseCachedLookupTables(); };
    core::messageHooks().setLookupFound = [](bool found) { core::PranDlg().LookupFound = found; };
    core::registerUserWindows();
    maintenance::setAppendDefaultDocumentForms(core::AppendDefaultDocumentForms);

    core::DatabaseSessionHooks &session = core::databaseSessionHooks();
    session.showLogon = core::showLogon;
    session.savePdbSettings = [](const QString &pdbPath) {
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
