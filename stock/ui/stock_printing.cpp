/*
 * Draws the write-off act and the movement waybill through one painting path, whether the pages go
 * to a printer, into a PDF or only into a page description. A print function wraps its model in a
 * Drawer; spPrint() opens the job and the painter, and spDraw() makes the canvas, begins the first
 * page and works out the geometry before it calls the drawer. The record functions leave out the
 * job and call spDraw() without a painter. The remaining functions hand a document's data to the
 * print-form list or the waybill card, or report an import's progress.
 */
#include "stock/ui/stock_printing.h"

#include "core/company_settings.h"
#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "core/ui/printer_setup.h"
#include "core/ui/progress_window.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/printing.h"
#include "stock/movement_model.h"
#include "stock/open_requests.h"
#include "stock/stock_printouts.h"
#include "stock/write_off_model.h"

#include <QDir>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

using Drawer = std::function<void(printforms::Canvas &, const TextPrintGeometry &, const std::function<void()> &)>;

// The text print's geometry for a page of that width and height at dpi:
// units per mm the width div 210, the characters' height in the print font
// at 10 points, the lines per page the height div (line height + 2).
TextPrintGeometry spGeometry(int pageWidth, int pageHeight, int dpi) {
    TextPrintGeometry g;
    g.fontName = core::companySettings().printFontName;
    // At 600 dpi, 10 points give 10 * 600 / 72 = 83.3, rounded to 83 pixels.
    g.pixelSize = int(std::lround(10.0 * dpi / 72.0));
    printforms::ElementFont f;
    f.name = g.fontName;
    QString sample;
    // The height is measured on codes 32 to 255, not on the text to be printed, so the line step
    // does not vary with the content.
    for (int c = 32; c <= 255; ++c)
        sample += QChar(c);
    g.lineHeight = std::max(1, printforms::TextBoxHeight(f, g.pixelSize, sample));
    // Integer division: a recorded page at 600 dpi is 4724 wide, which gives 22 units per mm, and
    // the pen gets 600 / 150 = 4. The lower bounds keep small pages and low resolutions from
    // producing zero sizes.
    g.unitsPerMm = std::max(1, pageWidth / 210);
    g.linesPerPage = std::max(10, pageHeight / (g.lineHeight + 2));
    g.penWidth = std::max(1, dpi / 150);
    return g;
}

core::PageDescription spDraw(QPainter *painter, int width, int height, int dpi, const Drawer &draw,
                             const std::function<void()> &deviceNewPage) {
    core::PageDescription record;
    const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
    // The first page is begun here, so a drawer calls its page function only between pages; a call
    // before drawing anything would leave an empty page in front.
    record.beginPage();
    draw(*canvas, spGeometry(width, height, dpi), [&] {
        if (deviceNewPage)
            deviceNewPage();
        // The device and the record turn the page together, which keeps the description in step
        // with the paper. Without a device function only the record moves on.
        record.beginPage();
    });
    return record;
}

// An empty description means that the job did not start, the painter could not begin or the job
// did not finish.
core::PageDescription spPrint(const Drawer &draw, const QString &pdfPath) {
    core::PrintJob job(pdfPath, [](const QString &work) {
        return QDir(work).filePath(QStringLiteral("Rozarera") + core::TimeTag() + QStringLiteral(".pdf"));
    });
    QPrinter &printer = job.printer();
    printer.setDocName(QStringLiteral("Rozarera"));
    // A PDF goes through the output helper: it takes its place once painted.
    if (!job.start())
        return {};
    // The act and the waybill are A4 sheets upright.
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Size and orientation are set before the painter begins, because the geometry is computed
    // from the device's width and height.
    printer.setPageOrientation(QPageLayout::Portrait);
    core::PageDescription pages;
    {
        // The painter lives in this inner block so that painting has ended before job.finish()
        // runs. The guard below is declared after it and so is destroyed first, which also holds
        // when the drawer throws.
        QPainter painter;
        if (!painter.begin(&printer))
            return {};
        // The job always ends, also after an error.
        struct End {
            QPainter &p;
            ~End() {
                if (p.isActive())
                    p.end();
            }
        } end{painter};
        pages = spDraw(&painter, painter.device()->width(), painter.device()->height(), printer.resolution(), draw,
                       [&] { printer.newPage(); });
    }
    if (!job.finish(pages.pageCount() > 0))
        return {};
    return pages;
}

