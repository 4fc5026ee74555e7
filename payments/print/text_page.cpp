/*
 * Turns layout positions into drawing calls on a printforms canvas. TextPen keeps the font, line
 * and pen width, and its font changes go through applyFont so that the text drawn next uses them.
 * The pen holds references to the canvas and the page, so both must outlive it.
 */
#include "payments/print/text_page.h"

#include "printforms/canvas.h"

#include <QPoint>

#include <cmath>

namespace payments {

// A point is 1/72 inch: 10 points at 300 dpi give 41.67, rounded to 42 pixels.
int TextPage::pixelSize(double points) const { return int(std::lround(points * dpi / 72.0)); }

QString lineHeightSample() {
    QString sample;
    for (int c = 32; c <= 255; ++c) sample += QChar(c);
    return sample;
}

TextPen::TextPen(printforms::Canvas &canvas, const TextPage &page, int marginUnits, int lineHeight)
    : c_(canvas), page_(page), margin_(marginUnits * page.unit()), unit_(page.unit()), h_(lineHeight) {
    font_.name = page.fontName;
    font_.size = 10;
    font_.charset = printforms::kBalticCharset;
    applyFont();
}

void TextPen::applyFont() { c_.setFont(font_, page_.pixelSize(points_)); }

// font_.size keeps whole points, so 8.5 is stored there as 8, while the pixel size is still worked
// out from 8.5.
void TextPen::setSize(double points) {
    points_ = points;
    font_.size = int(points);
    applyFont();
}

void TextPen::setBold(bool bold) {
    font_.style = bold ? printforms::StyleBold : 0;
    applyFont();
}

void TextPen::text(double at, const QString &t) { textAtY(at, y(line), t); }

void TextPen::textAtY(double at, int yDots, const QString &t) {
    if (!t.isEmpty()) c_.drawText(x(at), yDots, t);
}

// Leaves the pen in regular weight, even when it was bold before the call.
void TextPen::bold(double at, const QString &t) {
    setBold(true);
    text(at, t);
    setBold(false);
}

void TextPen::hline(double from, double to, int yDots) { c_.drawLine(QPoint(x(from), yDots), QPoint(x(to), yDots), pen_); }

void TextPen::vline(double at, int fromY, int toY) { c_.drawLine(QPoint(x(at), fromY), QPoint(x(at), toY), pen_); }

void TextPen::rect(double from, double to, int fromY, int toY) {
    c_.drawFrame(QPoint(x(from), fromY), QPoint(x(to), toY), pen_);
}

}  // namespace payments
