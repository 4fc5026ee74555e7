/*
 * Draws texts, lines, frames, pictures and bar codes on a QPainter, into a page description, or
 * both from the same arguments. setFont() keeps the font, its metrics and the attributes to record
 * in step, and the measuring and text calls that follow use that state, so it has to come before
 * the texts it is meant for. A text's y is its top edge, for the painter and the recording alike.
 */
#include "printforms/ui/qt_canvas.h"

#include "core/page_description.h"
#include "printforms/elements.h"
#include "printforms/layout_math.h"
#include "printforms/ui/picture_file.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace printforms {

QFont MakeFont(const ElementFont &element, int pixelSize) {
    QFont f(element.name);
    // Qt refuses a pixel size of 0 or less, so a font scaled down that far becomes 1 pixel high.
    f.setPixelSize(qMax(1, pixelSize));
    f.setBold(element.style & StyleBold);
    f.setItalic(element.style & StyleItalic);
    f.setUnderline(element.style & StyleUnderline);
    f.setStrikeOut(element.style & StyleStrikeOut);
    // Unhinted widths scale with the size, the same on every target.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QtCanvas::QtCanvas(QPainter *painter, core::PageDescription *record, bool printer)
    : painter_(painter), record_(record), printer_(printer) {
    // Gives metrics_ a value from the start, as textWidth() and lineHeight() may be called before
    // a font is set.
    setFont(ElementFont(), 13);
}

// Defined here because the header only declares QFontMetrics, and unique_ptr needs the full type
// to delete it.
QtCanvas::~QtCanvas() = default;

void QtCanvas::setFont(const ElementFont &font, int pixelSize) {
    font_ = MakeFont(font, pixelSize);
    family_ = font.name;
    pointSize_ = font.size;
    color_ = font.color;
    style_ = font.style;
    metrics_ = std::make_unique<QFontMetrics>(font_);
    if (painter_)
        painter_->setFont(font_);
}

int QtCanvas::textWidth(const QString &text) { return metrics_->horizontalAdvance(text); }

int QtCanvas::lineHeight() { return metrics_->height(); }

void QtCanvas::drawText(int x, int y, const QString &text) {
    if (painter_) {
        // The box is filled with white first, so the text covers whatever was drawn beneath it.
        const QRect box(x, y, metrics_->horizontalAdvance(text), metrics_->height());
        painter_->fillRect(box, Qt::white);
        const Rgb c = ColorFromWindows(color_);
        painter_->setPen(QColor(c.r, c.g, c.b));
        // QPainter places text by its baseline: with y at 100 and an ascent of 12 it is drawn at
        // 112.
        painter_->drawText(x, y + metrics_->ascent(), text);
    }
    if (record_) {
        core::PageItem item;
        item.kind = core::PageItem::Kind::Text;
        item.rect = QRect(x, y, metrics_->horizontalAdvance(text), metrics_->height());
        item.text = text;
        item.fontFamily = family_;
        item.pointSize = pointSize_;
        item.bold = style_ & StyleBold;
        item.italic = style_ & StyleItalic;
        item.underline = style_ & StyleUnderline;
        record_->add(item);
    }
}

void QtCanvas::drawLine(QPoint from, QPoint to, int penWidth) {
    if (painter_) {
        painter_->setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap));
        painter_->drawLine(from, to);
    }
    if (record_) {
        core::PageItem item;
        item.kind = core::PageItem::Kind::Line;
        item.rect = QRect(from, to);
        item.penWidth = penWidth;
        record_->add(item);
    }
}

void QtCanvas::drawFrame(QPoint tl, QPoint br, int penWidth) {
    if (painter_) {
        // Square caps reach half a pen width past each end, which fills the outer corners where
        // the four lines meet.
        painter_->setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap));
        const QPoint tr(br.x(), tl.y()), bl(tl.x(), br.y());
        painter_->drawLine(tl, tr);
        painter_->drawLine(tr, br);
        painter_->drawLine(br, bl);
        painter_->drawLine(bl, tl);
    }
    if (record_) {
        core::PageItem item;
        item.kind = core::PageItem::Kind::Rect;
        item.rect = QRect(tl, br);
        item.penWidth = penWidth;
        record_->add(item);
    }
}

void QtCanvas::drawPicture(const QRect &rect, const QString &path) {
    const QImage image = ReadPictureFile(path);
    if (image.isNull())
        return;  // not an image Qt reads: prints empty
    // The image is stretched to the rectangle, without keeping its proportions.
    if (painter_)
        painter_->drawImage(rect, image);
    if (record_) {
        core::PageItem item;
        item.kind = core::PageItem::Kind::Picture;
        item.rect = rect;
        item.text = QFileInfo(path).fileName();
        record_->add(item);
    }
}

void QtCanvas::drawBarCode(const QRect &rect, const QString &text, int narrow, int wide) {
    const QList<Bar> bars = Code39Bars(text, narrow, wide);
    if (painter_) {
        for (const Bar &b : bars) {
            // The loop relies on bars ordered from left to right, with x counted from the
            // rectangle's edge: the first one outside ends it. In a width of 100 a bar at 98 that
            // is 4 wide is cut to 2.
            if (b.x >= rect.width())
                break;
            const int w = qMin(b.width, rect.width() - b.x);
            painter_->fillRect(rect.x() + b.x, rect.y(), w, rect.height(), Qt::black);
        }
    }
    if (record_) {
        core::PageItem item;
        item.kind = core::PageItem::Kind::BarCode;
        const int total = bars.isEmpty() ? 0 : bars.last().x + bars.last().width;
        item.rect = QRect(rect.x(), rect.y(), qMin(total, rect.width()), rect.height());
        item.text = text;
        item.fontFamily = family_;
        item.pointSize = pointSize_;
        record_->add(item);
    }
}

}  // namespace printforms
