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

class QObject;
class QPainter;
class QPrinter;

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

// pdfName: the PDF's name in the work folder when there is no printer (by
// core::DocumentPdfPath); empty, the job title and the time of day.
OwnLayoutPrint PrintOwnLayout(const QString &jobTitle, const OwnLayoutDraw &draw, const QString &pdfPath = {},
                              const QString &pdfName = {});

// Draws on printer as the job jobTitle; nothing when it cannot start.
PageDescription DrawOwnLayoutOn(QPrinter &printer, const QString &jobTitle, const OwnLayoutDraw &draw);

// The layout in its preview ("Peržiūra"): every sheet drawn on an A4 image
// at the screen's 96 dots an inch and shown one at a time, paged with
// buttons; "Spausdinti" prints it as PrintOwnLayout does. The window is
// modal to the program, deletes itself when closed and closes with the
// owner whose data the drawing reads.
class OwnLayoutPreview;
OwnLayoutPreview *PreviewOwnLayout(const QString &jobTitle, const OwnLayoutDraw &draw, QObject *owner,
                                   const QString &caption = QString());

}  // namespace core
