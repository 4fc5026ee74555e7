/*
 * Passes one form registry through a registration function per window group, so a new group needs
 * its header and a call here, while undo steps are registered by a separate method.
 */
#include "lowvalue/ui/lowvalue_module.h"

#include "lowvalue/containers.h"
#include "lowvalue/ui/card_windows.h"
#include "lowvalue/ui/dictionary_windows.h"
#include "lowvalue/ui/document_windows.h"
#include "lowvalue/ui/reports/balance_windows.h"
#include "lowvalue/ui/reports/inventory_window.h"
#include "lowvalue/ui/reports/movement_window.h"
#include "lowvalue/undo_steps.h"

namespace lowvalue {

void LowValueModule::registerWindows(core::FormRegistry &registry) {
    registerDocumentWindows(registry);
    registerDictionaryWindows(registry);
    registerCardWindows(registry);
    registerBalanceWindows(registry);
    registerMovementWindow(registry);
    registerInventoryWindow(registry);
    // Takes no registry argument, so its registrations don't depend on the one passed in.
    registerLowValueContainers();
}

void LowValueModule::registerUndoSteps() { registerAssetUndoSteps(); }

}  // namespace lowvalue
