// The small routines the fixed-asset windows, the depreciation and the
// reports share: calendar shifts and end-of-life dates, the card checks and
// roundings, the next inventory numbers, the report period codes, the default
// liquidation value and the card's derived values.
#pragma once

#include "core/dictionary/change_cache.h"

#include <QDate>
#include <QString>

#include <optional>

namespace fixedassets {

// Card states (AMORT Stovis).
enum CardState { StateInUse = 1, StateConserved = 2, StateWrittenOff = 3, StateSold = 4, StateFutureExpense = 9 };
// Methods (AMORT SkaicMetodas).
enum Method { MethodStraightLine = 1, MethodMileage = 2 };
// ITurtID of cards formed by hand and from opening balances.
inline constexpr int kHandFormedCard = 999999998;
inline constexpr int kOpeningBalanceCard = 999999999;
// The opening-balance date when no card is from opening balances.
inline constexpr char kNoOpeningBalance[] = "<nėra>";

// Calendar shift by the system's own arithmetic: months and years first (the
// day kept), then days; a day past the month's end rolls into the next month
// (2023.01.31 + 1 month = 2023.03.03), a day at or below 0 into the month
// before.
QDate ShiftDate(int days, int months, int years, const QDate &date);

// Amounts of the depreciation: 2 decimals, a 5 in the next decimal up (RoundReal).
double roundAmount(double value);

// Whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
double RoundHalfEven(double value);

// End of the useful life: kind 0 the norm in years, kind 1 percent per year
// (100 / norm years, halves to even), other kinds the norm itself; a norm not
// above 0 gives today. "yyyy.mm.dd" cut to maxLength.
QString CalcLastUseDate(int kind, const QString &dateText, double norm, int maxLength, const QDate &today);
// End of use with the norm read as years and months (2.5: two years, five months).
QString CalcEndOfUseDate(const QString &dateText, double norm, int maxLength);

// The card checks before a save: the message of the first failure, empty when
// the card passes ("Bloga data!", "Blogas skaičiavimo būdas!", "Blogas stovis!").
QString CheckITCard(const core::RowValues &card);
// PradVerte, PradNusdv, LikvVerte and ApdrVerte rounded to 2 decimals (blank: 0.00).
void RoundCardAmounts(core::RowValues &card);
// Whether a typed year of manufacture passes (empty or a whole number).
bool yearOfManufactureIsNumber(const QString &text);

// The next inventory number: the greatest whole number + 1 when every number
// is whole ("1" for no card), otherwise the greatest in text order with its
// last character one code higher ("A12" -> "A13").
QString NextInventoryNumber(const QString &folder);
// The same within a class; empty when the class has no card.
QString NextInventoryNumberInClass(const QString &folder, const QString &classCode);

// Report period codes: "yyyy.mm", or the year with K1..K4, P1, P2, VM, EP.
struct ReportPeriod {
    QString caption;
    QString firstMonth;
    QString lastMonth;
    bool recognised = false;
};
ReportPeriod DecodeReportPeriod(const QString &period, const QDate &today);

// DEFAULT_LV applied to an initial value: "n%" a percentage, "nLt" a fixed
// amount; nullopt for any other text.
std::optional<double> DefaultLiquidationValue(const QString &setting, double initialValue);

// The card's value, accumulated depreciation and residual value.
struct CardBalance {
    double value = 0;
    double accumulated = 0;
    double residual() const { return value - accumulated; }
};
// Value changes summed over all dates; the latest ELEMENT row's AmIsViso or
// PradNusdv. Three indexed reads.
CardBalance ReadCardBalance(const QString &folder, const QString &invNr, double pradVerte, double pradNusdv);

// The month "yyyy.mm" after and before; the last day of a month.
QString periodAfter(const QString &period);
QString periodBefore(const QString &period);
QString lastDayOfPeriod(const QString &period);  // "yyyy.mm.dd"

// Appends the archive row of a version to AMORTARX.DB: InvNr and ITurtID
// of the card, the fields Pavadinimas..Investicija of the version, the time
// of archiving and the window caption cut to 20 characters.
void ArchiveCardVersion(const QString &folder, const core::RowValues &version, const QString &forma,
                        const QDateTime &when);

}  // namespace fixedassets
