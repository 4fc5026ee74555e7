// The window side of the stock documents' printouts and hand-overs: the act
// and the waybill printed on the default printer, or without one into a PDF
// in the work folder; the print-form lists of types 13 and 14; the
// consignment waybill window; the collector import's progress window.
#pragma once

#include "core/page_description.h"

#include <QString>

#include <functional>

class QWidget;

namespace stock {

class WriteOffModel;
class MovementModel;
struct WaybillRequest;

// The act of the shown write-off. pdfPath, when given, forces a PDF there
// (nothing is opened). Returns what was drawn.
core::PageDescription PrintWriteOffAct(WriteOffModel &model, QWidget *parent, const QString &pdfPath = QString());
// The waybill of the shown movement.
core::PageDescription PrintMovementWaybill(MovementModel &model, QWidget *parent,
                                           const QString &pdfPath = QString());
// The same drawn only into a page description, at a printer's resolution.
core::PageDescription RecordWriteOffAct(WriteOffModel &model, int dpi = 600);
core::PageDescription RecordMovementWaybill(MovementModel &model, int dpi = 600);

// The stored print forms of the write-off (type 14) and the movement (13).
void ShowWriteOffForms(WriteOffModel &model, QWidget *parent);
void ShowMovementForms(MovementModel &model, QWidget *parent);
// The consignment waybill card for a source kind (1 movement, 3 write-off)
// and number, handed the window's header and lines as they stand.
void OpenWaybill(int sourceKind, int number, const WaybillRequest &window, QWidget *parent);
// What the open movement and write-off hand the card: the date, the
// receiving (or writing-off) department, the lines with a goods code.
WaybillRequest MovementWaybill(const MovementModel &model);
WaybillRequest WriteOffWaybill(const WriteOffModel &model);
// The progress window of the collector import; false when "Nutraukti" was pressed.
std::function<bool(int step, int of)> collectorProgress(QWidget *parent);

}  // namespace stock
