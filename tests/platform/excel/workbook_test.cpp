/*
 * Exercises the workbook writer in two stages, with googletest. The first cases stay in memory:
 * tables of inputs check how texts become numbers, references become ranges, sheet names are made
 * valid, and formats and borders settle on cells. The later cases share a fixture with a temporary
 * folder: they build a workbook, save it and open the result with a separate reader, so their
 * expectations bear on the file rather than on the state of the writer. Rows, columns and sheets
 * count from 1 in the workbook, while the reader counts sheets from 0.
 */
#include "platform/excel/workbook.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using excel::CellKind;
using excel::ExcelError;
using excel::Range;
using excel::Workbook;
using testsupport::XlsxCell;
using testsupport::XlsxFile;

namespace {

// ---------------------------------------------------------------- texts read as numbers

struct NumberCase {
    const char *text;
    bool number;
    // Compared just for rows with number true; the refused rows carry 0 as filler.
    double value;
};

TEST(ExcelValue, TextsReadAsExcelTypedThem) {
    // Comma and point both serve as the decimal sign, and a space or no-break space groups
    // thousands. Grouping is strict: "1 234,5" gives 1234.5, while "12 34" is refused because two
    // digits follow the space. A refused text stays a text, so codes and dates such as
    // "2015.06.15" are not turned into numbers.
    const NumberCase cases[] = {
        {"12,50", true, 12.5},
        {"12.50", true, 12.5},
        {"-3.5", true, -3.5},
        {"+7", true, 7},
        {"  42 ", true, 42},
        {"1 234,5", true, 1234.5},
        {"1\u00A0234\u00A0567", true, 1234567},
        {"007", true, 7},
        {",5", true, 0.5},
        {"5.", true, 5},
        {"-0,00", true, 0},
        {"123456789012345", true, 123456789012345.0},  // 15 digits: exact
        {"0.000000000000000000001", true, 1e-21},      // leading zeros are no digits
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {",", false, 0},
        {"1e5", false, 0},
        {"12%", false, 0},
        {"2015.06.15", false, 0},
        {"1.2.3", false, 0},
        {"12 34", false, 0},       // no group of three
        {"1234 567", false, 0},    // first group longer than three
        {"1,234,567", false, 0},
        {"- 5", false, 0},
        {"12a", false, 0},
        {"1234567890123456", false, 0},  // 16 digits: Excel would round it
        {"'12", false, 0},
        {"=1+2", false, 0},
        {"0x10", false, 0},
        {"\uFF11\uFF12", false, 0},  // full-width digits
        {"NaN", false, 0},
        {"inf", false, 0},
    };
    for (const NumberCase &c : cases) {
        // A value that no row expects, so a call that returns true without storing a result fails
        // the comparison below.
        double v = -99;
        // The table holds UTF-8 bytes, and the no-break spaces and full-width digits have to
        // arrive as real characters.
        const bool isNumber = excel::readsAsNumber(QString::fromUtf8(c.text), &v);
        EXPECT_EQ(isNumber, c.number) << c.text;
        // Asks for both flags so that a wrong verdict is reported once, without a second failure
        // about the value. The comparison treats -0.0 and 0 as equal, so the row "-0,00" does not
        // pin down the sign.
        if (c.number && isNumber) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(ExcelValue, SetValueStoresWhatExcelsValueStored) {
    Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("A"));
    s.setValue(1, 1, QStringLiteral("12,50"));
    s.setValue(1, 2, QStringLiteral("'0012"));  // the apostrophe keeps a text
    s.setValue(1, 3, QStringLiteral("=SUM(A1:A9)"));
    s.setValue(1, 4, QStringLiteral("Kodas"));
    // Fills the cell first; otherwise the Empty kind expected at the end would also hold for a
    // cell that was never written.
    s.setText(1, 5, QStringLiteral("x"));
    s.setValue(1, 5, QString());  // empties the cell
    EXPECT_EQ(s.cell(1, 1).kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(s.cell(1, 1).number, 12.5);
    EXPECT_EQ(s.cell(1, 2).kind, CellKind::Text);
    // The apostrophe itself is not part of the stored text, and the leading zeros survive because
    // the text is not read as a number.
    EXPECT_EQ(s.cell(1, 2).text, QStringLiteral("0012"));
    // A leading equals sign does not make a formula: the characters are kept as plain text.
    EXPECT_EQ(s.cell(1, 3).kind, CellKind::Text);
    EXPECT_EQ(s.cell(1, 3).text, QStringLiteral("=SUM(A1:A9)"));
    EXPECT_EQ(s.cell(1, 4).text, QStringLiteral("Kodas"));
    EXPECT_EQ(s.cell(1, 5).kind, CellKind::Empty);
}

// ---------------------------------------------------------------- references and names

struct RangeCase {
    const char *text;
    // Row before column, the reverse of the written reference: "A3:I3" is 3, 1, 3, 9. Both corners
    // belong to the range. Since rows start at 1, a 0 in r1 is free to mark the texts that must be
    // refused.
    int r1, c1, r2, c2;  // r1 0: not a reference
};

TEST(ExcelRange, ReferencesAsExcelWritesThem) {
    const RangeCase cases[] = {
        {"B1", 1, 2, 1, 2},
        {"A3:I3", 3, 1, 3, 9},
        {"$A$1", 1, 1, 1, 1},
        {"b2:$D$4", 2, 2, 4, 4},
        {"I3:A1", 1, 1, 3, 9},  // corners in any order
        {"A:H", 1, 1, excel::kMaxRows, 8},
        {"B:B", 1, 2, excel::kMaxRows, 2},
        {"3:5", 3, 1, 5, excel::kMaxColumns},
        {"XFD1048576", excel::kMaxRows, excel::kMaxColumns, excel::kMaxRows, excel::kMaxColumns},
        {"", 0, 0, 0, 0},
        {"A0", 0, 0, 0, 0},
        {"1A", 0, 0, 0, 0},
        {"XFE1", 0, 0, 0, 0},
        {"A1048577", 0, 0, 0, 0},
        {"A1:", 0, 0, 0, 0},
        {":B2", 0, 0, 0, 0},
        {"A", 0, 0, 0, 0},
        {"3", 0, 0, 0, 0},
        {"A1:B", 0, 0, 0, 0},
        {"\u01041", 0, 0, 0, 0},
        {"A1:B2:C3", 0, 0, 0, 0},
    };
    for (const RangeCase &c : cases) {
        if (c.r1 == 0) {
            EXPECT_THROW(Range(QString::fromUtf8(c.text)), ExcelError) << c.text;
            continue;
        }
        const Range r(QString::fromUtf8(c.text));
        EXPECT_EQ(r.firstRow, c.r1) << c.text;
        EXPECT_EQ(r.firstColumn, c.c1) << c.text;
        EXPECT_EQ(r.lastRow, c.r2) << c.text;
        EXPECT_EQ(r.lastColumn, c.c2) << c.text;
    }
    EXPECT_EQ(excel::columnName(1), QStringLiteral("A"));
    // Column letters have no zero, so after Z (26) comes AA. The last name works out as X=24, F=6,
    // D=4: 24*676 + 6*26 + 4 = 16384.
    EXPECT_EQ(excel::columnName(27), QStringLiteral("AA"));
    EXPECT_EQ(excel::columnName(excel::kMaxColumns), QStringLiteral("XFD"));
    // The corners are given right to left, yet the text comes out left to right: the numeric
    // constructor orders them as the parser does.
    EXPECT_EQ(Range(3, 9, 3, 1).toString(), QStringLiteral("A3:I3"));
}

TEST(ExcelSheetName, ForbiddenCharactersAndLengthMadeValid) {
    // Each forbidden character becomes one underscore, so "]:" turns into two. Length is counted
    // in UTF-16 units: 30 letters plus an emoji make 32, and a cut at 31 would split the surrogate
    // pair, so the emoji goes as a whole and 30 remain. An empty name stays empty here; a default
    // name is supplied by addSheet.
    const struct {
        QString given, valid;
    } cases[] = {
        {QStringLiteral("Atsargų inventorizacija"), QStringLiteral("Atsargų inventorizacija")},
        {QStringLiteral("a[b]:c*d?e/f\\g"), QStringLiteral("a_b__c_d_e_f_g")},
        {QStringLiteral("'Kainos'"), QStringLiteral("_Kainos_")},
        {QStringLiteral("Tab\there"), QStringLiteral("Tab_here")},
        {QString(40, u'x'), QString(31, u'x')},
        {QString(30, u'x') + QStringLiteral("\U0001F600"), QString(30, u'x')},  // no half a pair
        {QString(), QString()},
    };
    for (const auto &c : cases) EXPECT_EQ(excel::validSheetName(c.given), c.valid) << c.given.toStdString();
}

TEST(ExcelSheetName, NamesInAWorkbookAreUniqueWithoutRegardToCase) {
    Workbook book;
    EXPECT_EQ(book.addSheet(QStringLiteral("Sąrašas")).name(), QStringLiteral("Sąrašas"));
    // The clash is found without regard to case, but the new sheet keeps the spelling it was
    // given.
    EXPECT_EQ(book.addSheet(QStringLiteral("SĄRAŠAS")).name(), QStringLiteral("SĄRAŠAS (2)"));
    // No earlier sheet has this name. Excel reserves History for itself, so it counts as taken
    // from the start.
    EXPECT_EQ(book.addSheet(QStringLiteral("History")).name(), QStringLiteral("History (2)"));
    // The fourth sheet, yet numbered 1: the default name does not follow the sheet's position.
    EXPECT_EQ(book.addSheet().name(), QStringLiteral("Lapas1"));
    const QString longName(31, u'L');
    book.addSheet(longName);
    const QString second = book.addSheet(longName).name();
    // The suffix has to fit within the 31 characters: " (2)" takes four, so the name is shortened
    // to 27 before it is added.
    EXPECT_EQ(second, QString(27, u'L') + QStringLiteral(" (2)"));
    book.sheet(1).setName(QStringLiteral("sąrašas (2)"));  // taken by sheet 2
    // The suffix goes after the whole requested name; an existing "(2)" is not counted up to
    // "(3)".
    EXPECT_EQ(book.sheet(1).name(), QStringLiteral("sąrašas (2) (2)"));
    EXPECT_THROW(book.sheet(0), ExcelError);
    EXPECT_THROW(book.sheet(book.sheetCount() + 1), ExcelError);
}

// ---------------------------------------------------------------- formats in memory

TEST(ExcelFormat, PropertiesAddUpAndSurviveLaterValues) {
    Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("A"));
    // D4 lies in both ranges and must end up with both properties. D5 is in the first one alone,
    // and column 10 is just right of I, so it keeps the default format.
    s.setNumberFormat("D4:D9", QStringLiteral("0.000"));
    s.setBold("A1:I4");
    s.setNumber(4, 4, 1.5);  // written after the format: keeps it
    const excel::CellFormat f = s.format(4, 4);
    EXPECT_EQ(f.numberFormat, QStringLiteral("0.000"));
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(s.format(5, 4).bold);
    EXPECT_EQ(s.format(5, 4).numberFormat, QStringLiteral("0.000"));
    EXPECT_EQ(s.format(4, 10), excel::CellFormat());
    EXPECT_THROW(s.setBold("A:A"), ExcelError);  // whole columns are not formatted cell by cell
}

struct BorderCase {
    // Bit flags, combined with | for several edges at once.
    unsigned edges;
    const char *cell;
    bool left, top, right, bottom;
};

// Excel's edges of B2:D4: the outline edges touch the outer cells only, the
// inside lines the sides between cells.
TEST(ExcelFormat, BordersFollowExcelsEdgesOfARange) {
    // A line between two cells is recorded on both: with InsideVertical, B3 has it on the right
    // and C3 on the left. B3 has no left line, since that side belongs to the outline. C4 is in
    // the last row, so EdgeTop, which concerns row 2, leaves it untouched and it gets just the
    // bottom line.
    const BorderCase cases[] = {
        {excel::Outline, "B2", true, true, false, false},
        {excel::Outline, "C2", false, true, false, false},
        {excel::Outline, "D4", false, false, true, true},
        {excel::Outline, "C3", false, false, false, false},
        {excel::AllEdges, "C3", true, true, true, true},
        {excel::AllEdges, "B2", true, true, true, true},
        {excel::InsideVertical, "B3", false, false, true, false},
        {excel::InsideVertical, "C3", true, false, true, false},
        {excel::EdgeTop | excel::EdgeBottom, "C4", false, false, false, true},
    };
    for (const BorderCase &c : cases) {
        // A new workbook for each row, as borders from an earlier case would add up with the next.
        Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("A"));
        s.setBorders("B2:D4", c.edges);
        const Range at(c.cell);
        const excel::CellFormat f = s.format(at.firstRow, at.firstColumn);
        // Checks the presence of a line, whatever its style; the written style is compared in the
        // file test below.
        const auto on = [](excel::BorderStyle b) { return b != excel::BorderStyle::None; };
        EXPECT_EQ(on(f.left), c.left) << c.edges << " " << c.cell;
        EXPECT_EQ(on(f.top), c.top) << c.edges << " " << c.cell;
        EXPECT_EQ(on(f.right), c.right) << c.edges << " " << c.cell;
        EXPECT_EQ(on(f.bottom), c.bottom) << c.edges << " " << c.cell;
    }
}

// ---------------------------------------------------------------- the written file

class ExcelFile : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each one starts with an empty folder,
    // which is deleted along with its content afterwards.
    QTemporaryDir dir_;
    QString path(const QString &name = QStringLiteral("book.xlsx")) const { return dir_.filePath(name); }
    // Nothing but the given files in the folder (no temporary leftovers).
    QStringList folderFiles() const {
        // Hidden files are listed too, since a leftover may have a name starting with a dot.
        // Sorting by name keeps comparisons with a list stable.
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(ExcelFile, CellsFormatsSizesAndPageReadBack) {
    Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargų inventorizacija"));
    // Widths are given for a reference or a column number. Column C is left out on purpose, to see
    // that its neighbours' widths do not spill over.
    s.setColumnWidth("A:A", 8);
    s.setColumnWidth(2, 40);
    s.setColumnWidth("D:H", 10);
    s.setText("B1", QStringLiteral("Inventorizacijos aktas <Nr. 5> & \"kopija\""));
    s.setText(3, 1, QStringLiteral("Kodas"));
    s.setText(3, 2, QStringLiteral("Pavadinimas"));
    s.setVerticalAlignment("A3:I3", excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders("A3:I3", excel::AllEdges);
    s.setBold("A1:I3");
    s.setValue(4, 1, QStringLiteral("'00045"));
    s.setValue(4, 4, QStringLiteral("3,456"));
    s.setNumberFormat("D4", QStringLiteral("0.000"));
    s.setValue(4, 6, QStringLiteral("12,50"));
    // Covers F5 before it has a value, so the number written next must take over the waiting
    // format.
    s.setNumberFormat("F4:F5", QStringLiteral("0.00"));
    s.setNumber(5, 6, -7.25);
    s.setFontSize("B1", 14);
    s.setHorizontalAlignment("B1", excel::HorizontalAlignment::Center);
    // B4 gets no value at all; its format must reach the file nevertheless.
    s.setWrap("B4");
    // Left, right, top, bottom in points. The file holds inches, 72 points each, so 27 is read
    // back as 0.375.
    s.setPageMargins({27, 25.5, 30, 40});
    s.select("C5");
    book.save(path());

    const XlsxFile f(path());
    // Stops the test here, as everything below reads from the first sheet.
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    ASSERT_EQ(f.sheets().size(), 1);
    const testsupport::XlsxSheet &x = f.sheet(0);
    EXPECT_EQ(x.name, QStringLiteral("Atsargų inventorizacija"));

    // Blank and Missing differ: I3 has no content but carries a border, so the file has to hold a
    // cell for it, while J3 lies outside A3:I3 and must not appear.
    const struct {
        const char *ref;
        XlsxCell::Type type;
        double number;
        QString text;
    } cells[] = {
        {"B1", XlsxCell::Text, 0, QStringLiteral("Inventorizacijos aktas <Nr. 5> & \"kopija\"")},
        {"A3", XlsxCell::Text, 0, QStringLiteral("Kodas")},
        {"A4", XlsxCell::Text, 0, QStringLiteral("00045")},
        {"D4", XlsxCell::Number, 3.456, QString()},
        {"F4", XlsxCell::Number, 12.5, QString()},
        {"F5", XlsxCell::Number, -7.25, QString()},
        {"I3", XlsxCell::Blank, 0, QString()},  // empty but framed
        {"J3", XlsxCell::Missing, 0, QString()},
    };
    for (const auto &c : cells) {
        const XlsxCell cell = x.cell(QLatin1String(c.ref));
        EXPECT_EQ(cell.type, c.type) << c.ref;
        if (c.type == XlsxCell::Number) EXPECT_DOUBLE_EQ(cell.number, c.number) << c.ref;
        if (c.type == XlsxCell::Text) EXPECT_EQ(cell.text, c.text) << c.ref;
    }

    EXPECT_EQ(f.format(0, QStringLiteral("D4")).numberFormat, QStringLiteral("0.000"));
    EXPECT_EQ(f.format(0, QStringLiteral("F4")).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(f.format(0, QStringLiteral("F5")).numberFormat, QStringLiteral("0.00"));
    // E3 sits inside the framed row and was never given a value. AllEdges includes the inside
    // lines, so all four sides are expected.
    const testsupport::XlsxFormat header = f.format(0, QStringLiteral("E3"));
    EXPECT_TRUE(header.bold);
    EXPECT_EQ(header.vertical, QStringLiteral("center"));
    EXPECT_EQ(header.left, QStringLiteral("thin"));
    EXPECT_EQ(header.right, QStringLiteral("thin"));
    EXPECT_EQ(header.top, QStringLiteral("thin"));
    EXPECT_EQ(header.bottom, QStringLiteral("thin"));
    const testsupport::XlsxFormat title = f.format(0, QStringLiteral("B1"));
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.fontSize, 14);
    EXPECT_EQ(title.horizontal, QStringLiteral("center"));
    // The title shares the bold of A1:I3, but the borders were set on row 3 alone.
    EXPECT_EQ(title.left, QString());
    EXPECT_TRUE(f.format(0, QStringLiteral("B4")).wrap);
    EXPECT_FALSE(f.format(0, QStringLiteral("F5")).bold);

    EXPECT_DOUBLE_EQ(x.columnWidthChars(1), 8);
    EXPECT_DOUBLE_EQ(x.columnWidthChars(2), 40);
    // The reader's answer for a column without a width of its own.
    EXPECT_DOUBLE_EQ(x.columnWidthChars(3), -1);
    for (int c = 4; c <= 8; ++c) EXPECT_DOUBLE_EQ(x.columnWidthChars(c), 10) << c;
    EXPECT_DOUBLE_EQ(x.rowHeights.value(3), 25);
    EXPECT_FALSE(x.rowHeights.contains(4));
    // A tolerance, since the margin has gone through a division and decimal text.
    EXPECT_NEAR(x.margins.left, 27.0 / 72, 1e-12);
    EXPECT_NEAR(x.margins.right, 25.5 / 72, 1e-12);
    EXPECT_NEAR(x.margins.top, 30.0 / 72, 1e-12);
    EXPECT_NEAR(x.margins.bottom, 40.0 / 72, 1e-12);
    EXPECT_EQ(x.activeCell, QStringLiteral("C5"));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("book.xlsx")});
}

TEST_F(ExcelFile, WhateverIsWrittenTheFileOpens) {
    Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Kainos: [2024/06]*?"));
    // A spreadsheet number cannot hold NaN or an infinity; such cells are expected to be left out
    // of the file.
    s.setNumber(1, 1, std::numeric_limits<double>::quiet_NaN());
    s.setNumber(1, 2, std::numeric_limits<double>::infinity());
    s.setNumber(1, 3, -std::numeric_limits<double>::infinity());
    s.setText(2, 1, QString(40000, u'ž'));
    // One unit too long, with the limit falling inside the surrogate pair: the whole emoji must
    // go, leaving kMaxTextLength - 1 letters.
    s.setText(2, 2, QString(excel::kMaxTextLength - 1, u'a') + QStringLiteral("\U0001F600"));
    // In xlsx, _x0041_ is the escaped form of the letter A. Typed as plain text it must come back
    // as these seven characters, so the writer has to escape the escape. The carriage return and
    // the control character must survive as well.
    s.setText(3, 1, QStringLiteral("eilutė\r\nkita\ttab\x01 _x0041_"));
    // NUL would cut the text short, U+FFFE would leave the sheet unreadable.
    s.setText(3, 2, QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("C"));
    book.save(path());

    const XlsxFile f(path());
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    const testsupport::XlsxSheet &x = f.sheet(0);
    EXPECT_EQ(x.name, QStringLiteral("Kainos_ _2024_06___"));
    for (const char *ref : {"A1", "B1", "C1"}) EXPECT_EQ(x.cell(QLatin1String(ref)).type, XlsxCell::Missing) << ref;
    EXPECT_EQ(x.cell(QStringLiteral("A2")).text, QString(excel::kMaxTextLength, u'ž'));
    EXPECT_EQ(x.cell(QStringLiteral("B2")).text, QString(excel::kMaxTextLength - 1, u'a'));
    EXPECT_EQ(x.cell(QStringLiteral("A3")).text, QStringLiteral("eilutė\r\nkita\ttab\x01 _x0041_"));
    // The three characters that cannot be stored are dropped without a replacement, and the text
    // after them is kept.
    EXPECT_EQ(x.cell(QStringLiteral("B3")).text, QStringLiteral("ABC"));
}

TEST_F(ExcelFile, CellsWrittenInAnyOrderComeOutInPlace) {
    Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("A"));
    // Rows run from 300 down to 1 and columns 7, 4, 1, the reverse of their order in the sheet.
    // Each value encodes its place, e.g. 15004 for row 150, column 4, so a misplaced cell shows
    // up.
    for (int r = 300; r >= 1; --r)
        for (int c = 7; c >= 1; c -= 3) s.setNumber(r, c, r * 100 + c);
    // Falls between columns 1 and 4 of a row that is already filled, which calls for an insertion
    // rather than an append.
    s.setText(150, 2, QStringLiteral("tarp"));
    book.save(path());
    const XlsxFile f(path());
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    const testsupport::XlsxSheet &x = f.sheet(0);
    // 901 cells: none lost, none doubled and no fillers for the columns in between.
    EXPECT_EQ(x.cells.size(), 300 * 3 + 1);
    for (int r : {1, 150, 300})
        for (int c : {1, 4, 7}) {
            const QString ref = excel::columnName(c) + QString::number(r);
            EXPECT_DOUBLE_EQ(x.cell(ref).number, r * 100 + c) << ref.toStdString();
        }
    EXPECT_EQ(x.cell(QStringLiteral("B150")).text, QStringLiteral("tarp"));
    EXPECT_EQ(s.lastRow(), 300);
    EXPECT_EQ(s.lastColumn(), 7);
}

