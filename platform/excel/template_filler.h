// Filling a workbook the user prepared (a template) with a report's values:
// a copy of the template is written with the values in the cells asked for,
// everything else of the workbook kept as the user made it. The template is
// only read. In the chosen sheet a cell holding a formula is never written;
// any other cell gets the value in the style it has, and rows and cells the
// sheet lacks are inserted in order. Every other part of the package is
// copied unchanged, but the workbook's calculation settings, which ask for
// the formulas to be recalculated when the copy is opened.
#pragma once

#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace excel {

class TemplateFillError : public std::runtime_error {
public:
    enum class Kind {
        Missing,      // no such template file
        OldFormat,    // an .xls or .xlt workbook, which cannot be filled
        Unreadable,   // not a workbook, damaged, or encrypted
        NoSheet,      // the workbook holds no worksheet to fill
        TooLarge,     // a part to change expands beyond the limit
        WriteFailed,  // the copy could not be written; the reason says why
        Refused,      // the copy may not be written there (the template itself, a setting)
    };
    TemplateFillError(Kind kind, const QString &reason);
    Kind kind() const { return kind_; }
    // Said to the user after the file name.
    QString reason() const { return reason_; }

private:
    Kind kind_;
    QString reason_;
};

// One value for the template: an empty value clears the cell's value (its
// style stays); a number is written as a number, a text as a text.
struct TemplateValue {
    int row = 1;
    int column = 1;
    CellValue value;
};

struct TemplateFillResult {
    QString sheetName;    // the sheet filled
    int written = 0;      // cells written (cleared ones included)
    int keptFormulas = 0; // values not written because the cell holds a formula
};

// Writes copyPath: the template with the values put into its sheet named
// like sheetName without regard to case (the first such), else into its last
// sheet. The copy is written under a temporary name beside copyPath and
// renamed when complete (an existing copyPath is replaced; the template
// never). The sheet and the workbook part may each expand to maxPartBytes at
// most. Throws TemplateFillError.
TemplateFillResult FillTemplate(const QString &templatePath, const QString &sheetName,
                                const std::vector<TemplateValue> &values, const QString &copyPath,
                                qint64 maxPartBytes = kMaxWorkbookPartBytes);

}  // namespace excel
