/*
 * Connects the fixed assets subsystem to the program's life cycle. At registration it enters the
 * windows and the printing routines; later the program reports an opened database, a switch of
 * module and its own closing. Those events maintain two values shared by the subsystem, the
 * company title and the flag for open balances, which are reached through functions returning
 * references. Opening a database sets both afresh, and a switch to Production sets them again with
 * a different title.
 */
#include "fixedassets/ui/fixedassets_module.h"

#include "core/company_settings.h"
#include "fixedassets/fixed_asset_state.h"
#include "fixedassets/settings.h"
#include "platform/db/db_types.h"
#include "fixedassets/card_print.h"
#include "fixedassets/list_print.h"
#include "fixedassets/ui/forming_window.h"
#include "fixedassets/ui/register_window.h"
#include "fixedassets/ui/run_window.h"
#include "fixedassets/ui/card_editor_window.h"
#include "fixedassets/ui/dictionary_windows.h"
#include "fixedassets/ui/mileage_window.h"
#include "fixedassets/ui/value_changes_window.h"
#include "fixedassets/ui/parameters_window.h"
#include "fixedassets/ui/data_checks_window.h"
#include "fixedassets/ui/own_cards_window.h"
#include "fixedassets/ui/card_list_windows.h"
#include "fixedassets/card_lists.h"
#include "fixedassets/ui/act_windows.h"
#include "fixedassets/ui/transfer_windows.h"
#include "fixedassets/ui/reports/asset_report_windows.h"
#include "fixedassets/ui/reports/report_dialogs.h"
#include "fixedassets/ui/reports/listing_windows.h"
#include "fixedassets/ui/reports/status_windows.h"
#include "fixedassets/ui/reports/investment_window.h"
#include "fixedassets/ui/reports/element_list_window.h"
#include "fixedassets/ui/reports/card_printout_window.h"
#include "fixedassets/ui/reports/user_report_window.h"
#include "fixedassets/ui/reports/form_no3_window.h"
#include "fixedassets/ui/inventory_window.h"
#include "fixedassets/inventory_printouts.h"
#include "fixedassets/ui/reports/free_query_window.h"
#include "fixedassets/ui/reports/user_report_query_window.h"
#include "fixedassets/reports/listing_print.h"
#include "fixedassets/acts/act_print.h"
#include "fixedassets/acts/move_act.h"

namespace fixedassets {

// A new window or printout of the subsystem needs its call here. The window calls receive the
// registry; the printing calls take no argument, so they keep their registrations somewhere other
// than this registry.
void FixedAssetsModule::registerWindows(core::FormRegistry &registry) {
    registerCardEditorWindow(registry);
    registerValueChangesWindow(registry);
    registerMileageWindow(registry);
    registerDictionaryWindows(registry);
    registerRegisterWindow(registry);
    registerRunWindow(registry);
    registerFormingWindow(registry);
    registerParametersWindow(registry);
    registerDataChecksWindow(registry);
    registerOwnCardsWindows(registry);
    registerCardListWindows(registry);
    registerCardListPrinting();
    registerActWindows(registry);
    registerTransferWindows(registry);
    registerReportDialogs(registry);
    registerListingWindows(registry);
    registerStatusWindows(registry);
    registerInvestmentWindow(registry);
    registerElementListWindow(registry);
    registerCardPrintoutWindow(registry);
    registerUserReportWindow(registry);
    registerFormNo3Window(registry);
    registerFreeQueryWindow(registry);
    registerInventoryWindow(registry);
    registerUserReportQueryWindow(registry);
    registerAssetReportWindows(registry);
    registerListingPrinting();
    registerInvestmentPrinting();
    registerCardPrintout();
    registerUserReportPrinting();
    registerActPrinting();
    registerMoveActPrinting();
    registerListPrinting();
    registerCardPrinting();
    registerInventoryPrinting();
}

void FixedAssetsModule::databaseOpened() {
    try {
        // Runs before the two assignments below. A conversion error is swallowed and they still
        // take place; any other database error leaves the method at once, with the title and the
        // flag as they were.
        reloadModuleSettings();
    } catch (const db::DbError &e) {
        // A RIDAKOEF that is no number: the windows read the section again
        // when they open and report it there; the database opens all the same.
        if (e.code() != db::ErrorCode::ConvertError) throw;
    }
    FixedAssetCompanyTitle() = core::companySettings().companyTitle;
    FixedAssetBalancesOpen() = false;
}

// The temporary tables of the reports are dropped when the program closes, not when a module is
// switched.
void FixedAssetsModule::programClosing() { DeleteReportTempTables(); }

// Only two modules matter here; a switch to any other leaves the title, the flag and the settings
// as they are.
void FixedAssetsModule::moduleSwitched(core::Module module) {
    if (module == core::Module::Production) {
        // Production takes the title from the company record's IMPAV field, where databaseOpened
        // uses companyTitle.
        FixedAssetCompanyTitle() = core::companySettings().company.IMPAV;
        FixedAssetBalancesOpen() = false;
    } else if (module == core::Module::ShortTerm) {
        // ShortTerm has the settings read again but keeps the current title and balances flag.
        ReadITSettings();
    }
}

}  // namespace fixedassets
