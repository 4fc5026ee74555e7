// The data collector's count `Kaup_inv_datai.db` in the data folder: a
// Paradox table of another program (`Kodas` goods code, `Kiekis` counted
// quantity), read whole before anything is changed, so a damaged file
// changes nothing.
#pragma once

#include <QList>
#include <QString>

namespace stock {

struct CollectorCount {
    int Kodas = 0;
    double Kiekis = 0;
};

struct CollectorFile {
    bool ok = false;
    // Why not: "Nesuformuotas kaupiklio inventorizacijos duomenų failas!"
    // for a missing file or one without `Kodas` and `Kiekis`, else the
    // reader's message.
    QString error;
    QList<CollectorCount> counts;  // in the file's order
};

CollectorFile ReadCollectorFile(const QString &dataFolder);

}  // namespace stock