TEST_F(ExcelFile, SheetsKeepTheirOrderAndTheActiveOne) {
    Workbook book;
    book.addSheet(QStringLiteral("Pirmas")).setText(1, 1, QStringLiteral("1"));
    book.addSheet(QStringLiteral("Antras")).setText(1, 1, QStringLiteral("2"));
    book.activateSheet(2);
    book.save(path());
    const XlsxFile f(path());
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    ASSERT_EQ(f.sheets().size(), 2);
    EXPECT_EQ(f.sheet(0).name, QStringLiteral("Pirmas"));
    EXPECT_EQ(f.sheet(1).cell(QStringLiteral("A1")).text, QStringLiteral("2"));
    // Sheet 2 of the workbook is index 1 for the reader.
    EXPECT_EQ(f.activeSheet(), 1);

    // An xlsx file needs at least one sheet, so saving a workbook without any must still produce
    // one.
    Workbook empty;
    empty.save(path(QStringLiteral("empty.xlsx")));
    const XlsxFile e(path(QStringLiteral("empty.xlsx")));
    ASSERT_TRUE(e.ok()) << e.error().toStdString();
    EXPECT_EQ(e.sheets().size(), 1);
}

TEST_F(ExcelFile, ReplaceAndKeepExisting) {
    Workbook first;
    first.addSheet(QStringLiteral("A")).setText(1, 1, QStringLiteral("pirmas"));
    first.save(path());
    Workbook second;
    second.addSheet(QStringLiteral("A")).setText(1, 1, QStringLiteral("antras"));

    try {
        second.save(path(), Workbook::SaveMode::KeepExisting);
        // Reached when save does not throw. FAIL records the failure and returns from the test; it
        // is no exception, so the handler below does not catch it.
        FAIL() << "an existing file was overwritten";
    } catch (const ExcelError &e) {
        EXPECT_EQ(e.kind(), ExcelError::Kind::FileExists);
    }
    // The refused save must leave the earlier content as it was.
    EXPECT_EQ(XlsxFile(path()).sheet(0).cell(QStringLiteral("A1")).text, QStringLiteral("pirmas"));

    second.save(path(), Workbook::SaveMode::Replace);
    EXPECT_EQ(XlsxFile(path()).sheet(0).cell(QStringLiteral("A1")).text, QStringLiteral("antras"));
    // Covers both saves, the refused and the replacing one: neither may leave a temporary file
    // behind.
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("book.xlsx")});
}

