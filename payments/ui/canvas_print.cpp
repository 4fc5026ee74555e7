#include "payments/ui/canvas_print.h"

#include "core/company_settings.h"
#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/pdf_target.h"
#include "payments/print/text_page.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/printing.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace payments {

int PrintFontTextHeight(const TextPage &page, double points, const QString &text) {
    printforms::ElementFont f;
    f.name = page.fontName;
    f.size = int(points);
    return printforms::TextBoxHeight(f, page.pixelSize(points), text);
}

core::PageDescription PrintCanvasJob(const CanvasDrawing &draw, const QString &pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Rozarera"));
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString work = core::session().workFolder;
        if (work.isEmpty()) work = QDir::tempPath();
        pdf = QDir(work).filePath(QStringLiteral("Rozarera") + core::TimeTag() + QStringLiteral(".pdf"));
    }
    core::PdfTarget file;
    if (!pdf.isEmpty() && !file.start(printer, pdf)) return {};
    printer.setPageSize(QPageSize(QPageSize::A4));
    core::PageDescription record;
    {
        QPainter painter;
        if (!painter.begin(&printer)) return {};
        struct End {
            QPainter &p;
            ~End() {
                if (p.isActive()) p.end();
            }
        } end{painter};
        TextPage page;
        page.pageWidth = painter.device()->width();
        page.pageHeight = painter.device()->height();
        page.dpi = printer.resolution();
        page.fontName = core::companySettings().printFontName;
        page.lineHeight = PrintFontTextHeight(page, 10, lineHeightSample());
        const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(&painter, &record, true);
        record.beginPage();
        draw(*canvas, page, [&] {
            printer.newPage();
            record.beginPage();
        });
    }
    if (!pdf.isEmpty() && !file.finish()) return {};
    if (record.pageCount() > 0 && !pdf.isEmpty() && pdfPath.isEmpty()) core::AnnounceWrittenPdf(pdf);
    return record;
}

}  // namespace payments
