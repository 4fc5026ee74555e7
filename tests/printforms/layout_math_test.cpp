/*
 * Checks the calculations behind form layout: rounding, line wrapping, Code 39 bars and Windows
 * color values. WrapLine gets its text widths from a function passed in, so the results depend on
 * no installed font. It returns one line per call and moves pos past it, so a caller repeats the
 * call with the same pos until the text is used up.
 */
#include "printforms/layout_math.h"

#include <gtest/gtest.h>

using namespace printforms;

namespace {

// Each character is 10 units wide, so a box of 80 holds eight of them.
MeasureText tenPerChar() {
    return [](const QString &s) { return 10 * int(s.size()); };
}

TEST(LayoutRounding, HalvesGoAwayFromZero) {
    const struct { double in; int out; } cases[] = {
        {0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {2.4999, 2}, {2.5001, 3}, {0.0, 0}, {417.5, 418},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalf(c.in), c.out) << c.in;
}

TEST(WrapLine, TwoWordsKeepTheTrailingSpaceOnTheFirstLine) {
    const QString text = QStringLiteral("Labas rytas");
    int pos = 0;
    // The whole text needs 110 units and the box has 80, so the break falls after the space. That
    // space stays on this line and pos becomes 6, which lets the next line start directly with
    // "rytas".
    EXPECT_EQ(WrapLine(tenPerChar(), 80, text, pos), "Labas ");
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(WrapLine(tenPerChar(), 80, text, pos), "rytas");
    EXPECT_EQ(pos, 11);
    EXPECT_EQ(WrapLine(tenPerChar(), 80, text, pos), QString());
}

TEST(WrapLine, AWordWiderThanTheBoxIsCutAtTheLastCharacterThatFits) {
    const QString text = QStringLiteral("Nebeprisikiškiakopūsteliaudavome");
    int pos = 0;
    // Seven characters take 70 of the 75 units and an eighth would need 80. The next call goes on
    // from position 7 in the middle of the word.
    EXPECT_EQ(WrapLine(tenPerChar(), 75, text, pos), "Nebepri");
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(WrapLine(tenPerChar(), 75, text, pos), "sikiški");
}

TEST(WrapLine, WholeLineFitsAndWordsGoTogether) {
    const QString text = QStringLiteral("aa bb cc dd");
    int pos = 0;
    EXPECT_EQ(WrapLine(tenPerChar(), 200, text, pos), text);
    pos = 0;
    // "aa bb " is exactly 60 units wide, so a line that just fills the box still fits.
    EXPECT_EQ(WrapLine(tenPerChar(), 60, text, pos), "aa bb ");
    EXPECT_EQ(WrapLine(tenPerChar(), 60, text, pos), "cc dd");
    // Leading spaces belong to the word after them.
    const QString spaced = QStringLiteral("  ab cd");
    pos = 0;
    EXPECT_EQ(WrapLine(tenPerChar(), 50, spaced, pos), "  ab ");
}

TEST(WrapLine, AlwaysMovesOnEvenWhenNothingFits) {
    int pos = 0;
    // Even a box narrower than one character yields one. If pos stood still, a caller looping to
    // the end of the text would never finish.
    EXPECT_EQ(WrapLine(tenPerChar(), 3, QStringLiteral("xyz"), pos), "x");
    EXPECT_EQ(pos, 1);
}

TEST(Code39, StartStopAndDigitsFollowTheTable) {
    // Bar, space, bar, ... : narrow bar, wide space, narrow bar, narrow space,
    // wide bar, narrow space, wide bar, narrow space, narrow bar.
    EXPECT_EQ(Code39Pattern('*'), "nwnnwnwnn");
    const struct { char c; const char *p; } table[] = {
        {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'9', "nnwwnnwnn"}, {'A', "wnnnnwnnw"},
        {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {' ', "nwwnnnwnn"}, {'%', "nnnwnwnwn"},
    };
    for (const auto &t : table)
        EXPECT_EQ(Code39Pattern(QLatin1Char(t.c)), QLatin1String(t.p)) << t.c;
    EXPECT_EQ(Code39Pattern('a'), Code39Pattern('A'));
    EXPECT_TRUE(Code39Pattern(QChar(0x0161)).isEmpty());  // š
    EXPECT_TRUE(Code39Pattern('#').isEmpty());
}

TEST(Code39, BarsOfStartStopWithCharactersOutsideTheSetSkipped) {
    // "*#*": '#' is skipped; each '*' has five bars; a narrow gap between.
    const QList<Bar> bars = Code39Bars(QStringLiteral("*#*"), 1, 3);
    ASSERT_EQ(bars.size(), 10);
    // A narrow element is 1 unit and a wide one 3. In "nwnnwnwnn" the first bar is at 0, the wide
    // space after it puts the second at 4, and the last bar ends at 15. The narrow gap then starts
    // the second '*' at 16, so its bars repeat the first five shifted by 16.
    const int x[] = {0, 4, 6, 10, 14, 16, 20, 22, 26, 30};
    const int w[] = {1, 1, 3, 3, 1, 1, 1, 3, 3, 1};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bars[i].x, x[i]) << i;
        EXPECT_EQ(bars[i].width, w[i]) << i;
    }
}

TEST(BarCodeFont, AnyCaseOfTheFontNameCounts) {
    EXPECT_TRUE(IsBarCodeFont("Free 3 of 9"));
    EXPECT_TRUE(IsBarCodeFont("FREE 3 OF 9 Extended"));
    EXPECT_TRUE(IsBarCodeFont("free 3 of 9"));
    EXPECT_FALSE(IsBarCodeFont("Free 3 o"));
    EXPECT_FALSE(IsBarCodeFont("Times New Roman"));
}

TEST(WindowsColors, ConvertBothWays) {
    // Red is in the lowest byte and blue in the highest: 16747660 is 0xFF8C8C, which gives blue
    // 255, green 140 and red 140.
    EXPECT_EQ(ColorFromWindows(16747660), (Rgb{140, 140, 255}));
    EXPECT_EQ(WindowsFromRgb({140, 140, 255}), 16747660);
    EXPECT_EQ(ColorFromWindows(0x0000FF), (Rgb{255, 0, 0}));
    EXPECT_EQ(ColorFromWindows(0xFF0000), (Rgb{0, 0, 255}));
    for (int c : {0, 255, 65280, 16711680, 16382457, 15198183})
        EXPECT_EQ(WindowsFromRgb(ColorFromWindows(c)), c);
}

TEST(WindowsColors, SystemColorsComeFromTheTable) {
    // A high byte of 0xFF marks a system color and the low byte is its index in the table. The
    // value is negative as an int, so it cannot be told apart by a test for large numbers.
    const int btnFace = int(0xFF00000Fu);  // system colour 15
    EXPECT_TRUE(IsSystemColor(btnFace));
    EXPECT_EQ(ColorFromWindows(btnFace), (Rgb{240, 240, 240}));
    EXPECT_EQ(ColorFromWindows(int(0xFF000008u)), (Rgb{0, 0, 0}));  // window text
    EXPECT_FALSE(IsSystemColor(0));
}

}  // namespace
