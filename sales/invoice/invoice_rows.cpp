#include "sales/invoice/invoice_rows.h"

#include <cmath>

namespace sales {

bool IsBlankLine(const LineRow &line) { return line.Kodas == 0 && std::fabs(line.Suma) < 0.01; }

}  // namespace sales
