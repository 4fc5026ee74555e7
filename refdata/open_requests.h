// What the windows of the reference data are handed beside the shared values
// of core::OpenRequest.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace refdata {

// The goods card: opened by the goods picker (close after a save), the pick
// context ("11" or "7" start the new-code proposal) and the group the picker
// chose for a new item.
struct GoodsCardRequest : core::OpenPayload {
    int OpenedFromPicker = 0;
    QString PickContext;
    int NewGoodsGroup = 0;
};

// The invoice parameters TPardfPar: sales (else purchases).
struct InvoiceParametersRequest : core::OpenPayload {
    bool SalesParametersSwitch = false;
};

// The goods picker TPasGrPrek: this showing lists the stocked groups only
// (Poz "S"), as the stock documents ask for their goods codes.
struct GoodsPickerRequest : core::OpenPayload {
    bool stockedOnly = false;
};

}  // namespace refdata
