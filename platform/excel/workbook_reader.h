// Reading the cells of a workbook that a user hands in: of an .xlsx the
// sheet that was active when it was saved, of an old binary .xls the first
// worksheet; every cell as the text it holds. Shared and inline strings,
// numbers, booleans and the values formulas had when the workbook was saved
// are read; nothing in the file is ever executed.
#pragma once

#include <QHash>
#include <QString>

#include <stdexcept>

namespace excel {

class WorkbookReadError : public std::runtime_error {
public:
    enum class Kind {
        Missing,     // no such file
        Unreadable,  // not a workbook, or damaged
        Protected,   // encrypted with a password, or the old binary format
        NoSheet,     // the workbook holds no worksheet
        TooLarge,    // a part expands beyond the limit
    };
    WorkbookReadError(Kind kind, const QString &reason);
    Kind kind() const { return kind_; }
    // Said to the user after the file name.
    QString reason() const { return reason_; }

private:
    Kind kind_;
    QString reason_;
};

// The cells of one sheet, 1-based; a cell not in the file reads "".
class SheetCells {
public:
    QString text(int row, int column) const;
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }
    void set(int row, int column, const QString &text);

private:
    QHash<qint64, QString> cells_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
};

// A part of the package larger than this, unpacked, is refused.
inline constexpr qint64 kMaxWorkbookPartBytes = 256LL * 1024 * 1024;

// The active sheet of the workbook at path (the first one of an .xls). Numbers read as Excel shows a
// General cell: a whole number without a fraction ("123456789"), others with
// up to 15 significant digits; booleans read "TRUE"/"FALSE".
SheetCells ReadActiveSheet(const QString &path, qint64 maxPartBytes = kMaxWorkbookPartBytes);

}  // namespace excel
