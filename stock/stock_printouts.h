// The printouts of the stock documents drawn as positioned text on the
// printed-form engine's canvas (the write-off act "Medžiagų nurašymo aktas",
// the movement's waybill), and their Excel workbooks. Qt Core: the window
// layer gives the canvas of a printer or a PDF, tests a recording one.
#pragma once

#include "platform/forward.h"
#include "printforms/forward.h"

#include <QString>

#include <functional>

namespace stock {

class WriteOffModel;
class MovementModel;

// The text print's geometry (BeginTextPrint): units per millimetre, the
// height of the characters, lines per page, the print font and its pixel size.
struct TextPrintGeometry {
    int unitsPerMm = 1;
    int lineHeight = 1;
    int linesPerPage = 60;
    QString fontName;
    int pixelSize = 10;
    int penWidth = 1;
};

// The act of the write-off the model shows; newPage starts the next sheet.
void DrawWriteOffAct(printforms::Canvas &canvas, const TextPrintGeometry &g, WriteOffModel &model,
                     const std::function<void()> &newPage);
// The waybill of the movement the model shows, at cost prices.
void DrawMovementWaybill(printforms::Canvas &canvas, const TextPrintGeometry &g, MovementModel &model,
                         const std::function<void()> &newPage);

// The amount in words of the act: the base currency's sign and "ct".
QString AmountWordsOf(double amount);
// Near 95 characters at a word boundary: the text of up to 99 characters on
// one line, a longer one on two.
QStringList SplitWordsLine(const QString &words);

// The act in a sheet: the short act (columns A to F) or the full one (A to J).
void FillWriteOffActSheet(excel::Sheet &sheet, WriteOffModel &model, bool full);
// The movement in a sheet shaped as its waybill.
void FillMovementSheet(excel::Sheet &sheet, MovementModel &model);
// The workbooks through the program's Excel start and finish: "Nurasymas"
// saved as "NURASYM", "Vidiniss" as "VIDINIS". The file written; empty when none.
QString WriteOffActToExcel(WriteOffModel &model, bool full);
QString MovementToExcel(MovementModel &model);

}  // namespace stock
