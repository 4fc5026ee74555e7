// What the windows of payments, receipts and cash are handed beside the
// shared values of core::OpenRequest.
#pragma once

#include "core/open_request.h"

namespace payments {

// The payment list and the payment-order printing: the print flag.
struct PaymentOrderPrintRequest : core::OpenPayload {
    int PaymentOrderPrintFlag = 0;
};

}  // namespace payments
