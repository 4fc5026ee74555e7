// Partner XML files are written line by line through xmltext::Lines (the one
// XML text writer: values cleaned and escaped); their numbers through
// XmlNumber, in the partner's decimal separator.
#pragma once

#include "platform/text/xml_text.h"

#include <QString>

namespace exchange {

// A number with `decimals` places and the given decimal separator.
QString XmlNumber(double value, int decimals, QChar separator = QLatin1Char('.'));

}  // namespace exchange
