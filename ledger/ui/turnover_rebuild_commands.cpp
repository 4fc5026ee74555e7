#include "ledger/ui/turnover_rebuild_commands.h"

#include "core/commands.h"
#include "core/ui/progress_window.h"
#include "ledger/journal_check.h"
#include "ledger/turnover_rebuild.h"

#include <QtGlobal>

#include <climits>

namespace ledger {

void ProgressWindowProgress::start(const QString &caption, qint64 total) {
    total_ = total;
    // About a thousand gauge steps a pass: window messages are let through
    // often enough for "Nutraukti" without slowing a long walk down.
    every_ = qMax<qint64>(1, total / 1000);
    shown_ = 0;
    core::StartProgress(caption, int(qMin<qint64>(total, INT_MAX)));
}

void ProgressWindowProgress::step(qint64 done) {
    // Steps may come a record or a page at a time.
    if (done - shown_ >= every_ || done >= total_) {
        shown_ = done;
        core::StepProgressByRecord(done);
    }
}

bool ProgressWindowProgress::cancelRequested() { return core::CancelRequested; }

void ProgressWindowProgress::finish() { core::CloseProgress(); }

void registerRebuildCommands(core::CommandRegistry &commands) {
    commands.add(QStringLiteral("recalculateLedgerBalances"), std::function<void()>([] {
                     ProgressWindowProgress progress;
                     RecalculateLedgerBalances(&progress);
                 }));
    commands.add(QStringLiteral("journalCheck"), std::function<void()>([] {
                     ProgressWindowProgress progress;
                     CheckGeneralJournal(&progress);
                 }));
}

}  // namespace ledger
