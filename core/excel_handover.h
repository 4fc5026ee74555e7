// The start and finish every report's Excel button shares: a new workbook
// with one named sheet, and at the finish the page margins, cell A1
// selected, and the file saved and opened for the user (or, with the
// company's automatic save, saved in the data folder and left unopened).
#pragma once

#include "platform/excel/workbook.h"

#include <QString>

class QDate;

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

// A copy into the user's template (a workbook the user prepared):
// the workbook and sheet of a template address "path!sheet", each trimmed;
// false without "!".
bool SplitTemplatePath(const QString &templatePath, QString *workbook, QString *sheet);
// The start cell of a template corner, upper-cased: "C12" column 3 row 12,
// "B5" 2 and 5; a letter not followed by digits ("AB") the row equal to the
// column; any text of another length column 1 row 1.
void TemplateStartCell(const QString &corner, int *column, int *row);
// Where the filled copy goes: the work folder, the template's name with
// yymmdd, " (2)" and on when the name is taken.
QString TemplateCopyPath(const QString &workFolder, const QString &workbook, const QDate &today);

// The Lithuanian text of a save failure.
QString excelSaveErrorText(const excel::ExcelError &error, const QString &path);

}  // namespace core
