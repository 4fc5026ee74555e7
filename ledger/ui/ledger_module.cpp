#include "ledger/ui/ledger_module.h"

#include "ledger/operation_print.h"
#include "ledger/ui/operation_card_window.h"

namespace ledger {

void LedgerModule::registerWindows(core::FormRegistry &registry) {
    // The operation card and the printing of its operation (type 88).
    registerOperationCardWindow(registry);
    registerOperationPrinting();
}

void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    (void)commands;
}

}  // namespace ledger
