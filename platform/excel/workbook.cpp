/*
 * Builds a workbook in memory and writes it as an .xlsx file with libxlsxwriter. Setters touch
 * memory only: a cell is a small slot in its row, its text lies in the sheet's pool, and its
 * format is an index into a table shared by the sheets of the workbook. References such as "B2:C5"
 * are parsed and checked by Range, so a bad one throws ExcelError before the sheet changes. Saving
 * walks the sheets row by row, makes the library's formats as cells need them, and fills a
 * temporary file that takes the target's name at the end. Sheets point back to the workbook's data
 * for names and formats, so they must not outlive it.
 */
#include "platform/excel/workbook.h"

#include "platform/output/output_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace excel {

// ---------------------------------------------------------------- storage

namespace {

// One cell: 16 bytes, so a sheet of a million cells stays small.
struct XlSlot {
    uint16_t column;  // 1-based; kMaxColumns fits
    uint8_t kind;     // CellKind
    uint32_t style;   // index into the workbook's formats; 0 Normal
    // kind tells which member counts: number for a Number, text for a Text. An Empty slot has no
    // value but may still carry a style.
    union {
        double number;
        uint64_t text;  // offset of a NUL-terminated UTF-8 text in the sheet's pool
    };
};
// 2 bytes of column, 1 of kind, 1 of padding, 4 of style and 8 of value.
static_assert(sizeof(XlSlot) == 16);

// The order by column is what the binary searches in find and slot rely on, and it is the order
// the cells are written in. A negative height means the default one; a row may have a height and
// no cells.
struct XlRow {
    std::vector<XlSlot> cells;  // sorted by column
    float height = -1;
};

// Cells of a range taken by the formatting walk at most (a million rows of
// twenty columns); a bigger one is a mistake of the caller.
constexpr long long kMaxFormattedCells = 20LL * 1000 * 1000;

[[noreturn]] void xlFail(ExcelError::Kind kind, const QString &detail) { throw ExcelError(kind, detail); }

// Guards the row - 1 and column - 1 indexing below, which has no check of its own, and the
// narrowing of the column to 16 bits. Methods given a plain row and column call it first or build
// a Range, which does.
void xlCheckCell(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        xlFail(ExcelError::Kind::BadReference,
               QStringLiteral("Cell (%1, %2) is outside the sheet").arg(row).arg(column));
}

}  // namespace

// The state behind Workbook. Sheets are held by pointer, so a Sheet reference handed out earlier
// stays valid when the vector grows.
struct WorkbookData {
    std::vector<std::unique_ptr<Sheet>> sheets;
    // Entry 0 is the default format. Entries are only appended, never removed or reordered,
    // because the slots of the sheets store their indexes.
    std::vector<CellFormat> formats{CellFormat()};
    int active = 0;
    int named = 0;  // sheets named "Lapas" + number so far

    // Returns the index of an equal format, adding one if there is none; a format changed back to
    // the default thus gets 0 again. Adding may move the table, so no reference into formats may
    // be kept across this call.
    uint32_t intern(const CellFormat &f) {
        // Few distinct formats exist in a workbook, and each range change
        // looks up once per distinct format it meets.
        for (size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == f) return uint32_t(i);
        formats.push_back(f);
        return uint32_t(formats.size() - 1);
    }
    bool nameTaken(const QString &name, const Sheet *except) const;
    QString uniqueName(const QString &wanted, const Sheet *except);
};

// The state behind Sheet. book is not owned; it points to the workbook's data, whose address does
// not change when the Workbook is moved.
struct SheetData {
    WorkbookData *book = nullptr;
    QString name;
    std::vector<XlRow> rows;       // index row - 1
    // Slots hold offsets, not pointers, as the pool moves when it grows. It only grows: replacing
    // or clearing a text leaves the old bytes in place until the sheet is destroyed.
    std::vector<char> texts;       // text pool
    std::vector<float> widths;     // index column - 1; negative: default
    PageMargins margins;
    Range selection{1, 1};

