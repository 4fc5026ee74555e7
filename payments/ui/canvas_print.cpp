/*
 * Runs a drawing callback inside a print job and hands back a record of the pages it drew.
 */
#include "payments/ui/canvas_print.h"

#include "core/company_settings.h"
#include "core/ui/own_layout_print.h"
#include "payments/print/text_page.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/printing.h"

#include <QPainter>
#include <QPaintDevice>

namespace payments {

int PrintFontTextHeight(const TextPage &page, double points, const QString &text) {
    printforms::ElementFont f;
    f.name = page.fontName;
    // The cast drops any fraction: 10.5 points give size 10 here, while pixelSize still gets 10.5.
    f.size = int(points);
    return printforms::TextBoxHeight(f, page.pixelSize(points), text);
}

core::PageDescription PrintCanvasJob(const CanvasDrawing &draw, const QString &pdfPath) {
    const core::OwnLayoutPrint printed = core::PrintOwnLayout(
        QStringLiteral("Rozarera"),
        [&](QPainter *painter, int pageWidth, int dpi, const std::function<void()> &newPage) {
            core::PageDescription record;
            TextPage page;
            page.pageWidth = pageWidth;
            page.pageHeight = painter->device()->height();
            page.dpi = dpi;
            page.fontName = core::companySettings().printFontName;
            // Needs fontName set above, since the measuring copies it from the page.
            page.lineHeight = PrintFontTextHeight(page, 10, lineHeightSample());
            const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
            record.beginPage();
            // The page break moves the job and the record on together. Page one is already begun
            // above, so a drawing calls this only from its second page on.
            draw(*canvas, page, [&] {
                newPage();
                record.beginPage();
            });
            return record;
        },
        pdfPath);
    // A PDF that could not be finished prints nothing.
    return printed.pdfPath.isEmpty() || printed.drawn ? printed.pages : core::PageDescription{};
}

}  // namespace payments
