// A canvas recording what a page draws into a page description: characters
// 10 pixels wide, lines and frames as drawn, pictures and bar codes left out.
// What a text keeps of its font is the subclass's choice.
#pragma once

#include "core/page_description.h"
#include "printforms/canvas.h"

namespace testsupport {

class PageCanvas : public printforms::Canvas {
public:
    PageCanvas(core::PageDescription &pages, int lineHeight, bool printer)
        : pages_(pages), lineHeight_(lineHeight), printer_(printer) {}
    bool isPrinter() const override { return printer_; }
    int textWidth(const QString &text) override { return 10 * int(text.size()); }
    int lineHeight() override { return lineHeight_; }
    void drawLine(QPoint a, QPoint b, int pen) override { addShape(core::PageItem::Kind::Line, a, b, pen); }
    void drawFrame(QPoint a, QPoint b, int pen) override { addShape(core::PageItem::Kind::Rect, a, b, pen); }
    void drawPicture(const QRect &, const QString &) override {}
    void drawBarCode(const QRect &, const QString &, int, int) override {}

protected:
    // A text item at (x, y), a line high.
    core::PageItem textItem(int x, int y, const QString &text) {
        core::PageItem i;
        i.rect = QRect(x, y, textWidth(text), lineHeight_);
        i.text = text;
        return i;
    }

    core::PageDescription &pages_;

private:
    void addShape(core::PageItem::Kind kind, QPoint a, QPoint b, int pen) {
        core::PageItem i;
        i.kind = kind;
        i.rect = QRect(a, b);
        i.penWidth = pen;
        pages_.add(i);
    }

    int lineHeight_;
    bool printer_;
};

// The texts where they are drawn, fonts left out (a screen's canvas).
class TextPageCanvas : public PageCanvas {
public:
    explicit TextPageCanvas(core::PageDescription &pages, int lineHeight = 12) : PageCanvas(pages, lineHeight, false) {}
    void setFont(const printforms::ElementFont &, int) override {}
    void drawText(int x, int y, const QString &text) override { pages_.add(textItem(x, y, text)); }
};

}  // namespace testsupport
