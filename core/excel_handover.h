// The start and finish every report's Excel button shares: a new workbook
// with one named sheet, and at the finish the page margins, cell A1
// selected, and the file saved and opened for the user (or, with the
// company's automatic save, saved in the data folder and left unopened).
#pragma once

#include "platform/excel/workbook.h"

#include <QString>

namespace core {

// Margins of a finished sheet, in points.
inline constexpr excel::PageMargins kExcelMargins{27, 25.5, 30, 40};

// A workbook with one sheet of the name (made valid, see
// excel::validSheetName), active.
excel::Workbook StartExcel(const QString &sheetName);

// Margins and A1 on the active sheet, then the save. With XLS_AUTOSAVE 1
// and a database open: data folder + name + today as yymmdd + ".xlsx", an
// existing file there replaced, nothing opened. Otherwise the same name in
// the work folder, with " (2)", " (3)", ... before the extension rather
// than over an earlier file, opened with the desktop's default application;
// without a display or an application for it, a message names the file. A
// failed save shows a message. Returns the file written; empty when none was.
QString FinishExcel(excel::Workbook &workbook, const QString &fileName);

// The Lithuanian text of a save failure.
QString excelSaveErrorText(const excel::ExcelError &error, const QString &path);

}  // namespace core
