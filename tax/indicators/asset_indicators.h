// The indicators of a definition kept for the fixed-asset register
// (TfrmItFinRod, print form "A"): asset lines count the value of the
// tangible and intangible cards acquired, written off or sold in the period
// by their reason codes; sum lines combine lines, strictly from left to
// right, or take a percentage of one. Window-free: the rows are the
// window's own, its grid, workbook, template and printout read them.
#pragma once

#include "core/forward.h"

#include <QHash>
#include <QString>

#include <climits>
#include <utility>
#include <vector>

class QDate;

namespace tax {
struct PeriodParameters;
}

namespace tax::assets {

// A blank reason code.
inline constexpr int kNoReason = INT_MIN;

// A card as the lines see it: its value is the initial value plus every
// value change, whatever its date.
struct AssetCard {
    QString invNr;
    int group = 0;   // TurtoGrupe: 1 tangible, 2 intangible
    int stovis = 0;  // 3 written off, 4 sold
    int pirkPriez = kNoReason, priezastis = kNoReason;  // reason codes
    QString pirkData, nursData, pardData;  // yyyy.mm.dd
    double value = 0;
};

// The cards of groups 1 and 2 with their summed value changes: one read of
// the cards, one grouped walk of the value changes.
std::vector<AssetCard> ReadAssetCards(const QString &folder);

enum class AssetMode { Acquired, WrittenOff, Sold };

// The selection text of an asset line: "-" written-off, "*" sold, a factor
// after '*', "suma(...)" (sum only) or "-suma(...)" (sum only, negated),
// then reason codes and ranges ("1-3", "4:6") separated by ';'.
struct AssetSelection {
    AssetMode mode = AssetMode::Acquired;
    double factor = 1;
    bool sumOnly = false;
    bool negated = false;
    std::vector<std::pair<int, int>> items;  // low, high
    bool ok = true;  // false: a factor or code that is no number
};
AssetSelection ParseAssetSelection(const QString &saskaita);

struct AssetSums {
    double tangible = 0, intangible = 0;
};

// One item of an asset line over the cards, the period's ends inclusive.
AssetSums SumAssetItem(const std::vector<AssetCard> &cards, const AssetSelection &s, std::pair<int, int> item,
                       const QString &start, const QString &end);

struct AssetIndicatorRow {
    int Nr = 0;
    QString Kodas, Pavadinimas, Kodai;
    int Num = 0;  // the line number on the line's own row only
    QString SpPoz, Saskaita;
    QString MSuma, NSuma;  // formatted; empty at most 0.001
};

// Rounds the sums by the code ("0" whole, "S" truncated: the rounded values
// replace the sums; "1" one decimal; "2", empty or any other two) and
// writes them into the row in that code's format.
void WriteLineSums(const QString &rounding, AssetSums &sums, AssetIndicatorRow &row);

// A sum line's formula over the lines computed before it, strictly from
// left to right: '+' and '-' both columns; '/' the tangible one by the
// operand's (0 when it is 0.001 or less), rounded half away from zero to two
// decimals, the intangible one 0. A formula without an operator gives 0; an
// operand that is no line number, or a line without sums, adds nothing.
AssetSums EvaluateSumLine(const QString &formula, const QHash<int, AssetSums> &registry);

struct AssetIndicatorResult {
    QString caption;         // the definition's name
    QString companyHeading;  // Label1
    QString periodLabel;     // Label2
    QString periodText;      // Label3
    std::vector<AssetIndicatorRow> rows;
    bool cancelled = false;
    bool thousands = false;
    // A factor, code or percentage that is no number stopped it here.
    QString conversionError;
};

// The whole computation: asset lines (with their item and total rows) in
// line order, then the sum lines. A cancel keeps the rows made so far.
AssetIndicatorResult ComputeIndicators(const QString &folder, const PeriodParameters &params,
                                       core::WorkProgress *progress = nullptr);

// " Suapvalinti iki tūkstančių": every amount once in thousands, "0.0".
void ToThousands(AssetIndicatorResult &r);

// Sheet "Finansiniai rodikliai": the heading, the framed column titles in
// row 4, from row 6 the code and name as text and the amounts as numbers.
void FillAssetIndicatorSheet(excel::Sheet &sheet, const AssetIndicatorResult &r);

// The template export: a copy of the workbook named before '!' in the work
// folder, MSuma and NSuma row by row from the corner cell (formulas kept).
// The copy written, or an empty text and *message.
QString ExportAssetIndicatorsToTemplate(const AssetIndicatorResult &r, const QString &templatePath,
                                        const QString &corner, const QString &workFolder, const QDate &today,
                                        QString *message);

}  // namespace tax::assets
