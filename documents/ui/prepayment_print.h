// The prepayment invoice printed on the program's own layout, alike for the
// purchase and the sales prepayment invoice.
#pragma once

#include "core/ui/own_layout_print.h"

namespace documents {

class PrepaymentDocument;

// The pages of doc (its pdb file at pdbPath) as the print job "Rozarera".
core::OwnLayoutPrint PrintPrepaymentPages(const PrepaymentDocument &doc, const QString &pdbPath,
                                          const QString &pdfPath);

}  // namespace documents
