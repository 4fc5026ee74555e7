/*
 * Passes the ledger's list printouts on to the core's text output with stem, path and drawing
 * function unchanged.
 */
#include "ledger/ui/list_printout.h"

#include "core/ui/text_list_printer.h"

namespace ledger {

core::PageDescription PrintListOutput(const QString &pdfStem, const QString &pdfPath,
                                      const std::function<void(core::TextListPrinter &)> &draw) {
    return core::PrintTextOutput(pdfStem, pdfPath, draw);
}

}  // namespace ledger
