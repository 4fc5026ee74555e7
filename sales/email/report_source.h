// The values of the invoice report forms read from a stored invoice, with
// the batch window's options.
#pragma once

#include "sales/email/invoice_report.h"
#include "sales/email/ubl_source.h"

namespace sales::email {

struct ReportOptions {
    bool secondForm = false;  // "Gervalda perkėlos forma"
    bool showDebt = false;    // "Spausdinti skolos sumą"
    bool showEuro = false;    // "Spausdinti sumą EUR / LTL"
    QString issuedBy;         // "Sąskaita išrašė:"
};

InvoiceReportInput LoadInvoiceReport(const UblRequest &request, const ReportOptions &options);

// The buyer's debt before this invoice for the first form: every confirmed
// invoice of the buyer but this one, less this one's advances set off, less
// the unused advance receipts; no date limit.
double PreviousDebt(const QString &dataFolder, EmailMode mode, const documents::DocumentView &invoice);

}  // namespace sales::email
