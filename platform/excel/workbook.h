// Spreadsheet workbooks written as .xlsx files, addressed as Excel's object
// model addresses them: cells by 1-based row and column or by an A1
// reference, ranges such as "A3:I3", formats set property by property on a
// range. The cells are kept in memory in a compact form and written in one
// pass when the workbook is saved, so cells and formats may be set in any
// order. Whatever is written, the file opens: sheet names are made valid,
// over-long texts are cut and numbers that are no numbers are left empty.
#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace excel {

// Excel's own limits.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;
inline constexpr int kMaxSheetNameLength = 31;

class ExcelError : public std::runtime_error {
public:
    enum class Kind {
        BadReference,       // a cell or range outside the sheet, or not readable
        FolderMissing,      // the folder of the file does not exist
        FolderNotWritable,  // the folder of the file may not be written
        FileExists,         // saving without replacing, and the file exists
        WriteFailed,        // writing the file failed; detail says why
        Refused,            // the path may not take an output; detail is the message
    };
    ExcelError(Kind kind, const QString &detail);
    Kind kind() const { return kind_; }
    QString detail() const { return detail_; }

private:
    Kind kind_;
    QString detail_;
};

// A rectangle of cells, 1-based and inclusive. From text: "B1", "A3:I3",
// "$A$1", whole columns "A:H" (for column widths) and whole rows "3:5"
// (for row heights). A reference that cannot be read throws BadReference.
struct Range {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    Range(int row, int column);
    Range(int firstRow, int firstColumn, int lastRow, int lastColumn);
    Range(const QString &reference);  // NOLINT: ranges are written as text
    Range(const char *reference);     // NOLINT

    bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool wholeColumns() const { return firstRow == 1 && lastRow == kMaxRows; }
    // "A1", "A3:I3"
    QString toString() const;
};

// 1 -> "A", 27 -> "AA"; empty outside 1..kMaxColumns.
QString columnName(int column);

enum class HorizontalAlignment { General, Left, Center, Right, Fill, Justify, CenterAcrossSelection };
enum class VerticalAlignment { Bottom, Top, Center, Justify };  // Bottom is Excel's default
enum class BorderStyle { None, Thin, Medium, Thick, Double, Dotted, Dashed, Hair };

// The edges of a range, as Excel's Borders(xlEdgeLeft ...): an edge of the
// range's outline, or the lines between its cells.
enum Edge : unsigned {
    EdgeLeft = 1,
    EdgeTop = 2,
    EdgeBottom = 4,
    EdgeRight = 8,
    InsideVertical = 16,
    InsideHorizontal = 32,
    Outline = EdgeLeft | EdgeTop | EdgeBottom | EdgeRight,
    AllEdges = Outline | InsideVertical | InsideHorizontal,
};

// The format of one cell; a default-constructed one is Excel's "Normal".
struct CellFormat {
    QString numberFormat;  // "0.00", "0.000"; empty: General
    bool bold = false;
    double fontSize = 0;   // points; 0: the workbook's default size
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
    BorderStyle left = BorderStyle::None;
    BorderStyle top = BorderStyle::None;
    BorderStyle right = BorderStyle::None;
    BorderStyle bottom = BorderStyle::None;

    bool operator==(const CellFormat &) const = default;
};

enum class CellKind { Empty, Number, Text };

struct CellValue {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
};

// Page margins in points (1/72 inch), as Excel's PageSetup gives them.
struct PageMargins {
    double left = 0.7 * 72;
    double right = 0.7 * 72;
    double top = 0.75 * 72;
    double bottom = 0.75 * 72;
};

// How Excel's Value reads a text typed into a cell: true with the number when
// the text (blanks around it ignored) is a plain decimal number, with '.' or
// ',' as the decimal separator and blanks grouping thousands ("12,50",
// "-3.5", "1 234,5", "007"). Exponents, percentages, dates and numbers with
// more than 15 significant digits (which Excel would round) are not numbers.
bool readsAsNumber(const QString &text, double *value);

