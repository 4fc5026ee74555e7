#include "ledger/ui/ledger_module.h"

#include "ledger/ui/operation_list_window.h"
#include "ledger/ui/reports/cash_book_windows.h"
#include "ledger/ui/reports/currency_turnover_windows.h"
#include "ledger/ui/reports/month_turnover_windows.h"
#include "ledger/ui/template_windows.h"

namespace ledger {

void LedgerModule::registerWindows(core::FormRegistry &registry) {
    registerOperationListWindows(registry);
    registerTemplateWindows(registry);
    registerMonthTurnoverWindows(registry);
    registerCashBookWindows(registry);
    registerCurrencyTurnoverWindows(registry);
}

void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    (void)commands;
}

}  // namespace ledger
