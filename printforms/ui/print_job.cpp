/*
 * Runs a container's pages through a QtCanvas onto a printer, or with no painter into a page
 * description alone. PrintOnDefaultPrinter() obtains the printer and calls the given paint
 * function, which can use PrintAll() to set up the paper, paint the page sequence and put
 * container and printer back. Each path describes its page in a PageTarget and leaves the layout
 * to Container::PrintPage(), so a recording follows the same drawing code as a print.
 */
#include "printforms/ui/print_job.h"

#include "core/session_state.h"
#include "core/pdf_output.h"
#include "core/text_helpers.h"
#include "core/ui/printer_setup.h"
#include "core/page_description.h"
#include "printforms/layout_math.h"
#include "printforms/ui/qt_canvas.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace printforms {

PageTarget PrinterPageTarget(QPrinter &printer, Canvas *canvas) {
    PageTarget t;
    t.canvas = canvas;
    const QPageLayout layout = printer.pageLayout();
    const QRect px = layout.paintRectPixels(printer.resolution());
    t.pageWidth = px.width();
    t.pageHeight = px.height();
    t.deviceDpi = printer.resolution();
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    t.printableWidthMm = mm.width();
    t.printableHeightMm = mm.height();
    return t;
}

namespace {
QPageSize pageSizeOf(int paperSize) {
    switch (paperSize) {
    case 1: return QPageSize(QPageSize::A5);
    case 2: return QPageSize(QPageSize::A6);
    case 3: return QPageSize(QPageSize::B5);
    default: return QPageSize(QPageSize::A4);
    }
}
}  // namespace

bool PrintAll(Container &container, QPrinter &printer, int copies, int onePage, core::PageDescription *record) {
    const double zoom = container.zoom();
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    const int page = container.currentPage();
    // Taken before anything can fail, so a job that does not start uses up the title too.
    const QString title = TakePrintJobTitle();
    // Declared before the painter, so it is destroyed after it: the orientation is set back once
    // painting has ended, and on the early return as well.
    struct Restore {
        Container &c;
        QPrinter &p;
        double zoom;
        QPageLayout::Orientation orientation;
        int page;
        ~Restore() {
            c.SetZoom(zoom);
            p.setPageOrientation(orientation);
            c.setCurrentPage(page);
        }
    } restore{container, printer, zoom, orientation, page};

    container.SetZoom(1.0);
    printer.setFullPage(false);
    printer.setPageSize(pageSizeOf(container.form().paperSize));
    printer.setPageOrientation(container.form().landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    struct End {
        QPainter &p;
        ~End() {
            if (p.isActive())
                p.end();
        }
    } end{painter};
    QtCanvas canvas(&painter, record, true);
    // Measured after paper and orientation are set, since the printable area follows from them.
    const PageTarget target = PrinterPageTarget(printer, &canvas);
    bool first = true;
    for (int p : container.printSequence(copies, onePage)) {
        // begin() has already opened the first sheet, so three pages take two newPage() calls.
        if (!first)
            printer.newPage();
        first = false;
        if (record)
            record->beginPage();
        container.PrintPage(target, p);
    }
    return true;
}

void RecordPrinterPages(Container &container, core::PageDescription &out, int dpi) {
    QtCanvas canvas(nullptr, &out, true);
    PageTarget t;
    t.canvas = &canvas;
    // A4 less 5 mm on each side.
    t.printableWidthMm = 200;
    t.printableHeightMm = 287;
    // At 300 dpi 200 / 25.4 * 300 is 2362.2, so the page is 2362 pixels wide; the height of 3389.8
    // becomes 3390.
    t.pageWidth = RoundHalf(200 / 25.4 * dpi);
    t.pageHeight = RoundHalf(287 / 25.4 * dpi);
    t.deviceDpi = dpi;
    for (int p = 1; p <= container.pageCount(); ++p) {
        out.beginPage();
        container.PrintPage(t, p);
    }
}

void RecordPreviewPages(Container &container, core::PageDescription &out) {
    QtCanvas canvas(nullptr, &out, false);
    PageTarget t;
    t.canvas = &canvas;
    // Only the pixel size is set; resolution and millimetres keep their PageTarget defaults.
    t.pageWidth = container.currentWidth() - 3;
    t.pageHeight = container.currentHeight() - 3;
    for (int p = 1; p <= container.pageCount(); ++p) {
        out.beginPage();
        container.PrintPage(t, p);
    }
}

namespace {
PrinterFactory &factory() {
    static PrinterFactory f;
    return f;
}
}  // namespace

void SetPrinterFactory(PrinterFactory f) { factory() = std::move(f); }

bool PrintOnDefaultPrinter(const std::function<bool(QPrinter &)> &paint) {
    // A factory's printers are the caller's own (tests): printed as they are.
    if (factory()) {
        // The factory must return a printer, not null, since paint takes a reference.
        std::unique_ptr<QPrinter> printer = factory()();
        return paint(*printer);
    }
    // Without a printer named after the document the job prints, when its
    // caller named it.
    core::PrintJob job(QString(), [](const QString &folder) { return core::DocumentPdfPath(folder, PrintJobTitle()); });
    // finish() is reached only after start() and paint have both succeeded; a failure in any of
    // the three is returned as false.
    if (!job.start()) return false;
    if (!paint(job.printer())) return false;
    return job.finish();
}

}  // namespace printforms
