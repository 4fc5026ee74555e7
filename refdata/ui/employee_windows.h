// The employee list "TAsmForm" and card "TfAsmuo".
#pragma once

#include "core/ui/dictionary_windows.h"

namespace refdata {

core::DictionaryListSpec employeeListSpec();
core::DictionaryCardSpec employeeCardSpec();

}  // namespace refdata
