// The take-over's file readers alone: each format cut into code or article,
// quantity, price and sum; a value that is no number refuses the whole file
// and names its line.
#include "sales/takeover/line_sources.h"

#include "platform/excel/workbook_reader.h"
#include "support/bad_inputs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace sales::takeover;

// The sales layout takes code, price, quantity and sum from fields 1, 3, 4 and 5. The card layout
// takes quantity and sum from fields 7 and 8, so its line gives 2 and 6, not the 4 and 12 that
// stand before them. A code that is no number becomes -1 and is not an error, unlike the amounts.
TEST(TakeOverUvs, FieldsCountOnlyWithTheirComma) {
    const struct {
        const char *line;
        bool cards;
        int code;
        double price, quantity, sum;
    } cases[] = {
        {"101,x,3,4,12,", false, 101, 3, 4, 12},
        {"101,x,3,4,12", false, 101, 3, 4, 0},  // no comma after the sum: 0, still appended
        {"101,x,3,4,12,0,2,6,", true, 101, 3, 2, 6},
        {"abc,x,3,4,12,", false, -1, 3, 4, 12},
        {"102,x,2.5,1.5,3.75,", false, 102, 2.5, 1.5, 3.75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const SourceRead r = ParseUvs({QString::fromLatin1(c.line)}, c.cards);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.lines.size(), 1);
        EXPECT_EQ(r.lines[0].code, c.code);
        EXPECT_DOUBLE_EQ(r.lines[0].price, c.price);
        EXPECT_DOUBLE_EQ(r.lines[0].quantity, c.quantity);
        EXPECT_DOUBLE_EQ(r.lines[0].sum, c.sum);
    }
}

// The heading has no comma, the second line has zero amounts, and 0.005 is still too small to
// count as an amount.
TEST(TakeOverUvs, SkipsLinesWithoutCommasOrAmounts) {
    const SourceRead r = ParseUvs({"antraste", "101,x,3,0,0,", "101,x,3,0.005,0.005,", "103,x,1,1,1,"}, false);
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_EQ(r.lines[0].code, 103);
    // Rows are numbered as in the file, with the skipped lines counted, so that a message leads to
    // the right line.
    EXPECT_EQ(r.lines[0].row, 4);
}

TEST(TakeOverUvs, AValueThatIsNoNumberRefusesTheFile) {
    // The comma-separated formats take a decimal point only.
    const SourceRead r = ParseUvs({"101,x,3,4,12,", "102,x,1,1,1,", "103,x,2,12,5x,"}, false);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(r.error, "Eilutė 3, laukas 5: „5x“ – ne skaičius. Eilutės neperkeltos.");
    // A semicolon does not part fields here: field 3 is "3;4", which is no number.
    EXPECT_FALSE(ParseUvs({"101,x,3;4,4,12,"}, false).error.isEmpty());
}

// Builds a line of 22 fields: code in field 15, quantity in 17, price in 21 and VAT percent in 22,
// the rest filler. The comma at the end matters, because a field counts only when a comma closes
// it.
QString empirijaLine(const QString &code, const QString &quantity, const QString &price, const QString &vat) {
    QStringList f;
    for (int i = 1; i <= 14; ++i) f << QStringLiteral("f%1").arg(i);
    f << code << "x" << quantity << "a" << "b" << "c" << price << vat;
    return f.join(u',') + u',';
}

TEST(TakeOverEmpirija, CodeQuantityPriceAndVat) {
    // The heading has commas but too few fields, and the last line has none; both are passed over
    // without an error.
    const SourceRead r = ParseEmpirija({"failas 2024.03.01,1,2", empirijaLine("\"P1234\"", "2", "121", "21"),
                                        empirijaLine("77", "1", "10", "0"), "be kablelio"});
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.lines.size(), 2);
    // The quotes and the letter are dropped from "P1234" and the digits make the code. "X" at the
    // end of the test has no digits and gives -1.
    EXPECT_EQ(r.lines[0].code, 1234);
    EXPECT_DOUBLE_EQ(r.lines[0].quantity, 2);
    // The price is handed on as it stands, VAT included; the take-over takes the VAT off later.
    EXPECT_DOUBLE_EQ(r.lines[0].price, 121);
    EXPECT_DOUBLE_EQ(r.lines[0].vatPercent, 21);
    EXPECT_EQ(r.lines[0].row, 2);
    EXPECT_EQ(r.lines[1].code, 77);
    // No comma after the code field: skipped.
    EXPECT_TRUE(ParseEmpirija({"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"}).lines.isEmpty());
    EXPECT_EQ(ParseEmpirija({empirijaLine("\"X\"", "1", "1", "0")}).lines.value(0).code, -1);
}

