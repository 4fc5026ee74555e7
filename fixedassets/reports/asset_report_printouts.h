// The printouts of the fixed-asset reports of a period (TfrmItPirkS1/S2:
// purchased, written-off or sold assets) and at a date (TfrmItLikSp1/Sp2:
// balances) on the banded engine: the detailed list, one line per asset,
// and the short one, one line per combination of the sort fields with its
// columns placed at run time; a group band per subtotal field in sort order
// (at most ten), their footers and the totals summing value, depreciation
// and residual.
#pragma once

#include "fixedassets/reports/asset_balances_at_date.h"
#include "printforms/banded_report.h"

namespace fixedassets {

enum class AssetReport { Purchases = 0, WriteOffs = 1, Sales = 2, Balances = 3 };

struct AssetPrintout {
    AssetReport report = AssetReport::Balances;
    AssetBalanceResult result;
    core::ReportFieldTable fields;  // the sort order with its subtotal fields
    bool shortForm = false;
    bool nameOnTwoLines = false;    // "IT pavadinimas spausdinamas dviem eilutėmis"
    QString period;                 // the period text (events)
    QString heading;                // the filter description, or the date and it
    QString dataFolder;             // for the names in the group headers
};

printforms::BandedReport BuildAssetPrintout(const AssetPrintout &p);

}  // namespace fixedassets
