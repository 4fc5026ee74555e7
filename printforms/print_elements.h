// Drawing the elements of a form on a canvas: one code for the printer, the
// preview and the page recorder.
#pragma once

#include <QString>

#include <functional>

namespace printforms {

class Canvas;
class Element;

struct PrintContext {
    Canvas *canvas = nullptr;
    double scaleX = 1.0;  // device pixels per design unit
    double scaleY = 1.0;
    double zoom = 1.0;
    double printerFactorX = 1.0;  // printer page width / (design width - 3)
    // Printer pages: the device's resolution and page size in pixels (the
    // picture factors are taken from the page size).
    int deviceDpi = 96;
    int pageWidth = 0;
    int pageHeight = 0;
    // Preview: the container font's pixels per inch, Round(96 / zoom).
    int previewPixelsPerInch = 96;
    // The value of a slot (0..270; others empty).
    std::function<QString(int)> slot;
    // Where relative picture paths are found.
    QString dataFolder;
};

// Width factor of measured texts: 0.9 on the printer path, 1.0 elsewhere.
double TextWidthFactor(const PrintContext &ctx);
// Font size in device pixels: the point size at the printer's resolution, or
// in the preview following the zoom.
int FontPixelSize(int pointSize, const PrintContext &ctx);
// A picture path as printed: a relative one against the data folder; empty
// when no such file exists.
QString ResolvePicturePath(const QString &path, const QString &dataFolder);

// Draws the element at device offset x of its parent's origin and the
// running y, which groups and bands advance by their height.
void PrintElement(const Element &e, PrintContext &ctx, int x, int &y);

}  // namespace printforms
