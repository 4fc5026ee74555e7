/*
 * Binds the shared prepayment document to the purchase tables, buffer and number counter, and
 * turns the invoice shown into an open request for a new purchase invoice.
 */
#include "purchases/prepayment/prepayment_model.h"

#include "ddf/names.h"
#include "purchases/open_requests.h"

namespace purchases {

namespace {

documents::PrepaymentKind ppKind() {
    documents::PrepaymentKind k;
    k.headerTable = ddf::Pirkuz1::table_;
    k.linesTable = ddf::pirkuz2::table_;
    k.buffer = "Piruz";
    k.counterCode = 102;
    k.counterText = "Isanks.pirk.fakturu numeracija";
    k.sales = false;
    return k;
}

}  // namespace

PurchasePrepaymentModel::PurchasePrepaymentModel(const QString &dataFolder, const QString &workFolder,
                                                 const QString &pdbPath)
    : PrepaymentDocument(ppKind(), dataFolder, workFolder, pdbPath) {}

std::optional<core::OpenRequest> PurchasePrepaymentModel::CreatePurchaseInvoice() const {
    // An invoice not stored as confirmed gives no request, so a caller has to test the optional
    // before opening a window with it.
    if (!handOverShown()) return std::nullopt;
    core::OpenRequest r(QStringLiteral("TPirkimas"));
    r.OpenModeText = QString::fromLatin1(kFromPrepaymentMode);
    InvoiceRequest values;
    values.PurchasePrepaymentNumber = number;
    r.carry(values);
    return r;
}

}  // namespace purchases
