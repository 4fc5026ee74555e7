// Where the ledger's list printouts go: the default printer, or without one
// a PDF "<stem><time tag>.pdf" in the work folder (the temporary folder
// without one) that the desktop opens; a PDF path given is written and not
// opened.
#pragma once

#include "core/page_description.h"
#include "core/forward.h"

#include <QString>

#include <functional>

namespace ledger {

// Runs draw over a list printer on that output; the description drawn.
core::PageDescription PrintListOutput(const QString &pdfStem, const QString &pdfPath,
                                      const std::function<void(core::TextListPrinter &)> &draw);

}  // namespace ledger
