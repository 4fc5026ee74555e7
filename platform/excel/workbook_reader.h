// Reading the cells of a workbook that a user hands in: of an .xlsx the
// sheet that was active when it was saved, of an old binary .xls the first
// worksheet, or every worksheet of either (ReadWorkbook); every cell as the
// text it holds. Shared and inline strings,
// numbers, booleans and the values formulas had when the workbook was saved
// are read; nothing in the file is ever executed. An .xls is read by the
// program tarvel-xls-reader beside this one, in a process of its own: the
// library that reads the old format cannot be trusted with a crafted file.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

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
    // Whether the cell holds a formula (ReadWorkbook only); its text is the
    // value it had when the workbook was saved, or "".
    bool isFormula(int row, int column) const;
    void markFormula(int row, int column);

private:
    QHash<qint64, QString> cells_;
    QSet<qint64> formulas_;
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

// Every worksheet of a workbook, in the workbook's order.
struct WorkbookCells {
    QStringList names;
    QList<SheetCells> sheets;
    int active = 0;  // the sheet that was active when it was saved

    // By index (0-based) or by name (as Excel compares them, case aside);
    // nullptr when there is none.
    const SheetCells *sheet(int index) const;
    const SheetCells *sheet(const QString &name) const;
};

// Every worksheet of the workbook at path, .xlsx or .xls. Besides what
// ReadActiveSheet reads, formula cells are marked and date-formatted cells
// read "yyyy.mm.dd" (with " hh:mm:ss" when the format shows a time of day
// that is not midnight). All the sheets and their strings together stay
// within maxPartBytes.
WorkbookCells ReadWorkbook(const QString &path, qint64 maxPartBytes = kMaxWorkbookPartBytes,
                           const ReadProgress &progress = {});

// A stored number as Excel shows a General cell (also for the .xls reader).
QString GeneralNumberText(const QString &stored);

// The .xls reader's program; tests point it elsewhere (empty: the one beside
// this program).
void setBinaryReaderProgram(const QString &path);
// The first word of the .xls reader's answer: of the first sheet, and of
// every sheet with formula marks and dates.
inline constexpr quint32 kBinaryReaderMagic = 0x584C5331;
inline constexpr quint32 kBinaryWorkbookMagic = 0x584C5332;

// A date serial of a workbook ("45322", 1900 or 1904 system) as
// "yyyy.mm.dd" (with " hh:mm:ss" when withTime and it is not midnight);
// "" when it is no date Excel can show.
QString SerialDateText(double serial, bool date1904, bool withTime);

}  // namespace excel
