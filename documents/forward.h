// The document types that headers name without needing their definitions.
#pragma once

namespace documents {
class WorkTable;
struct NumberSeries;
class StoredCodes;
enum class CodeKind;
}  // namespace documents
