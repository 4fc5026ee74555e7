// The windows of the small code lists: one grid window made from each
// list's description.
#pragma once

#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "refdata/small_code_lists.h"
#include "core/forward.h"

class QMdiSubWindow;

namespace refdata {

core::GridDictionaryWindow *makeSmallListWindow(const SmallCodeList &list, const QString &folder);
// An editor list re-reads its table when its window is activated, unless it
// holds edits.
void refreshSmallListOnActivation(core::GridDictionaryWindow *w, QMdiSubWindow *activated);

// The object card "TfObjektas" the object pick list opens for a new object:
// it proposes the highest code + 1 and hands the saved code to the pick target.
core::DictionaryDescription objectCardDescription();
core::DictionaryCardDef objectCardDef();

void registerSmallListWindows(core::FormRegistry &registry);

}  // namespace refdata
