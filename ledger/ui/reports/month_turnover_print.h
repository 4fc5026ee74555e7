// The printout of the account turnover by months on the text printer.
#pragma once

#include "core/page_description.h"
#include "ledger/reports/month_turnover.h"
#include "core/forward.h"

#include <vector>

namespace ledger {

// Prints the rows with the page head on every page; the printer not begun yet.
void printMonthTurnover(core::TextListPrinter &printer, const QString &caption, const MonthTurnoverLabels &labels,
                        const std::vector<MonthTurnoverRow> &rows);
// The default printer, or without one a PDF in the work folder that is then
// opened (pdfPath forces a PDF there, opened by nobody). The drawing.
core::PageDescription PrintMonthTurnover(const QString &caption, const MonthTurnoverLabels &labels,
                                         const std::vector<MonthTurnoverRow> &rows,
                                         const QString &pdfPath = QString());

}  // namespace ledger
