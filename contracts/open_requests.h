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

// TPoFSutartSarAts: the choices of the contract list query (TPoFSutartSarUzkl)
// or of the order list query (TPoFUzsakSarUzkl), texts trimmed as typed.
struct ContractListRequest : core::OpenPayload {
    QString caption;
    QString endsFrom, endsTo, startsFrom, startsTo, signedFrom, signedTo;
    // Code lists: one code, codes separated by ',' or ';', ranges "a-b".
    QString clients, clientCategories, kinds, persons, initiators, currencies, departments, drivers,
        clientDepartments;
    QString curators;  // a range of employee codes, one code both ends
    int side = 0;      // 0 sales, 1 purchase contracts, 2 sales, 3 purchase orders
    int sort = 0;      // 0 number, 1 own number, 2 client, 3 date
    int form = 0;      // 0 "Trumpa" (newest versions), 1 "Detali"
    int state = 0;     // 0 all, 1 not settled, 2 settled
    QString formCaption, stateCaption;
    QString grouping;  // "", "Kliento kategorija", "Miestas", "Agentas", "Valiuta"
    bool contractsMode = true;
    bool addSubDepartments = false;
};

}  // namespace contracts
