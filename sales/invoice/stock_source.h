// The stock lots as the line computation of a sales invoice reads them: the
// lots of one goods item in one department walked in date order or from a
// cost upwards, and the recording of a shortage (PrekTrukumai.db). The line
// computation reaches them through the interface StockSource; StockLots is
// what the program plugs into it, tests give a fake.
#pragma once

#include <QString>

#include <functional>

namespace db {
class Table;
}

namespace sales {

// A stock lot of PrekJud.db as the line computation reads it.
struct StockLot {
    int Pkodas = 0;
    int Prkodas = 0;
    QString Data;  // "yyyy.mm.dd"
    int Dtipas = 0;
    int Dnum = 0;
    int Eilnr = 0;
    double Kiekis = 0;
    double Kaina = 0;  // unit cost
    double Suma = 0;
    double Pardkie = 0;  // quantity already sold
    double PardSum = 0;  // cost already sold
};

// The order lots are walked in: Pkodas;Prkodas;Data, or Pkodas;Prkodas;Kaina
// (by the card's cost price).
enum class LotOrder { ByDate, ByCost };

// A quantity that the stock could not cover, for PrekTrukumai.db.
struct Shortage {
    int FaktNr = 0;
    int Preke = 0;
    int Pkodas = 0;
    double Kiekis = 0;
    double Kaina = 0;
    double Suma = 0;  // Kiekis x Kaina, 2 decimals
    int Tpkodas = 0;
    int TpPadalinys = 0;
};

// The available stock of a line. The stock service implements it over the
// lots table; tests give a fake.
class StockSource {
public:
    virtual ~StockSource() = default;
    // Visits the lots of (department, goods) in the order's key order, from
    // the nearest key: ByDate from the first lot; ByCost from the first lot
    // whose Kaina is not below fromCost. visit returns false to stop.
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

    // Visits the lots of (department, goods) in key order: by date
    // (Pkodas;Prkodas;Data) from the oldest, or by cost (Pkodas;Prkodas;Kaina)
    // from the first lot whose Kaina is not below fromCost. visit returns
    // false to stop. Reads through the index; never the whole table.
    void walkLots(int department, int goods, LotOrder order, double fromCost,
                  const std::function<bool(const StockLot &)> &visit) override;

    // Appends a shortage row stamped with the time. Without the table the
    // user is told to update the database, and false comes back.
    bool writeShortage(const Shortage &shortage);
    void recordShortage(const Shortage &shortage) override { writeShortage(shortage); }

private:
    QString folder_;
    int quantityDecimals_;
    int salePriceDecimals_;
};

// Narrows an open PrekJud.db cursor to one goods item's lots of a department
// in the walk's order (by cost from fromCost up).
void RangeLots(db::Table &lots, int department, int goods, LotOrder order, double fromCost);
// The lot under the cursor.
StockLot LotAt(db::Table &lots);

// The text shown when the shortage table is missing.
QString missingShortageTableText();

}  // namespace sales
