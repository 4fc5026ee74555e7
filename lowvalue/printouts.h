// The fixed printouts of the two documents as the window shows them,
// unsaved lines included: the write-off (TfrmNurDoS, "TT.Nurašymas") and the
// internal transfer (TfrmTTVidDoS, "TT.Vidinis perdavimas"), drawn on A4
// portrait in millimetres on the printed-form engine's canvas: the page
// header on every sheet, one row per buffer line, the total after the last.
#pragma once

#include "printforms/forward.h"

#include <QString>

#include <functional>

namespace lowvalue {

class WriteOffDocument;
class TransferDocument;

// The page a printout draws on: dots per millimetre and the print font's
// size in dots.
struct PrintoutPage {
    double dotsPerMm = 4;
    int fontPixels = 16;
    QString fontName = QStringLiteral("Times New Roman");
};

// newPage starts the next sheet.
void DrawWriteOffPrintout(printforms::Canvas &canvas, const PrintoutPage &page, WriteOffDocument &document,
                          const std::function<void()> &newPage);
void DrawTransferPrintout(printforms::Canvas &canvas, const PrintoutPage &page, TransferDocument &document,
                          const std::function<void()> &newPage);

}  // namespace lowvalue
