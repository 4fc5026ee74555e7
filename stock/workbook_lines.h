// The workbooks a user hands the stock documents: the lines of a write-off
// or an internal movement (goods code, price, quantity by the side's
// layout) and the counts of a stocktaking act. Their numbers are read by
// the file-number reader, the whole sheet before anything is taken: a
// number no field keeps refuses the workbook, its row and column named.
#pragma once

#include "core/text_helpers.h"

#include <QList>
#include <QString>

#include <optional>

namespace excel {
class SheetCells;
}

namespace stock {

// A number of a workbook cell: as the workbook reader gives a number cell
// ("2.4", "5e-05"), or a text typed with a decimal comma ("2,5"); an empty
// cell is 0.
core::FileNumberRule WorkbookNumberRule();

// Where a document's lines stand: rows from `firstRow` to `lastRow` (0: the
// sheet's last), the goods code, price and quantity by column (from 1).
// The lines end before the first row whose code cell is blank
// (`endsBeforeBlankCode`), or else after the first row whose code is blank,
// 0 or no whole number.
struct WorkbookLinesLayout {
    int firstRow, lastRow;
    int code, price, quantity;
    bool endsBeforeBlankCode;
};

struct WorkbookLine {
    int row = 0;
    QString codeText;         // trimmed
    std::optional<int> code;  // none: no whole number
    double price = 0, quantity = 0;
    QString quantityText;     // as the cell holds it
};

// The lines of the sheet by the layout; with a refusal (a price or quantity
// the reader refuses, or a price times a quantity past the bound, at the
// price's column) none.
QList<WorkbookLine> ReadWorkbookLines(const excel::SheetCells &cells, const WorkbookLinesLayout &layout,
                                      QString *refusal);

}  // namespace stock
