// The client list "Ttiepirforma".
#pragma once

#include "core/ui/dictionary_windows.h"
#include "core/forward.h"

#include <functional>

namespace refdata {

// Enough of a client for the list to delete one: a client named by a
// purchase or a sale stays; otherwise it goes with its accounts and
// departments.
core::DictionaryDescription clientListDescription();
core::DictionaryListDef clientListDef();
void registerClientListWindow(core::FormRegistry &registry);

// Asks for the workbook to import, starting in the given folder; empty when
// cancelled. Replaceable (tests).
std::function<QString(const QString &startFolder)> &clientWorkbookChooser();
// "Importuoti iš EXCEL bylos": the chosen workbook's new clients.
void ImportClientsFromChosenWorkbook(const QString &folder);

}  // namespace refdata
