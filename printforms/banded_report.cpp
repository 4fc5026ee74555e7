/*
 * Lays bands out on pages and then draws them. layout() walks the report in print order, lets
 * hooks edit copies of the bands and keeps the finished copies with their vertical places in
 * pages_; drawPage() draws from those. ReportRun and a vertical cursor carry the page number,
 * current row, free room and sums from band to band. prepare() forces a new layout, while
 * pageCount() and drawPage() lay out on first use. DescribingCanvas turns the drawing calls into
 * items of a page description.
 */
#include "printforms/banded_report.h"

#include "printforms/elements.h"

namespace printforms {

ReportLabel *ReportBand::label(const QString &labelName) {
    // The non-const loop detaches the shared list, so a hook editing a label of its band copy
    // leaves the report's own labels alone.
    for (ReportLabel &l : labels)
        if (l.name == labelName)
            return &l;
    return nullptr;
}

void ReportBand::setText(const QString &labelName, const QString &text) {
    if (ReportLabel *l = label(labelName))
        l->text = text;
}

ReportLabel &addLabel(ReportBand &b, int x, int y, int w, const QString &text, ReportLabel::Align align, bool bold,
                      int size, const QString &name) {
    ReportLabel l;
    l.x = x;
    l.y = y;
    l.width = w;
    l.height = 14;
    l.text = text;
    l.pointSize = size;
    l.bold = bold;
    l.align = align;
    l.name = name;
    b.labels << l;
    return b.labels.last();
}

void addRule(ReportBand &b, int x, int y, int w) { b.shapes << ReportShape{ReportShape::Line, x, y, w, 0, 1}; }

namespace {

void addInto(QList<double> &into, const QList<double> &values) {
    // The sums grow to the longest list seen; a shorter list leaves later positions alone: {5}
    // plus {1, 2} gives {6, 2}.
    if (into.size() < values.size())
        into.resize(values.size(), 0.0);
    for (int i = 0; i < values.size(); ++i)
        into[i] += values[i];
}

}  // namespace

// One pass in print order: every hook runs once, on a copy of its band, and
// the copies are kept with their places.
void BandedReport::layout() const {
    pages_.clear();
    // Set before any hook runs, so a hook that asks this report for pageCount() does not start
    // layout() again.
    prepared_ = true;
    ReportRun run;
    run.groupSums.resize(groups.size());
    if (beforePrint)
        beforePrint(run);
    if (!printsWhenEmpty && details.isEmpty() && rowCount <= 0)
        return;

    const int top = margin;
    const int bottom = height() - margin;
    int y = top;
    int content = 0;       // bands placed below the page's headers and title
    bool titleHere = false;
    bool ownPage = false;  // the title page or the closing page: no footer
    // Worked out at each call because the footer can be switched off midway; limit() then gives
    // its room back to the body bands.
    const auto footerHeight = [&] {
        return run.pageFooterOn && pageFooter.enabled && !ownPage ? pageFooter.height : 0;
    };
    const auto limit = [&] { return bottom - footerHeight(); };
    // The band's copy after its hook; false when it is not to print.
    const auto prepared = [&](const ReportBand &source, ReportBand &out) {
        if (!source.enabled)
            return false;
        // The hook edits only this copy, and the copy drops the hook, so the stored pages keep no
        // callable alive.
        out = source;
        out.beforePrint = nullptr;
        run.freeHeight = limit() - y;
        if (source.beforePrint)
            source.beforePrint(out, run);
        return out.enabled;
    };
    const auto put = [&](ReportBand &&band) {
        const int h = band.height;
        // A band without height is not stored, yet place() still counts its sums.
        if (h <= 0)
            return;
        pages_.last().append({std::move(band), y});
        y += h;
    };

    const auto endPage = [&] {
        if (footerHeight() > 0) {
            ReportBand b;
            // Placed by the report's own pageFooter.height, the figure limit() kept free, so a
            // hook changing the copy's height does not move its top.
            if (prepared(pageFooter, b) && b.height > 0)
                pages_.last().append({std::move(b), bottom - pageFooter.height});
        }
    };
    const auto startPage = [&] {
        pages_.append(QList<Placed>());
        ++run.page;
        // Cleared after endPage() has let the footer's hook read them, hence the order in
        // newPage().
        run.pageSums.fill(0.0);
        y = top;
        content = 0;
        titleHere = false;
        ownPage = false;
        ReportBand b;
        if (run.page == 1 && titleOwnPage) {
            if (prepared(title, b)) {
                // Stretched to the whole body, 1123 - 2 * 38 = 1047 with the default sizes; the
                // early return leaves out both headers.
                b.height = bottom - top;
                put(std::move(b));
                ownPage = true;
                return;
            }
        }
        if (run.pageHeaderOn && (run.page > 1 || pageHeaderOnFirstPage) && prepared(pageHeader, b))
            put(std::move(b));
        if (run.page == 1 && !titleOwnPage && prepared(title, b)) {
            // The title is not counted as content, so place() does not break a page that holds
            // only the title; the summary does, through titleHere.
            titleHere = b.height > 0;
            put(std::move(b));
        }
        if (prepared(columnHeader, b))
            put(std::move(b));
    };
    const auto newPage = [&] {
        endPage();
        startPage();
    };
    // A body band: a new page first when it does not fit (never on a page
    // that holds nothing yet, so a tall band cannot loop).
    const auto place = [&](const ReportBand &source, bool isDetail) {
        ReportBand b;
        // The hook runs before the fit test because it may change the height. It sees the page
        // open before a break, and the same copy then moves to the new page.
        if (!prepared(source, b))
            return;
        // With a page footer of 40 the default limit is 1085 - 40 = 1045: a band of 20 at y = 1000
        // fits, but with keepWithNext 30 it needs 1050 and moves on.
        if (y + b.height + b.keepWithNext > limit() && content > 0)
            newPage();
        const QList<double> sums = b.sums;
        const bool endsFooters = b.endsPageFooters;
        if (b.height > 0)
            ++content;
        put(std::move(b));
        if (endsFooters)
            run.pageFooterOn = false;
        // Added after a possible page break, so the row counts on the page it landed on and not in
        // the closed page's footer.
        if (isDetail) {
            ++run.rowsPrinted;
            addInto(run.pageSums, sums);
            addInto(run.totals, sums);
            for (QList<double> &g : run.groupSums)
                addInto(g, sums);
        }
    };

    startPage();
    if (ownPage)
        startPage();
    run.row = -1;
    for (const ReportBand &band : details)
        place(band, true);

    const int groupCount = int(groups.size());
    QStringList previous(groupCount);
    const auto footers = [&](int from, int lastRow) {
        // Inner groups close before outer ones, with sums still whole: they are cleared when the
        // next header opens.
        for (int g = groupCount - 1; g >= from; --g) {
            if (!groups[g].enabled)
                continue;
            run.row = lastRow;
            run.group = g;
            place(groups[g].footer, false);
        }
        run.group = -1;
    };
    for (int row = 0; row < rowCount; ++row) {
        QStringList keys(groupCount);
        // The outermost group that breaks, or -1 for none. Row 0 opens all enabled groups; later a
        // change from keys (A, 1) to (B, 1) gives level 0, so the inner group reopens too though
        // its key is the same.
        int level = row == 0 ? 0 : -1;
        for (int g = 0; g < groupCount; ++g) {
            if (!groups[g].enabled || !groups[g].key)
                continue;
            keys[g] = groups[g].key(row);
            if (level < 0 && keys[g] != previous[g])
                level = g;
        }
        if (level >= 0) {
            if (row > 0)
                footers(level, row - 1);
            for (int g = level; g < groupCount; ++g) {
                if (!groups[g].enabled)
                    continue;
                // Also drops what the fixed detail bands added before the first group opened.
                run.groupSums[g].fill(0.0);
                run.row = row;
                run.group = g;
                place(groups[g].header, false);
            }
            run.group = -1;
        }
        run.row = row;
        place(detail, true);
        previous = keys;
    }
    if (rowCount > 0)
        footers(0, rowCount - 1);
    run.row = -1;

    ReportBand b;
    if (prepared(summary, b) && b.height > 0) {
        // Unlike place(), this also breaks below a lone title and ignores keepWithNext.
        if (y + b.height > limit() && (content > 0 || titleHere))
            newPage();
        put(std::move(b));
    }
    endPage();
    if (prepared(closing, b) && b.height > 0) {
        pages_.append(QList<Placed>());
        ++run.page;
        y = top;
        ownPage = true;
        put(std::move(b));
    }
}

int BandedReport::prepare() {
    layout();
    return int(pages_.size());
}

int BandedReport::pageCount() const {
    if (!prepared_)
        layout();
    return int(pages_.size());
}

void BandedReport::drawPage(Canvas &canvas, int page) const {
    if (!prepared_)
        layout();
    if (page < 0 || page >= pages_.size())
        return;
    for (const Placed &p : pages_[page]) {
        for (const ReportShape &s : p.band.shapes) {
            const QPoint from(margin + s.x, p.y + s.y);
            const QPoint to(margin + s.x + s.width, p.y + s.y + s.height);
            if (s.kind == ReportShape::Frame)
                canvas.drawFrame(from, to, s.pen);
            else
                canvas.drawLine(from, to, s.pen);
        }
        for (const ReportLabel &l : p.band.labels) {
            if (l.height <= 0 || l.text.trimmed().isEmpty())
                continue;
            ElementFont font;
            font.name = fontFamily;
            font.size = l.pointSize;
            font.style = (l.bold ? StyleBold : 0) | (l.italic ? StyleItalic : 0);
            // Points to whole pixels at 96 per inch: 9 gives 12, 8 gives 10. Set before wrapping,
            // which measures in this font.
            canvas.setFont(font, l.pointSize * 96 / 72);
            QStringList lines{l.text};
            if (l.wrap) {
                lines.clear();
                QString current;
                for (const QString &word : l.text.split(u' ')) {
                    const QString next = current.isEmpty() ? word : current + u' ' + word;
                    // At 7 units a character and width 70, "total amount due" breaks after
                    // "total": 12 characters need 84, while "amount due" needs exactly 70. A
                    // single word that is too wide keeps its own line.
                    if (!current.isEmpty() && canvas.textWidth(next) > l.width) {
                        lines << current;
                        current = word;
                    } else {
                        current = next;
                    }
                }
                lines << current;
            }
            int y = p.y + l.y;
            for (const QString &text : lines) {
                const int w = canvas.textWidth(text);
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

void DescribingCanvas::setFont(const ElementFont &font, int) {
    family_ = font.name;
    pointSize_ = font.size;
    bold_ = (font.style & StyleBold) != 0;
    italic_ = (font.style & StyleItalic) != 0;
}

void DescribingCanvas::drawText(int x, int y, const QString &text) {
    core::PageItem item;
    item.rect = QRect(x, y, textWidth(text), lineHeight());
    item.text = text;
    item.fontFamily = family_;
    item.pointSize = pointSize_;
    item.bold = bold_;
    item.italic = italic_;
    out_->add(item);
}

void DescribingCanvas::drawLine(QPoint from, QPoint to, int penWidth) {
    core::PageItem item;
    item.kind = core::PageItem::Kind::Line;
    // QRect includes both corner points, so a level rule 200 wide is recorded as 201 wide and 1
    // high.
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
    // Prepared afresh: the report as it stands now, its hooks run once more.
    BandedReport copy = report;
    const int pages = copy.prepare();
    core::PageDescription d;
    DescribingCanvas canvas(&d);
    for (int p = 0; p < pages; ++p) {
        d.beginPage();
        copy.drawPage(canvas, p);
    }
    return d;
}

}  // namespace printforms
