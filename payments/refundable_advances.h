// The advances of a client that a receipt or a payment refunds, listed the
// same way on both sides; each side names its tables and the few rules in
// which the two differ.
#pragma once

#include "payments/open_documents.h"

#include <functional>

namespace payments::detail {

struct RefundSide {
    const char *advances = nullptr;  // the advances' header table (MOK1 for receipts, IPL1 for payments)
    const char *lines = nullptr;     // their lines (MOK2, IPL2)
    const char *uses = nullptr;      // their uses by the other side's invoices (PIRKIM5, PARD5)
    const char *refunds = nullptr;   // the lines that refunded them earlier (IPL2, MOK2)
    // An earlier refund raised the advance by its amount plus the rate
    // difference (payments) or less it (receipts).
    bool refundAddsRateDifference = false;
    // An earlier refund without an invoice number names the advance by its
    // document number (payments).
    bool refundByDocumentNumber = false;
    // An unsplit row carries the open amount as its debt in the document's
    // currency too (payments).
    bool openInDocumentCurrency = false;
    // The account of an unsplit row refunding the advance numbered so.
    std::function<QString(int advance)> account;
};

// The client's advances in the currency not used up, in number order; with
// the split, one row per share of each advance.
Listing ListRefundableAdvances(const QString &folder, int client, int currency, bool splitByProjects,
                               const RefundSide &side);

}  // namespace payments::detail
