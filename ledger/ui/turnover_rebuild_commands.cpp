/*
 * Binds two command names to ledger jobs; each call builds its own progress object on the stack
 * and hands the job its address, so the object lives exactly as long as the job runs.
 */
#include "ledger/ui/turnover_rebuild_commands.h"

#include "core/commands.h"
#include "ledger/journal_check.h"
#include "ledger/turnover_rebuild.h"

namespace ledger {

void registerRebuildCommands(core::CommandRegistry &commands) {
    commands.add(QStringLiteral("recalculateLedgerBalances"), std::function<void()>([] {
                     core::ProgressWindowProgress progress;
                     RecalculateLedgerBalances(&progress);
                 }));
    commands.add(QStringLiteral("journalCheck"), std::function<void()>([] {
                     core::ProgressWindowProgress progress;
                     CheckGeneralJournal(&progress);
                 }));
}

}  // namespace ledger
