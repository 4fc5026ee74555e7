// The recalculation commands the menus call ("recalculateStockLots",
// "recalculateClientDebts" with "Pirkimai" or "Pardavimai"), each shown in
// the progress window with its "Nutraukti".
#pragma once

#include "core/forward.h"

namespace maintenance {

void registerRecalcCommands(core::CommandRegistry &commands);

}  // namespace maintenance
