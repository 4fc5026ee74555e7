// The stock lots (PrekJud.db) made again from the confirmed documents: lots
// from purchases (and the receipts of sales returns and production, under
// their own owner kinds) and internal movements, then the quantities of
// purchase returns, sales, movements out and write-offs issued from them.
#pragma once

#include "maintenance/closing/recalc_common.h"
#include "stock/lot_replace.h"

#include <QStringList>

#include <vector>

namespace closing {

inline constexpr char kLotProblemLog[] = "KlaidosA.TXT";

struct StockLotRebuildResult {
    bool cancelled = false;
    qint64 lots = 0;       // lots written
    QStringList problems;  // the lines of the problem log
};

// Computes every lot in memory and replaces PrekJud.db in one write
// transaction: a cancel or an engine error leaves the lots as they were.
// Quantities nothing could give are written, one line each, to KlaidosA.TXT
// in the work folder (emptied first; left alone after a cancel).
StockLotRebuildResult RecalculateStockLots(const RecalcOptions &options = {}, WorkProgress *progress = nullptr);

struct RebuiltLots {
    bool cancelled = false;
    std::vector<stock::RebuiltLot> lots;  // in the order the rebuild writes them
    QStringList problems;
};

// The same lots computed and left in memory, PrekJud.db untouched (the period
// closing reads the lots as at its date so); the problem log is written as
// by the rebuild. Run inside the caller's transaction.
RebuiltLots RebuildLots(const RecalcOptions &options, WorkProgress *progress = nullptr);

}  // namespace closing
