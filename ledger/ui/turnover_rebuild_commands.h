// The ledger module's recalculation commands: "recalculateLedgerBalances"
// (the monthly turnovers built again) and "journalCheck" (the general-journal
// check), both shown in the progress window with its "Nutraukti".
#pragma once

#include "core/ui/work_progress_window.h"
#include "core/forward.h"

namespace ledger {

void registerRebuildCommands(core::CommandRegistry &commands);

}  // namespace ledger
