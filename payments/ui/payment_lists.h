// The document lists of payments, receipts and cash (core/widgets/document_lists.h):
// TKioSar (cash expense orders), TMokSar (payments) and TIplSar (receipts).
#pragma once

#include "core/forward.h"

namespace payments {

void registerPaymentLists(core::FormRegistry &registry);

}  // namespace payments
