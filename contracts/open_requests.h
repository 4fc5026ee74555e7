// What the windows of contracts and orders are handed beside the shared
// values of core::OpenRequest.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace contracts {

// Contract and order windows: 0 sales, 1 purchase contract, 2 sales, 3 purchase order.
// An editor opened on a record also gets its number and version and the
// order of the list it came from.
struct ContractRequest : core::OpenPayload {
    int ContractKind = 0;
    int Numeris = 0;
    int Pakeitimas = 0;
    bool hasRecord = false;
    QString ListOrder;
};

// TPoFPasirSutart: the newest unsettled contracts (orders) of the kind, for
// the client when one is given; the chosen number goes to the request's
// PickTarget (an edit or a grid's current cell).
struct ContractPickRequest : core::OpenPayload {
    int ContractKind = 0;
    QString ClientText;
};

}  // namespace contracts
