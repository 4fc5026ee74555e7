/*
 * Copies the report's rows and labels into a print source and opens the print form list on it.
 */
#include "budget/ui/psdf_print.h"

#include "budget/psdf/psdf_container.h"
#include "printforms/printing.h"

namespace budget {

void PrintPsdfReport(const PsdfResult &result, const PsdfLabels &labels) {
    PsdfPrintSource source;
    source.result = result;
    source.labels = labels;
    printforms::ShowPrintFormList(kPsdfDocumentType, 1, &source);
}

}  // namespace budget
