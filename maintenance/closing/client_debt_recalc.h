// The paid amounts of purchase or sales documents (Asuma, VApsuma, Apoz), of
// prepayment invoices and of payment or receipt headers (Asuma, AVsuma)
// computed again from the confirmed documents, payments, returns, advances,
// advance refunds and settlement acts.
#pragma once

#include "maintenance/closing/recalc_common.h"

namespace closing {

inline constexpr char kPurchaseSide[] = "Pirkimai";
inline constexpr char kSalesSide[] = "Pardavimai";

struct DebtRecalcResult {
    bool cancelled = false;
    qint64 documentsWritten = 0;  // rows whose paid amounts changed
};

// One side ("Pirkimai" or "Pardavimai"), computed in memory and written in
// one write transaction: a cancel or an engine error changes nothing. A
// payment line that names its purchase-book entry pays that entry; one
// matched by supplier number, date and account pays its amount once over
// the matching entries, each up to what it still owes, the rest on the last.
DebtRecalcResult RecalculateClientDebts(const QString &side, const RecalcOptions &options = {},
                                        WorkProgress *progress = nullptr);

}  // namespace closing
