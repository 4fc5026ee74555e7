// The classes the exchange headers name by pointer or reference only,
// declared once: the progress of a long run and the window's work table.
#pragma once

namespace core {
class WorkProgress;
}  // namespace core

namespace documents {
class WorkTable;
}  // namespace documents
