#include "ledger/ui/ledger_module.h"

#include "ledger/ui/quick_entry_window.h"

namespace ledger {

void LedgerModule::registerWindows(core::FormRegistry &registry) {
    registerQuickEntryWindow(registry);
}

void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    (void)commands;
}

}  // namespace ledger
