// The fixed assets purchased, written off or sold in a period without the
// window (TfrmItPirkSp): the cards whose event date lies in the period (the
// written-off ones in state 3, the sold ones in state 4), filtered by value
// lists; a disposal takes the card's last accumulated depreciation and all
// its value changes (ApplyDisposalValues, read once for the chosen cards);
// ordered by the panel's fields, the short form one line per combination.
#pragma once

#include "fixedassets/reports/asset_balances_at_date.h"

namespace fixedassets {

enum class AssetEventKind { Purchases = 0, WriteOffs = 1, Sales = 2 };

struct AssetEventFilters {
    QString groups, departments, persons, classes, locations, reasons;
};

struct AssetEventParams {
    AssetEventKind kind = AssetEventKind::Purchases;
    QString from, to;  // yyyy.mm.dd, both included
    AssetEventFilters filters;
    core::ReportFieldTable fields;
    bool shortForm = false;
};

// heading holds the filter description; the lines carry the event's date
// and reason in Data and Priezastis.
AssetBalanceResult AssetEvents(const QString &dataFolder, const AssetEventParams &p,
                               core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