    // Looks a cell up without making it; null when the row or the cell does not exist. The row
    // must be at least 1. The pointer holds until a slot is next added.
    XlSlot *find(int row, int column) {
        if (row > int(rows.size())) return nullptr;
        auto &cells = rows[size_t(row - 1)].cells;
        auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const XlSlot &s, int c) { return s.column < c; });
        return it != cells.end() && it->column == column ? &*it : nullptr;
    }
    const XlSlot *find(int row, int column) const { return const_cast<SheetData *>(this)->find(row, column); }

    // Finds the cell or makes it, Empty and in style 0, adding rows as needed. The reference is
    // good only until the next call, since an insertion can move the row's cells.
    XlSlot &slot(int row, int column) {
        if (row > int(rows.size())) rows.resize(size_t(row));
        auto &cells = rows[size_t(row - 1)].cells;
        // A column past the last one is simply appended, so filling a row from left to right needs
        // neither a search nor a shift of cells.
        if (cells.empty() || cells.back().column < column) {
            cells.push_back(XlSlot{uint16_t(column), uint8_t(CellKind::Empty), 0, {0.0}});
            return cells.back();
        }
        auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const XlSlot &s, int c) { return s.column < c; });
        if (it == cells.end() || it->column != column)
            it = cells.insert(it, XlSlot{uint16_t(column), uint8_t(CellKind::Empty), 0, {0.0}});
        return *it;
    }

    uint64_t addText(const QString &text) {
        // NUL would end the library's text and U+FFFE and U+FFFF have no XML
        // form: dropped, as the XML text writer drops them. The other control
        // characters stay, written as Excel's "_xHHHH_".
        QString cut = text;
        cut.remove(QChar(0)).remove(QChar(0xFFFE)).remove(QChar(0xFFFF));
        // Measured after the removals, so dropped characters do not count. The limit is in UTF-16
        // units, not in UTF-8 bytes.
        if (cut.size() > kMaxTextLength) {
            int n = kMaxTextLength;
            // Never half a surrogate pair.
            if (cut.at(n - 1).isHighSurrogate()) --n;
            cut.truncate(n);
        }
        const QByteArray utf8 = cut.toUtf8();
        // The text starts where the pool ended: in an empty pool "Ab" gets offset 0 and takes 3
        // bytes with its NUL, so the next text gets offset 3.
        const uint64_t offset = texts.size();
        texts.insert(texts.end(), utf8.constData(), utf8.constData() + utf8.size());
        texts.push_back('\0');
        return offset;
    }

    // Applies change(format, key) to every cell of the range, key being
    // keyOf(row, column); cells without one are made (formats of empty cells
    // count, as borders do).
    template <class KeyOf, class Change>
    void changeFormats(const Range &r, KeyOf keyOf, Change change) {
        // Both checks come before the first slot is made, so a refused range leaves the sheet as
        // it was.
        if (r.wholeColumns())
            xlFail(ExcelError::Kind::BadReference,
                   QStringLiteral("Whole columns cannot be formatted: %1").arg(r.toString()));
        // Multiplied as long long: the rows times the columns of a very large range would overflow
        // an int.
        const long long count =
            (long long)(r.lastRow - r.firstRow + 1) * (long long)(r.lastColumn - r.firstColumn + 1);
        if (count > kMaxFormattedCells)
            xlFail(ExcelError::Kind::BadReference, QStringLiteral("Range too large: %1").arg(r.toString()));
        // Remembers the new style for each pair of old style and key, so change and the search in
        // intern run once per pair and not once per cell. Making 1000 rows of 20 columns bold,
        // with two styles among them, calls change twice.
        std::unordered_map<uint64_t, uint32_t> done;
        for (int row = r.firstRow; row <= r.lastRow; ++row) {
            for (int col = r.firstColumn; col <= r.lastColumn; ++col) {
                XlSlot &s = slot(row, col);
                const unsigned key = keyOf(row, col);
                // The key takes the low 8 bits, so keyOf must return less than 256; the border
                // sides reach 15 at most. change must depend on nothing but the format and the
                // key, or the remembered result would be wrong for later cells.
                const uint64_t k = (uint64_t(s.style) << 8) | key;
                auto it = done.find(k);
                if (it == done.end()) {
                    // A copy, not a reference: the shared entry also serves other cells, and
                    // intern may move the table.
                    CellFormat f = book->formats[s.style];
                    change(f, key);
                    it = done.emplace(k, book->intern(f)).first;
                }
                s.style = it->second;
            }
        }
    }
    template <class Change>
    void changeFormats(const Range &r, Change change) {
        // The same key for every cell, so the result depends on the old style alone.
        changeFormats(r, [](int, int) { return 0u; }, [&](CellFormat &f, unsigned) { change(f); });
    }
};

// Compares without regard to case, as Excel does not allow "Data" beside "data". except is the
// sheet being renamed, so its own present name does not stand in its way; null for a new sheet.
bool WorkbookData::nameTaken(const QString &name, const Sheet *except) const {
    // Excel keeps this name for itself.
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) return true;
    for (const auto &s : sheets)
        if (s.get() != except && s->name().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Turns the wanted name into one that is valid and free. An empty name gets the next free "Lapas"
// number; the counter never goes back, so numbers passed over are not tried again.
QString WorkbookData::uniqueName(const QString &wanted, const Sheet *except) {
    QString base = validSheetName(wanted);
    if (base.isEmpty()) {
        do {
            base = QStringLiteral("Lapas%1").arg(++named);
        } while (nameTaken(base, except));
        return base;
    }
    if (!nameTaken(base, except)) return base;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is shortened to make room for the suffix, so the number survives the length
        // limit. " (2)" takes 4 characters and " (10)" takes 5, hence the new cut for each n.
        QString cut = base.left(kMaxSheetNameLength - int(suffix.size()));
        if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
        const QString candidate = validSheetName(cut + suffix);
        if (!nameTaken(candidate, except)) return candidate;
    }
}

// ---------------------------------------------------------------- errors, ranges

