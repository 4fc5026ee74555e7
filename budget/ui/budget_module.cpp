/*
 * Plugs the budget windows into the program through three hooks: windows with their print and
 * output handlers, undo steps, and menus. Windows and menus meet through class name strings: the
 * expenses entry under reports carries the same string that registerBudgetExpensesWindows
 * registers, so renaming a window means changing both.
 */
#include "budget/ui/budget_module.h"

#include "budget/advance/advance_undo.h"
#include "budget/advance/printouts.h"
#include "budget/psdf/psdf_container.h"
#include "budget/ui/accumulation_window.h"
#include "budget/ui/advance_distribution_page.h"
#include "budget/ui/advance_outputs.h"
#include "budget/ui/advance_journal_windows.h"
#include "budget/ui/advance_windows.h"
#include "budget/ui/budget_ledger_window.h"
#include "budget/ui/expenses_windows.h"
#include "budget/ui/period_expenses_windows.h"
#include "budget/ui/psdf_definition_window.h"
#include "budget/ui/psdf_report_windows.h"
#include "core/menu_entries.h"

namespace budget {

// The calls given the registry add windows to it; those without an argument, such as
// registerAdvancePrinting, set up their part without it.
void BudgetModule::registerWindows(core::FormRegistry &registry) {
    registerPsdfDefinitionWindow(registry);
    registerAccumulationWindow(registry);
    registerPsdfReportWindows(registry);
    registerPsdfPrinting();
    registerBudgetExpensesWindows(registry);
    registerBudgetLedgerWindow(registry);
    registerBudgetLedgerContainer();
    registerPeriodExpensesWindows(registry);
    registerAdvancePrinting();
    registerAdvanceOutputs();
    registerAdvanceDistributionPage();
    registerAdvanceWindows(registry);
    registerAdvanceJournalWindows(registry);
}

void BudgetModule::registerUndoSteps() { registerAdvanceUndoSteps(); }

// The period expenses query window is registered above but has no entry in these three lists.
void BudgetModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    menus.add(Module::Budget, ModuleTop::Zodynai, {
        I(41, "&1. Padaliniai", F("TfPadalSar")),
        I(42, "&2. Projektai", F("TfProjekt")),
    });
    menus.add(Module::Budget, ModuleTop::Operacijos, {
        I(81, "&1. Duomenų kaupimas", N("TfSamatosKaupimas")),
    });
    // This name must stay equal to the string registered in expenses_windows.cpp.
    menus.add(Module::Budget, ModuleTop::Ataskaitos, {
        I(121, "&1. Išlaidų paskirstymas", N("TfSamatosIslaiduUzkl")),
    });
}

}  // namespace budget
