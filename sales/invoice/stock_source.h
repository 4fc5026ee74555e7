// The stock lots as the line computation of a sales invoice reads them: the
// lots of one goods item in one department walked in date order or from a
// cost upwards, and the recording of a shortage (PrekTrukumai.db). The line
// computation reaches them through its own small interface; this class is
// what the program plugs into it.
#pragma once

#include <QString>

#include <functional>

namespace sales {

// One stock lot of PrekJud.db.
struct LotView {
    int Pkodas = 0;
    int Prkodas = 0;
    QString Data;  // yyyy.mm.dd
    int Dtipas = 0;
    int Dnum = 0;
    int Eilnr = 0;
    double Kiekis = 0;
    double Kaina = 0;  // unit cost
    double Suma = 0;
    double Pardkie = 0;  // quantity issued so far
    double PardSum = 0;  // cost issued so far
};

// A quantity the lots could not cover.
struct ShortageRow {
    int FaktNr = 0;
    int Preke = 0;
    int Pkodas = 0;
    double Kiekis = 0;  // missing quantity
    double Kaina = 0;   // sale price
    double Suma = 0;    // Kiekis x Kaina
    int Tpkodas = 0;
    int TpPadalinys = 0;
};

// The lots and shortages of one data folder, written with the company's
// number formats.
class StockLots {
public:
    explicit StockLots(const QString &dataFolder);
    StockLots(const QString &dataFolder, int quantityDecimals, int salePriceDecimals);

    // Visits the lots of (department, goods) in key order: by date
    // (Pkodas;Prkodas;Data) from the oldest, or by cost (Pkodas;Prkodas;Kaina)
    // from the first lot whose Kaina is not below fromCost. visit returns
    // false to stop. Reads through the index; never the whole table.
    void walkLots(int department, int goods, bool byCost, double fromCost,
                  const std::function<bool(const LotView &)> &visit);

    // Appends a shortage row stamped with the time. Without the table the
    // user is told to update the database, and false comes back.
    bool recordShortage(const ShortageRow &shortage);

private:
    QString folder_;
    int quantityDecimals_;
    int salePriceDecimals_;
};

// The text shown when the shortage table is missing.
QString missingShortageTableText();

}  // namespace sales
