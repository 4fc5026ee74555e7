// The progress of the ledger's long work (maintenance and reports): the
// shared interface of core/work_progress.h under the ledger's names.
#pragma once

#include "core/work_progress.h"

namespace ledger {

using WorkProgress = core::WorkProgress;
using WorkProgressScope = core::WorkProgressScope;

// What the reports show while they compute.
inline constexpr char kReportBusyCaption[] = "Prašom palaukti - skaičiuoju...";

}  // namespace ledger
