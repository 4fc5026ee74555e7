/*
 * Prints text line by line on a QPrinter and records what is drawn. begin opens the painter and
 * starts page one, newPage resets the line counter and runs pageHead, and text, frame and rule
 * draw at the current line without moving it; only skipLines and newPage do that. Millimetres
 * become device units in xUnits, and a line's top is its number times the line height plus 2.
 * printTextList drives all this from a row source, the smaller helpers serve reports that place
 * their own lines, and PrintTextOutput wraps either in a print job.
 */
#include "core/ui/text_list_printer.h"

#include "core/pdf_output.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/printer_setup.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace core {

TextListPrinter::TextListPrinter(QPrinter &printer) : printer_(printer) {}

TextListPrinter::~TextListPrinter() { end(); }

// Set pageHead before calling this, since the first page's head is printed here. The description
// starts afresh, so it covers one job.
bool TextListPrinter::begin(double leftMarginMm) {
    painter_ = std::make_unique<QPainter>();
    if (!BeginTextPrint(printer_, *painter_, &unitsPerMm_, &linesPerPage_, &lineHeight_)) {
        painter_.reset();
        return false;
    }
    // With zero or less every x position would fall on the left edge or beyond it.
    if (unitsPerMm_ <= 0) unitsPerMm_ = 1;
    marginMm_ = leftMarginMm;
    baseFont_ = painter_->font();
    // Makes the first text set its font and measure the ascent and the blank's width, which may
    // differ from the last job's.
    fontSet_ = false;
    description_.clear();
    // Page 0 tells newPage that the printer already stands on an empty first sheet.
    page_ = 0;
    newPage();
    return true;
}

// Can be called more than once: printTextList ends the job and the destructor calls this again.
// The description stays readable afterwards.
void TextListPrinter::end() {
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
}

void TextListPrinter::newPage() {
    if (page_ > 0 && painter_) printer_.newPage();
    ++page_;
    // The counter and the description's new page must be ready before pageHead runs, because the
    // head draws through the same methods.
    line_ = 0;
    description_.beginPage();
    if (pageHead) pageHead(*this);
}

void TextListPrinter::ensureRoom(int marginLines) {
    if (line_ > linesPerPage_ - marginLines) newPage();
}

// Adding 0.5 before the cut rounds positive sums to the nearest unit: margin 10 and x 0.35 at 8
// units per mm give 82.8, so 83.
int TextListPrinter::xUnits(double mm) const { return int((marginMm_ + mm) * unitsPerMm_ + 0.5); }

void TextListPrinter::text(double xMm, const QString &text, bool bold, double pointSize) {
    if (!painter_ || text.isEmpty()) return;
    // The painter keeps the last font: a new one only when the text asks for another.
    if (!fontSet_ || bold != fontBold_ || pointSize != fontSize_) {
        // Built from the base font, not the current one, so bold or a size from an earlier text
        // does not carry over and size 0 means the base size again.
        QFont font = baseFont_;
        font.setBold(bold);
        if (pointSize > 0) font.setPointSizeF(pointSize);
        painter_->setFont(font);
        // drawText wants the baseline; adding the ascent puts the top of the text at y, whatever
        // its size.
        fontAscent_ = painter_->fontMetrics().ascent();
        spaceAdvance_ = painter_->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        fontSet_ = true;
        fontBold_ = bold;
        fontSize_ = pointSize;
    }
    const int x = xUnits(xMm);
    const int y = line_ * (lineHeight_ + 2);
    if (!recording_) {
        // Leading blanks (amounts padded to the right) as a step to the right: the
        // same place on the page, fewer glyphs to lay out and store.
        qsizetype blanks = 0;
        while (blanks < text.size() && text.at(blanks) == u' ') ++blanks;
        painter_->drawText(x + int(blanks) * spaceAdvance_, y + fontAscent_, blanks ? text.mid(blanks) : text);
        return;
    }
    // While recording, the text is drawn and kept whole, leading blanks included, so the item
    // holds the string as it was passed.
    painter_->drawText(x, y + fontAscent_, text);
    const QFontMetrics fm = painter_->fontMetrics();
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = QRect(x, y, fm.horizontalAdvance(text), fm.height());
    item.text = text;
    item.fontFamily = painter_->font().family();
    // Taken from the font in use, so the item shows the real size where the caller passed 0.
    item.pointSize = painter_->font().pointSizeF();
    item.bold = bold;
    description_.add(item);
}

void TextListPrinter::frame(double widthMm, int lines, const QList<double> &rulesMm) {
    if (!painter_) return;
    const int top = line_ * (lineHeight_ + 2);
    const int bottom = (line_ + lines) * (lineHeight_ + 2);
    const QRect r(QPoint(xUnits(0), top), QPoint(xUnits(widthMm), bottom));
    painter_->drawRect(r);
    if (!recording_) {
        for (double mm : rulesMm)
            if (mm > 0 && mm < widthMm) painter_->drawLine(QPoint(xUnits(mm), top), QPoint(xUnits(mm), bottom));
        return;
    }
    PageItem rect;
    rect.kind = PageItem::Kind::Rect;
    rect.rect = r;
    rect.penWidth = 1;
    description_.add(rect);
    for (double mm : rulesMm) {
        if (mm <= 0 || mm >= widthMm) continue;  // the frame's own edges
        const QPoint a(xUnits(mm), top), b(xUnits(mm), bottom);
        painter_->drawLine(a, b);
        PageItem l;
        l.kind = PageItem::Kind::Line;
        l.rect = QRect(a, b);
        l.penWidth = 1;
        description_.add(l);
    }
}

