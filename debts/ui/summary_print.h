// The client debt summary's plain printout ("Spausdinti") from a table row on.
#pragma once

#include "core/page_description.h"
#include "core/forward.h"

#include <QString>

namespace debts {

class DebtSummary;

// Prints the summary from row fromRow (1-based) on, the page head on every
// page, "Atsakingas asmuo" at the end. Returns the rows printed.
int printSummary(core::TextListPrinter &printer, const DebtSummary &summary, int fromRow, const QString &caption);

// The program's way: the default printer, or a PDF (pdfPath when given).
core::PageDescription PrintSummary(const DebtSummary &summary, int fromRow, const QString &caption,
                                   const QString &pdfPath = QString());

}  // namespace debts
