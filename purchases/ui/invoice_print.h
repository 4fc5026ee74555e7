// The purchase invoice's print command (TPirkimas.Spausdinti): the payment
// text and, for a cash term, the order choice; the shared print dialog
// (kind 1, the stored forms of type 6 over this invoice); then the program's
// own layout drawn on the printer (a PDF in the work folder without one)
// through the recording canvas, so the drawn pages are also a page
// description.
#pragma once

#include "core/page_description.h"
#include "purchases/invoice/invoice_layout.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace purchases {

class PurchaseInvoiceModel;
struct ReceiptPrintData;

// Draws the printout on the printer as one job "Rozarera" in the shared print
// font; the pages drawn come back. Empty when the job cannot start.
core::PageDescription PrintPurchaseLayout(const PurchasePrintData &data, QPrinter &printer);
// The pages as drawn on an A4 page of the given resolution, without a device.
core::PageDescription RecordPurchaseLayout(const PurchasePrintData &data, int dpi = 300);

struct PurchasePrintResult {
    bool drawn = false;
    int choice = 0;
    QString pdfPath;  // where the job went without a printer
    core::PageDescription pages;
};

// The order choice dialog TSpirkDlg: false when left without "Gerai"; else
// the choice (0 invoice, 1 order, 2 both) and the confirmed order number.
using OrderChoiceRunner = std::function<bool(int proposedNumber, int *choice, int *orderNumber)>;
// Shows TSpirkDlg modally.
bool RunOrderChoiceDialog(int proposedNumber, int *choice, int *orderNumber, QWidget *parent = nullptr);

// pdfPath forces a PDF there; choiceDialog replaces the modal TSpirkDlg (tests).
// receipt: the deductions of "Kvito spausdinimas" handed to the stored forms.
PurchasePrintResult PrintPurchaseInvoice(PurchaseInvoiceModel &model, QWidget *parent,
                                         const QString &pdfPath = QString(),
                                         const OrderChoiceRunner &choiceDialog = {},
                                         const ReceiptPrintData *receipt = nullptr);

}  // namespace purchases