ExcelError::ExcelError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString()), kind_(kind), detail_(detail) {}

// Base 26 without a zero digit, hence the column - 1 at each step: 28 gives 27 % 26 = 1, "B", then
// 27 / 26 = 1 gives "A", so "AB"; 26 gives "Z" and stops. Empty for a column outside the sheet.
QString columnName(int column) {
    if (column < 1 || column > kMaxColumns) return QString();
    QString name;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

namespace {

// One side of a reference: "B12", "$B$12", "B" or "12". Column or row 0
// when that part is absent; false when the text is no such part.
bool xlParsePart(QStringView s, int *row, int *column) {
    // One pass: an optional $, letters, an optional $, digits, and then the text must end. "AB"
    // gives 1 * 26 + 2 = 28. Row and column are set only on success.
    int i = 0;
    const int n = int(s.size());
    long long col = 0, r = 0;
    if (i < n && s[i] == u'$') ++i;
    int letters = 0;
    while (i < n && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'Z') {
        col = col * 26 + (s[i].toUpper().unicode() - u'A' + 1);
        // Checked at each letter, as the row is at each digit, so a long run of them cannot
        // overflow.
        if (col > kMaxColumns) return false;
        ++i;
        ++letters;
    }
    if (i < n && s[i] == u'$') {
        if (letters == 0) return false;
        ++i;
    }
    int digits = 0;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        r = r * 10 + (s[i].unicode() - u'0');
        if (r > kMaxRows) return false;
        ++i;
        ++digits;
    }
    if (i != n || (letters == 0 && digits == 0)) return false;
    // A written row 0 must fail here, since 0 is also the mark for an absent row.
    if (digits > 0 && r == 0) return false;
    *row = int(r);
    *column = int(col);
    return true;
}

}  // namespace

Range::Range(int row, int column) : Range(row, column, row, column) {}

// The corners may come in any order: (3, 2, 1, 1) becomes rows 1 to 3, columns 1 to 2.
Range::Range(int r1, int c1, int r2, int c2)
    : firstRow(std::min(r1, r2)), firstColumn(std::min(c1, c2)), lastRow(std::max(r1, r2)),
      lastColumn(std::max(c1, c2)) {
    // After the sorting, the two corners bound all four numbers, so these two checks cover them.
    xlCheckCell(firstRow, firstColumn);
    xlCheckCell(lastRow, lastColumn);
}

Range::Range(const char *reference) : Range(QString::fromUtf8(reference)) {}

Range::Range(const QString &reference) {
    const QString text = reference.trimmed();
    const qsizetype colon = text.indexOf(u':');
    // Without a colon both sides are the whole text, so "B12" gives the same cell twice and ends
    // as a one-cell range. A second colon lands in the right side and fails to parse there.
    const QStringView a = colon < 0 ? QStringView(text) : QStringView(text).left(colon);
    const QStringView b = colon < 0 ? QStringView(text) : QStringView(text).mid(colon + 1);
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool ok = xlParsePart(a, &r1, &c1) && xlParsePart(b, &r2, &c2);
    // Both sides alike: cells, whole columns ("A:H") or whole rows ("3:5");
    // a lone column or row is no reference.
    if (ok) {
        // Zeros mark absent parts, so mixed forms such as "A1:B" or "A:3" match none of the three
        // and are refused. The colon test is what keeps out a lone "B" or "12".
        const bool cells = r1 && c1 && r2 && c2;
        const bool columns = !r1 && !r2 && c1 && c2 && colon >= 0;
        const bool rowsOnly = !c1 && !c2 && r1 && r2 && colon >= 0;
        ok = cells || columns || rowsOnly;
        if (columns) {
            r1 = 1;
            r2 = kMaxRows;
        } else if (rowsOnly) {
            c1 = 1;
            c2 = kMaxColumns;
        }
    }
    if (!ok) xlFail(ExcelError::Kind::BadReference, QStringLiteral("Not a cell reference: \"%1\"").arg(reference));
    *this = Range(r1, c1, r2, c2);
}

QString Range::toString() const {
    const QString first = columnName(firstColumn) + QString::number(firstRow);
    if (isSingleCell()) return first;
    return first + u':' + columnName(lastColumn) + QString::number(lastRow);
}

// ---------------------------------------------------------------- texts

