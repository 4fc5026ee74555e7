#include "core/ui/own_layout_print.h"

#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/pdf_target.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace core {

PageDescription DrawOwnLayoutOn(QPrinter &printer, const QString &jobTitle, const OwnLayoutDraw &draw) {
    printer.setDocName(jobTitle);
    QPainter painter;
    if (!painter.begin(&printer)) return {};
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
    QPrinter printer(QPrinter::HighResolution);
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString work = session().workFolder;
        if (work.isEmpty()) work = QDir::tempPath();
        pdf = pdfName.isEmpty() ? QDir(work).filePath(jobTitle + TimeTag() + QStringLiteral(".pdf"))
                                : DocumentPdfPath(work, pdfName);
    }
    PdfTarget file;
    if (!pdf.isEmpty() && !file.start(printer, pdf)) return r;
    printer.setPageSize(QPageSize(QPageSize::A4));
    r.pages = DrawOwnLayoutOn(printer, jobTitle, draw);
    r.drawn = r.pages.pageCount() > 0;
    if (!pdf.isEmpty() && !file.finish()) r.drawn = false;
    r.pdfPath = pdf;
    if (r.drawn && !pdf.isEmpty() && pdfPath.isEmpty()) AnnounceWrittenPdf(pdf);
    return r;
}

}  // namespace core
