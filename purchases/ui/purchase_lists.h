// The document lists of purchases (core/widgets/document_lists.h): TPirfsar
// (purchase bills) and TPirkSar (purchase invoices).
#pragma once

#include "core/forward.h"

namespace purchases {

void registerPurchaseLists(core::FormRegistry &registry);

}  // namespace purchases
