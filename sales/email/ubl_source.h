// Reads one stored invoice (a sales invoice of pard1/pard2 or a prepayment
// invoice of parduz1/parduz2) through the read model into the values of its
// UBL document: one read of the invoice and its buyer, none per line.
#pragma once

#include "documents/stored_document.h"
#include "sales/email/ubl_invoice.h"

#include <array>

namespace sales::email {

// What the run hands over besides the invoice number: the work-list row and
// the options read once per run.
struct UblRequest {
    QString dataFolder;  // empty: the open database
    EmailMode mode = EmailMode::Sales;
    int invoiceNumber = 0;
    QString rowDate;  // the work list's Faktd
    bool barcodeRow = false;
    bool barcodeOption = false;
    QString barcodeService;
    bool showDebt = false;  // SKOLOSM
    std::array<QString, 5> endNotes;
    int numberLength = 0;  // record 106 of param.db
};

// The per-invoice values both the UBL writer and the index use.
struct PreparedInvoice {
    bool found = false;
    int client = 0;
    QString department;  // TpPadalinys; empty when none
    QString date;
    QString cutOffDate;  // the date, or today when later
    int currencyCode = 0;
    double sumToPay = 0;
    double invoiceSum = 0;
    QString comment;
    QString series, number;
    int termDays = 0;
    QString termText;  // "Mokėjimo sąlygos:" ...
    double debt = 0;
};

// The invoice of the request as the read model reads it (the sales or the
// prepayment invoice by the mode); found is false when it is missing.
documents::DocumentView ReadRequestedInvoice(const UblRequest &request);

// Prepares the values of one invoice (header, payment term, debt).
PreparedInvoice PrepareInvoice(const UblRequest &request);
PreparedInvoice PrepareInvoice(const UblRequest &request, const documents::DocumentView &invoice);
// The whole UBL document's values; found is false when the invoice is
// missing. prepared receives the values the index needs as well.
UblInvoice LoadUblInvoice(const UblRequest &request, bool *found = nullptr, PreparedInvoice *prepared = nullptr);
UblInvoice LoadUblInvoice(const UblRequest &request, const documents::DocumentView &invoice,
                          PreparedInvoice *prepared = nullptr);

}  // namespace sales::email
