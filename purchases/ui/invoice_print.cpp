/*
 * Turns a purchase invoice model into drawn pages and the recorded description of them. The
 * interactive path collects the print data, lets the user's choices complete it or stop the run,
 * and only then hands a drawing callback to the shared print job. Printing to a device and
 * recording without one end in the same drawing routine, so both lay the invoice out by the same
 * rules and differ only in page size, resolution and painter.
 */
#include "purchases/ui/invoice_print.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/own_layout_print.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/printing.h"
#include "purchases/container/purchase_container.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/ui/purchase_dialogs.h"

#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace purchases {

namespace {

printforms::ElementFont ppFont() {
    printforms::ElementFont f;
    f.name = core::companySettings().printFontName;
    f.size = 10;
    return f;
}

// The height of a text of the characters 32 to 255 in the print font.
int ppLineHeight(int pixelSize) {
    QString sample;
    for (int c = 32; c <= 255; ++c)
        sample += QChar(c);
    return printforms::TextBoxHeight(ppFont(), pixelSize, sample);
}

core::PageDescription ppDrawOn(const PurchasePrintData &data, QPainter *painter, int pageWidth, int pageHeight,
                               int dpi, const std::function<void()> &deviceNewPage) {
    core::PageDescription record;
    // Ten points in device pixels, at 72 points to the inch: at 300 dpi 3000 / 72 = 41.67, rounded
    // to 42.
    const int pixel = int(std::lround(10.0 * dpi / 72.0));
    const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
    const PurchasePageGeometry g = MakePurchaseGeometry(pageWidth, pageHeight, ppLineHeight(pixel), data.positions);
    // The first page is opened here because the callback below runs only for the pages after it.
    record.beginPage();
    DrawPurchaseInvoice(*canvas, g, data, ppFont().name, pixel, 2, [&] {
        // The device callback is empty when only recording, so it is tested before the call; the
        // record gets its new page either way.
        if (deviceNewPage)
            deviceNewPage();
        record.beginPage();
    });
    return record;
}

core::OwnLayoutDraw ppDraw(const PurchasePrintData &data) {
    // The data is captured by reference, so it must outlive the returned callback and every run of
    // it.
    return [&data](QPainter *painter, int width, int dpi, const std::function<void()> &newPage) {
        return ppDrawOn(data, painter, width, painter->device()->height(), dpi, newPage);
    };
}

}  // namespace

core::PageDescription PrintPurchaseLayout(const PurchasePrintData &data, QPrinter &printer) {
    return core::DrawOwnLayoutOn(printer, QStringLiteral("Rozarera"), ppDraw(data));
}

core::PageDescription RecordPurchaseLayout(const PurchasePrintData &data, int dpi) {
    // A4 less 5 mm on each side, as a printer's printable area.
    return ppDrawOn(data, nullptr, int(std::lround(200 / 25.4 * dpi)), int(std::lround(287 / 25.4 * dpi)), dpi, {});
}

bool RunOrderChoiceDialog(int proposedNumber, int *choice, int *orderNumber, QWidget *parent) {
    TSpirkDlg dlg(parent);
    dlg.orderNumber = proposedNumber;
    dlg.exec();
    // Without confirmation the caller's two outputs stay untouched.
    if (!dlg.confirmed)
        return false;
    *choice = dlg.choice;
    *orderNumber = dlg.orderNumber;
    return true;
}

PurchasePrintResult PrintPurchaseInvoice(PurchaseInvoiceModel &model, QWidget *parent, const QString &pdfPath,
                                         const OrderChoiceRunner &choiceDialog, const ReceiptPrintData *receipt) {
    PurchasePrintResult r;
    PurchasePrintData data = CollectPurchasePrintData(model, model.pdbPath().isEmpty() ? core::session().pdbPath
                                                                                       : model.pdbPath());
    if (model.termType == QLatin1String(kTermCash)) {
        int choice = 0;
        int order = 0;
        // A number that is not purely digits, such as "AB12", converts to 0 and is proposed as 0.
        const int proposed = model.numberText.trimmed().toInt();
        const bool chosen = choiceDialog ? choiceDialog(proposed, &choice, &order)
                                         : RunOrderChoiceDialog(proposed, &choice, &order, parent);
        if (!chosen)
            return r;
        data.choice = choice;
        data.orderNumber = order;
    }
    // Set before the print dialog, so a run cancelled there still reports the choice, with drawn
    // false.
    r.choice = data.choice;
    PurchaseModelSource source(model, receipt);
    int layout = 0;
    if (!printforms::ShowDocumentPrintDialog(1, 1, &source, &layout))
        return r;

    const core::OwnLayoutPrint job =
        core::PrintOwnLayout(QStringLiteral("Rozarera"), ppDraw(data), pdfPath,
                             QStringLiteral("Pirkimo faktūra ") + model.numberText.trimmed());
    r.drawn = job.drawn;
    r.pages = job.pages;
    r.pdfPath = job.pdfPath;
    return r;
}

}  // namespace purchases
