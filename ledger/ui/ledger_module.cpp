#include "ledger/ui/ledger_module.h"

#include "ledger/ui/operation_list_window.h"
#include "ledger/ui/reports/department_change_window.h"
#include "ledger/ui/reports/group_turnover_window.h"
#include "ledger/ui/template_windows.h"

namespace ledger {

void LedgerModule::registerWindows(core::FormRegistry &registry) {
    registerOperationListWindows(registry);
    registerTemplateWindows(registry);
    registerGroupTurnoverWindows(registry);
    registerDepartmentChangeWindows(registry);
}

void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    (void)commands;
}

}  // namespace ledger
