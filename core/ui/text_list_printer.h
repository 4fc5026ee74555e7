// Plain-text printing of lists and reports over BeginTextPrint: positions in
// mm from the left margin, a line counter, a page head at every page (the
// company heading, "Lapas " + n, the bold title, a framed title row), a new
// page when the counter passes the lines per page less the list's margin.
// Everything drawn is recorded in a page description, which tests compare.
#pragma once

#include "core/dictionary/list_print_layout.h"
#include "core/page_description.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>

class QPainter;
class QPrinter;

namespace core {

class TextListPrinter {
public:
    explicit TextListPrinter(QPrinter &printer);
    ~TextListPrinter();
    TextListPrinter(const TextListPrinter &) = delete;
    TextListPrinter &operator=(const TextListPrinter &) = delete;

    // Starts the job; false when it cannot start.
    bool begin(double leftMarginMm);
    void end();

    // Runs at the top of every page, the first included.
    std::function<void(TextListPrinter &)> pageHead;

    int line() const { return line_; }
    int linesPerPage() const { return linesPerPage_; }
    int pageNumber() const { return page_; }
    int unitsPerMm() const { return unitsPerMm_; }
    int linePitch() const { return lineHeight_ + 2; }  // device units from line to line
    double leftMarginMm() const { return marginMm_; }
    void skipLines(int n) { line_ += n; }
    // Starts a new page when the counter passes lines per page less margin.
    void ensureRoom(int marginLines);
    void newPage();

    // Text on the current line at x mm; size 0: the print font's 10 points.
    void text(double xMm, const QString &text, bool bold = false, double pointSize = 0);
    // A frame from the current line, lines high, with vertical rules at the given mm.
    void frame(double widthMm, int lines, const QList<double> &rulesMm);
    // A horizontal rule through the middle of the current line, from x mm to x mm.
    void rule(double fromMm, double toMm);

    const PageDescription &description() const { return description_; }
    // Off: draws without keeping the description (a printout of a million
    // lines would hold every text twice).
    void setRecording(bool on) { recording_ = on; }

    // "0.00", padded on the left to width characters.
    static QString amount(double value, int width);

private:
    int xUnits(double mm) const;
    QPrinter &printer_;
    std::unique_ptr<QPainter> painter_;
    PageDescription description_;
    int unitsPerMm_ = 1;
    int lineHeight_ = 1;
    int linesPerPage_ = 60;
    double marginMm_ = 0;
    int line_ = 0;
    int page_ = 0;
    bool recording_ = true;
    QFont baseFont_;
    bool fontSet_ = false, fontBold_ = false;
    double fontSize_ = 0;
    int fontAscent_ = 0;
    int spaceAdvance_ = 0;
};

// A list in the layout. The page head prints the company heading, "Lapas "
// + n, the title, and the framed title row. Returns the rows printed.
int printTextList(TextListPrinter &printer, const TextListLayout &layout, const TextListRowSource &rows);

// The program's way: the default printer, or without one a PDF in the work
// folder opened with the desktop's program. Returns the description drawn.
// pdfPath, when given, forces a PDF there (and nothing is opened).
PageDescription PrintTextList(const TextListLayout &layout, const TextListRowSource &rows,
                              const QString &pdfPath = QString());

// Runs draw over a list printer on the default printer, or without one on a
// PDF "<stem><time tag>.pdf" in the work folder (the temporary folder
// without one) that the desktop opens; a PDF path given is written and not
// opened. The description drawn.
PageDescription PrintTextOutput(const QString &pdfStem, const QString &pdfPath,
                                const std::function<void(TextListPrinter &)> &draw);

// "company name - company code", the heading line of every printout.
QString companyHeadingLine();

// The top of a report's page: the heading and "Lapas N" (at pageX), then the
// caption in bold at captionX, each followed by the lines skipped.
void printPageTop(TextListPrinter &t, const QString &heading, const QString &caption, double captionX,
                  double pageX = 170, int skip = 2);

// Lines of a page's head: each the texts at their x, then the next line.
struct PlacedText {
    double x;
    const QString &text;
};
void printHeadLines(TextListPrinter &t, std::initializer_list<std::initializer_list<PlacedText>> lines);
// The framed row of column titles: the frame this wide with its rules, the
// titles (UTF-8) at their x inside it, two lines after.
void printColumnTitles(TextListPrinter &t, double width, const QList<double> &rules,
                       std::initializer_list<std::pair<double, const char *>> titles);
// Rows of cells, one a line: each row's cells at their x (the cell of
// column i at xs[i]), the empty ones left out, room made for the row first.
void printRows(TextListPrinter &t, int rows, std::initializer_list<double> xs,
               const std::function<QString(int row, int column)> &cell);

}  // namespace core
