// Amounts written in words for printed documents, in Lithuanian and English.
#pragma once

#include <QString>

namespace core {

// Lithuanian: the number words with the currency word declined after them,
// then the cents in digits and the cents word ("Vienas litas 00 ct").
// currencyWord is the nominative plural with a leading blank (" litai") to be
// declined, or a symbol ("EUR") written as it is. The sign is dropped; a zero
// amount gives "Nulis". Whole parts up to 999 999 999 999 are written in words
// (milliards beyond the millions); larger ones in digits.
QString AmountInWords(const QString &currencyWord, const QString &centsWord, double amount);

// English: "One thousand two hundred thirty four EUR 50 ct"; a zero amount
// gives "Zero".
QString AmountInWordsEnglish(const QString &currencyName, const QString &centsName, double amount);

}  // namespace core
