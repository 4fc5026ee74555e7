// A container's variables menu as a table of entries (see registry.h).
#pragma once

#include "printforms/registry.h"

#include <span>

namespace printforms {

// A variables menu entry as a container's table lists it; the submenu, if
// any, goes into the hint ("submenu: caption"). An entry with a count
// stands for a numbered series: captions caption1..captionN on the slots
// from slot on.
struct VariableEntry {
    int slot;
    const char *caption;
    const char *submenu = nullptr;
    int count = 1;
};
// submenu: the submenu of the entries that name none.
void AppendVariables(QList<VariableItem> &menu, std::span<const VariableEntry> entries,
                     const char *submenu = nullptr);

}  // namespace printforms
