/*
 * Hooks the debt windows, printouts and settings into the program through the three calls of a
 * module. Each call only forwards to free functions of the subsystem, so the module object holds
 * no state of its own here. A new debt window appears in the program once its register function is
 * added to registerWindows.
 */
#include "debts/ui/debts_module.h"

#include "debts/acts/act_container.h"
#include "debts/acts/act_list.h"
#include "debts/analysis/analysis_container.h"
#include "debts/journals/forecast_container.h"
#include "debts/journals/journal_container.h"
#include "debts/settlement_act_names.h"
#include "debts/summary/summary_container.h"
#include "debts/ui/act_list_windows.h"
#include "debts/ui/analysis_windows.h"
#include "debts/ui/balance_totals_window.h"
#include "debts/ui/creditor_windows.h"
#include "debts/ui/dimension_summary_windows.h"
#include "debts/ui/forecast_windows.h"
#include "debts/ui/invoice_payments_windows.h"
#include "debts/ui/journal_windows.h"
#include "debts/ui/overdue_windows.h"
#include "debts/ui/persons_summary_windows.h"
#include "debts/ui/services_debts_window.h"
#include "debts/ui/settlement_act_window.h"
#include "debts/ui/summary_windows.h"
#include "debts/undo_steps.h"

namespace debts {

// Two kinds of calls are mixed here: those that put windows into the given registry, and those
// without an argument, which register printing and containers. A report with its own print forms
// needs both.
void DebtsModule::registerWindows(core::FormRegistry &registry) {
    registerSettlementActWindow(registry);
    registerSummaryWindows(registry);
    registerBalanceTotalsWindow(registry);
    registerServicesDebtsWindow(registry);
    registerOverdueWindows(registry);
    registerSettlementActPrinting();
    registerDebtSummaryPrinting();
    registerActListWindows(registry);
    registerActListPrinting();
    registerCreditorWindows(registry);
    registerAnalysisPrinting();
    registerAnalysisWindows(registry);
    registerPaymentJournalWindows(registry);
    registerPaymentJournalContainer();
    registerInvoicePaymentsWindows(registry);
    registerForecastWindows(registry);
    registerPersonsSummaryWindows(registry);
    registerDimensionSummaryWindows(registry);
    registerPaymentForecastContainer();
}

// The only setting read here is the names of the settlement act types, from the ini file the
// caller has opened.
void DebtsModule::readSettings(ini::IniFile &pdb) {
    LoadSettlementActTypeNames(pdb);
}

void DebtsModule::registerUndoSteps() {
    registerDebtUndoSteps();
}

}  // namespace debts
