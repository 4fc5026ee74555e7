// The printout of the account turnover by groups on the printer canvas.
#pragma once

#include "core/page_description.h"
#include "ledger/reports/group_turnover.h"
#include "core/forward.h"

#include <QDate>
#include <QString>

namespace ledger {

// Draws the report: the page head (labels on page 1 only), the framed titles
// and one line per row; a new page when fewer than 3 lines are left. Returns
// the rows printed.
int printGroupTurnover(core::TextListPrinter &printer, const GroupTurnoverResult &result, const QDate &today);
// The default printer, or without one a PDF in the work folder opened for the
// user; pdfPath forces a PDF there.
core::PageDescription PrintGroupTurnover(const GroupTurnoverResult &result, const QString &pdfPath = QString());

}  // namespace ledger
