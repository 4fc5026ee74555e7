// The arithmetic of printed forms that does not need a window system: the one
// rounding rule, word wrapping over a measuring function, Code 39 bar
// patterns and the conversion of stored Windows colour integers.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace printforms {

// Every layout rounding: halves away from zero (2.5 -> 3, -2.5 -> -3).
int RoundHalf(double value);

// Measured width of a text in device units on the canvas in use.
using MeasureText = std::function<int(const QString &)>;

// Takes the next line of text from pos (0-based) that fits maxWidth: whole
// words first (a word ends after a space that follows a non-space character),
// else as many characters as fit (at least one). Advances pos past the line.
// An empty text when pos is past the end.
QString WrapLine(const MeasureText &measure, int maxWidth, const QString &text, int &pos);

// Code 39: the nine elements of a character (bar, space, bar, ... , bar) as
// 'n' narrow and 'w' wide; empty for a character outside the set.
QString Code39Pattern(QChar c);
// Bars of a text (characters outside the set skipped), as x offsets and
// widths, a narrow space between characters.
struct Bar {
    int x = 0;
    int width = 0;
};
QList<Bar> Code39Bars(const QString &text, int narrow, int wide);
// Module widths from a font's pixel size (the bar-code font's cell is about
// three quarters of its size over 16 modules).
int Code39Narrow(int fontPixelSize);
// Starts with the bar-code font's name in any letter case.
bool IsBarCodeFont(const QString &fontName);

// Windows colour integers: red bits 0-7, green 8-15, blue 16-23; a negative
// value names a system colour (its index in the low byte).
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb ColorFromWindows(int color);
int WindowsFromRgb(const Rgb &rgb);
bool IsSystemColor(int color);

}  // namespace printforms
