// The stock lots replaced as a whole: the lot rebuild computes every lot from
// the confirmed documents and hands them here, the one writer of PrekJud.db.
#pragma once

#include "stock/lot.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace stock {

// A lot as the rebuild writes it: the row plus the fields of its receipt line.
struct RebuiltLot {
    Lot lot;               // FaktNr, FaktEilNr, Dtipas2 are written for movement lots only
    QVariant TekstoNr;     // the line's text number, blank when none
    double PardKaina = 0;  // the line's sale price
    QString Bsask;         // the line's account
};

// Empties PrekJud.db and writes the lots, inside the caller's write
// transaction (LotError OutsideTransaction otherwise): a failure rolls the
// old lots back with everything else.
void ReplaceAllLots(const QString &dataFolder, const std::vector<RebuiltLot> &lots);

}  // namespace stock
