// The page the cash orders and the payment order are drawn on in the
// program's own layouts: positions in millimetres of the page width / 210
// from a left margin, lines of the height of the print font's characters 32
// to 255, the print font in 10 points (a few texts in 8 or 9). A pen over a
// printforms::Canvas keeps the current line, the font and the pen width,
// so a layout reads as the list of what it draws. Window-free: the printer
// job gives the page size, resolution and line height; tests give fixed ones.
#pragma once

#include "printforms/elements.h"
#include "printforms/forward.h"

#include <QString>

namespace payments {

struct TextPage {
    int pageWidth = 0;   // device pixels of the printable area
    int pageHeight = 0;
    int dpi = 300;
    int lineHeight = 1;  // the characters 32 to 255 in 10 points; 0 when not measured
    QString fontName;

    int unit() const { return pageWidth / 210; }
    int pixelSize(double points) const;
};

// The characters 32 to 255, whose height is the line height.
QString lineHeightSample();

class TextPen {
public:
    TextPen(printforms::Canvas &canvas, const TextPage &page, int marginUnits, int lineHeight);

    int line = 1;
    int x(double at) const { return margin_ + int(at * unit_); }
    int y(int l) const { return l * h_; }
    int lineHeight() const { return h_; }
    int unit() const { return unit_; }
    printforms::Canvas &canvas() { return c_; }

    void setSize(double points);
    void setBold(bool bold);
    // Text at x on the current line, or at a given device y.
    void text(double at, const QString &t);
    void textAtY(double at, int yDots, const QString &t);
    void bold(double at, const QString &t);
    void hline(double from, double to, int yDots);
    void vline(double at, int fromY, int toY);
    void rect(double from, double to, int fromY, int toY);
    void setPen(int width) { pen_ = width; }
    void next(int n = 1) { line += n; }

private:
    void applyFont();
    printforms::Canvas &c_;
    const TextPage &page_;
    int margin_;
    int unit_;
    int h_;
    int pen_ = 2;
    printforms::ElementFont font_;
    double points_ = 10;
};

}  // namespace payments
