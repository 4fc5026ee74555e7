// What the windows of contracts and orders are handed beside the shared
// values of core::OpenRequest.
#pragma once

#include "core/open_request.h"

namespace contracts {

// Contract and order windows: 0 sales, 1 purchase contract, 2 sales, 3 purchase order.
struct ContractRequest : core::OpenPayload {
    int ContractKind = 0;
};

}  // namespace contracts