TEST(TakeOverVilkasa, ArticleSumInHundredthsQuantityInThousandths) {
    // Field 4 is the article, trimmed; 1210 / 100 = 12.10 is the sum and 2000 / 1000 = 2 the
    // quantity. The empty line between gives no row and no error.
    const SourceRead r = ParseVilkasa({"1;2;3; ART1 ;1210;2000", "", "1;2;3;ART2;500;1000;7;8"});
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_TRUE(r.lines[0].byArticle);
    EXPECT_EQ(r.lines[0].article, "ART1");
    EXPECT_DOUBLE_EQ(r.lines[0].sum, 12.10);
    EXPECT_DOUBLE_EQ(r.lines[0].quantity, 2.0);
    // Fields past the sixth are not read.
    EXPECT_DOUBLE_EQ(r.lines[1].quantity, 1.0);
    EXPECT_EQ(ParseVilkasa({"1;2;3;A;12,5x;1"}).error, "Eilutė 1, laukas 5: „12,5x“ – ne skaičius. Eilutės neperkeltos.");
    // A comma is a decimal mark here.
    EXPECT_DOUBLE_EQ(ParseVilkasa({"1;2;3;A;100,5;1000"}).lines.value(0).sum, 1.005);
}

// The widths are tag 3, article 16, a blank 1, quantity 9 and sum 11, 40 in all. Nothing is padded
// here, so the callers must pass the full widths.
QString omronRecord(const char *tag, const char *article, const char *quantity, const char *sum) {
    return QString::fromLatin1(tag) + QString::fromLatin1(article) + u' ' + QString::fromLatin1(quantity) +
           QString::fromLatin1(sum);
}

TEST(TakeOverOmron, RecordsOfFortyCharacters) {
    // The records follow a heading of 8 characters without any separator. The third record has
    // neither quantity nor sum and is left out.
    const QString line = QStringLiteral("HDR00001") + omronRecord("306", "0000000000000123", "000002000", "00000001210") +
                         omronRecord("306", "0000000000000000", "000001000", "00000000100") +
                         omronRecord("306", "0000000000000555", "000000000", "00000000000");
    // A record with another tag than 306 ends its line: 888 after it is not read, though it is
    // sound.
    const QString ended = QStringLiteral("HDR00002") + omronRecord("999", "0000000000000777", "000001000", "00000000100") +
                          omronRecord("306", "0000000000000888", "000001000", "00000000100");
    const SourceRead r = ParseOmron({line, ended});
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].article, "123");
    EXPECT_DOUBLE_EQ(r.lines[0].quantity, 2.0);
    // Digits without a decimal mark: 00000001210 is 12.10 in hundredths, and 000002000 above is 2
    // in thousandths. The article loses its leading zeros.
    EXPECT_DOUBLE_EQ(r.lines[0].sum, 12.10);
    EXPECT_EQ(r.lines[1].article, "0");  // sixteen zeros: a single zero
}

TEST(TakeOverWorkbooks, PlainRowsUpToTheFirstEmptyCode) {
    excel::SheetCells c;
    // Code, quantity, price and sum stand in columns A, D, E and F. "Suma" is no code and 102 has
    // no amounts, so both rows are skipped, while the empty code ends the reading and 104 is not
    // reached.
    const char *rows[][6] = {{"101", "", "", "2", "3.5", "7"},      {"Suma", "", "", "1", "1", "1"},
                             {"102", "", "", "0", "1", "0"},        {"103", "", "", "1.5", "2", "3"},
                             {"", "", "", "9", "9", "9"},           {"104", "", "", "1", "1", "1"}};
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 6; ++col) c.set(r + 1, col + 1, QString::fromLatin1(rows[r][col]));
    const SourceRead r = ParseWorkbook(c);
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].code, 101);
    EXPECT_DOUBLE_EQ(r.lines[0].price, 3.5);
    EXPECT_DOUBLE_EQ(r.lines[0].sum, 7);
    EXPECT_EQ(r.lines[1].code, 103);
    c.set(4, 4, "pusantro");
    // For a sheet the message names the field by its column letter; the text formats name it by
    // number.
    EXPECT_EQ(ParseWorkbook(c).error, "Eilutė 4, laukas D: „pusantro“ – ne skaičius. Eilutės neperkeltos.");
}

