/*
 * Runs a drawing callback as one print job on paper or into a PDF. PrintOwnLayout starts the job,
 * fixes the paper, draws through DrawOwnLayoutOn and finishes the job, in that order.
 */
#include "core/ui/own_layout_print.h"

#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/printer_setup.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

namespace core {

PageDescription DrawOwnLayoutOn(QPrinter &printer, const QString &jobTitle, const OwnLayoutDraw &draw) {
    printer.setDocName(jobTitle);
    QPainter painter;
    // The empty description has no pages, which PrintOwnLayout reads as not drawn.
    if (!painter.begin(&printer)) return {};
    // Ends the painter when the function is left, also by an exception out of draw. The PDF can
    // only be put in place after that.
    struct End {
        QPainter &p;
        ~End() {
            if (p.isActive()) p.end();
        }
    } end{painter};
    return draw(&painter, painter.device()->width(), printer.resolution(), [&] { printer.newPage(); });
}

OwnLayoutPrint PrintOwnLayout(const QString &jobTitle, const OwnLayoutDraw &draw, const QString &pdfPath,
                              const QString &pdfName) {
    OwnLayoutPrint r;
    PrintJob job(pdfPath, [&](const QString &work) {
        return pdfName.isEmpty() ? QDir(work).filePath(jobTitle + TimeTag() + QStringLiteral(".pdf"))
                                 : DocumentPdfPath(work, pdfName);
    });
    if (!job.start()) return r;
    // The layout is an A4 sheet upright, whatever paper the set-up chose.
    job.printer().setPageSize(QPageSize(QPageSize::A4));
    job.printer().setPageOrientation(QPageLayout::Portrait);
    r.pages = DrawOwnLayoutOn(job.printer(), jobTitle, draw);
    // A job without pages is still finished, but its PDF is not announced.
    r.drawn = r.pages.pageCount() > 0;
    if (!job.finish(r.drawn)) r.drawn = false;
    r.pdfPath = job.pdf();
    return r;
}

}  // namespace core
