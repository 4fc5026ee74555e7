/*
 * Forwards every printing request to a function object that the window layer has stored here, so a
 * caller depends on no window code. The three stores (document printing, report printing, the
 * print dialog) start empty and are filled separately by their setters, which have to run before
 * the first request. A request whose function is still empty throws std::logic_error; the print
 * dialog alone has a fallback instead.
 */
#include "printforms/printing.h"

#include "printforms/banded_report.h"
#include "printforms/canvas.h"

#include <stdexcept>

namespace printforms {

namespace {

// A static inside the function is built on first use, so a setter may run at any point of the
// start.
PrintingWindows &installed() {
    static PrintingWindows windows;
    return windows;
}

// Printing is asked for before the window layer installed itself: a fault
// of the program's start, reported as an error rather than a silent no-op.
[[noreturn]] void notInstalled() {
    throw std::logic_error("the printing windows are not installed (printforms/ui)");
}

ReportWindows &reportWindows() {
    static ReportWindows windows;
    return windows;
}

DocumentPrintDialog &printDialog() {
    static DocumentPrintDialog dialog;
    return dialog;
}

}  // namespace

bool ShowDocumentPrintDialog(int kind, int copies, const PrintSource *source, int *layout) {
    // Without a dialog the caller goes on as if layout 0 had been chosen; layout may be null.
    if (!printDialog()) {
        if (layout) *layout = 0;
        return true;
    }
    return printDialog()(kind, copies, source, layout);
}

void SetDocumentPrintDialog(DocumentPrintDialog dialog) { printDialog() = std::move(dialog); }

void SetPrintingWindows(PrintingWindows implementation) {
    // Replaces the whole set: a member left empty makes its own call throw, the others still work.
    installed() = std::move(implementation);
}

bool PrintDocument(int type, int formNo, int count, int copies, const PrintSource *source) {
    if (!installed().printDocument) notInstalled();
    return installed().printDocument(type, formNo, count, copies, source);
}

void ShowPrintPreview(int type, int formNo, int copies, const PrintSource *source) {
    if (!installed().showPreview) notInstalled();
    installed().showPreview(type, formNo, copies, source);
}

void ShowPrintFormList(int type, int copies, const PrintSource *source) {
    if (!installed().showFormList) notInstalled();
    installed().showFormList(type, copies, source);
}

std::unique_ptr<Canvas> MakePainterCanvas(QPainter *painter, core::PageDescription *record,
                                          bool printer) {
    if (!installed().painterCanvas) notInstalled();
    return installed().painterCanvas(painter, record, printer);
}

int TextBoxHeight(const ElementFont &font, int pixelSize, const QString &text) {
    if (!installed().textBoxHeight) notInstalled();
    return installed().textBoxHeight(font, pixelSize, text);
}

void SetReportWindows(ReportWindows implementation) { reportWindows() = std::move(implementation); }

void ShowReportPreview(const BandedReport &report, const QString &title, bool wait) {
    if (!reportWindows().showPreview) notInstalled();
    // showPreview takes the report by value, so the preview works on its own copy.
    reportWindows().showPreview(report, title, wait);
}

bool PrintReport(const BandedReport &report) {
    if (!reportWindows().print) notInstalled();
    return reportWindows().print(report);
}

}  // namespace printforms