// A sheet name Excel accepts: []:*?/\ and control characters replaced by
// '_', apostrophes at either end likewise, cut to 31 characters. Empty stays
// empty (the workbook then names the sheet itself).
QString validSheetName(const QString &name);

class Workbook;
struct WorkbookData;
struct SheetData;

class Sheet {
public:
    ~Sheet();
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    QString name() const;
    // Made valid (validSheetName) and unique in the workbook, without regard
    // to case: a taken name gets " (2)", " (3)", ...
    void setName(const QString &name);

    // ---- values; a cell is given by row and column or by an A1 reference.
    // A number; NaN and infinities leave the cell empty.
    void setNumber(int row, int column, double value);
    void setNumber(const QString &cell, double value);
    // A text as it is; texts longer than kMaxTextLength are cut.
    void setText(int row, int column, const QString &text);
    void setText(const QString &cell, const QString &text);
    // What Excel's Value did with a text: empty leaves the cell empty, a
    // leading apostrophe keeps the rest as text, a text that reads as a
    // number (readsAsNumber) is stored as that number, any other as text
    // (also one starting with '=': no formulas from data).
    void setValue(int row, int column, const QString &text);
    void setValue(const QString &cell, const QString &text);
    // Empties the cell's value; its format stays.
    void clear(int row, int column);

    CellValue cell(int row, int column) const;
    CellFormat format(int row, int column) const;

    // ---- formats of every cell of a range; the other properties of each
    // cell's format stay. A range of whole columns cannot be formatted.
    void setNumberFormat(const Range &range, const QString &format);
    void setBold(const Range &range, bool bold = true);
    void setFontSize(const Range &range, double points);
    void setHorizontalAlignment(const Range &range, HorizontalAlignment alignment);
    void setVerticalAlignment(const Range &range, VerticalAlignment alignment);
    void setWrap(const Range &range, bool wrap = true);
    // The given edges (Edge flags) of the range get the style; None removes them.
    void setBorders(const Range &range, unsigned edges, BorderStyle style = BorderStyle::Thin);

    // ---- sizes and page
    // Width in characters of the default font, as Excel's ColumnWidth; the
    // range's columns ("A:H", "B1:D1") or one column.
    void setColumnWidth(const Range &columns, double width);
    void setColumnWidth(int column, double width);
    // Negative when the column has Excel's default width.
    double columnWidth(int column) const;
    // Height in points of the range's rows or one row.
    void setRowHeight(const Range &rows, double points);
    void setRowHeight(int row, double points);
    double rowHeight(int row) const;  // negative: the default height
    void setPageMargins(const PageMargins &points);
    PageMargins pageMargins() const;
    void select(const Range &range);
    Range selection() const;

    // The last row and column holding a cell (value or format); 0 when none.
    int lastRow() const;
    int lastColumn() const;

private:
    friend class Workbook;
    Sheet(WorkbookData *book, const QString &name);
    std::unique_ptr<SheetData> d_;
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;

    // A new sheet after the others; an empty name becomes "Lapas" + number.
    Sheet &addSheet(const QString &name = QString());
    int sheetCount() const;
    // 1-based, as Excel's Worksheets(i); BadReference outside the range.
    Sheet &sheet(int index);
    const Sheet &sheet(int index) const;
    // The sheet shown when the file is opened (the first unless activated).
    Sheet &activeSheet();
    int activeSheetIndex() const;
    void activateSheet(int index);

    enum class SaveMode { Replace, KeepExisting };
    // Writes the .xlsx file (a workbook without sheets gets an empty one).
    // The file is written under a temporary name in its folder and renamed
    // when complete, so a failure never leaves half a file and a replaced
    // file is whole until the new one takes its place. KeepExisting: an
    // existing file is left and FileExists thrown. Throws ExcelError.
    void save(const QString &path, SaveMode mode = SaveMode::Replace) const;

private:
    std::unique_ptr<WorkbookData> d_;
};

}  // namespace excel
