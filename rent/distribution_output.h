// The distribution document as it stands in its window, written out: the
// sheet "Nuoma" and the plain-text printout (its pieces shared by both).
#pragma once

#include <QString>

namespace excel {
class Sheet;
}

namespace rent {

class RentDistribution;

// The title of both: the window's caption + " už " + the month.
QString distributionTitle(const RentDistribution &d, const QString &caption);
// A number written with a company mask ("0.00", "0.000"), padded on the left.
QString maskedNumber(double value, const QString &mask, int width);
// The header rows, the heading row 4, one row per line from row 5 and the two
// total rows under them.
void fillDistributionSheet(excel::Sheet &sheet, const RentDistribution &d, const QString &caption);

}  // namespace rent
