// The RKeeper goods import of the exchange hub: the menu of `Menu.dbf`
// (found in its folder without regard to case) copied into the goods
// groups and goods; existing codes are left as they are. One transaction.
#pragma once

#include <QString>

namespace exchange {

struct RKeeperGoodsResult {
    // Empty when imported; else the message (a wrong folder, a file the
    // reader refused, an engine error): nothing written.
    QString error;
    int groupsAdded = 0;
    int goodsAdded = 0;
};

// The price without VAT the import writes: price − price × 18 / 118, at the
// sale-price decimals, half away from zero (11.80 -> 10.00).
double rkeeperNetPrice(double price, int decimals);

RKeeperGoodsResult ImportRKeeperGoods(const QString &dataFolder, const QString &menuFolder);

}  // namespace exchange