TEST(TakeOverWorkbooks, PelmoraHeaderAndRows) {
    excel::SheetCells c;
    // The buyer's department is the number within C2, the date stands in D4, and the goods rows
    // begin at row 7 with the article in C and the quantity in E.
    c.set(2, 3, "X12");
    c.set(4, 4, "2024.03.07");
    c.set(7, 3, "A-1");
    c.set(7, 5, "3");
    c.set(8, 3, "0042");
    c.set(8, 5, "");  // no quantity: not appended
    c.set(9, 3, "0042");
    // The blanks around the number are trimmed and the comma is taken as the decimal mark.
    c.set(9, 5, " 1,5 ");
    const SourceRead r = ParsePelmora(c);
    EXPECT_EQ(r.buyerDepartment, "12");
    EXPECT_EQ(r.invoiceDate, "2024.03.07");
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].article, "A-1");
    // The cell may hold an article or a code, so both are handed on: "A-1" cannot be a code and
    // gives -1, while "0042" stays as text and is also 42.
    EXPECT_EQ(r.lines[0].code, -1);
    EXPECT_EQ(r.lines[1].article, "0042");
    EXPECT_EQ(r.lines[1].code, 42);
    EXPECT_DOUBLE_EQ(r.lines[1].quantity, 1.5);
    // A quantity that is no number was read as 0 and its line left out
    // silently: it refuses the sheet.
    c.set(8, 5, "du");
    const SourceRead refused = ParsePelmora(c);
    EXPECT_EQ(refused.error, "Eilutė 8, laukas E: „du“ – ne skaičius. Eilutės neperkeltos.");
    EXPECT_TRUE(refused.lines.isEmpty());
}

TEST(TakeOverWorkbooks, KoopdiEndsAfterTheRowOfCodeZero) {
    // Code, quantity and price stand in columns A, B and C. Row 3 is empty, which reads as code 0
    // and ends the sheet, so 103 in row 4 is not taken.
    excel::SheetCells c;
    c.set(1, 1, "101");
    c.set(1, 2, "2");
    c.set(1, 3, "0");
    c.set(2, 1, "102");
    c.set(2, 2, "1");
    c.set(2, 3, "4.5");
    c.set(4, 1, "103");
    c.set(4, 2, "1");
    const SourceRead r = ParseKoopdi(c);
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.lines.size(), 2);
    // A price of 0 is kept and is no reason to skip the row; the take-over puts a price of its own
    // in its place.
    EXPECT_DOUBLE_EQ(r.lines[0].price, 0);
    EXPECT_DOUBLE_EQ(r.lines[1].price, 4.5);
    // Here a code that is no number is an error, whereas the plain workbook skips such a row.
    c.set(2, 1, "x");
    EXPECT_EQ(ParseKoopdi(c).error, "Eilutė 2, laukas A: „x“ – ne skaičius. Eilutės neperkeltos.");
}

// Every bad sum of a cash-register file refuses the file with its line and
// field named (1e300 and 20 digits were taken over).
TEST(TakeOverUvs, BadNumbersRefuseTheFileWithTheLineNamed) {
    // A comma-separated line: "1,5" is two fields, not a number.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(5, {false, true, true});
    for (const testsupport::BadInputCase &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // The empty last field makes the joined line end in a comma, without which the sum in
        // field 5 would not count and its bad value could pass unseen.
        QStringList fields{"101", "x", "3", "4", "12", ""};
        c.change(fields);
        const SourceRead r = ParseUvs({QStringLiteral("102,x,1,1,1,"), fields.join(u',')}, false);
        if (c.refused) {
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("Eilutė 2, laukas 5: „"))) << r.error.toStdString();
            EXPECT_TRUE(r.lines.isEmpty());
        } else {
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        }
        for (const SourceLine &l : r.lines) EXPECT_TRUE(std::isfinite(l.sum) && std::fabs(l.sum) <= 1e12);
    }
}

}  // namespace
