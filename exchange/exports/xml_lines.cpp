/*
 * Formats numbers in fixed notation: 1234.5 with two decimals and a comma becomes "1234,50".
 */
#include "exchange/exports/xml_lines.h"

namespace exchange {

QString XmlNumber(double value, int decimals, QChar separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
    return text;
}

}  // namespace exchange
