// The sales profit report's workbook: the grid as it stands on a sheet
// "PardPelnas" under the company heading, the caption and the labels, the
// numbers in the company's formats.
#pragma once

#include <QString>

namespace excel {
class Sheet;
}

namespace trade {

struct SalesProfitResult;

// The sheet: A1 the company heading, C2 the caption, rows 3 to 5 the labels,
// row 6 the titles, the grid's rows from row 7.
void writeSalesProfitSheet(excel::Sheet &sheet, const SalesProfitResult &r, const QString &companyHeading);
// StartExcel, the sheet, FinishExcel "PARDPELN"; the file written, empty when none.
QString ExportSalesProfitToExcel(const SalesProfitResult &r);

}  // namespace trade
