// The words an amount is written in: the currency word and the cents word of
// a currency of valiuta.db, and its sign. The base currency (code 0) is
// written with its name ("eurai", declined after the number) and cents
// ("ct"); another currency with its sign ("USD") and cents, as the invoice
// printouts write it.
#pragma once

#include <QString>

namespace documents {

struct CurrencyWords {
    QString word;   // " eurai" (a leading blank: declined) or a sign
    QString cents;  // "ct"
    QString sign;   // "EUR"
};

// Without the table or the record: the company's currency sign and "ct".
CurrencyWords CurrencyWordsOf(const QString &dataFolder, int currency);

// core::AmountInWords with the currency's words.
QString AmountWords(const CurrencyWords &words, double amount);

}  // namespace documents
