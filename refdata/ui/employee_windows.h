// The employee list "TAsmForm" and card "TfAsmuo".
#pragma once

#include "core/ui/dictionary_windows.h"

namespace refdata {

core::DictionaryListDef employeeListDef();
core::DictionaryCardDef employeeCardDef();

}  // namespace refdata
