// The grid of a fixed-asset report in a workbook sheet: grid row i in sheet
// row i + 5, column j in column j + 1, as the grid holds it (a user's edits
// too); the amount columns as numbers where they read as numbers, the rest
// as texts; widths from the contents.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QStringList>

class QString;

namespace fixedassets {

// An amount "0.00" (no "-0.00") padded on the left to the width, as the
// report grids show it (PadNumberLeft).
QString PaddedAmount(double v, int width);

// headings go in row 4 (bold); numberFrom..numberTo are grid columns.
void WriteReportGrid(excel::Sheet &sheet, const QStringList &headings, const QList<QStringList> &grid, int numberFrom,
                     int numberTo);

}  // namespace fixedassets
