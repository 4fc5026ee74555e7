// The standing payments and receipts: the list "TfPastMokSar" and the card
// "TfPastMokejim", one kind each (the open request's window kind: 2 the
// receipts, otherwise the payments).
#pragma once

#include "core/ui/dictionary_windows.h"
#include "core/forward.h"

namespace refdata {

core::DictionaryListDef standingPaymentListDef(int kind);
core::DictionaryCardDef standingPaymentCardDef(int kind);

void registerStandingPaymentWindows(core::FormRegistry &registry);

}  // namespace refdata
