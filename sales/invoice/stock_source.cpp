/*
 * Feeds the line computation with open lots and stores shortages, both through the stock module's
 * functions; each walk opens the lots table afresh, read-only.
 */
#include "platform/db/table.h"
#include "sales/invoice/stock_source.h"

namespace sales {

StockLots::StockLots(const QString &dataFolder) : folder_(dataFolder), formats_(stock::Formats::company()) {}

// Only these two decimals are the caller's; the other formats stay the company's.
StockLots::StockLots(const QString &dataFolder, int quantityDecimals, int salePriceDecimals)
    : folder_(dataFolder), formats_(stock::Formats::company()) {
    formats_.quantityDecimals = quantityDecimals;
    formats_.salePriceDecimals = salePriceDecimals;
}

void StockLots::walkLots(int department, int goods, LotOrder order, double fromCost,
                         const std::function<bool(const StockLot &)> &visit) {
    db::Table lots(folder_, stock::LotTable());
    lots.open(db::OpenMode::ReadOnly);
    for (const StockLot &lot : stock::OpenLots(lots, department, goods, order, fromCost))
        if (!visit(lot))
            break;
}

bool StockLots::writeShortage(const Shortage &s) { return stock::WriteShortage(folder_, s, formats_); }

}  // namespace sales
