// The stored sales invoice (pard1, pard2, pard5) and the stored sales
// prepayment invoice (parduz1, parduz2) as the kernel's read model reads
// them: one description each, one read of header, lines and advances.
#pragma once

#include "documents/stored_document.h"

namespace sales {

const documents::DocumentTables &salesInvoiceTables();
const documents::DocumentTables &prepaymentInvoiceTables();

// The stored invoice of the number (found false when there is none, or
// for a number below one). An empty folder follows the open database.
documents::DocumentView ReadStoredInvoice(const QString &dataFolder, int invoiceNumber);

}  // namespace sales
