// The small routines the fixed-asset windows, the depreciation and the
// reports share: calendar shifts and end-of-life dates, the card checks and
// roundings, the next inventory numbers, the report period codes, the default
// liquidation value and the card's derived values.
#pragma once

#include "core/dictionary/change_cache.h"
#include "platform/forward.h"

#include <QDate>
#include <QHash>
#include <QStringList>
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

// DEFAULT_LV applied to an initial value: "n%" a percentage, "nLt" (as the
// settings store it) or n followed by the base currency's sign a fixed
// amount; nullopt for any other text.
std::optional<double> DefaultLiquidationValue(const QString &setting, double initialValue,
                                              const QString &baseSign = QString());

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
// The same on an open AMORTARX.DB cursor (many cards in one save).
void ArchiveCardVersion(db::Table &archive, const core::RowValues &version, const QString &forma, const QDateTime &when);

// The name of a code in a dictionary found by its key: kind 0 clients
// (TPav), 1 persons and 2 departments (Pava), 3 Pavadinimas, 5 accounts
// (SaPav), 6 accounting classes (Pavadinima); any other kind finds the code
// with an empty name. The name is cut to maxLength. A key not found gives
// found false and an empty name, and unless quiet the message "Tokio kodo
// nėra !!!".
enum CodeKind { CodeClients = 0, CodePersons = 1, CodeDepartments = 2, CodeNamed = 3, CodeAccounts = 5, CodeClasses = 6 };
struct CodeName {
    bool found = false;
    QString name;
};
CodeName LookupCodeName(const QString &folder, const char *table, const QVariant &key, int kind, bool quiet,
                        int maxLength = 255);
// "Tokio kodo nėra !!!", said of a code its dictionary lacks.
QString NoSuchCodeText();

// Reads for a set of cards, a few statements whatever their number (chunks
// of bound numbers on the key columns): the cards' fields asked for, the sum
// of each card's value changes (cards without any left out), and each
// card's accumulated depreciation (the AmIsViso of its latest depreciation
// row; cards without rows left out).
QHash<QString, core::RowValues> ReadCardsByNumber(const QString &folder, const QStringList &numbers,
                                                  const QStringList &fields);
QHash<QString, double> ReadValueChangeTotals(const QString &folder, const QStringList &numbers);
QHash<QString, double> ReadLatestAccumulated(const QString &folder, const QStringList &numbers);

// The rows of a selection of cards: each row's PradVerte raised by the sum
// of its card's value changes (whatever their dates), rounded to 2 decimals;
// rows without value changes are left as they are. One grouped read.
struct SelectedCard {
    QString invNr;
    double pradVerte = 0;
};
void AddValueChangesToSelection(const QString &folder, QList<SelectedCard> &rows);

}  // namespace fixedassets
