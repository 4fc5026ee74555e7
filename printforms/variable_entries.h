// A container's variables menu as a table of entries (see registry.h).
#pragma once

#include "printforms/registry.h"

#include <span>

namespace printforms {

// A variables menu entry as a container's table lists it; the submenu, if
// any, goes into the hint ("submenu: caption").
struct VariableEntry {
    int slot;
    const char *caption;
    const char *submenu;
};
void AppendVariables(QList<VariableItem> &menu, std::span<const VariableEntry> entries);

}  // namespace printforms