bool readsAsNumber(const QString &text, double *value) {
    // A space, a no-break space and a narrow no-break space, so numbers grouped with any of them
    // are read. *value is left alone when the answer is false.
    auto blank = [](QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); };
    int i = 0, n = int(text.size());
    while (i < n && blank(text[i])) ++i;
    while (n > i && blank(text[n - 1])) --n;
    if (i == n) return false;
    QByteArray plain;  // sign, digits and '.' for strtod
    if (text[i] == u'+' || text[i] == u'-') {
        if (text[i] == u'-') plain.append('-');
        ++i;
    }
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Integer part: digits, grouped by blanks in threes when grouped.
    int groupLength = 0, groups = 0, intDigits = 0;
    while (i < n) {
        if (digit(text[i])) {
            plain.append(char(text[i].unicode()));
            ++groupLength;
            ++intDigits;
            ++i;
        } else if (blank(text[i]) && i + 1 < n && digit(text[i + 1])) {
            // The first group has 1 to 3 digits and each later one exactly 3: "1 234 567" passes,
            // "1234 567" fails here. The last group has no blank after it and is checked after the
            // loop, where "12 34" fails.
            if ((groups == 0 && (groupLength < 1 || groupLength > 3)) || (groups > 0 && groupLength != 3))
                return false;
            ++groups;
            groupLength = 0;
            ++i;
        } else {
            break;
        }
    }
    if (groups > 0 && groupLength != 3) return false;
    int fracDigits = 0;
    // Point and comma both mark decimals and neither groups thousands: "1,234" is 1.234.
    if (i < n && (text[i] == u'.' || text[i] == u',')) {
        plain.append('.');
        ++i;
        while (i < n && digit(text[i])) {
            plain.append(char(text[i].unicode()));
            ++fracDigits;
            ++i;
        }
    }
    // Leftover characters, such as a unit or an exponent, make it a text, and so does a lone sign
    // or separator. ",5" has one digit and reads as 0.5.
    if (i != n || intDigits + fracDigits == 0) return false;
    // Significant digits: without leading zeros of the whole and trailing
    // zeros of the fraction. Excel keeps 15.
    QByteArray digits = plain;
    digits.replace('-', QByteArray()).replace('.', QByteArray());
    const int dot = plain.indexOf('.');
    int trailingZeros = 0;
    // Zeros are counted only after the point; those ending a whole number stay significant. "1
    // 234,50" is "1234.50" here: 6 digits less 1 zero make 5.
    if (dot >= 0)
        for (qsizetype k = plain.size() - 1; k > dot && plain[k] == '0'; --k) ++trailingZeros;
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    // A longer number would lose digits, so one of 16 digits is left to be a text. For "0,00" the
    // sum is 3 - 3 - 2 = -2, which is fine as the sizes are signed.
    if (digits.size() - lead - trailingZeros > 15) return false;
    bool ok = false;
    // QByteArray reads in the C locale, so the point works whatever the user's settings are.
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *value = v == 0 ? 0.0 : v;  // no negative zero
    return true;
}

// Replaces characters one for one, so "Q1/Q2" becomes "Q1_Q2". An empty name stays empty, which
// uniqueName takes as a request for a default one. Whether the name is free is not looked at here.
QString validSheetName(const QString &name) {
    QString s = name;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'[' || u == u']' || u == u':' || u == u'*' || u == u'?' || u == u'/' || u == u'\\')
            c = u'_';
    }
    if (s.size() > kMaxSheetNameLength) {
        int n = kMaxSheetNameLength;
        if (s.at(n - 1).isHighSurrogate()) --n;
        s.truncate(n);
    }
    // After the cut, because shortening can bring an apostrophe to the end, where Excel does not
    // accept one.
    if (!s.isEmpty() && s.front() == u'\'') s.front() = u'_';
    if (!s.isEmpty() && s.back() == u'\'') s.back() = u'_';
    return s;
}

// ---------------------------------------------------------------- sheet

Sheet::Sheet(WorkbookData *book, const QString &name) : d_(std::make_unique<SheetData>()) {
    d_->book = book;
    d_->name = name;
}

// Defined here because unique_ptr needs the complete SheetData to delete it.
Sheet::~Sheet() = default;

QString Sheet::name() const { return d_->name; }

// The name the sheet ends up with may differ from the one given: it is made valid, and numbered if
// another sheet has it.
void Sheet::setName(const QString &name) { d_->name = d_->book->uniqueName(name, this); }

void Sheet::setNumber(int row, int column, double value) {
    xlCheckCell(row, column);
    // A cell has no form for infinity or NaN, so such a value empties it; its style stays.
    if (!std::isfinite(value)) {
        clear(row, column);
        return;
    }
    XlSlot &s = d_->slot(row, column);
    s.kind = uint8_t(CellKind::Number);
    s.number = value;
}

void Sheet::setText(int row, int column, const QString &text) {
    xlCheckCell(row, column);
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    const uint64_t offset = d_->addText(text);
    XlSlot &s = d_->slot(row, column);
    s.kind = uint8_t(CellKind::Text);
    s.text = offset;
}

// Takes what a user would type: a number when it reads as one, else a text. A leading apostrophe
// forces a text and is dropped, so "007" becomes 7 but "'007" stays "007".
void Sheet::setValue(int row, int column, const QString &text) {
    if (text.startsWith(u'\'')) {
        setText(row, column, text.mid(1));
        return;
    }
    double v = 0;
    if (readsAsNumber(text, &v))
        setNumber(row, column, v);
    else
        setText(row, column, text);
}

namespace {
// For the setters that name their cell by text: a wider range is refused instead of being narrowed
// to its first cell.
Range xlSingleCell(const QString &reference) {
    const Range r(reference);
    if (!r.isSingleCell())
        xlFail(ExcelError::Kind::BadReference, QStringLiteral("Not a single cell: \"%1\"").arg(reference));
    return r;
}
}  // namespace

