/*
 * Calculations for printed forms that keep no state between calls. WrapLine splits text with a
 * width function supplied by the caller, who also holds the reading position. For bar codes,
 * Code39Bars looks up each character through Code39Pattern and turns the pattern into bar offsets,
 * with the narrow width usually coming from Code39Narrow. The colour functions translate between
 * stored integers and separate red, green and blue values.
 */
#include "printforms/layout_math.h"

#include <array>
#include <cmath>

namespace printforms {

int RoundHalf(double value) {
    return int(std::lround(value));
}

namespace {
// The end (exclusive) of the word that starts at from.
int wordEnd(const QString &text, int from) {
    // Leading spaces belong to the word, but only one trailing space does: in "ab  cd" the first
    // word ends at 3 and the next, from 3, at 6. Tabs and line breaks count as non-space.
    bool seenNonSpace = false;
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(' '))
            seenNonSpace = true;
        else if (seenNonSpace)
            return i + 1;
    }
    return int(text.size());
}
}  // namespace

QString WrapLine(const MeasureText &measure, int maxWidth, const QString &text, int &pos) {
    const int len = int(text.size());
    if (pos >= len)
        return QString();
    // Stays below every valid pos until one whole word has fitted.
    int lastFit = -1;
    int end = pos;
    bool allFit = true;
    while (end < len) {
        const int e = wordEnd(text, end);
        // Measures from the line's start each time instead of adding up word widths; the trailing
        // space counts too. At 10 units a character and width 50, "ab cd ef" gives "ab " (with the
        // next word it would be 60) and then "cd ef".
        if (measure(text.mid(pos, e - pos)) > maxWidth) {
            allFit = false;
            break;
        }
        lastFit = e;
        end = e;
    }
    if (allFit || lastFit > pos) {
        const int stop = allFit ? end : lastFit;
        const QString line = text.mid(pos, stop - pos);
        pos = stop;
        return line;
    }
    // One word wider than the box: the characters that fit, at least one so
    // the caller always moves on.
    int n = 1;
    while (pos + n < len && measure(text.mid(pos, n + 1)) <= maxWidth)
        ++n;
    const QString line = text.mid(pos, n);
    pos += n;
    return line;
}

namespace {
// Code39Bars reads nine letters of each pattern, so an entry must not be shorter.
struct Code39Char {
    char c;
    const char *pattern;
};
// Bars and spaces alternate, starting and ending with a bar.
constexpr std::array<Code39Char, 44> kCode39{{
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
}};
}  // namespace

// Lower-case letters find their capitals; the empty result is what makes Code39Bars skip a
// character.
QString Code39Pattern(QChar c) {
    const QChar u = c.toUpper();
    for (const auto &e : kCode39)
        if (u == QLatin1Char(e.c))
            return QString::fromLatin1(e.pattern);
    return QString();
}

// With widths 1 and 3, "1" gives bars at 0, 4, 8, 10 and 12 and ends at 15; the next character
// starts at 16. No start or stop '*' is added: they appear only where the text has them.
QList<Bar> Code39Bars(const QString &text, int narrow, int wide) {
    QList<Bar> bars;
    int x = 0;
    bool first = true;
    for (const QChar c : text) {
        const QString p = Code39Pattern(c);
        if (p.isEmpty())
            continue;
        // Tied to encoded characters only, so a skipped one leaves no double gap.
        if (!first)
            x += narrow;  // gap between characters
        first = false;
        for (int i = 0; i < 9; ++i) {
            const int w = p.at(i) == QLatin1Char('w') ? wide : narrow;
            if (i % 2 == 0)
                bars.append({x, w});
            x += w;
        }
    }
    return bars;
}

// 32 pixels give 1.5, rounded to 2; small fonts are held at 1 so that bars keep a width.
int Code39Narrow(int fontPixelSize) {
    return qMax(1, RoundHalf(fontPixelSize * 0.75 / 16.0));
}

// The name is 11 characters long, so longer names beginning with it match as well.
bool IsBarCodeFont(const QString &fontName) {
    return fontName.left(11).toUpper() == QLatin1String("FREE 3 OF 9");
}

namespace {
// The classic default system colours by index (COLOR_SCROLLBAR = 0 ...).
constexpr std::array<unsigned, 31> kSystemColors{{
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
    0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
    0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF,
    0xF0F0F0,
}};
}  // namespace

bool IsSystemColor(int color) { return color < 0; }

// The table has red in the high byte, stored colours have it in the low one, hence the opposite
// shifts. -2147483643 (0x80000005) takes index 5, white; an index past the table gives black.
Rgb ColorFromWindows(int color) {
    if (color < 0) {
        const int index = color & 0xFF;
        const unsigned rgb = index < int(kSystemColors.size()) ? kSystemColors[size_t(index)] : 0;
        return {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    }
    return {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
}

// The result is never negative, so a system colour converted there and back becomes a fixed
// colour.
int WindowsFromRgb(const Rgb &rgb) {
    return (rgb.r & 0xFF) | ((rgb.g & 0xFF) << 8) | ((rgb.b & 0xFF) << 16);
}

}  // namespace printforms
