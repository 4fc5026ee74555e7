/*
 * Sorts lot kinds into owners and receipts, copies the company's decimals for lots, and builds the
 * engine's error.
 */
#include "stock/lot.h"

#include "core/company_settings.h"

namespace stock {

bool IsOwnerKind(int kind) {
    return kind == kPurchaseLots || kind == kMovementLots || kind == kSalesReturnLots || kind == kProductionLots;
}

bool IsReceiptLot(int kind) { return kind == kPurchaseLots || kind == kSalesReturnLots || kind == kProductionLots; }

// Returns a copy, so an object made earlier keeps its decimals when the company settings change.
Formats Formats::company() {
    const core::CompanyRecord &c = core::companySettings().company;
    Formats f;
    f.quantityDecimals = c.Pr_Kiek;
    f.priceDecimals = c.Pirk_Kain;
    f.salePriceDecimals = c.Pard_Kain;
    return f;
}

LotError::LotError(LotErrorCode code, const QString &text) : std::logic_error(text.toStdString()), code_(code) {}

}  // namespace stock
