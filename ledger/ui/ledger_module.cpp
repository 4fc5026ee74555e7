/*
 * Connects the ledger to the program by handing its windows and commands to the registries the
 * program passes in. Each window group has its own register function, which pairs a form name with
 * a function that makes the window, so nothing is opened here. The menus refer to windows by those
 * names, and a window left out of the list could not be found by its menu item.
 */
#include "ledger/ui/ledger_module.h"

#include "ledger/ui/definitions_windows.h"
#include "ledger/ui/opening_balances_window.h"
#include "ledger/ui/operation_list_window.h"
#include "ledger/ui/periods_windows.h"
#include "ledger/ui/reports/department_change_window.h"
#include "ledger/ui/reports/general_ledger_window.h"
#include "ledger/ui/reports/journal_history_windows.h"
#include "ledger/ui/reports/statutory_form_window.h"
#include "ledger/ui/reports/pairing_report_windows.h"
#include "ledger/ui/reports/cash_cost_windows.h"
#include "ledger/reports/general_journal.h"
#include "ledger/ui/reports/report_params_window.h"
#include "ledger/ui/reports/group_turnover_window.h"
#include "ledger/ui/reports/cash_book_windows.h"
#include "ledger/ui/reports/currency_turnover_windows.h"
#include "ledger/ui/reports/month_turnover_windows.h"
#include "ledger/ui/template_windows.h"
#include "ledger/ui/quick_entry_window.h"
#include "ledger/ui/revaluation_window.h"
#include "ledger/operation_print.h"
#include "ledger/ui/operation_card_window.h"
#include "ledger/ui/turnover_rebuild_commands.h"

namespace ledger {

// A new ledger window needs its register call here besides its menu item. The two printing calls
// take no registry, because they register print routines and not forms.
void LedgerModule::registerWindows(core::FormRegistry &registry) {
    registerOperationListWindows(registry);
    registerTemplateWindows(registry);
    registerQuickEntryWindow(registry);
    // The operation card and the printing of its operation (type 88).
    registerOperationCardWindow(registry);
    registerOperationPrinting();
    registerPeriodWindows(registry);
    registerOpeningBalanceWindow(registry);
    registerDefinitionWindows(registry);
    registerGroupTurnoverWindows(registry);
    registerDepartmentChangeWindows(registry);
    registerMonthTurnoverWindows(registry);
    registerCashBookWindows(registry);
    registerCurrencyTurnoverWindows(registry);
    registerReportParameterWindow(registry);
    registerGeneralLedgerWindows(registry);
    registerJournalHistoryWindows(registry);
    registerJournalPrinting();
    registerStatutoryFormWindow(registry);
    registerPairingReportWindows(registry);
    registerCashCostWindows(registry);
    registerRevaluationWindow(registry);
}

// Commands are kept apart from windows: a menu item made with C names a command, not a form.
void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    registerRebuildCommands(commands);
}

}  // namespace ledger
