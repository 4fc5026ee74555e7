/*
 * Decides whether a goods line is blank, passing its goods code and sum to the shared rule for
 * empty document lines.
 */
#include "sales/invoice/invoice_rows.h"

#include "documents/empty_line.h"

#include <cmath>

namespace sales {

bool IsBlankLine(const LineRow &line) { return documents::IsEmptyLine(line.Kodas, line.Suma); }

}  // namespace sales
