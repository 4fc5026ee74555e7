// The printouts of the prepayment invoices (Part 6.133): "Spausdinti" (the
// print dialog of kind 4 or 5, then the own layout of documents/
// prepayment_layout.h on the printer canvas, one job "Rozarera") and
// "Faktūrą į EXCEL" (the sheet "IsankstPardavimas"). The purchase window
// prints through the same job.
#pragma once

#include "core/page_description.h"
#include "documents/prepayment_layout.h"

#include <QString>

namespace printforms {
class PrintSource;
}

namespace sales {

class SalesPrepaymentModel;

struct PrepaymentPrintResult {
    bool drawn = false;
    core::PageDescription pages;
    QString pdfPath;  // the PDF written when no printer (or a path) was given
};

// The print dialog of the kind with the source for its stored forms; on its
// own layout the invoice drawn on the default printer, or into pdfPath (a
// PDF in the work folder when there is no printer).
PrepaymentPrintResult PrintPrepaymentJob(int dialogKind, const printforms::PrintSource *source,
                                         const documents::PrepaymentPrintData &data, const QString &pdfPath = {});
// The drawing recorded on an A4 page at the resolution (no device).
core::PageDescription RecordPrepaymentLayout(const documents::PrepaymentPrintData &data, int dpi);

PrepaymentPrintResult PrintPrepayment(SalesPrepaymentModel &model, const QString &pdfPath = {});
// The workbook written (the file's path; empty when none was).
QString WritePrepaymentWorkbook(SalesPrepaymentModel &model);
QString WritePrepaymentWorkbook(const documents::PrepaymentPrintData &data);

}  // namespace sales
