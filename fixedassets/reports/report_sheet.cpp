/*
 * Formats report amounts and writes a report grid to a workbook sheet, reading the amount columns
 * back from text into numbers. The sheet then holds figures that can be summed, while cells that
 * do not parse stay as text.
 */
#include "fixedassets/reports/report_sheet.h"

#include "core/text_helpers.h"
#include "platform/excel/workbook.h"

namespace fixedassets {

QString PaddedAmount(double v, int width) {
    // Without this a value such as -0.004 would be shown as "-0.00".
    if (qAbs(v) < 0.005) v = 0;
    return core::PadNumberLeft(QString::number(v, 'f', 2), width);
}

void WriteReportGrid(excel::Sheet &sheet, const QStringList &headings, const QList<QStringList> &grid, int numberFrom,
                     int numberTo) {
    const int rows = int(grid.size());
    const int columns = int(headings.size());
    // An empty grid would give a range ending at row 4, above its start, so at least row 5 is
    // formatted. Three grid rows give rows 5 to 7.
    sheet.setNumberFormat(excel::Range(5, numberFrom + 1, qMax(5, 4 + rows), numberTo + 1), QStringLiteral("#0.00"));
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        sheet.setText(4, c + 1, headings.at(c));
        widths[c] = int(headings.at(c).size());
    }
    sheet.setBold(excel::Range(4, 1, 4, columns));
    for (int i = 0; i < rows; ++i) {
        const QStringList &cells = grid.at(i);
        // Cells beyond the last heading are dropped, as they have no column width to update.
        for (int j = 0; j < cells.size() && j < columns; ++j) {
            const QString text = cells.at(j).trimmed();
            if (text.isEmpty()) continue;
            bool number = false;
            const double v = (j >= numberFrom && j <= numberTo) ? text.toDouble(&number) : 0;
            if (number)
                sheet.setNumber(i + 5, j + 1, v);
            else
                sheet.setText(i + 5, j + 1, text);
            widths[j] = qMax(widths[j], int(text.size()));
        }
    }
    // The width follows the longest text: 20 characters give 24, and long texts stop at 80.
    for (int c = 0; c < columns; ++c) sheet.setColumnWidth(c + 1, qMin(80.0, widths[c] * 1.1 + 2));
}

}  // namespace fixedassets
