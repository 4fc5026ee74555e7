// The sales of a cash register (the DATECS MP-500T sales file, a dBase table)
// as products to make: the sold goods that are stocked products with a
// recipe, their quantities summed per code; the codes left out are listed.
// The file is only read. Window free.
#pragma once

#include "production/open_requests.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace production {

struct RegisterSalesScan {
    bool opened = false;
    QString error;  // why nothing was read: the file or the field named
    // One per product code, in code order (GamVre30).
    std::vector<TransferredProduct> products;
    QStringList wrongCodes;     // "Klaidingas prekės kodas": no stocked goods item
    QStringList withoutRecipe;  // "Nėra recptūros": code, a blank and the register's name
    bool picked = false;        // the file had rows
};

// Reads every record of the file once (deleted ones skipped, quantities of 0
// or below ignored); each code is looked up once, whatever its rows. A
// quantity that is no number (or a product's sum past the bound) refuses
// the file, its record and field named in error (not opened, no product).
RegisterSalesScan ScanRegisterFile(const QString &dataFolder, const QString &path);

}  // namespace production
