// The printout of the quick-entry grid over the list printer: the page head
// with the date and comment, a framed title row of ten columns, one line per
// grid row with the codes padded to 10 and the amount to 12 characters.
#pragma once

#include "core/page_description.h"
#include "core/forward.h"

#include <QString>

namespace ledger {

class QuickEntryModel;

// Prints the rows; returns the rows printed (0 when the job did not start).
int printQuickEntry(core::TextListPrinter &printer, const QuickEntryModel &model, const QString &caption);

// On the default printer, or without one as a PDF in the work folder opened
// for the user (pdfPath forces a PDF there, nothing opened). The description drawn.
core::PageDescription PrintQuickEntry(const QuickEntryModel &model, const QString &caption,
                                      const QString &pdfPath = QString());

}  // namespace ledger
