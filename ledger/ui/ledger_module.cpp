#include "ledger/ui/ledger_module.h"

namespace ledger {

void LedgerModule::registerWindows(core::FormRegistry &registry) {
    (void)registry;
}

void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    (void)commands;
}

}  // namespace ledger
