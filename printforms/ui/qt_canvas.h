// The drawing interface of printed forms on Qt: painting on a QPainter
// (printer, PDF, preview sheet) and recording what is drawn as a page
// description, either or both. Texts are measured with the same font in
// every case, so the recording tells where the painter draws.
#pragma once

#include "printforms/canvas.h"
#include "core/forward.h"

#include <QFont>

#include <memory>

class QFontMetrics;
class QPainter;

namespace printforms {

// The Qt font of an element at a pixel size ("Times New Roman" resolves
// through fontconfig, an unknown name to its substitute).
QFont MakeFont(const ElementFont &font, int pixelSize);

class QtCanvas : public Canvas {
public:
    // painter and record may each be null (a recorder only measures).
    QtCanvas(QPainter *painter, core::PageDescription *record, bool printer);
    ~QtCanvas() override;

    bool isPrinter() const override { return printer_; }
    void setFont(const ElementFont &font, int pixelSize) override;
    int textWidth(const QString &text) override;
    int lineHeight() override;
    void drawText(int x, int y, const QString &text) override;
    void drawLine(QPoint from, QPoint to, int penWidth) override;
    void drawFrame(QPoint topLeft, QPoint bottomRight, int penWidth) override;
    void drawPicture(const QRect &rect, const QString &path) override;
    void drawBarCode(const QRect &rect, const QString &text, int narrow, int wide) override;

private:
    QPainter *painter_;
    core::PageDescription *record_;
    bool printer_;
    QFont font_;
    QString family_;
    int pointSize_ = 0;
    int color_ = 0;
    int style_ = 0;
    std::unique_ptr<QFontMetrics> metrics_;
};

}  // namespace printforms
