// The document types that headers name without needing their definitions.
#pragma once

namespace documents {
class WorkTable;
struct NumberSeries;
}  // namespace documents
