/*
 * Draws texts and rules at the current line, which the derived class moves with next(). The
 * constructor only prepares the font; the canvas receives it in setBold, so that must run before
 * the first plain text.
 */
#include "printforms/line_drawer.h"

#include "printforms/canvas.h"

#include <QPoint>

namespace printforms {

LineDrawer::LineDrawer(Canvas &c, const Frame &frame, const QString &font, int pixel, int pen,
                       const std::function<void()> &newPage)
    : c_(c), pixel_(pixel), pen_(pen), newPage_(newPage), frame_(frame) {
    font_.name = font;
    font_.size = 10;
    font_.charset = kBalticCharset;
}

void LineDrawer::setBold(bool bold) {
    font_.style = bold ? StyleBold : 0;
    c_.setFont(font_, pixel_);
}

void LineDrawer::text(int column, const QString &t) {
    if (!t.isEmpty()) c_.drawText(x(column), y(line_), t);
}

void LineDrawer::boldText(int column, const QString &t) {
    setBold(true);
    text(column, t);
    setBold(false);
}

void LineDrawer::rule() {
    c_.drawLine(QPoint(frame_.leftMargin, y(line_) + 2), QPoint(frame_.rightEnd, y(line_) + 2), pen_);
}

// The 2 extra dots reach a rule() drawn that many lines lower.
void LineDrawer::vrule(int xDots, int lines) {
    c_.drawLine(QPoint(xDots, y(line_)), QPoint(xDots, y(line_ + lines) + 2), pen_);
}

}  // namespace printforms