void Sheet::setNumber(const QString &cell, double value) {
    const Range r = xlSingleCell(cell);
    setNumber(r.firstRow, r.firstColumn, value);
}
void Sheet::setText(const QString &cell, const QString &text) {
    const Range r = xlSingleCell(cell);
    setText(r.firstRow, r.firstColumn, text);
}
void Sheet::setValue(const QString &cell, const QString &text) {
    const Range r = xlSingleCell(cell);
    setValue(r.firstRow, r.firstColumn, text);
}

// Removes the value only. The slot and its style stay, so borders remain and lastRow and
// lastColumn still count the cell; a cell that does not exist is not made.
void Sheet::clear(int row, int column) {
    xlCheckCell(row, column);
    if (XlSlot *s = d_->find(row, column)) {
        s->kind = uint8_t(CellKind::Empty);
        s->number = 0;
    }
}

// A cell never made and an emptied one give the same answer, an empty value.
CellValue Sheet::cell(int row, int column) const {
    xlCheckCell(row, column);
    CellValue v;
    const XlSlot *s = d_->find(row, column);
    if (!s) return v;
    v.kind = CellKind(s->kind);
    if (v.kind == CellKind::Number) v.number = s->number;
    if (v.kind == CellKind::Text) v.text = QString::fromUtf8(d_->texts.data() + s->text);
    return v;
}

CellFormat Sheet::format(int row, int column) const {
    xlCheckCell(row, column);
    const XlSlot *s = d_->find(row, column);
    return s ? d_->book->formats[s->style] : CellFormat();
}

void Sheet::setNumberFormat(const Range &range, const QString &format) {
    d_->changeFormats(range, [&](CellFormat &f) { f.numberFormat = format; });
}
void Sheet::setBold(const Range &range, bool bold) {
    d_->changeFormats(range, [&](CellFormat &f) { f.bold = bold; });
}
void Sheet::setFontSize(const Range &range, double points) {
    // 0 stands for the default size, and xlMakeFormat then sets none; sizes that are not positive
    // or not finite end up as 0.
    d_->changeFormats(range, [&](CellFormat &f) { f.fontSize = points > 0 && std::isfinite(points) ? points : 0; });
}
void Sheet::setHorizontalAlignment(const Range &range, HorizontalAlignment alignment) {
    d_->changeFormats(range, [&](CellFormat &f) { f.horizontal = alignment; });
}
void Sheet::setVerticalAlignment(const Range &range, VerticalAlignment alignment) {
    d_->changeFormats(range, [&](CellFormat &f) { f.vertical = alignment; });
}
void Sheet::setWrap(const Range &range, bool wrap) {
    d_->changeFormats(range, [&](CellFormat &f) { f.wrap = wrap; });
}

// A line between two cells is stored on both of them: InsideVertical over B2:C2 gives B2 a right
// side and C2 a left one. Sides that edges does not name keep their style; to remove a line, name
// its edge with BorderStyle::None.
void Sheet::setBorders(const Range &r, unsigned edges, BorderStyle style) {
    // The sides of each cell that the range's edges touch: 1 left, 2 top,
    // 4 bottom, 8 right (the Edge bits of the outline).
    auto sidesOf = [&](int row, int col) {
        unsigned sides = 0;
        // A cell on the range's border answers to the outer edge, any other to the inside lines.
        // In a range one column wide both outer edges apply and InsideVertical has no effect.
        if (col == r.firstColumn ? (edges & EdgeLeft) : (edges & InsideVertical)) sides |= EdgeLeft;
        if (col == r.lastColumn ? (edges & EdgeRight) : (edges & InsideVertical)) sides |= EdgeRight;
        if (row == r.firstRow ? (edges & EdgeTop) : (edges & InsideHorizontal)) sides |= EdgeTop;
        if (row == r.lastRow ? (edges & EdgeBottom) : (edges & InsideHorizontal)) sides |= EdgeBottom;
        return sides;
    };
    // The sides serve as the key, so cells of equal style and equal position in the range share
    // one new format.
    d_->changeFormats(r, sidesOf, [&](CellFormat &f, unsigned sides) {
        if (sides & EdgeLeft) f.left = style;
        if (sides & EdgeRight) f.right = style;
        if (sides & EdgeTop) f.top = style;
        if (sides & EdgeBottom) f.bottom = style;
    });
}

void Sheet::setColumnWidth(const Range &columns, double width) {
    // A negative or non-finite width goes back to the default, kept as -1; 0 is a real width and
    // is written. 255 is the widest column Excel takes.
    const float w = width >= 0 && std::isfinite(width) ? float(std::min(width, 255.0)) : -1.0f;
    if (int(d_->widths.size()) < columns.lastColumn) d_->widths.resize(size_t(columns.lastColumn), -1.0f);
    for (int c = columns.firstColumn; c <= columns.lastColumn; ++c) d_->widths[size_t(c - 1)] = w;
}
void Sheet::setColumnWidth(int column, double width) { setColumnWidth(Range(1, column), width); }