// A4 at dpi less 5 mm on each side, as a printer's printable area.
int spWidth(int dpi) { return int(std::lround(200 / 25.4 * dpi)); }
// At 600 dpi this gives 287 / 25.4 * 600 = 6780 units, beside a width of 4724.
int spHeight(int dpi) { return int(std::lround(287 / 25.4 * dpi)); }

}  // namespace

core::PageDescription PrintWriteOffAct(WriteOffModel &model, QWidget *, const QString &pdfPath) {
    // The lambda holds the model by reference; that is enough because spPrint() runs the drawer
    // before it returns.
    return spPrint([&](printforms::Canvas &c, const TextPrintGeometry &g,
                       const std::function<void()> &next) { DrawWriteOffAct(c, g, model, next); },
                   pdfPath);
}

core::PageDescription PrintMovementWaybill(MovementModel &model, QWidget *, const QString &pdfPath) {
    return spPrint([&](printforms::Canvas &c, const TextPrintGeometry &g,
                       const std::function<void()> &next) { DrawMovementWaybill(c, g, model, next); },
                   pdfPath);
}

core::PageDescription RecordWriteOffAct(WriteOffModel &model, int dpi) {
    // With no painter the size cannot come from a device, so it is computed from dpi. The empty
    // last argument leaves page turns to the record alone.
    return spDraw(nullptr, spWidth(dpi), spHeight(dpi), dpi,
                  [&](printforms::Canvas &c, const TextPrintGeometry &g, const std::function<void()> &next) {
                      DrawWriteOffAct(c, g, model, next);
                  },
                  {});
}

core::PageDescription RecordMovementWaybill(MovementModel &model, int dpi) {
    return spDraw(nullptr, spWidth(dpi), spHeight(dpi), dpi,
                  [&](printforms::Canvas &c, const TextPrintGeometry &g, const std::function<void()> &next) {
                      DrawMovementWaybill(c, g, model, next);
                  },
                  {});
}

void ShowWriteOffForms(WriteOffModel &model, QWidget *) { printforms::ShowPrintFormList(14, 1, &model); }

void ShowMovementForms(MovementModel &model, QWidget *) { printforms::ShowPrintFormList(13, 1, &model); }

void OpenWaybill(int sourceKind, int number, const WaybillRequest &window, QWidget *parent) {
    core::OpenRequest r(QString::fromLatin1(kWaybillCardClass));
    r.RequestedWindowKind = sourceKind;
    r.DocumentToOpen = number;
    r.carry(window);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(parent));
}

WaybillRequest MovementWaybill(const MovementModel &model) {
    WaybillRequest w;
    w.date = model.date;
    // A negative code is handed over as 0.
    w.receiver = std::max(0, model.receiverCode());
    w.receiverName = model.receiverName;
    for (const MovementLine &l : model.lines()) {
        if (l.Kodas == 0) continue;  // the empty row being typed
        WaybillLineSnapshot s;
        s.Kodas = l.Kodas;
        s.Kiekis = l.Kiekis;
        s.Kaina = l.Kaina;
        s.Suma = l.Suma;
        s.GaliojaIki = l.GaliojaIki;
        s.Pastaba = l.Pastaba;
        w.lines.push_back(s);
    }
    return w;
}

// The department that writes off goes into the receiver fields. Expiry date and remark are not
// filled here, so those snapshot fields keep their defaults.
WaybillRequest WriteOffWaybill(const WriteOffModel &model) {
    WaybillRequest w;
    w.date = model.date;
    w.receiver = std::max(0, model.departmentCode());
    w.receiverName = model.departmentName;
    for (const WriteOffLine &l : model.lines()) {
        if (l.Kodas == 0) continue;
        WaybillLineSnapshot s;
        s.Kodas = l.Kodas;
        s.Kiekis = l.Kiekis;
        s.Kaina = l.Kaina;
        s.Suma = l.Suma;
        w.lines.push_back(s);
    }
    return w;
}

std::function<bool(int, int)> collectorProgress(QWidget *) {
    // The caller must count steps from 1, since step 1 opens the window. Step "of" or a cancel
    // closes it: with of = 3, call 1 opens and call 3 closes; with of = 1 the same call does both.
    // A false result tells the import to stop.
    return [](int step, int of) {
        if (step == 1)
            core::StartProgress(QStringLiteral("Prašom palaukti - skaičiuoju..."), of);
        core::StepProgressByRecord(step);
        const bool goOn = !core::CancelRequested;
        if (!goOn || step >= of)
            core::CloseProgress();
        return goOn;
    };
}

}  // namespace stock
