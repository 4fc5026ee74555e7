// A canvas whose characters are 10 pixels wide and lines 12 high, recording
// what is drawn as plain lines of text.
#pragma once

#include "printforms/canvas.h"
#include "printforms/elements.h"

#include <QStringList>

namespace pftest {

// The fixed character size makes expected positions computable by hand, whatever fonts are
// installed. The log only grows; a caller that wants the output of one print must clear it first.
class FakeCanvas : public printforms::Canvas {
public:
    explicit FakeCanvas(bool printer) : printer_(printer) {}
    bool isPrinter() const override { return printer_; }
    // Setting a font is not logged, so expected logs hold drawing calls alone.
    void setFont(const printforms::ElementFont &, int pixelSize) override { lastPixelSize = pixelSize; }
    int textWidth(const QString &text) override { return 10 * int(text.size()); }
    int lineHeight() override { return 12; }
    void drawText(int x, int y, const QString &text) override {
        // The text is put in last, so a percent sign followed by a digit in it is not taken for a
        // placeholder.
        log << QStringLiteral("text %1,%2 \"%3\"").arg(x).arg(y).arg(text);
    }
    void drawLine(QPoint a, QPoint b, int pen) override {
        log << QStringLiteral("line %1,%2 %3,%4 pen %5").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()).arg(pen);
    }
    // A frame is logged by its two corners, while pictures and bar codes are logged by corner and
    // size.
    void drawFrame(QPoint a, QPoint b, int pen) override {
        log << QStringLiteral("frame %1,%2 %3,%4 pen %5").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()).arg(pen);
    }
    void drawPicture(const QRect &r, const QString &path) override {
        log << QStringLiteral("picture %1,%2 %3x%4 %5").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(path);
    }
    void drawBarCode(const QRect &r, const QString &text, int narrow, int wide) override {
        log << QStringLiteral("barcode %1,%2 %3x%4 \"%5\" %6/%7")
                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(text).arg(narrow).arg(wide);
    }
    QStringList log;
    int lastPixelSize = 0;

private:
    bool printer_;
};

}  // namespace pftest
