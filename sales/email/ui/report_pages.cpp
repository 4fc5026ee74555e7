/*
 * Draws the pages of an invoice report into bytes, one entry per page, in the format asked for.
 * Every page goes through the same report.drawPage call; only the canvas behind it differs. For
 * HTML the canvas records into a page description that is turned into text afterwards, and for
 * pictures it paints on an image that is then encoded by Qt or, for GIF, by giflib.
 * ReportPageRenderer puts the loading of the invoice in front of this for the e-mail run.
 */
#include "sales/email/ui/report_pages.h"

#include "printforms/canvas.h"
#include "printforms/printing.h"
#include "sales/email/html_page.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gif_lib.h>

#include <cstring>

namespace sales::email {

namespace {

// giflib's write callback: it must return the number of bytes taken, as any smaller count means a
// write error. UserData is the byte array given to EGifOpen.
int appendGifBytes(GifFileType *gif, const GifByteType *bytes, int length) {
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// The page in 256 colours at most; empty when giflib fails.
QByteArray gifOf(const QImage &page) {
    const QImage image = page.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> table = image.colorTable();
    // The converted image may use fewer than 256 colours. The table is padded with white because
    // the loop below reads 256 entries and giflib accepts only powers of two as a map size.
    table.resize(256, qRgb(255, 255, 255));
    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    if (!map)
        return {};
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendGifBytes, &error);
    // The && chain stops at the first failure, so no image descriptor is written without a screen
    // descriptor and no call gets a null file.
    bool ok = gif && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    // Written line by line because QImage pads each scan line to a multiple of 4 bytes: a width of
    // 801 occupies 804, and the 3 extra bytes must stay out of the GIF.
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(image.constScanLine(y)), image.width()) == GIF_OK;
    // Closing is needed after a failure as well, since it frees the file structure. It also writes
    // the end of the file, so its own failure spoils the page.
    if (gif && EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    // giflib keeps its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

}  // namespace

QList<QByteArray> RenderReportPages(const BandedReport &report, FileFormat format) {
    QList<QByteArray> out;
    const int pages = report.pageCount();
    if (format == FileFormat::Htm) {
        // Measured with the real fonts, so right-aligned columns line up.
        core::PageDescription d;
        const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(nullptr, &d, false);
        // One description collects all pages; beginPage has to come before each drawing so that
        // the page's items are kept apart.
        for (int p = 0; p < pages; ++p) {
            d.beginPage();
            report.drawPage(*canvas, p);
        }
        for (int p = 0; p < pages; ++p)
            out << PageToHtml(d, p, report.width(), report.height());
        return out;
    }
    const bool gif = format == FileFormat::Gif;
    const char *kind = format == FileFormat::Bmp                                   ? "BMP"
                       : format == FileFormat::Jpeg || format == FileFormat::Jpg ? "JPEG"
                                                                                  : nullptr;
    // A format with neither a Qt picture name nor the GIF path is left before anything is drawn.
    if (!kind && !gif)
        return out;
    for (int p = 0; p < pages; ++p) {
        QImage image(report.width(), report.height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the paper must be filled first.
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is read. The canvas is declared after
            // the painter it uses and so goes first.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            const std::unique_ptr<printforms::Canvas> canvas =
                printforms::MakePainterCanvas(&painter, nullptr, false);
            report.drawPage(*canvas, p);
        }
        if (gif) {
            const QByteArray bytes = gifOf(image);
            // One failed page drops the earlier ones too: the caller gets all GIF pages or none.
            if (bytes.isEmpty())
                return {};
            out << bytes;
            continue;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // 90 is the quality on Qt's scale of 0 to 100.
        image.save(&buffer, kind, 90);
        out << bytes;
    }
    return out;
}

QList<QByteArray> ReportPageRenderer::render(const UblRequest &request, const PreparedInvoice &, FileFormat format) {
    // The prepared values are not used: the report is loaded from the request with its own
    // options.
    return RenderReportPages(BuildInvoiceReport(LoadInvoiceReport(request, options_)), format);
}

}  // namespace sales::email
