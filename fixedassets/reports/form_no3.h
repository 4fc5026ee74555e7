// The data of the statistical form No. 3 for one calendar year, per
// accounting class: acquisition values at the year's start and end, the
// year's acquisitions (new and used), write-offs and sales, accumulated
// depreciation and residual values; optionally in thousands. Shown as a
// banded report or written to the workbook sheet "DUOMENYS".
#pragma once

#include "printforms/banded_report.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace fixedassets {

// The form's columns 3 to 14: index 0 is column 3.
using FormNo3Sums = std::array<double, 12>;

struct FormNo3Row {
    QString klase;
    FormNo3Sums sums{};
    double column(int formColumn) const { return sums[size_t(formColumn - 3)]; }
};

struct FormNo3Result {
    QList<FormNo3Row> rows;  // in class order, only classes with a sum above 0
    // The opening balances are dated within the year: its figures are not
    // the whole year's ("Jūsų duomenys suvesti už nepilnus metus.").
    bool incompleteYear = false;
};

// What one card brings, read once with its value changes and depreciation.
struct FormNo3Card {
    QString klase;
    double pradVerte = 0, pradNusdv = 0;
    QString pirkData, nursData, pardData;  // "yyyy.mm.dd"; empty when none
    int stovis = 0;
    double changesBefore = 0;  // value changes dated before 1 January
    double changesInYear = 0;  // dated within the year
    double changesAll = 0;     // any date
    double depreciationInYear = 0;               // AmSuma of the year's months
    std::optional<double> accumulatedBefore;     // AmIsViso of the latest month before the year
    std::optional<double> accumulatedInYear;     // AmIsViso of the year's latest month
};

// How the start depreciation is taken, by the opening-balance date.
enum class FormNo3Opening {
    FromRows,      // no opening date, or one before 1 January: the rows before the year
    FromCards,     // the opening date is 1 January: the cards' initial depreciation
    None,          // opened later: no start depreciation
};

// Joined to the cards of `cardInv` (a card table's InvNr column), with
// ":dlo" and ":dhi" bound to months "yyyy.mm": per card the depreciation of
// the months dlo..dhi (`alias`.sy), the running total of its latest month
// before dlo (`alias`b) and of its latest month within them (`alias`y);
// one grouped walk of the depreciation rows' primary index and two keyed
// look-ups per card.
struct DepreciationJoins {
    QString joins, sum, totalBefore, totalWithin;
};
DepreciationJoins PeriodDepreciationJoins(const QString &folder, const QString &cardInv, const QString &alias);

// The year text of the window: a whole number from 1976 to 2080.
std::optional<int> ParseFormNo3Year(const QString &text);

// Adds one card's part of the twelve columns (4, 9, 12, 13 and 14 are left
// to FinishFormNo3Sums).
void AddFormNo3Card(const FormNo3Card &card, int year, FormNo3Opening opening, FormNo3Sums &sums);
// Columns 4, 9, 12, 13 and 14 from the others.
void FinishFormNo3Sums(FormNo3Sums &sums);
// Columns 3, 5, 6, 7, 8, 10 and 11 in thousands rounded to one decimal, the
// others computed again from them.
void FormNo3InThousands(FormNo3Sums &sums);

// The whole computation. `openingDate` is LIKUCIU_DATA ("yyyy.mm.dd" or
// empty); a text that is no date throws core::DateConversionError before
// anything is read.
FormNo3Result BuildFormNo3(const QString &folder, int year, const QString &openingDate, bool thousands,
                           core::WorkProgress *progress = nullptr);

// "DUOMENYS APIE ... UŽ 2024 M."
QString FormNo3Title(int year);
// The preview: one row per class and "VISO:", landscape.
printforms::BandedReport BuildFormNo3Printout(const FormNo3Result &result, int year, bool thousands,
                                              const QString &companyLine);
// The sheet "DUOMENYS": the company line in row 1, the title in row 3, the
// block from A5 with "VISO:" under it.
void WriteFormNo3Sheet(excel::Sheet &sheet, const FormNo3Result &result, int year, const QString &companyLine);

}  // namespace fixedassets
