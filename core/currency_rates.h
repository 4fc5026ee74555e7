// Currency symbol, names and rate on a date from valiuta.db and vkursas.db;
// a missing rate is asked for and stored. Results go to one shared state the
// caller reads right after the call. Rates dated after 2014.12.31 are kept as
// currency units for one euro, earlier ones as the old base currency amount
// for the currency's quoted number of units.
#pragma once

#include <QString>

#include <functional>

namespace core {

struct CurrencyState {
    double CurrencyRate = 1;  // base amount = currency amount x CurrencyRate / RateUnits
    double StoredRate = 1;    // the rate as kept in vkursas.db
    int RateUnits = 1;
    QString CurrencySymbol;   // "Klaida" for an unknown code
    QString CurrencyName;
    QString CentsName;
    bool RateKnown = false;
};

CurrencyState &currencyState();
void resetCurrencyState();  // tests

// The last date of the old rate rule.
inline const QString kLastOldRateDate = QStringLiteral("2014.12.31");

// Numbers as the user types and sees them: a decimal comma (a point is taken too).
bool parseRateText(const QString &text, double *value);
QString formatRate(double value, int decimals);

// Symbol and names of the currency into the shared state; false (symbol
// "Klaida") when the code is unknown.
bool LoadCurrencyNames(const QString &dataFolder, int code);
// Symbol, names and, with wantRate and a code other than 0, the rate of the
// date (yyyy.mm.dd) into the shared state. False when the rate is missing:
// StoredRate then holds the rate to propose (the nearest later one of the
// currency, else its latest) and CurrencyRate is 1.
bool FindCurrencyRate(const QString &dataFolder, int code, const QString &date, bool wantRate);
// Stores a typed rate (units for one euro, rounded to 5 decimals).
void StoreCurrencyRate(const QString &dataFolder, int code, const QString &date, double typed);

}  // namespace core
