/*
 * Sets up the shared prepayment document for sales, with its own tables, buffer and number
 * counter, and turns a confirmed prepayment into the request that opens a new sales invoice.
 */
#include "sales/prepayment/prepayment_model.h"

#include "ddf/names.h"
#include "sales/open_requests.h"

namespace sales {

namespace {

documents::PrepaymentKind spKind() {
    documents::PrepaymentKind k;
    k.headerTable = ddf::parduz1::table_;
    k.linesTable = ddf::parduz2::table_;
    k.buffer = "Paruz";
    k.counterCode = 103;
    k.counterText = "Isanks.pard.fakturu numeracija";
    k.sales = true;
    return k;
}

}  // namespace

SalesPrepaymentModel::SalesPrepaymentModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : PrepaymentDocument(spKind(), dataFolder, workFolder, pdbPath) {}

std::optional<core::OpenRequest> SalesPrepaymentModel::CreateSalesInvoice() const {
    // The button's own condition is checked again, so a second invoice is not requested once one
    // is linked.
    if (!handOverShown()) return std::nullopt;
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    r.OpenModeText = QStringLiteral("@@6A");
    InvoiceRequest values;
    values.SalesPrepaymentNumber = number;
    r.carry(values);
    return r;
}

}  // namespace sales
