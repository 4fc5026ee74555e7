// Printing a container: every page on a QPrinter (a printer, or a PDF file
// where there is none), and the page descriptions the same drawing records.
#pragma once

#include "printforms/container.h"
#include "core/forward.h"

#include <functional>
#include <memory>

class QPrinter;

namespace printforms {

// The target of one printer page: its printable area (full page off, so the
// origin is the printable corner), resolution and printable millimetres.
PageTarget PrinterPageTarget(QPrinter &printer, Canvas *canvas);

// Prints the pages with zoom 1, the form's orientation and paper, a new
// sheet between pages; the zoom, orientation and current page come back in
// every case, and the job title (PrintJobTitle) is used once. When record is
// given, the pages are also recorded. False when the job could not start.
bool PrintAll(Container &container, QPrinter &printer, int copies, int onePage,
              core::PageDescription *record = nullptr);

// The pages as the printer path draws them on an A4-like page of the given
// resolution, without any device: for tests and checks.
void RecordPrinterPages(Container &container, core::PageDescription &out, int dpi = 300);
// The pages as the preview draws them at the container's zoom.
void RecordPreviewPages(Container &container, core::PageDescription &out);

// The printer the entries print on; by default the system's default printer,
// or a new PDF file in the work folder when there is none.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetPrinterFactory(PrinterFactory factory);  // empty: the default
// Paints on that printer. A PDF goes through the output helper (written
// beside, put in place when complete), and the user is told where it is.
// False when paint fails or the file could not be written.
bool PrintOnDefaultPrinter(const std::function<bool(QPrinter &)> &paint);

}  // namespace printforms
