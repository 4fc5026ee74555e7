// The rent windows' documents as they stand, written out: the distribution's
// sheet "Nuoma" and the pieces its plain-text printout shares, and the
// tariffs' sheet.
#pragma once

#include "platform/forward.h"

#include <QString>

namespace rent {

class RentDistribution;
class RentTariffs;

// The title of both: the window's caption + " už " + the month.
QString distributionTitle(const RentDistribution &d, const QString &caption);
// A number written with a company mask ("0.00", "0.000"), padded on the left.
QString maskedNumber(double value, const QString &mask, int width);
// The header rows, the heading row 4, one row per line from row 5 and the two
// total rows under them.
void fillDistributionSheet(excel::Sheet &sheet, const RentDistribution &d, const QString &caption);
// The tariff window's rows: the title (caption + " - " + the date text) and
// the department in rows 1-2, the headings in row 3, one row per tenant from
// row 4, then an empty row and the two area totals.
void fillTariffsSheet(excel::Sheet &sheet, const RentTariffs &t, const QString &caption, const QString &dateText);

}  // namespace rent
