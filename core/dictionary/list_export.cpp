/*
 * Pulls rows from a source one at a time and writes them to a worksheet, with the column list
 * deciding widths, titles and how a value is stored. The sheet writer works on a sheet it is
 * given. The export function wraps it between the shared start and finish steps, so the source is
 * drained before the file is saved.
 */
#include "core/dictionary/list_export.h"

#include "core/excel_handover.h"
#include "platform/excel/workbook.h"

namespace core {

int writeListSheet(excel::Sheet &sheet, const QList<ListExportColumn> &columns, const ListRowSource &rows) {
    const int n = int(columns.size());
    for (int c = 0; c < n; ++c) {
        sheet.setColumnWidth(c + 1, columns.at(c).width);
        if (!columns.at(c).title.isEmpty()) sheet.setText(1, c + 1, columns.at(c).title);
    }
    int lastTitled = 0;
    // The frame runs from column 1 to the last titled column, gaps included: titles "A", "", "C",
    // "" give 3, so column 4 stays unframed.
    for (int c = 0; c < n; ++c)
        if (!columns.at(c).title.isEmpty()) lastTitled = c + 1;
    if (lastTitled > 0) {
        const excel::Range title(1, 1, 1, lastTitled);
        sheet.setBold(title);
        sheet.setVerticalAlignment(title, excel::VerticalAlignment::Center);
        sheet.setBorders(title, excel::AllEdges);
    }
    sheet.setRowHeight(1, 25);
    int row = 1;
    QVariantList values;
    while (rows(&values)) {
        ++row;
        // A row shorter than the column list leaves its last cells empty, and surplus values are
        // ignored.
        for (int c = 0; c < n && c < values.size(); ++c) {
            const QVariant &v = values.at(c);
            // A null or empty text leaves the cell untouched, so an empty amount does not become
            // 0.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) continue;
            switch (columns.at(c).kind) {
                case ListExportColumn::Kind::Code:
                    // The leading apostrophe keeps a code as text.
                    sheet.setValue(row, c + 1, QLatin1Char('\'') + v.toString());
                    break;
                case ListExportColumn::Kind::Amount:
                    sheet.setNumber(row, c + 1, v.toDouble());
                    sheet.setNumberFormat(excel::Range(row, c + 1),
                                          columns.at(c).numberFormat.isEmpty() ? QStringLiteral("0.00")
                                                                               : columns.at(c).numberFormat);
                    break;
                case ListExportColumn::Kind::Text:
                    sheet.setText(row, c + 1, v.toString());
                    break;
            }
        }
        // Hands the source an empty list again, so one that only appends does not carry the
        // previous row over.
        values.clear();
    }
    return row - 1;
}

QString ExportListToExcel(const QString &sheetName, const QString &fileName,
                          const QList<ListExportColumn> &columns, const ListRowSource &rows) {
    excel::Workbook book = StartExcel(sheetName);
    writeListSheet(book.activeSheet(), columns, rows);
    return FinishExcel(book, fileName);
}

}  // namespace core
