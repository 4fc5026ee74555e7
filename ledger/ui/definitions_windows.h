// The definition list "TListForm2" (balance sheet, P&L or cost items, as
// its open request names) and the cards: one card class for the balance
// and P&L lines (TABForm, TAPForm) with the table as parameter, and the
// cost-item card TIstraip2.
#pragma once

#include "core/open_request.h"
#include "ledger/definitions.h"
#include "core/forward.h"

#include <QString>

namespace core {
class DictionaryCardWindow;
}  // namespace core

namespace ledger {

void registerDefinitionWindows(core::FormRegistry &registry);

// A card of the kind, as its window is made (tests make it without an area).
core::DictionaryCardWindow *makeDefinitionCard(DefinitionKind kind, const core::OpenRequest &request);

// The list's printout on the printer given: the caption at 50 mm on line 0,
// then number, accounts, text and type per line from line 2.
void printDefinitionList(core::TextListPrinter &printer, const QString &dataFolder, DefinitionKind kind,
                         const QString &caption);
// The program's way: the default printer, or a PDF (pdfPath when given).
core::PageDescription PrintDefinitionList(const QString &dataFolder, DefinitionKind kind, const QString &caption,
                                          const QString &pdfPath = QString());

}  // namespace ledger
