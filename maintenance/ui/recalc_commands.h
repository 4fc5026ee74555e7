// The recalculation commands the menus call ("recalculateStockLots",
// "recalculateClientDebts" with "Pirkimai" or "Pardavimai"), each shown in
// the progress window with its "Nutraukti".
#pragma once

namespace core {
class CommandRegistry;
}

namespace maintenance {

void registerRecalcCommands(core::CommandRegistry &commands);

}  // namespace maintenance