double Sheet::columnWidth(int column) const {
    xlCheckCell(1, column);
    return column <= int(d_->widths.size()) ? d_->widths[size_t(column - 1)] : -1.0;
}

void Sheet::setRowHeight(const Range &rows, double points) {
    // The same convention as for widths, with Excel's limit of 409 points. Rows made here only to
    // hold a height have no cells.
    const float h = points >= 0 && std::isfinite(points) ? float(std::min(points, 409.0)) : -1.0f;
    if (int(d_->rows.size()) < rows.lastRow) d_->rows.resize(size_t(rows.lastRow));
    for (int r = rows.firstRow; r <= rows.lastRow; ++r) d_->rows[size_t(r - 1)].height = h;
}
void Sheet::setRowHeight(int row, double points) { setRowHeight(Range(row, 1), points); }

double Sheet::rowHeight(int row) const {
    xlCheckCell(row, 1);
    return row <= int(d_->rows.size()) ? d_->rows[size_t(row - 1)].height : -1.0;
}

void Sheet::setPageMargins(const PageMargins &points) { d_->margins = points; }
PageMargins Sheet::pageMargins() const { return d_->margins; }
void Sheet::select(const Range &range) { d_->selection = range; }
Range Sheet::selection() const { return d_->selection; }

// Skips rows at the end that have only a height. Cells that are formatted or emptied do count, as
// their slots exist.
int Sheet::lastRow() const {
    for (int r = int(d_->rows.size()); r > 0; --r)
        if (!d_->rows[size_t(r - 1)].cells.empty()) return r;
    return 0;
}

int Sheet::lastColumn() const {
    int last = 0;
    for (const XlRow &row : d_->rows)
        if (!row.cells.empty()) last = std::max(last, int(row.cells.back().column));
    return last;
}

// ---------------------------------------------------------------- workbook

Workbook::Workbook() : d_(std::make_unique<WorkbookData>()) {}
Workbook::~Workbook() = default;
// Moving hands over the data itself, so Sheet references and the sheets' book pointers stay good.
// The workbook moved from has no data and may only be assigned to or destroyed.
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;

Sheet &Workbook::addSheet(const QString &name) {
    std::unique_ptr<Sheet> sheet(new Sheet(d_.get(), QString()));
    // Named before it joins the list, so there is no sheet to except.
    sheet->d_->name = d_->uniqueName(name, nullptr);
    d_->sheets.push_back(std::move(sheet));
    return *d_->sheets.back();
}

int Workbook::sheetCount() const { return int(d_->sheets.size()); }

Sheet &Workbook::sheet(int index) {
    if (index < 1 || index > sheetCount())
        xlFail(ExcelError::Kind::BadReference, QStringLiteral("No sheet %1").arg(index));
    return *d_->sheets[size_t(index - 1)];
}
const Sheet &Workbook::sheet(int index) const { return const_cast<Workbook *>(this)->sheet(index); }

// An empty workbook gets its first sheet here, so the call can change it; activeSheetIndex gives 0
// in that case and adds nothing.
Sheet &Workbook::activeSheet() {
    if (d_->sheets.empty()) return addSheet();
    return *d_->sheets[size_t(d_->active)];
}

int Workbook::activeSheetIndex() const { return d_->sheets.empty() ? 0 : d_->active + 1; }

void Workbook::activateSheet(int index) {
    // Throws before active changes, so active always points at an existing sheet once there is
    // one.
    sheet(index);  // checks the index
    d_->active = index - 1;
}

