#include "sales/email/ui/report_pages.h"

#include "printforms/ui/qt_canvas.h"
#include "sales/email/html_page.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace sales::email {

QList<QByteArray> RenderReportPages(const BandedReport &report, FileFormat format) {
    QList<QByteArray> out;
    const int pages = report.pageCount();
    if (format == FileFormat::Htm) {
        // Measured with the real fonts, so right-aligned columns line up.
        core::PageDescription d;
        printforms::QtCanvas canvas(nullptr, &d, false);
        for (int p = 0; p < pages; ++p) {
            d.beginPage();
            report.drawPage(canvas, p);
        }
        for (int p = 0; p < pages; ++p)
            out << PageToHtml(d, p, report.pageWidth, report.pageHeight);
        return out;
    }
    const char *kind = format == FileFormat::Bmp                                   ? "BMP"
                       : format == FileFormat::Jpeg || format == FileFormat::Jpg ? "JPEG"
                                                                                  : nullptr;
    if (!kind)
        return out;
    for (int p = 0; p < pages; ++p) {
        QImage image(report.pageWidth, report.pageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            printforms::QtCanvas canvas(&painter, nullptr, false);
            report.drawPage(canvas, p);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, kind, 90);
        out << bytes;
    }
    return out;
}

QList<QByteArray> ReportPageRenderer::render(const UblRequest &request, const PreparedInvoice &, FileFormat format) {
    return RenderReportPages(BuildInvoiceReport(LoadInvoiceReport(request, options_)), format);
}

}  // namespace sales::email
