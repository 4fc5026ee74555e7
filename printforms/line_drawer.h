// The frame of an own-layout printout drawn line by line (the invoices and
// the prepayment invoice): the canvas, the print font at 10 points in plain
// or bold, texts at a column of the current line, rules, and the line and
// page the drawing stands on. A column is a number of units of unit dots
// from the left margin; a line is lineHeight dots.
#pragma once

#include "printforms/elements.h"

#include <QString>

#include <functional>

namespace printforms {

class Canvas;

class LineDrawer {
protected:
    struct Frame {
        int leftMargin = 0;
        int unit = 1;
        int lineHeight = 1;
        int rightEnd = 0;  // where a rule over the width ends
    };
    LineDrawer(Canvas &c, const Frame &frame, const QString &font, int pixel, int pen,
               const std::function<void()> &newPage);

    int x(int column) const { return frame_.leftMargin + column * frame_.unit; }
    int y(int line) const { return line * frame_.lineHeight; }
    int rightEnd() const { return frame_.rightEnd; }
    void setBold(bool bold);
    void text(int column, const QString &t);
    void boldText(int column, const QString &t);
    // A rule over the width below the current line.
    void rule();
    // A vertical rule lines high from the current line.
    void vrule(int xDots, int lines);
    void next(int n = 1) { line_ += n; }

    Canvas &c_;
    int pixel_;
    int pen_;
    std::function<void()> newPage_;
    ElementFont font_;
    int line_ = 1;
    int page_ = 1;

private:
    Frame frame_;
};

}  // namespace printforms
