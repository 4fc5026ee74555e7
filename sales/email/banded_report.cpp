/*
 * Stacks bands into pages and draws them on a canvas. layout() decides the page and y of each band
 * from band heights alone, while drawPage() wraps and aligns text with the canvas's own metrics.
 * The layout is not stored: pageCount() and drawPage() compute it on each call, so changed bands
 * take effect at once. DescribeReport() sends the pages through DescribingCanvas, which turns
 * drawing calls into page items.
 */
#include "sales/email/banded_report.h"

#include "printforms/elements.h"

namespace sales::email {

// The result points into this report's own bands, so it is valid only while they stay unchanged.
QList<QList<BandedReport::Placed>> BandedReport::layout() const {
    QList<QList<Placed>> pages;
    const int bottom = pageHeight - margin;
    int y = margin;
    int heads = 0;  // bands above the details of the current page
    const auto newPage = [&] {
        pages.append(QList<Placed>());
        y = margin;
        if (pages.size() == 1 && title.height > 0) {
            pages.last().append({&title, y});
            y += title.height;
        }
        if (columnHeader.height > 0) {
            pages.last().append({&columnHeader, y});
            y += columnHeader.height;
        }
        // Counted after the title and column header, so a larger page size means that a detail or
        // the summary was placed.
        heads = int(pages.last().size());
    };
    newPage();
    // With the default sizes bottom is 1123 - 38 = 1085: a band 20 high still fits at y 1065 but
    // moves to a new page at 1066.
    for (const ReportBand &band : details) {
        // A page holds at least one detail, so a tall band cannot loop.
        if (y + band.height > bottom && pages.last().size() > heads)
            newPage();
        pages.last().append({&band, y});
        y += band.height;
    }
    // A summary that moves gets a page with the column header above it. It is placed once whatever
    // its height.
    if (summary.height > 0) {
        if (y + summary.height > bottom)
            newPage();
        pages.last().append({&summary, y});
    }
    return pages;
}

int BandedReport::pageCount() const {
    return int(layout().size());
}

void BandedReport::drawPage(printforms::Canvas &canvas, int page) const {
    const QList<QList<Placed>> pages = layout();
    if (page < 0 || page >= pages.size())
        return;
    for (const Placed &p : pages[page]) {
        for (const ReportLabel &l : p.band->labels) {
            if (l.height <= 0 || l.text.trimmed().isEmpty())
                continue;
            printforms::ElementFont font;
            font.name = QStringLiteral("Arial");
            font.size = l.pointSize;
            font.style = l.bold ? 1 : 0;
            // Points become pixels at 96 per inch in whole numbers: 9 gives 12, and 10 gives 13.
            // Multiplying first keeps the precision.
            canvas.setFont(font, l.pointSize * 96 / 72);
            QStringList lines{l.text};
            if (l.wrap) {
                lines.clear();
                QString current;
                for (const QString &word : l.text.split(u' ')) {
                    const QString next = current.isEmpty() ? word : current + u' ' + word;
                    // Text exactly as wide as the label still fits. A single word that is too wide
                    // stays whole on its own line, since an empty line is never broken off.
                    if (!current.isEmpty() && canvas.textWidth(next) > l.width) {
                        lines << current;
                        current = word;
                    } else {
                        current = next;
                    }
                }
                // The loop stores a line only when the next one starts, so the last is added here.
                lines << current;
            }
            int y = p.y + l.y;
            for (const QString &text : lines) {
                const int w = canvas.textWidth(text);
                // Each line is aligned by its own width: 35 wide in a label of 100 shifts by 65
                // for Right and 32 for Center.
                int x = margin + l.x;
                if (l.align == ReportLabel::Right)
                    x += l.width - w;
                else if (l.align == ReportLabel::Center)
                    x += (l.width - w) / 2;
                canvas.drawText(x, y, text);
                y += canvas.lineHeight();
            }
        }
    }
}

// The pixel size is ignored because the metrics are fixed. The font is kept for the drawText()
// calls that follow.
void DescribingCanvas::setFont(const printforms::ElementFont &font, int) {
    family_ = font.name;
    pointSize_ = font.size;
    bold_ = (font.style & 1) != 0;
}

void DescribingCanvas::drawText(int x, int y, const QString &text) {
    core::PageItem item;
    item.rect = QRect(x, y, textWidth(text), lineHeight());
    item.text = text;
    item.fontFamily = family_;
    item.pointSize = pointSize_;
    item.bold = bold_;
    out_->add(item);
}

void DescribingCanvas::drawLine(QPoint from, QPoint to, int penWidth) {
    core::PageItem item;
    item.kind = core::PageItem::Kind::Line;
    // QRect counts both corner points, so a line from (10, 5) to (20, 5) is stored as 11 wide and
    // 1 high.
    item.rect = QRect(from, to);
    item.penWidth = penWidth;
    out_->add(item);
}

void DescribingCanvas::drawFrame(QPoint topLeft, QPoint bottomRight, int penWidth) {
    core::PageItem item;
    item.kind = core::PageItem::Kind::Rect;
    item.rect = QRect(topLeft, bottomRight);
    item.penWidth = penWidth;
    out_->add(item);
}

void DescribingCanvas::drawPicture(const QRect &rect, const QString &path) {
    core::PageItem item;
    item.kind = core::PageItem::Kind::Picture;
    item.rect = rect;
    item.text = path;
    out_->add(item);
}

void DescribingCanvas::drawBarCode(const QRect &rect, const QString &text, int, int) {
    core::PageItem item;
    item.kind = core::PageItem::Kind::BarCode;
    item.rect = rect;
    item.text = text;
    out_->add(item);
}

core::PageDescription DescribeReport(const BandedReport &report) {
    core::PageDescription d;
    DescribingCanvas canvas(&d);
    for (int p = 0; p < report.pageCount(); ++p) {
        d.beginPage();
        report.drawPage(canvas, p);
    }
    return d;
}

}  // namespace sales::email
