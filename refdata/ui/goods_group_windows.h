// The goods group list "TfGrupes" and card "TfGrupe".
#pragma once

#include "core/ui/dictionary_windows.h"

namespace refdata {

core::DictionaryListDef goodsGroupListDef();
core::DictionaryCardDef goodsGroupCardDef();

}  // namespace refdata