namespace {

uint8_t xlBorder(BorderStyle s) {
    switch (s) {
    case BorderStyle::None: return LXW_BORDER_NONE;
    case BorderStyle::Thin: return LXW_BORDER_THIN;
    case BorderStyle::Medium: return LXW_BORDER_MEDIUM;
    case BorderStyle::Thick: return LXW_BORDER_THICK;
    case BorderStyle::Double: return LXW_BORDER_DOUBLE;
    case BorderStyle::Dotted: return LXW_BORDER_DOTTED;
    case BorderStyle::Dashed: return LXW_BORDER_DASHED;
    case BorderStyle::Hair: return LXW_BORDER_HAIR;
    }
    return LXW_BORDER_NONE;
}

uint8_t xlHorizontal(HorizontalAlignment a) {
    switch (a) {
    case HorizontalAlignment::General: return LXW_ALIGN_NONE;
    case HorizontalAlignment::Left: return LXW_ALIGN_LEFT;
    case HorizontalAlignment::Center: return LXW_ALIGN_CENTER;
    case HorizontalAlignment::Right: return LXW_ALIGN_RIGHT;
    case HorizontalAlignment::Fill: return LXW_ALIGN_FILL;
    case HorizontalAlignment::Justify: return LXW_ALIGN_JUSTIFY;
    case HorizontalAlignment::CenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    }
    return LXW_ALIGN_NONE;
}

uint8_t xlVertical(VerticalAlignment a) {
    switch (a) {
    // Bottom is Excel's own default, so it needs no setting.
    case VerticalAlignment::Bottom: return LXW_ALIGN_NONE;
    case VerticalAlignment::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VerticalAlignment::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VerticalAlignment::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    }
    return LXW_ALIGN_NONE;
}

// Sets only what differs from the default. The result belongs to the library's workbook and is
// freed with it. Null when the library cannot make one.
lxw_format *xlMakeFormat(lxw_workbook *wb, const CellFormat &f) {
    lxw_format *x = workbook_add_format(wb);
    if (!x) return nullptr;
    if (!f.numberFormat.isEmpty()) format_set_num_format(x, f.numberFormat.toUtf8().constData());
    if (f.bold) format_set_bold(x);
    if (f.fontSize > 0) format_set_font_size(x, f.fontSize);
    // format_set_align serves both directions and tells them apart by the constant, so the second
    // call does not undo the first.
    if (f.horizontal != HorizontalAlignment::General) format_set_align(x, xlHorizontal(f.horizontal));
    if (f.vertical != VerticalAlignment::Bottom) format_set_align(x, xlVertical(f.vertical));
    if (f.wrap) format_set_text_wrap(x);
    if (f.left != BorderStyle::None) format_set_left(x, xlBorder(f.left));
    if (f.right != BorderStyle::None) format_set_right(x, xlBorder(f.right));
    if (f.top != BorderStyle::None) format_set_top(x, xlBorder(f.top));
    if (f.bottom != BorderStyle::None) format_set_bottom(x, xlBorder(f.bottom));
    return x;
}

// Excel reads "_xHHHH_" in a text as the character HHHH (the writer escapes
// control characters so); such a sequence typed by the user keeps its
// underscore as "_x005F_".
bool xlIsEscape(const char *p) {
    // Read from left to right and left at the first mismatch. The terminating NUL is a mismatch
    // too, so a short text is not read past its end.
    if (p[0] != '_' || p[1] != 'x') return false;
    for (int i = 2; i < 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(p[i]))) return false;
    return p[6] == '_';
}

// Only the underscore is replaced and the scan goes on with the next character, so overlapping
// sequences are each caught: "_x0041_x0042_" becomes "_x005F_x0041_x005F_x0042_".
std::string xlEscapeUnderscores(const char *text) {
    std::string out;
    for (const char *p = text; *p; ++p) {
        if (xlIsEscape(p))
            out += "_x005F_";
        else
            out += *p;
    }
    return out;
}

QString xlSystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Frees the workbook writer when the writing stops half way (closing it
// would write the file).
struct XlWriter {
    lxw_workbook *wb = nullptr;
    bool closed = false;
    ~XlWriter() {
        if (wb && !closed) lxw_workbook_free(wb);
    }
};

void xlCheck(lxw_error err, const char *what) {
    if (err != LXW_NO_ERROR)
        xlFail(ExcelError::Kind::WriteFailed,
               QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(err))));
}

// Writes one sheet, turning 1-based rows and columns into the library's 0-based ones. made runs
// parallel to formats and is shared by the sheets, so a format is made once per file, at the first
// cell that uses it.
void xlWriteSheet(lxw_workbook *wb, const SheetData &s, const std::vector<CellFormat> &formats,
                  std::vector<lxw_format *> &made, bool active) {
    lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
    if (!ws) xlFail(ExcelError::Kind::WriteFailed, QStringLiteral("Cannot add the sheet \"%1\"").arg(s.name));
    auto formatOf = [&](uint32_t style) -> lxw_format * {
        // Null means the library's default format, so cells without formatting need no entry in
        // made.
        if (style == 0) return nullptr;
        if (!made[style]) made[style] = xlMakeFormat(wb, formats[style]);
        return made[style];
    };
    // Runs of columns of one width.
    for (size_t c = 0; c < s.widths.size();) {
        // c to e is a run, both ends included: widths 8, 8, 12 give two calls, for columns 0 to 1
        // and for 2. Runs of the default width are passed over.
        size_t e = c;
        while (e + 1 < s.widths.size() && s.widths[e + 1] == s.widths[c]) ++e;
        if (s.widths[c] >= 0)
            xlCheck(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(e), s.widths[c], nullptr), "column width");
        c = e + 1;
    }
    // Margins are kept in points and the library wants inches: 36 points are 0.5.
    worksheet_set_margins(ws, s.margins.left / 72.0, s.margins.right / 72.0, s.margins.top / 72.0,
                          s.margins.bottom / 72.0);
    const Range &sel = s.selection;
    worksheet_set_selection(ws, lxw_row_t(sel.firstRow - 1), lxw_col_t(sel.firstColumn - 1),
                            lxw_row_t(sel.lastRow - 1), lxw_col_t(sel.lastColumn - 1));
    if (active) worksheet_activate(ws);
    // Rows in order: the writer keeps one row in memory at a time.
    for (size_t r = 0; r < s.rows.size(); ++r) {
        const XlRow &row = s.rows[r];
        // Before the cells of the row, and before the next row begins: in constant memory mode a
        // finished row is flushed and cannot be changed.
        if (row.height >= 0) xlCheck(worksheet_set_row(ws, lxw_row_t(r), row.height, nullptr), "row height");
        for (const XlSlot &cell : row.cells) {
            const lxw_col_t col = lxw_col_t(cell.column - 1);
            lxw_format *f = formatOf(cell.style);
            switch (CellKind(cell.kind)) {
            case CellKind::Number:
                xlCheck(worksheet_write_number(ws, lxw_row_t(r), col, cell.number, f), "number");
                break;
            case CellKind::Text: {
                const char *text = s.texts.data() + cell.text;
                // A quick test that spares other texts the copy.
                if (std::strstr(text, "_x")) {
                    const std::string escaped = xlEscapeUnderscores(text);
                    xlCheck(worksheet_write_string(ws, lxw_row_t(r), col, escaped.c_str(), f), "text");
                } else {
                    xlCheck(worksheet_write_string(ws, lxw_row_t(r), col, text, f), "text");
                }
                break;
            }
            case CellKind::Empty:
                // An empty cell is written only for its format, such as a border or a number
                // format; without one it leaves no trace in the file.
                if (f) xlCheck(worksheet_write_blank(ws, lxw_row_t(r), col, f), "blank cell");
                break;
            }
        }
    }
}

}  // namespace

