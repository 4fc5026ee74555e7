// The assets written off (state 3) or sold (state 4) in a period (months
// "yyyy.mm" first to last), one reason or asset kind or all, in inventory
// number order: the value at the period's end, the depreciation within the
// period, the running total and the rest. Ten grid columns.
#pragma once

#include "fixedassets/reports/fully_depreciated.h"

#include <QVariant>

namespace fixedassets {

struct DisposedAssetsRequest {
    bool sold = false;  // state 4 and PardData; else state 3 and NursData
    QString firstMonth, lastMonth;
    QVariant code;        // a reason (Priezastis), or with byKind an asset kind; null: all
    bool byKind = false;  // written-off only
};

// The ten grid texts of a row (the written-off and the sold report pad apart).
QStringList DisposedAssetsCells(const FullyDepreciatedRow &row, bool sold);

// "yyyy.mm.dd": the year of the first month, the last month and its last day.
QString DisposedPeriodEnd(const QString &firstMonth, const QString &lastMonth);

FullyDepreciatedReport BuildDisposedAssets(const QString &folder, const DisposedAssetsRequest &request,
                                           core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
