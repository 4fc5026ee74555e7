/*
 * Gathers the invoice's print data once, before the print job starts, and hands the shared
 * own-layout printer a callback that draws the pages from that data.
 */
#include "documents/ui/prepayment_print.h"

#include "documents/prepayment_layout.h"

namespace documents {

core::OwnLayoutPrint PrintPrepaymentPages(const PrepaymentDocument &doc, const QString &pdbPath,
                                          const QString &pdfPath) {
    const PrepaymentPrintData data = CollectPrepaymentPrintData(doc, pdbPath);
    return core::PrintOwnLayout(
        QStringLiteral("Rozarera"),
        [&](QPainter *painter, int width, int dpi, const std::function<void()> &newPage) {
            return DrawPrepaymentPages(data, painter, width, dpi, newPage);
        },
        pdfPath);
}

}  // namespace documents
