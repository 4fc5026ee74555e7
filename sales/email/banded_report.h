// A small banded report: a title band on the first page, a column header on
// every page, detail bands, and a summary band after the last detail (on a
// new page when it does not fit). Pages are drawn on any printforms::Canvas:
// the Qt canvas paints on a QPainter (preview, PDF, picture) and records the
// page description; DescribingCanvas records it without painting.
#pragma once

#include "core/page_description.h"
#include "printforms/canvas.h"

#include <QList>
#include <QString>

namespace sales::email {

struct ReportLabel {
    enum Align { Left, Right, Center };
    int x = 0, y = 0, width = 0, height = 0;  // within the band; height 0 is hidden
    QString text;
    int pointSize = 9;
    bool bold = false;
    Align align = Left;
    bool wrap = false;  // broken at blanks into lines of the width
};

struct ReportBand {
    int height = 0;
    QList<ReportLabel> labels;
};

class BandedReport {
public:
    int pageWidth = 794;  // report units (pixels at 96 per inch): A4
    int pageHeight = 1123;
    int margin = 38;

    ReportBand title;
    ReportBand columnHeader;
    QList<ReportBand> details;
    ReportBand summary;

    int pageCount() const;
    // Draws page 0 .. pageCount() - 1.
    void drawPage(printforms::Canvas &canvas, int page) const;

private:
    struct Placed {
        const ReportBand *band;
        int y;
    };
    QList<QList<Placed>> layout() const;
};

// Records the page items with fixed metrics (a character 7 units wide, a
// line 14 high), for tests and for layouts that need no painter.
class DescribingCanvas : public printforms::Canvas {
public:
    explicit DescribingCanvas(core::PageDescription *out) : out_(out) {}
    bool isPrinter() const override { return false; }
    void setFont(const printforms::ElementFont &font, int pixelSize) override;
    int textWidth(const QString &text) override { return 7 * int(text.size()); }
    int lineHeight() override { return 14; }
    void drawText(int x, int y, const QString &text) override;
    void drawLine(QPoint from, QPoint to, int penWidth) override;
    void drawFrame(QPoint topLeft, QPoint bottomRight, int penWidth) override;
    void drawPicture(const QRect &rect, const QString &path) override;
    void drawBarCode(const QRect &rect, const QString &text, int narrow, int wide) override;

private:
    core::PageDescription *out_;
    QString family_;
    double pointSize_ = 0;
    bool bold_ = false;
};

// Every page of the report drawn on a describing canvas.
core::PageDescription DescribeReport(const BandedReport &report);

}  // namespace sales::email
