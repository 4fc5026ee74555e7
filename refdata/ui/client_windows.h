// The client list "Ttiepirforma".
#pragma once

#include "core/ui/dictionary_windows.h"

namespace core {
class FormRegistry;
}

namespace refdata {

// Enough of a client for the list to delete one: a client named by a
// purchase or a sale stays; otherwise it goes with its accounts and
// departments.
core::DictionaryDescription clientListDescription();
core::DictionaryListDef clientListDef();
void registerClientListWindow(core::FormRegistry &registry);

}  // namespace refdata
