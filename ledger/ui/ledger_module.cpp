#include "ledger/ui/ledger_module.h"

#include "ledger/ui/turnover_rebuild_commands.h"

namespace ledger {

void LedgerModule::registerWindows(core::FormRegistry &registry) {
    (void)registry;
}

void LedgerModule::registerCommands(core::CommandRegistry &commands) {
    registerRebuildCommands(commands);
}

}  // namespace ledger
