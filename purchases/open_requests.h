// What the windows of purchases are handed beside the shared values of
// core::OpenRequest (core/open_request.h).
#pragma once

#include "core/open_request.h"

namespace purchases {

// The purchase invoice TPirkimas.
struct InvoiceRequest : core::OpenPayload {
    // With OpenModeText "@@1A": the purchase prepayment invoice a new
    // invoice is made from.
    int PurchasePrepaymentNumber = 0;
    // A new invoice of this supplier (0: none), as the calling document
    // presets it.
    int PresetSupplier = 0;
};

// The mode text of a purchase invoice made from a purchase prepayment invoice.
inline constexpr char kFromPrepaymentMode[] = "@@1A";

}  // namespace purchases
