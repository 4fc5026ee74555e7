// The sales prepayment invoice without a window (TPardUzsa's model): the
// prepayment document of documents/prepayment_document.h over parduz1.db and
// parduz2.db with the buffer Paruz, and the hand-over of "Sukurti
// pardavimą": the sales invoice's open request with "@@6A" and the number.
#pragma once

#include "core/open_request.h"
#include "documents/prepayment_document.h"

#include <optional>

namespace sales {

using SalesPrepaymentRow = documents::PrepaymentRow;

class SalesPrepaymentModel : public documents::PrepaymentDocument {
public:
    SalesPrepaymentModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                         const QString &pdbPath = QString());

    // "Sukurti pardavimą" shows for a confirmed invoice no sales invoice was made from.
    bool handOverShown() const { return storedConfirmed && linkedInvoice == 0; }
    // The sales invoice's open request; none when the button does not show.
    std::optional<core::OpenRequest> CreateSalesInvoice() const;
};

}  // namespace sales
