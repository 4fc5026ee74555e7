// The bank list "TBankai" and card "TPoFBankas".
#pragma once

#include "core/ui/dictionary_windows.h"

namespace refdata {

core::DictionaryListDef bankListDef();
core::DictionaryCardDef bankCardDef();

}  // namespace refdata
