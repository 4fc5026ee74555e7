// Reading the cells of a workbook that a user hands in: of an .xlsx the
// sheet that was active when it was saved, of an old binary .xls the first
// worksheet; every cell as the text it holds. Shared and inline strings,
// numbers, booleans and the values formulas had when the workbook was saved
// are read; nothing in the file is ever executed. An .xls is read by the
// program tarvel-xls-reader beside this one, in a process of its own: the
// library that reads the old format cannot be trusted with a crafted file.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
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
        Cancelled,   // the progress callback asked to stop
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

// The sheet and the shared strings of a package together, unpacked, may
// not be larger than this; a larger workbook is refused before any of it is
// read. An .xls may hold a cell per 32 bytes of it.
inline constexpr qint64 kMaxWorkbookPartBytes = 64LL * 1024 * 1024;

// Called while a workbook is read (done of total bytes; both 0 while an .xls
// is read); false stops the reading with Kind::Cancelled.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// The active sheet of the workbook at path (the first one of an .xls). Numbers read as Excel shows a
// General cell: a whole number without a fraction ("123456789"), others with
// up to 15 significant digits; booleans read "TRUE"/"FALSE".
SheetCells ReadActiveSheet(const QString &path, qint64 maxPartBytes = kMaxWorkbookPartBytes,
                           const ReadProgress &progress = {});

// A stored number as Excel shows a General cell (also for the .xls reader).
QString GeneralNumberText(const QString &stored);

// The .xls reader's program; tests point it elsewhere (empty: the one beside
// this program).
void setBinaryReaderProgram(const QString &path);
// The first word of the .xls reader's answer.
inline constexpr quint32 kBinaryReaderMagic = 0x584C5331;

}  // namespace excel
