// The production parameters: the one record of Gamparam.db read into the
// settings the production windows share (formats, rounding accounts, the
// write-off switch).
#pragma once

#include <QString>

namespace production {

// Filled at database open and after the invoice parameters' save.
struct ProductionSettings {
    QString sumFormat = QStringLiteral("0.00");  // "0." and SumKiek zeros
    QString Sask;   // rounding differences, debit
    QString SaskK;  // rounding differences, credit
    int MedzN = 0;  // 0: production documents write the materials off
};

ProductionSettings &productionSettings();
// "0." and the company's purchase-price decimals.
QString productionPriceFormat();

// Reads Gamparam.db of the open database into the settings and the session's
// production variant; a database without the table keeps them as they were.
void LoadProductionParameters();
// Makes LoadProductionParameters the hook the invoice parameters call.
void installProductionParametersHook();

}  // namespace production
