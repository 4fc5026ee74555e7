// The question a window asks before changes that are not saved would be lost
// (closing, moving on).
#pragma once

#include <functional>

namespace core {

// Asks catalogue question `questionCode`: "Taip" saves and goes on only when
// the save succeeds, "Ne" goes on without saving, "Atsisakyti" stays. True
// when the caller may go on.
bool resolvePendingChanges(int questionCode, const std::function<bool()> &save);

}  // namespace core