TEST_F(ExcelFile, FoldersThatCannotTakeTheFile) {
    Workbook book;
    book.addSheet(QStringLiteral("A")).setText(1, 1, QStringLiteral("x"));

    // The folder "nera" is not created, and save is expected to report it rather than make it.
    const QString missing = dir_.filePath(QStringLiteral("nera/book.xlsx"));
    try {
        book.save(missing);
        FAIL() << "saved into a missing folder";
    } catch (const ExcelError &e) {
        EXPECT_EQ(e.kind(), ExcelError::Kind::FolderMissing);
    }

    // A folder without write permission; root passes over permissions, and
    // gets a folder of the kernel instead.
    const QString locked = dir_.filePath(QStringLiteral("uzrakinta"));
    QDir().mkpath(locked);
    // Read and execute still allow listing and entering the folder; without write, no file can be
    // created in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString target = locked + QStringLiteral("/book.xlsx");
    {
        // Tries a real write instead of asking for the user's name, so the choice follows what the
        // system permits. If the probe opens, it is removed at once, because the folder must be
        // empty at the end.
        QFile probe(locked + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            target = QStringLiteral("/sys/book.xlsx");
        }
    }
    try {
        book.save(target);
        FAIL() << "saved into a folder without write permission";
    } catch (const ExcelError &e) {
        EXPECT_EQ(e.kind(), ExcelError::Kind::FolderNotWritable);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    // Gives write permission back so that the cleanup of dir_ can delete whatever the folder might
    // hold.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A failed save must not leave a partial file either; when the target was moved to /sys, this
    // confirms that the probe is gone.
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
