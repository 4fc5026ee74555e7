// The advance report window's outputs: "Spausdinti" (the fixed printout),
// SpeedButton2 (the printed forms of type 84 with the report as source) and
// sbXLS (the workbook), hooked into TfAvansoApyskaita.
#pragma once

namespace budget {

void registerAdvanceOutputs();

}  // namespace budget
