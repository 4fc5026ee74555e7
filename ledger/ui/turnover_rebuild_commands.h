// The ledger module's recalculation commands: "recalculateLedgerBalances"
// (the monthly turnovers built again) and "journalCheck" (the general-journal
// check), both shown in the progress window with its "Nutraukti".
#pragma once

#include "ledger/turnover_rebuild_progress.h"

namespace core {
class CommandRegistry;
}

namespace ledger {

// The shared progress window: one window per pass, its gauge stepped by
// records, "Nutraukti" read between records.
class ProgressWindowProgress : public WorkProgress {
public:
    void start(const QString &caption, qint64 total) override;
    void step(qint64 done) override;
    bool cancelRequested() override;
    void finish() override;

private:
    qint64 total_ = 0;
    qint64 every_ = 1;
    qint64 shown_ = 0;
};

void registerRebuildCommands(core::CommandRegistry &commands);

}  // namespace ledger
