// One print job of a document's own layout (the layouts drawn on a canvas
// rather than a stored form): A4 on the default printer, or a PDF (into the
// path given, or into the work folder when there is no printer, announced
// then). The caller draws through its callback on the job's painter and
// returns what it drew as a page description. The job always ends, also
// after an error.
#pragma once

#include "core/page_description.h"

#include <QString>

#include <functional>

class QPainter;

namespace core {

struct OwnLayoutPrint {
    bool drawn = false;
    PageDescription pages;
    QString pdfPath;  // the PDF written, if one was
};

// draw(painter, page width in dots, resolution, newPage): newPage starts the
// next sheet of the device.
using OwnLayoutDraw =
    std::function<PageDescription(QPainter *painter, int pageWidth, int dpi, const std::function<void()> &newPage)>;

OwnLayoutPrint PrintOwnLayout(const QString &jobTitle, const OwnLayoutDraw &draw, const QString &pdfPath = {});

}  // namespace core
