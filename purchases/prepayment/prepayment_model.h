// The purchase prepayment invoice without a window (TPirkUzsa's model): the
// prepayment document of documents/prepayment_document.h over Pirkuz1.db and
// pirkuz2.db with the buffer Piruz, and the hand-over of "Sukurti pirkimą":
// the purchase invoice's open request with "@@1A" and the number.
#pragma once

#include "core/open_request.h"
#include "documents/prepayment_document.h"

#include <optional>

namespace purchases {

using PurchasePrepaymentRow = documents::PrepaymentRow;

class PurchasePrepaymentModel : public documents::PrepaymentDocument {
public:
    PurchasePrepaymentModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                            const QString &pdbPath = QString());

    // "Sukurti pirkimą" shows on every confirmed invoice.
    bool handOverShown() const { return storedConfirmed; }
    std::optional<core::OpenRequest> CreatePurchaseInvoice() const;
};

}  // namespace purchases
