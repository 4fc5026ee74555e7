/*
 * Draws a form's element tree on whatever canvas the context carries. PrintElement picks the
 * drawing routine by kind and walks groups recursively; positions are design units times the
 * context's scales, plus the x offset and the running y. Printer and preview share the path but
 * differ in font size, text width factor, line thickness and picture placement. The drawing
 * helpers use the canvas without a null check, so it must be set before PrintElement is called.
 */
#include "printforms/print_elements.h"

#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/layout_math.h"

#include <QDir>
#include <QFileInfo>

namespace printforms {

Canvas::~Canvas() = default;

double TextWidthFactor(const PrintContext &ctx) {
    return ctx.canvas && ctx.canvas->isPrinter() ? 0.9 : 1.0;
}

// 10 points are 83 pixels on a 600 dpi printer. In the preview they are 13 at 96 pixels per inch
// and 27 at 48, which is zoom 2. The lower limits prevent a division by zero and a font of size 0.
int FontPixelSize(int pointSize, const PrintContext &ctx) {
    if (ctx.canvas && ctx.canvas->isPrinter())
        return qMax(1, RoundHalf(pointSize * ctx.deviceDpi / 72.0));
    // 96 / ppi is the zoom the container font was set for.
    const int ppi = qMax(1, ctx.previewPixelsPerInch);
    return qMax(1, RoundHalf(pointSize * 96.0 * 96.0 / (72.0 * ppi)));
}

// Backslashes are turned first so that stored Windows paths work with QDir. With an empty data
// folder a relative path is looked up from the current directory; a path that names a directory
// gives an empty result.
QString ResolvePicturePath(const QString &path, const QString &dataFolder) {
    if (path.trimmed().isEmpty())
        return QString();
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo fi(p);
    if (fi.isRelative() && !dataFolder.isEmpty())
        fi = QFileInfo(QDir(dataFolder).filePath(p));
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

namespace {

void printText(const Element &e, PrintContext &ctx, int x, int runningY) {
    Canvas &c = *ctx.canvas;
    const QString value = ctx.slot ? ctx.slot(e.sort) : QString();
    const QString page = ctx.slot ? ctx.slot(kPageNumberSlot) : QString();
    const QString text = TextExpression(e, value, page);
    const int pixelSize = FontPixelSize(e.font.size, ctx);
    c.setFont(e.font, pixelSize);
    const int W = RoundHalf(e.width * ctx.scaleX);
    const int H = RoundHalf(e.height * ctx.scaleY);
    const int left = RoundHalf(e.left * ctx.scaleX) + x;
    const int top = RoundHalf(e.top * ctx.scaleY) + runningY;
    // Bar codes skip wrapping and alignment; wide bars are three times the narrow ones.
    if (IsBarCodeFont(e.font.name)) {
        const int narrow = Code39Narrow(pixelSize);
        c.drawBarCode(QRect(left, top, W, H), text, narrow, 3 * narrow);
        return;
    }
    const double k = TextWidthFactor(ctx);
    const int lh = c.lineHeight();
    const MeasureText measure = [&c](const QString &s) { return c.textWidth(s); };
    const int len = int(text.size());
    int pos = 0;
    int y = 0;
    int chunk = 0;  // line length of texts longer than 254 characters
    // A line is drawn when more than half its height fits: with line height 16, a box of 40 takes
    // two lines and one of 41 takes three.
    while (pos < len && y < H - lh / 2) {
        QString line;
        if (len <= 254) {
            line = WrapLine(measure, W, text, pos);
        } else if (chunk == 0) {
            // Only the first line of a long text is wrapped by words, on its first 255 characters.
            // Its length then cuts the rest: after a first line of 80 characters, each further
            // line takes the next 80, wherever words end.
            const QString head = text.left(255);
            line = WrapLine(measure, W, head, pos);
            chunk = qMax(1, int(line.size()));
        } else {
            line = text.mid(pos, chunk);
            pos += chunk;
        }
        // The factor applies to placing and cutting only; WrapLine works with unscaled widths.
        const int lineWidth = RoundHalf(c.textWidth(line) * k);
        int start = 1;
        // Centred, a line of 41 in a box of 100 starts at 50 - 20 = 30. Left and right alignment
        // keep one dot from the edge.
        if (e.alignment == 1)
            start = RoundHalf(W * 0.5) - lineWidth / 2;
        else if (e.alignment == 2)
            start = W - lineWidth - 1;
        if (lineWidth < W) {
            c.drawText(left + start, top + y, line);
        } else {
            // A line as wide as the box or wider ignores alignment, starts at the left edge and
            // ends with the character that reaches the box width.
            int n = 0;
            while (n < line.size()) {
                ++n;
                if (RoundHalf(c.textWidth(line.left(n)) * k) >= W)
                    break;
            }
            c.drawText(left, top + y, line.left(n));
        }
        y += lh;
    }
}

void printLine(const Element &e, PrintContext &ctx, int x, int ry) {
    const bool printer = ctx.canvas->isPrinter();
    // The stored size is the thickness in printer pixels. The preview scales it down: 6 at zoom 1
    // with factor 6 becomes 1. A factor of 0 or less counts as 1.
    int w = printer ? e.font.size
                    : RoundHalf(e.font.size * ctx.zoom / (ctx.printerFactorX > 0 ? ctx.printerFactorX : 1.0));
    w = qMax(1, w);
    const int L = RoundHalf(e.left * ctx.scaleX);
    const int T = RoundHalf(e.top * ctx.scaleY);
    // The far edge is rounded from the sum, so neighbouring elements meet: left 1 and width 1 at
    // scale 1.5 end at 3, where separately rounded parts would give 4.
    const int R = RoundHalf((e.left + e.width) * ctx.scaleX);
    const int B = RoundHalf((e.top + e.height) * ctx.scaleY);
    // Half the thickness moves a line in from the box edge; the odd pixel r is taken off at the
    // rectangle's far corner, so thickness 3 moves in by 1 at the near corner and by 2 there.
    const int h = w / 2;
    const int r = w % 2;
    Canvas &c = *ctx.canvas;
    switch (e.sort) {
    case LineHorizontal: {
        // Alignment 0 is the top edge, 1 the middle, 2 the bottom; vertical lines use it for left,
        // middle and right.
        int yy = ry + T + h;
        if (e.alignment == 1)
            yy = ry + RoundHalf((e.top + RoundHalf(e.height * 0.5)) * ctx.scaleY);
        else if (e.alignment == 2)
            yy = ry + B - h;
        c.drawLine(QPoint(x + L, yy), QPoint(x + R, yy), w);
        break;
    }
    case LineVertical: {
        int xx = x + L + h;
        if (e.alignment == 1)
            xx = x + RoundHalf((e.left + RoundHalf(e.width * 0.5)) * ctx.scaleX);
        else if (e.alignment == 2)
            xx = x + R - h;
        c.drawLine(QPoint(xx, ry + T), QPoint(xx, ry + B), w);
        break;
    }
    case LineRising:
        c.drawLine(QPoint(x + R, ry + T), QPoint(x + L, ry + B), w);
        break;
    case LineFalling:
        c.drawLine(QPoint(x + L, ry + T), QPoint(x + R, ry + B), w);
        break;
    case LineRectangle:
        c.drawFrame(QPoint(x + L + h, ry + T + h), QPoint(x + R - h - r, ry + B - h - r), w);
        break;
    default:
        break;
    }
}

void printPicture(const Element &e, PrintContext &ctx, int x, int ry) {
    const QString path = ResolvePicturePath(e.text, ctx.dataFolder);
    if (path.isEmpty())
        return;
    QRect rect;
    if (ctx.canvas->isPrinter()) {
        // Fixed factors of the printer path: page width / 793.9995, height / 1152.36.
        const double fx = ctx.pageWidth * 0.0012594466369311315;
        const double fy = ctx.pageHeight * 0.0008677843729390122;
        // A QRect built from two points includes both corners, hence the - 1.
        rect = QRect(QPoint(x + RoundHalf(fx * e.left), ry + RoundHalf(fy * e.top)),
                     QPoint(x + RoundHalf(fx * (e.left + e.width)) - 1, ry + RoundHalf(fy * (e.top + e.height)) - 1));
    } else {
        rect = QRect(x + RoundHalf(e.left * ctx.scaleX), ry + RoundHalf(e.top * ctx.scaleY), e.width, e.height);
    }
    ctx.canvas->drawPicture(rect, path);
}

}  // namespace

// Children get the same x and the shared y, so a nested group moves the siblings drawn after it
// down by its height. The group's own height is added after its children; its left and top are not
// used. Texts, lines and pictures leave y alone.
void PrintElement(const Element &e, PrintContext &ctx, int x, int &y) {
    switch (e.kind) {
    case KindText:
        printText(e, ctx, x, y);
        break;
    case KindLine:
        printLine(e, ctx, x, y);
        break;
    case KindPicture:
        printPicture(e, ctx, x, y);
        break;
    case KindGroup:
    case KindBand:
        for (const auto &child : e.children)
            PrintElement(*child, ctx, x, y);
        y += RoundHalf(e.height * ctx.scaleY);
        break;
    default:
        break;
    }
}

}  // namespace printforms
