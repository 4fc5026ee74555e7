// The print job of the program's own layouts of payments and cash orders:
// one job "Rozarera" on the default printer, or without one a PDF in the work
// folder (opened for the user), drawn through the recording canvas so the
// pages also come back as a page description. The page handed to the
// drawing is the printer's printable area, its resolution and the line
// height of the print font.
#pragma once

#include "core/page_description.h"
#include "printforms/forward.h"

#include <QString>

#include <functional>

namespace payments {

struct TextPage;

using CanvasDrawing =
    std::function<void(printforms::Canvas &canvas, const TextPage &page, const std::function<void()> &newPage)>;

// pdfPath forces a PDF there (nothing is opened). Empty pages when the job
// could not start. The job always ends, also when the drawing throws.
core::PageDescription PrintCanvasJob(const CanvasDrawing &draw, const QString &pdfPath = QString());

// The height of a text in the print font of that size on the page.
int PrintFontTextHeight(const TextPage &page, double points, const QString &text);

}  // namespace payments
