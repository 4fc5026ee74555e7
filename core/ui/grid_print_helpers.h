// The Enter-key walk of entry grids, the first row begun by typing, grid
// cell texts and plain-text printing.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QRect>
#include <QString>
#include <Qt>

class QPainter;
class QPrinter;

namespace core {

// Enter in an entry grid: the next column that is not read-only, continuing on
// the next row; past the last row a row is appended. Widgets other than table
// views are left alone.
void GridGoToNextEditableCell(QWidget *grid);

// A character typed into the grid while it has no row begins its first row
// as the key `beginKey` does there (Enter, Down), then goes into the row's
// cell (or the editor the beginning opened), as typing into a row does.
void beginFirstRowOnTypedKey(QAbstractItemView *grid, Qt::Key beginKey);

// Where DrawGridCellText starts the text (left of the text, top of the text).
QPoint gridCellTextOrigin(const QRect &cell, int alignment, int textWidth);
// alignment: 0 left, 1 right, 2 centre.
void DrawGridCellText(QPainter &painter, const QRect &cell, int alignment, const QString &text);

// Starts a plain-text print job "Rozarera" on the printer, painting through
// painter in the program's print font at 10 points, and gives the printer
// units per mm (page width div 210), the line height and the lines per page
// (page height div (line height + 2)). False when the job cannot start.
bool BeginTextPrint(QPrinter &printer, QPainter &painter, int *unitsPerMm, int *linesPerPage,
                    int *lineHeight);

}  // namespace core
