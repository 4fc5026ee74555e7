/*
 * Prints one sales invoice in the built-in layout. The print command offers to save, checks the
 * confirmed-only rule, runs the print dialog, settles the invoice number and only then collects
 * the data and draws. Drawing goes through one function that paints and records the page
 * description at the same time, so it also works with no device at all. The dialog's choices
 * travel through a shared dialog model, which is filled before the dialog and read after it.
 */
#include "sales/ui/invoice_print.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/own_layout_print.h"
#include "printforms/elements.h"
#include "printforms/canvas.h"
#include "printforms/printing.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/ui/print_dialog.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace sales {

namespace {

// The size of 10 points is repeated in ipDrawOn, where it is turned into pixels; the two must stay
// equal.
printforms::ElementFont ipReportFont() {
    printforms::ElementFont f;
    f.name = core::companySettings().printFontName;
    f.size = 10;
    return f;
}

// Height of the characters 32 to 255 in the report font at that pixel size.
int ipLineHeight(int pixelSize) {
    QString sample;
    for (int c = 32; c <= 255; ++c)
        sample += QChar(c);
    return printforms::TextBoxHeight(ipReportFont(), pixelSize, sample);
}

// The painter may be null: RecordInvoiceLayout passes none and wants only the record.
// deviceNewPage may be empty for the same reason.
core::PageDescription ipDrawOn(const InvoicePrintData &data, QPainter *painter, int pageWidth, int dpi,
                             const std::function<void()> &deviceNewPage) {
    core::PageDescription record;
    // Points to pixels: 10 points at 300 dpi are 41.67, rounded to 42.
    const int pixel = int(std::lround(10.0 * dpi / 72.0));
    const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
    const PageGeometry g = MakeGeometry(pageWidth, ipLineHeight(pixel), data.positions);
    // The first page is opened here, because the callback below runs only when the drawing moves
    // on to a further page.
    record.beginPage();
    DrawInvoice(*canvas, g, data, ipReportFont().name, pixel, 2, [&] {
        if (deviceNewPage)
            deviceNewPage();
        record.beginPage();
    });
    return record;
}

// The returned function keeps a reference to data, so data must outlive it. Both callers hold it
// until the print call returns.
core::OwnLayoutDraw ipDraw(const InvoicePrintData &data) {
    return [&data](QPainter *painter, int width, int dpi, const std::function<void()> &newPage) {
        return ipDrawOn(data, painter, width, dpi, newPage);
    };
}

}  // namespace

core::PageDescription PrintInvoiceLayout(const InvoicePrintData &data, QPrinter &printer) {
    return core::DrawOwnLayoutOn(printer, QStringLiteral("Rozarera"), ipDraw(data));
}

// At 300 dpi the 200 mm come to 2362 pixels.
core::PageDescription RecordInvoiceLayout(const InvoicePrintData &data, int dpi) {
    // A4 less 5 mm on each side, as a printer's printable area.
    return ipDrawOn(data, nullptr, int(std::lround(200 / 25.4 * dpi)), dpi, {});
}

void TakeHeaderPrintValues(const HeaderFields &fields, InvoicePrintWindowValues &w) {
    w.languageText = fields.languageText;
    w.car = fields.car;
    w.driver = fields.driverName.trimmed().isEmpty() ? fields.driverText.trimmed() : fields.driverName;
    w.loading = fields.loadingPlace;
    w.unloading = fields.unloadingPlace;
    w.cargo1 = fields.cargo1;
    w.cargo2 = fields.cargo2;
    // A carrier already in w, such as one typed in the window, is kept. The index is checked
    // against the list, so -1 for no choice leaves the carrier empty.
    if (w.carrier.isEmpty() && fields.carrierIndex >= 0 && fields.carrierIndex < fields.carriers.size())
        w.carrier = fields.carriers.at(fields.carrierIndex);
}

InvoicePrintResult Spausdinti(InvoiceModel &model, const InvoicePrintWindowValues &w, QWidget *parent,
                              const QString &pdfPath, const PrintDialogRunner &dialog) {
    InvoicePrintResult r;
    // Saving comes first because the later steps read the number and the totals from the model. A
    // refusal returns a result with drawn false and layout -1.
    if (!model.OfferSave())
        return r;
    if (!w.confirmed && w.onlyConfirmed) {
        core::ShowErrorByCode(0, QStringLiteral("Spausdinti galima tik patvirtintas faktūras."));
        return r;
    }
    // The dialog model is shared, so the invoice's own number is put in before each run, over
    // whatever an earlier run left.
    PrintDialogModel &dlg = printDialogModel();
    dlg.BlankNumber = model.header.FaktNr;
    PrintDialogRequest request;
    request.kind = PrintKindSalesInvoice;
    request.source = &model;
    request.copiesText = w.copiesText;
    request.jobTitle = w.documentNumber;
    const int own = model.header.FaktNr;
    const QString folder = model.dataFolder();
    const bool confirmed = w.confirmed;
    // Tells the dialog whether a typed number belongs to another invoice. The invoice's own number
    // does not count as taken, and confirmed invoices and waybills are not checked.
    request.blankTaken = [own, folder, confirmed](int blank, int layout) {
        return !confirmed && layout != LayoutWaybill && blank != own && invoiceExists(folder, blank);
    };
    if (!(dialog ? dialog(request) : ShowDocumentPrintDialog(request, parent)))
        return r;
    r.layout = dlg.ChosenLayoutIndex == kNoLayoutChosen ? 0 : dlg.ChosenLayoutIndex;
    const int blank = dlg.BlankNumber;
    // The same exceptions as in blankTaken: only an unconfirmed invoice outside the waybill layout
    // takes over a new number, and zero means none.
    if (blank != 0 && blank != model.header.FaktNr && !w.confirmed && r.layout != LayoutWaybill) {
        if (!model.TakeBlankNumber(blank))
            return r;
    }
    // A gross of 121.00 with VAT of 21.00 gives a net of 100.00. It is set before the print data
    // is collected from the model.
    model.totals.net = model.totals.gross - model.totals.vat;
    const InvoicePrintData data = CollectInvoicePrintData(model, w, r.layout, core::session().pdbPath);

    const QString shown = w.documentNumber.trimmed().isEmpty() ? QString::number(model.header.FaktNr)
                                                               : w.documentNumber.trimmed();
    const core::OwnLayoutPrint job =
        core::PrintOwnLayout(QStringLiteral("Rozarera"), ipDraw(data), pdfPath, QStringLiteral("Faktūra ") + shown);
    r.drawn = job.drawn;
    r.pages = job.pages;
    r.pdfPath = job.pdfPath;
    return r;
}

}  // namespace sales