void TextListPrinter::rule(double fromMm, double toMm) {
    if (!painter_) return;
    const int y = line_ * (lineHeight_ + 2) + (lineHeight_ + 2) / 2;
    const QPoint a(xUnits(fromMm), y), b(xUnits(toMm), y);
    painter_->drawLine(a, b);
    if (!recording_) return;
    PageItem l;
    l.kind = PageItem::Kind::Line;
    l.rect = QRect(a, b);
    l.penWidth = 1;
    description_.add(l);
}

QString TextListPrinter::amount(double value, int width) {
    return PadNumberLeft(QString::number(value, 'f', 2), width);
}

QString companyHeadingLine() {
    return companySettings().companyTitle;
}

// The head keeps a reference to layout and stays set in the printer after the return, so layout
// must live for as long as the printer may start a page.
int printTextList(TextListPrinter &printer, const TextListLayout &layout, const TextListRowSource &rows) {
    printer.pageHead = [&layout](TextListPrinter &p) {
        p.text(0, companyHeadingLine());
        if (!layout.headRightText.isEmpty()) p.text(layout.headRightX, layout.headRightText);
        p.text(layout.pageNumberX, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(1);
        p.text(layout.titleX, layout.title, true);
        p.skipLines(layout.frameLine - 1);
        for (const QString &line : layout.headLines) {
            p.text(0, line);
            p.skipLines(1);
        }
        p.frame(layout.frameWidthMm, 3, layout.rules);
        p.skipLines(1);
        // A negative titleX means that the title stands at the column's own x.
        for (const TextListColumn &c : layout.columns) p.text(c.titleX >= 0 ? c.titleX : c.x, c.title);
        // Rows start on the frame's last line.
        p.skipLines(2);
    };
    if (!printer.begin(layout.leftMarginMm)) return 0;
    int count = 0;
    QStringList texts;
    while (rows(&texts)) {
        // Room is made only once a row has arrived, so a list that ends at the foot of a page is
        // not followed by a page with a head and no rows.
        printer.ensureRoom(layout.bottomMarginLines);
        // Texts beyond the last column are dropped, and a short row leaves its last columns blank.
        for (int i = 0; i < texts.size() && i < layout.columns.size(); ++i)
            printer.text(layout.columns.at(i).x, texts.at(i), false, layout.columns.at(i).pointSize);
        printer.skipLines(1);
        // The source gets an empty list for each row, so it may append without clearing.
        texts.clear();
        ++count;
    }
    printer.end();
    return count;
}

PageDescription PrintTextOutput(const QString &pdfStem, const QString &pdfPath,
                                const std::function<void(TextListPrinter &)> &draw) {
    PrintJob job(pdfPath, [&](const QString &folder) {
        return QDir(folder).filePath(pdfStem + TimeTag() + QStringLiteral(".pdf"));
    });
    // draw is not called when the job does not start; the caller gets an empty description.
    if (!job.start())
        return PageDescription();
    PageDescription description;
    {
        // The file is complete only once the painter is gone.
        TextListPrinter p(job.printer());
        draw(p);
        // Copied out here because the description belongs to p, which ends with this block.
        description = p.description();
    }
    job.finish();
    return description;
}

PageDescription PrintTextList(const TextListLayout &layout, const TextListRowSource &rows, const QString &pdfPath) {
    return PrintTextOutput(QStringLiteral("Rozarera"), pdfPath,
                           [&](TextListPrinter &p) { printTextList(p, layout, rows); });
}

void printPageTop(TextListPrinter &t, const QString &heading, const QString &caption, double captionX, double pageX,
                  int skip) {
    t.skipLines(1);
    t.text(0, heading);
    t.text(pageX, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
    t.skipLines(skip);
    t.text(captionX, caption, true);
    t.skipLines(skip);
}

// PlacedText only refers to its string, so the strings must last until the call returns;
// temporaries written in the call do. An empty inner list gives a blank line.
void printHeadLines(TextListPrinter &t, std::initializer_list<std::initializer_list<PlacedText>> lines) {
    for (const auto &line : lines) {
        for (const PlacedText &placed : line) t.text(placed.x, placed.text);
        t.skipLines(1);
    }
}

void printColumnTitles(TextListPrinter &t, double width, const QList<double> &rules,
                       std::initializer_list<std::pair<double, const char *>> titles) {
    t.frame(width, 3, rules);
    t.skipLines(1);
    for (const auto &[x, title] : titles) t.text(x, QString::fromUtf8(title));
    t.skipLines(2);
}

void printRows(TextListPrinter &t, int rows, std::initializer_list<double> xs,
               const std::function<QString(int row, int column)> &cell) {
    for (int row = 0; row < rows; ++row) {
        t.ensureRoom(3);
        int column = 0;
        for (double x : xs) {
            // The column number moves on for empty cells too, which keeps cell's column in step
            // with xs.
            const QString text = cell(row, column++);
            if (!text.isEmpty()) t.text(x, text);
        }
        t.skipLines(1);
    }
}

}  // namespace core
