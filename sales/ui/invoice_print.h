// The sales invoice's print command: the print dialog, then a built-in
// layout drawn on the printer (a PDF in the work folder without one) through
// the recording canvas, so the drawn pages are also a page description.
#pragma once

#include "core/page_description.h"
#include "sales/invoice/invoice_layout.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace sales {

struct PrintDialogRequest;
class HeaderFields;

// Puts the header edits the printout reads into w: the print language and
// page "Važtaraštis" (car, driver, loading and unloading places, the two
// cargo lines). The driver
// prints by name, or by the typed code when it has none.
void TakeHeaderPrintValues(const HeaderFields &fields, InvoicePrintWindowValues &w);

// Draws the invoice on the printer as one job "Rozarera" in the report font;
// the pages drawn come back. Empty when the job cannot start.
core::PageDescription PrintInvoiceLayout(const InvoicePrintData &data, QPrinter &printer);
// The pages as drawn on an A4 page of the given resolution, without a device.
core::PageDescription RecordInvoiceLayout(const InvoicePrintData &data, int dpi = 300);

struct InvoicePrintResult {
    bool drawn = false;
    int layout = -1;
    QString pdfPath;  // where the job went without a printer
    core::PageDescription pages;
};

// TPardavimas.Spausdinti: the save offer, the confirmed-only rule, the print
// dialog (kind 0 with this model as the stored forms' source), the blank
// number, then the chosen layout. pdfPath forces a PDF there; dialog
// replaces the modal print dialog (tests).
using PrintDialogRunner = std::function<bool(const PrintDialogRequest &)>;
InvoicePrintResult Spausdinti(InvoiceModel &model, const InvoicePrintWindowValues &w, QWidget *parent,
                              const QString &pdfPath = QString(), const PrintDialogRunner &dialog = {});

}  // namespace sales
