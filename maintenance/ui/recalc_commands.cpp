/*
 * Registers the two recalculation commands, each with a progress object that lives just as long as
 * its run.
 */
#include "maintenance/ui/recalc_commands.h"

#include "core/commands.h"
#include "core/ui/work_progress_window.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/stock_lot_rebuild.h"

namespace maintenance {

void registerRecalcCommands(core::CommandRegistry &commands) {
    commands.add(QStringLiteral("recalculateStockLots"), std::function<void()>([] {
                     core::ProgressWindowProgress progress;
                     closing::RecalculateStockLots({}, &progress);
                 }));
    // The side comes from the command's caller and is passed on as it is; the stock lot command
    // takes no argument.
    commands.add(QStringLiteral("recalculateClientDebts"), core::Command([](const QString &side) {
                     core::ProgressWindowProgress progress;
                     closing::RecalculateClientDebts(side, {}, &progress);
                 }));
}

}  // namespace maintenance
