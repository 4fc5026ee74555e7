// The lists of the stock documents: the write-offs TNurasym ("&2. Atsargų
// nurašymai") and the internal movements TVidSar ("&1. Atsargų vidiniai
// judėjimai"), document lists of the frame that hand the number, the new and
// copy flags and the list order to the document window.
#pragma once

#include "core/forward.h"

namespace stock {

void registerStockLists(core::FormRegistry &registry);

}  // namespace stock
