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

// TfImportMokTLK: the import list's item 22 opens it with mode 1, item 35
// (bank statements only) with mode 2 (TlkImportMode).
struct HealthFundImportRequest : core::OpenPayload {
    int mode = 1;
};

}  // namespace bank
