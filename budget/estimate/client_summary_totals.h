// The creditor totals of the budget accumulation, taken from the client
// summary by departments, projects and objects (its common sums only).
#pragma once

#include "budget/estimate/budget_accumulation.h"

namespace budget {

// A source over the data folder's client summary: the month, no filters, the
// account given; a blank department or project counts as 0.
CreditorTotalsSource ClientSummaryCreditorTotals(const QString &dataFolder);

}  // namespace budget
