// What other subsystems hand the bank exchange's windows when they open them
// by class name.
#pragma once

#include "core/open_request.h"

namespace bank {

// TfIplaukosLK: the import list's item 34 opens it in sheet mode; the sales
// menu's "LK pajamos" (window kind 0) in bank mode.
struct ReceiptImportRequest : core::OpenPayload {
    bool sheetMode = false;
};

}  // namespace bank
