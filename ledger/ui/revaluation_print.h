// The printout of a revaluation document over the list printer: the page
// head with the caption and the date, a framed title row of ten columns, the
// rows under a line per client, and the totals line.
#pragma once

#include "core/page_description.h"
#include "core/forward.h"

#include <QString>

namespace ledger {

class RevaluationModel;

// Prints the rows; returns the rows printed (0 when the job did not start).
int printRevaluation(core::TextListPrinter &printer, const RevaluationModel &model, const QString &caption);

// On the default printer, or without one as a PDF in the work folder opened
// for the user (pdfPath forces a PDF there, nothing opened).
core::PageDescription PrintRevaluation(const RevaluationModel &model, const QString &caption,
                                       const QString &pdfPath = QString());

}  // namespace ledger
