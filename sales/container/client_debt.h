// A buyer's debt from its confirmed sales invoices and its unused advance
// receipts: what the printed invoice, the invoice's "Skola" button and the
// e-mail files show. Window-free; each caller passes its own date limits.
// Dates are "yyyy.mm.dd" texts and compare as texts.
#pragma once

#include <QString>

namespace sales {

struct ClientDebtQuery {
    QString dataFolder;
    int client = 0;
    // The invoice being printed, left out of the walk; 0 none.
    int skipInvoice = 0;
    // Invoices dated before it count for debtToDate; empty: none.
    QString debtDate;
    // Only invoices dated before it count at all; empty: every invoice.
    QString invoicesBefore;
    // Which advance receipts lower the debt.
    enum class Receipts {
        All,           // every confirmed unused advance
        UpToLimit,     // dated on or before receiptLimit
        BeforeLimit,   // dated before receiptLimit
        None,          // the invoices alone
    };
    Receipts receipts = Receipts::All;
    QString receiptLimit;
};

struct ClientDebt {
    double debt = 0;
    double debtToDate = 0;  // of the invoices and receipts before debtDate
};

// Walks the client's invoices (not fully paid "A", confirmed "T", not a
// return document "G") and its confirmed advance receipts ("T", Avans 1)
// with more than 0.009 unused. An invoice adds Suma - ASuma; one on a
// return payment term (type "G") subtracts ASuma + Suma. A missing or
// unknown term counts as "N". One query per table, bound values.
ClientDebt ComputeClientDebt(const ClientDebtQuery &query);

// The debt date of an invoice: its date, or today when it is later.
QString DebtDate(const QString &invoiceDate);

}  // namespace sales
