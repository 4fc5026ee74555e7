// The conserved assets at a date: the cards not in use (no exploitation
// date, or one after the date) or in state 2, with their value (changes up to
// the date), the running total of their last depreciation row and the rest.
// Rows and cells as the fully depreciated assets have them.
#pragma once

#include "fixedassets/reports/fully_depreciated.h"

namespace fixedassets {

// The nine grid texts of a row (the company total's depreciation padded to 8).
QStringList ConservedAssetsCells(const FullyDepreciatedRow &row);

// date: "yyyy.mm.dd", today for the window.
FullyDepreciatedReport BuildConservedAssets(const QString &folder, const QString &date,
                                            core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
