// The small drawing interface every target of a printed form implements: the
// printer or a PDF, the preview sheet, the designer view and the page
// recorder. Coordinates are device pixels of the target.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace printforms {

struct ElementFont;

class Canvas {
public:
    virtual ~Canvas();
    // The printer path measures texts at 0.9 of their width.
    virtual bool isPrinter() const = 0;
    // The font of the following texts, pixelSize in device pixels.
    virtual void setFont(const ElementFont &font, int pixelSize) = 0;
    virtual int textWidth(const QString &text) = 0;
    // The height of "Tj" in the current font.
    virtual int lineHeight() = 0;
    // Text with its top-left corner at (x, y), on white.
    virtual void drawText(int x, int y, const QString &text) = 0;
    virtual void drawLine(QPoint from, QPoint to, int penWidth) = 0;
    // A frame through two corners, drawn as four lines.
    virtual void drawFrame(QPoint topLeft, QPoint bottomRight, int penWidth) = 0;
    // An image file stretched into the rectangle; nothing when it does not load.
    virtual void drawPicture(const QRect &rect, const QString &path) = 0;
    // Code 39 bars of the text, as high as the rectangle.
    virtual void drawBarCode(const QRect &rect, const QString &text, int narrow, int wide) = 0;
};

}  // namespace printforms
