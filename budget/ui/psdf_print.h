// "Spausdinti" of the PSDF report window: the printed forms of type 70 over
// the window's own rows.
#pragma once

#include "budget/psdf/psdf_outputs.h"

namespace budget {

void PrintPsdfReport(const PsdfResult &result, const PsdfLabels &labels);

}  // namespace budget
