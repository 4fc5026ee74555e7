// Printing for the windows of every subsystem: a document's form printed,
// previewed or chosen among the type's forms, and a form's pages drawn on a
// painter. The caller passes the source its container copies the values from
// (the model of its document or report). The window layer of printforms
// implements them and installs the implementation when its module registers
// its windows (printforms/ui/form_list_module.h); a caller links printforms
// only and includes no window header of printforms.
#pragma once

#include "core/forward.h"

#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace printforms {

class BandedReport;
class Canvas;
class PrintSource;
struct ElementFont;

// Prints the form copies times (a new sheet between copies). A type without
// a container, or a form whose rows band cannot fit a page, is refused with
// a message. False when nothing was printed.
bool PrintDocument(int type, int formNo, int count, int copies, const PrintSource *source);
// Builds the container with Count = copies and hands it to the preview.
void ShowPrintPreview(int type, int formNo, int copies, const PrintSource *source);
// The chooser of the type's stored forms (modal).
void ShowPrintFormList(int type, int copies, const PrintSource *source);
// A canvas that paints on the painter and records into the page description,
// either or both (each may be null). Texts are measured with the same font
// in every case, so the recording tells where the painter draws.
std::unique_ptr<Canvas> MakePainterCanvas(QPainter *painter, core::PageDescription *record,
                                          bool printer);
// The height of the box the text takes in the element's font at a pixel size.
int TextBoxHeight(const ElementFont &font, int pixelSize, const QString &text);

// The shared print dialog of the documents (TSfaktDlg "Spausdinti"): kind
// 0 sales invoice, 1 purchase invoice, ... True when the document's own
// layout was chosen (its index left in *layout); false when the dialog
// printed a stored form itself or was cancelled. The sales window layer
// installs it; without it the first own layout is taken.
using DocumentPrintDialog = std::function<bool(int kind, int copies, const PrintSource *source, int *layout)>;
bool ShowDocumentPrintDialog(int kind, int copies, const PrintSource *source, int *layout);
void SetDocumentPrintDialog(DocumentPrintDialog dialog);

// A banded report in its preview window, titled "Ataskaita" unless a title
// is given; with wait, the call returns once the preview is closed.
void ShowReportPreview(const BandedReport &report, const QString &title = QString(), bool wait = false);
// The report prepared anew and printed (a PDF in the work folder without a
// printer). False when nothing was printed.
bool PrintReport(const BandedReport &report);

// The window layer's implementation.
struct ReportWindows {
    std::function<void(BandedReport report, const QString &title, bool wait)> showPreview;
    std::function<bool(const BandedReport &report)> print;
};
void SetReportWindows(ReportWindows implementation);

struct PrintingWindows {
    std::function<bool(int type, int formNo, int count, int copies, const PrintSource *source)>
        printDocument;
    std::function<void(int type, int formNo, int copies, const PrintSource *source)> showPreview;
    std::function<void(int type, int copies, const PrintSource *source)> showFormList;
    std::function<std::unique_ptr<Canvas>(QPainter *painter, core::PageDescription *record,
                                          bool printer)>
        painterCanvas;
    std::function<int(const ElementFont &font, int pixelSize, const QString &text)> textBoxHeight;
};
void SetPrintingWindows(PrintingWindows implementation);

}  // namespace printforms
