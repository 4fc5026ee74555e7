// The one banded report engine of the printed-form layer: bands laid out in
// print order on pages, drawn on any printforms::Canvas (the Qt canvas paints
// the preview, the printer or a PDF and records the page description;
// DescribingCanvas records it without painting).
//
// Bands in print order: a title (first page; or a page of its own, sized to
// the page), on every page a page header and a column header, the details
// (fixed bands, or one band per data row filled by its hook), group header
// and footer pairs on break keys, the summary, a page footer at the foot of
// every page, and a closing band on a page of its own without header or
// footer. Each band may have a hook run just before it is placed; prepare()
// runs the hooks in print order without drawing (the "preparation" other
// layers write tables in), and drawing then shows what prepare() placed.
#pragma once

#include "core/page_description.h"
#include "printforms/canvas.h"

#include <QList>
#include <QString>

#include <functional>

namespace printforms {

struct ReportLabel {
    enum Align { Left, Right, Center };
    int x = 0, y = 0, width = 0, height = 0;  // within the band; height 0 is hidden
    QString text;
    int pointSize = 9;
    bool bold = false;
    Align align = Left;
    bool wrap = false;  // broken at blanks into lines of the width
    bool italic = false;
    QString name;  // for hooks that fill a label by name
};

// A rule or a frame within a band.
struct ReportShape {
    enum Kind { Line, Frame };
    Kind kind = Line;
    int x = 0, y = 0, width = 0, height = 0;  // a line from (x, y) to (x + width, y + height)
    int pen = 1;
};

struct ReportRun;
struct ReportBand;
using BandHook = std::function<void(ReportBand &band, ReportRun &run)>;

struct ReportBand {
    int height = 0;
    QList<ReportLabel> labels;
    QList<ReportShape> shapes;
    // A disabled band neither prints nor runs its hook; a hook that disables
    // a detail band leaves the row out.
    bool enabled = true;
    // Run on a copy of the band just before it is placed; it may change the
    // texts, the height and the fields below.
    BandHook beforePrint;
    // Values a detail band adds to the page sums, the group sums and the
    // totals once it is placed (by position).
    QList<double> sums;
    // Keep with next: this much more must fit below the band on its page,
    // else one new page is started before it (once: a band that still does
    // not fit is placed all the same).
    int keepWithNext = 0;
    // From this band on no page footer prints (its own page has none).
    bool endsPageFooters = false;

    // The first label of that name (nullptr when none).
    ReportLabel *label(const QString &labelName);
    void setText(const QString &labelName, const QString &text);
};

// A one-line label (14 high) added to a band, and a thin horizontal rule: the
// pieces every hand-laid printout is drawn with.
ReportLabel &addLabel(ReportBand &b, int x, int y, int w, const QString &text,
                      ReportLabel::Align align = ReportLabel::Left, bool bold = false, int size = 8,
                      const QString &name = QString());
void addRule(ReportBand &b, int x, int y, int w);

// A group header and footer pair breaking on a key of the data row. The
// first group is the outermost.
struct ReportGroup {
    std::function<QString(int row)> key;
    ReportBand header;
    ReportBand footer;
    bool enabled = true;
};

// What the hooks see and may change while the report is laid out.
struct ReportRun {
    int page = 0;          // 1 on the first page
    int row = -1;          // the data row of a detail or group band (a footer: the group's last row)
    int group = -1;        // the group of a group band
    int rowsPrinted = 0;   // detail bands placed so far
    int freeHeight = 0;    // room left above the page footer on the current page
    bool pageHeaderOn = true;
    bool pageFooterOn = true;
    QList<double> pageSums;              // of the details on the current page
    QList<double> totals;                // of every detail so far
    QList<QList<double>> groupSums;      // per group, since its header
    double pageSum(int i) const { return i < pageSums.size() ? pageSums[i] : 0; }
    double total(int i) const { return i < totals.size() ? totals[i] : 0; }
    double groupSum(int g, int i) const {
        return g < groupSums.size() && i < groupSums[g].size() ? groupSums[g][i] : 0;
    }
};

class BandedReport {
public:
    int pageWidth = 794;  // report units (pixels at 96 per inch): A4 portrait
    int pageHeight = 1123;
    int margin = 38;
    bool landscape = false;  // the page turned: width and height swapped
    QString fontFamily = QStringLiteral("Arial");

    ReportBand title;
    bool titleOwnPage = false;  // sized to the page: page 1 holds the title alone
    ReportBand pageHeader;
    bool pageHeaderOnFirstPage = true;
    ReportBand columnHeader;  // every page, below the title on the first
    ReportBand pageFooter;
    QList<ReportBand> details;  // fixed detail bands, printed before the data rows
    int rowCount = 0;           // data rows, each printed through `detail`
    ReportBand detail;
    QList<ReportGroup> groups;
    ReportBand summary;
    ReportBand closing;  // a page of its own, without page header or footer
    bool printsWhenEmpty = true;  // false: no pages without a detail
    // Run first in every preparation: the place to clear running values.
    std::function<void(ReportRun &run)> beforePrint;

    int width() const { return landscape ? pageHeight : pageWidth; }
    int height() const { return landscape ? pageWidth : pageHeight; }

    // Runs the hooks in print order and lays out the pages; the page count.
    // Every call starts from the first row with cleared running values.
    int prepare();
    // Prepares when not yet prepared (a report changed after that is
    // prepared again with prepare()).
    int pageCount() const;
    // Draws page 0 .. pageCount() - 1 as prepared.
    void drawPage(Canvas &canvas, int page) const;

private:
    struct Placed {
        ReportBand band;
        int y;
    };
    mutable bool prepared_ = false;
    mutable QList<QList<Placed>> pages_;
    void layout() const;
};

// Records the page items with fixed metrics (a character 7 units wide, a
// line 14 high), for tests and for layouts that need no painter.
class DescribingCanvas : public Canvas {
public:
    explicit DescribingCanvas(core::PageDescription *out) : out_(out) {}
    bool isPrinter() const override { return false; }
    void setFont(const ElementFont &font, int pixelSize) override;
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
    bool italic_ = false;
};

// Every page of the report, prepared anew, drawn on a describing canvas.
core::PageDescription DescribeReport(const BandedReport &report);

}  // namespace printforms
