/*
 * Plugs the stock subsystem into the program's registries: its windows, lists, print containers
 * and undo steps, and two data repairs run as named commands. Both commands go through one runner,
 * which gives the repair the session's data folder and a progress callback and turns the outcome
 * or a database error into a message.
 */
#include "stock/ui/stock_correction_window.h"
#include "stock/ui/stock_module.h"

#include "core/commands.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/progress_window.h"
#include "platform/db/db_types.h"
#include "stock/data_repairs.h"
#include "stock/reports/report_containers.h"
#include "stock/stock_containers.h"
#include "stock/ui/chooser_windows.h"
#include "stock/ui/movement_window.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/stock_lists.h"
#include "stock/ui/stock_pickers.h"
#include "stock/ui/stocktaking_act_window.h"
#include "stock/ui/write_off_window.h"
#include "stock/undo_steps.h"

namespace stock {

namespace {

// A repair with the progress window; its cancel leaves the data as it was.
void runRepair(const QString &caption, RepairOutcome (*repair)(const QString &, const RepairProgress &),
               const QString &done) {
    // With no data folder set there is nothing to repair, so the command ends without a message.
    const QString folder = core::session().dataFolder;
    if (folder.isEmpty())
        return;
    // The progress window opens at the repair's first report, since only then is the total known.
    // The flag keeps CloseProgress from being called when the repair never reported.
    bool started = false;
    auto progress = [&](int step, int total) {
        if (!started) {
            core::StartProgress(caption, total);
            started = true;
        }
        // The returned value tells the repair whether to go on: it turns false once a cancel was
        // requested.
        core::StepProgressByRecord(step);
        return !core::CancelRequested;
    };
    try {
        const RepairOutcome r = repair(folder, progress);
        if (started)
            core::CloseProgress();
        // Only a finished repair is announced, and only when a text was given; another outcome
        // ends silently.
        if (r == RepairOutcome::Done && !done.isEmpty())
            core::ShowErrorByCode(0, done);
    } catch (const db::DbError &e) {
        // The throw skipped the close above, so the progress window is closed here before the
        // error is shown.
        if (started)
            core::CloseProgress();
        core::ShowErrorByCode(0, e.message());
    }
}

}  // namespace

void StockModule::registerCommands(core::CommandRegistry &commands) {
    commands.add(QStringLiteral("repairInvoicesWithoutLines"), std::function<void()>([] {
                     runRepair(QStringLiteral("Prašom palaukti - taisoma..."), &RepairInvoicesWithoutLines,
                               QStringLiteral("Taisymas baigtas."));
                 }));
    // The empty text makes this repair end without a closing message.
    commands.add(QStringLiteral("repairStockLotLinks"), std::function<void()>([] {
                     runRepair(QStringLiteral("Prašom palaukti - taisoma..."), &RepairStockLotLinks, QString());
                 }));
}

void StockModule::registerWindows(core::FormRegistry &registry) {
    registerStockPickers(registry);
    registerChooserWindows(registry);
    registerWriteOffWindow(registry);
    registerMovementWindow(registry);
    registerStockCorrectionWindow(registry);
    registerStockLists(registry);
    registerStockContainers();
    registerStockReportWindows(registry);
    registerStocktakingActWindow(registry);
    registerStockReportContainers();
}

void StockModule::registerUndoSteps() { registerStockUndoSteps(); }

}  // namespace stock
