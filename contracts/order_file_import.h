// "Importas iš CSV" of the order editor: goods lines read from a
// ';'-separated text file (client order number; article; any text;
// quantity) appended to the order shown as unsaved changes.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

namespace contracts {

class ContractDocument;

// The quantity text under the decimal separator; failing that, with a ','
// in it, the part before the first ',' + '.' + at most three characters
// after it (core::ReadFileNumber); an empty one 0; none when it is no
// quantity (not a number, negative, above what a quantity keeps).
std::optional<double> orderFileQuantity(const QString &text, QChar decimalSeparator = QLatin1Char('.'));

struct OrderFileResult {
    int linesRead = 0;
    int linesAdded = 0;
    // Set when a quantity is no quantity: "Eilutė 3, laukas 4: „nan“ – ne
    // skaičius"; then no line of the file is added.
    QString refusal;
};

// Every line of the file (UTF-8 or Windows-1257, each cut at 255
// characters): a quantity not above 0.0000009 or an article no goods has
// (its first 12 characters, case counting, the first goods in code order)
// skips the line; the goods chosen by code as typed, then the quantity in
// the company's quantity format. The last line's client order number, when
// not empty, becomes the order's SutNumeris. A quantity that is none refuses
// the file: nothing is added to the order.
OrderFileResult ImportOrderLines(ContractDocument &order, const QByteArray &file,
                                 QChar decimalSeparator = QLatin1Char('.'));

}  // namespace contracts
