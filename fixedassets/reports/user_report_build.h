// The user-defined report's computation: the typed filters parsed into
// bounds before anything is read, the cards read once with their value
// changes and depreciation, grouped into a tree of headings (the grouping
// fields in the chosen order, a blank value a group of its own) summed
// bottom-up, with the card lines under the deepest headings in the detailed
// form; the lines as the output window shows them.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fixedassets {

struct UserReportRequest {
    QString period;  // "yyyy.mm.dd-yyyy.mm.dd"; without '-' the whole text is the end
    // As typed, in the window's order: department, responsible person,
    // purchase date, class, location, calculation method, group, kind.
    QStringList filters;
    // Card field names: grouping of "padal", "matatsk", "klase", "itvieta",
    // "skaicmetodas", "turtogrupe", "itrusis"; sorting of those and
    // "invnr", "pavadinimas", "pirkdata".
    QStringList grouping, sorting;
    bool shortForm = true;
};

// One card's values for a period.
struct AssetValues {
    int count = 0;
    double start = 0, acquired = 0, depreciation = 0, accumulated = 0, writtenOff = 0, residual = 0, end = 0;
    AssetValues &operator+=(const AssetValues &o);
};

// A card with what its rows give for the period.
struct UserReportCard {
    double pradVerte = 0, pradNusdv = 0;
    QString eksplData, nursData, pardData;  // "yyyy.mm.dd"; empty when none
    double depreciationInPeriod = 0;         // AmSuma of the months S7..E7
    std::optional<double> accumulatedAtEnd;  // AmIsViso of the latest month up to E7
    double changesToStart = 0;               // value changes dated up to S
    double changesInPeriod = 0;              // after S up to E
};

// The card's count and amounts for the period S..E ("yyyy.mm.dd"; either
// empty: present at both ends); none when it is present at neither end.
std::optional<AssetValues> AddAssetValues(const UserReportCard &card, const QString &start, const QString &end);

struct UserReportLines {
    bool built = false;        // false: no grouping, or the detailed form without a sort field
    QList<QStringList> rows;   // headings (and cards), then the total line
    QString periodStart, periodEnd;
    bool cancelled = false;
};

// Throws core::ConvertError for a filter that is no number (or no date)
// before anything is read.
UserReportLines BuildUserReport(const QString &folder, const UserReportRequest &request,
                                core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
