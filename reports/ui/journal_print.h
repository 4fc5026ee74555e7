// The text printouts of the three invoice journals on the list printer: the
// page head (company heading, "Lapas ", the caption, the labels, today's
// date, the boxed column titles) on every page, the grid's rows at the
// journal's columns, the count and the signature line.
#pragma once

#include "core/page_description.h"
#include "core/forward.h"

#include <QString>

namespace trade {

struct JournalResult;

// Prints the journal; the printer not begun yet.
void printJournal(core::TextListPrinter &printer, const JournalResult &r);
// The default printer, or without one a PDF in the work folder that is then
// opened (pdfPath forces a PDF there, opened by nobody). The drawing.
core::PageDescription PrintJournal(const JournalResult &r, const QString &pdfPath = QString());

}  // namespace trade
