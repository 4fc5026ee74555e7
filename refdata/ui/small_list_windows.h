// The windows of the small code lists: one grid window made from each
// list's description.
#pragma once

#include "core/ui/grid_dictionary_window.h"
#include "refdata/small_code_lists.h"

namespace core {
class FormRegistry;
}

namespace refdata {

core::GridDictionaryWindow *makeSmallListWindow(const SmallCodeList &list, const QString &folder);

void registerSmallListWindows(core::FormRegistry &registry);

}  // namespace refdata
