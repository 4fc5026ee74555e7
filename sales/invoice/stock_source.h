// The stock lots as the line computation of a sales invoice reads them: the
// open lots of one goods item in one department walked in date order or
// from a cost upwards, and the recording of a shortage (PrekTrukumai.db).
// The line computation reaches them through the interface StockSource;
// StockLots is what the program plugs into it (over the lot engine's read
// side, stock/lot_read.h), tests give a fake.
#pragma once

#include "stock/lot.h"
#include "stock/lot_read.h"

#include <QString>

#include <functional>

namespace sales {

// A stock lot of PrekJud.db as the line computation reads it.
using StockLot = stock::Lot;

// The order lots are walked in: Pkodas;Prkodas;Data, or Pkodas;Prkodas;Kaina
// (by the card's cost price).
using LotOrder = stock::LotOrder;

// A quantity that the stock could not cover, for PrekTrukumai.db.
using Shortage = stock::Shortage;

// The available stock of a line. The stock service implements it over the
// lots table; tests give a fake.
class StockSource {
public:
    virtual ~StockSource() = default;
    // Visits the lots of (department, goods) in the order's key order, from
    // the nearest key: ByDate from the first lot; ByCost from the first lot
    // whose Kaina is not below fromCost. visit returns false to stop. Lots
    // flagged used up may be left out: every walk passes them over anyway.
    virtual void walkLots(int department, int goods, LotOrder order, double fromCost,
                          const std::function<bool(const StockLot &)> &visit) = 0;
    // Records a shortage: at once while lines are entered, inside the save's
    // transaction during a save.
    virtual void recordShortage(const Shortage &shortage) = 0;
};

// The lots and shortages of one data folder, written with the company's
// number formats.
class StockLots : public StockSource {
public:
    explicit StockLots(const QString &dataFolder);
    StockLots(const QString &dataFolder, int quantityDecimals, int salePriceDecimals);

    // Visits the open lots of (department, goods) in key order: by date
    // (Pkodas;Prkodas;Data) from the oldest, or by cost (Pkodas;Prkodas;Kaina)
    // from the first lot whose Kaina is not below fromCost. visit returns
    // false to stop. Reads through the index; never the used-up history.
    void walkLots(int department, int goods, LotOrder order, double fromCost,
                  const std::function<bool(const StockLot &)> &visit) override;

    // Appends a shortage row stamped with the time. Without the table the
    // user is told to update the database, and false comes back.
    bool writeShortage(const Shortage &shortage);
    void recordShortage(const Shortage &shortage) override { writeShortage(shortage); }

private:
    QString folder_;
    stock::Formats formats_;
};

// The text shown when the shortage table is missing.
inline QString missingShortageTableText() { return stock::missingShortageTableText(); }

}  // namespace sales
