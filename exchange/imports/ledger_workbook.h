// "Operacijų importas iš EXCEL" (TfOperIsEXCEL): an estimate kept in a
// workbook, one manual operation (type 1, reference "SAMATA") per worksheet
// and date, debiting the accounts of column A and crediting one account,
// amounts in thousands. Every sheet is one department, project and object
// (A1 to A3); the dates stand in row 1 of the active sheet from the corner's
// column on. The workbook is read whole first; each operation is then
// written in a transaction of its own under the next free type-1 number.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace exchange {

inline constexpr char kWorkbookOperationReference[] = "SAMATA";
inline constexpr int kWorkbookMaxDates = 9;

struct WorkbookCorner {
    int column = 1;
    int row = 1;
};

// The corner cell as typed ("C5", "B12"), upper-cased: a letter and one or
// two digits; a letter and a letter puts the row at the column's number
// ("AB": column 1, row 1); any other length is column 1, row 1. None when
// the first character is no letter or the row part is no number ("C5X").
std::optional<WorkbookCorner> readWorkbookCorner(const QString &typed);

struct WorkbookOperationsOptions {
    QString creditAccount;  // "Kredito sąskaita"
    QString corner;         // "Pradinis kampas"
    int rows = 10;          // "Eilučių skaičius"
    // Runs inside each operation's transaction just before its commit.
    std::function<void()> beforeCommit;
};

struct WorkbookOperationsResult {
    // The run stopped before any operation: catalogue code (22: no file) or
    // the text shown ("Klaidinga kredito sąskaita.", the reader's reason).
    int stopCode = 0;
    QString stopMessage;
    QStringList errors;  // the error list, in the order found
    QString error;       // an engine error: the operation it stopped in rolled back
    int written = 0;     // operations written
    bool stopped() const { return stopCode != 0 || !stopMessage.isEmpty(); }
};

WorkbookOperationsResult ImportWorkbookOperations(const QString &dataFolder, const QString &workbookPath,
                                                  const WorkbookOperationsOptions &options);

}  // namespace exchange
