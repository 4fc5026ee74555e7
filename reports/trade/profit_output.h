// The sales profit report's workbook: the grid as it stands on a sheet
// "PardPelnas" under the company heading, the caption and the labels, the
// numbers in the company's formats.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <vector>

class QDate;

namespace trade {

struct SalesProfitResult;

// The sheet: A1 the company heading, C2 the caption, rows 3 to 5 the labels,
// row 6 the titles, the grid's rows from row 7.
void writeSalesProfitSheet(excel::Sheet &sheet, const SalesProfitResult &r, const QString &companyHeading);
// StartExcel, the sheet, FinishExcel "PARDPELN"; the file written, empty when none.
QString ExportSalesProfitToExcel(const SalesProfitResult &r);

// The template copy's cells: from the start cell down, the titles and then
// every row, grid columns 0 and 2 to 7 trimmed in seven cells to the right
// (a number as a number, an empty text clearing the cell).
std::vector<excel::TemplateValue> SalesProfitTemplateValues(const SalesProfitResult &r, int column, int row);

struct ProfitTemplateCopy {
    bool ok = false;
    QString copy;     // the file written
    QString message;  // what the window shows when not ok
};
// The copy of the user's template (address "path!sheet", start cell corner)
// filled in the work folder; nothing written on a refusal.
ProfitTemplateCopy CopySalesProfitToTemplate(const SalesProfitResult &r, const QString &address,
                                             const QString &corner, const QString &workFolder, const QDate &today);

}  // namespace trade
