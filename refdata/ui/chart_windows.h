// The chart of accounts' list "TSaskForm" and card "Tsaskpforma".
#pragma once

#include "core/ui/dictionary_windows.h"

namespace refdata {

core::DictionaryListDef chartListDef();
core::DictionaryCardDef chartCardDef();

}  // namespace refdata