// Writes the workbook, which itself stays unchanged, so it can be edited further and saved again.
// Each failure throws ExcelError with a kind that tells the caller what went wrong.
void Workbook::save(const QString &path, SaveMode mode) const {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) xlFail(ExcelError::Kind::FolderMissing, folder);
    // Asked early to spare the writing. The mode goes to commit as well, as another program may
    // create the file in the meantime.
    if (mode == SaveMode::KeepExisting && target.exists()) xlFail(ExcelError::Kind::FileExists, path);

    // A new file beside the target, renamed over it once complete.
    output::OutputFile out(path);
    if (!out.open()) {
        const int err = out.systemError();
        // A refusal is looked at before the system error, so it is reported as such and not as a
        // folder that cannot be written.
        if (out.refusal() != output::Refusal::None) xlFail(ExcelError::Kind::Refused, out.errorString());
        if (err == EACCES || err == EPERM || err == EROFS) xlFail(ExcelError::Kind::FolderNotWritable, folder);
        xlFail(ExcelError::Kind::WriteFailed, err ? xlSystemError(err) : out.errorString());
    }
    // The library opens the temporary file itself, by its name.
    out.device()->close();
    const QByteArray tempName = QFile::encodeName(out.tempPath());
    const QByteArray tmpDir = QFile::encodeName(folder);
    lxw_workbook_options options{};
    // Rows go to disk as they are written, so a large sheet is not held a second time in memory.
    // The library's own temporary files then go to the target's folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    // Declared after out, so when an exception is thrown the library's workbook is freed before
    // the output file is destroyed.
    XlWriter writer;
    writer.wb = workbook_new_opt(tempName.constData(), &options);
    if (!writer.wb) xlFail(ExcelError::Kind::WriteFailed, QStringLiteral("Cannot start the workbook"));
    std::vector<lxw_format *> made(d_->formats.size(), nullptr);
    if (d_->sheets.empty()) {
        // A file needs at least one sheet, so a blank one is written. It is never added to the
        // workbook, whose sheet count stays 0.
        Sheet empty(d_.get(), QStringLiteral("Lapas1"));
        xlWriteSheet(writer.wb, *empty.d_, d_->formats, made, true);
    }
    for (size_t i = 0; i < d_->sheets.size(); ++i)
        xlWriteSheet(writer.wb, *d_->sheets[i]->d_, d_->formats, made, int(i) == d_->active);
    // Set before the call because workbook_close frees the workbook even when it fails; the
    // destructor would otherwise free it a second time.
    writer.closed = true;
    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    const lxw_error err = workbook_close(writer.wb);
    if (err != LXW_NO_ERROR) {
        // Saved at once, since building the message may change errno.
        const int sysErr = errno;
        QString detail = QString::fromUtf8(lxw_strerror(err));
        if (sysErr) detail += QStringLiteral(" (%1)").arg(xlSystemError(sysErr));
        xlFail(ExcelError::Kind::WriteFailed, detail);
    }
    // Only now does the finished file take the target's name. targetExists is asked first so that
    // a file that turned up during the writing is reported as FileExists, not as a general
    // failure.
    if (!out.commit(mode == SaveMode::KeepExisting)) {
        if (out.targetExists()) xlFail(ExcelError::Kind::FileExists, path);
        if (out.refusal() != output::Refusal::None) xlFail(ExcelError::Kind::Refused, out.errorString());
        xlFail(ExcelError::Kind::WriteFailed, out.systemError() ? xlSystemError(out.systemError()) : out.errorString());
    }
}

}  // namespace excel
