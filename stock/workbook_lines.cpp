/*
 * Turns the cells of a sheet into document lines, row by row through the column layout, until the
 * layout's end is reached or a number is refused.
 */
#include "stock/workbook_lines.h"

#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

namespace stock {

core::FileNumberRule WorkbookNumberRule() {
    // The comma fall-back keeps every digit typed after the comma.
    return core::FileNumberRule(core::FileNumberForm::Cell).commaFallBack(20).zeroWhenEmpty();
}

QList<WorkbookLine> ReadWorkbookLines(const excel::SheetCells &cells, const WorkbookLinesLayout &layout,
                                      QString *refusal) {
    refusal->clear();
    QList<WorkbookLine> out;
    const int last = layout.lastRow > 0 ? layout.lastRow : cells.lastRow();
    const QString priceColumn = excel::columnName(layout.price);
    for (int r = layout.firstRow; r <= last; ++r) {
        WorkbookLine l;
        l.row = r;
        l.codeText = cells.text(r, layout.code).trimmed();
        if (layout.endsBeforeBlankCode && l.codeText.isEmpty())
            break;
        double read = 0;
        // A text that is no whole number leaves the code unset instead of 0; codeText keeps what
        // was typed for the importer's message.
        if (core::ReadFileField(l.codeText, core::FileNumberRule::whole(), &read))
            l.code = int(read);
        core::FileLineNumbers numbers(r);
        l.quantityText = cells.text(r, layout.quantity);
        l.quantity = numbers.read(excel::columnName(layout.quantity), l.quantityText, WorkbookNumberRule());
        l.price = numbers.read(priceColumn, cells.text(r, layout.price), WorkbookNumberRule());
        // The product is not kept. It is passed on to be checked, since a price and a quantity may
        // each fit a field while their amount does not.
        numbers.amount(priceColumn, l.price * l.quantity);
        if (numbers.refused()) {
            *refusal = numbers.refusal();
            return {};
        }
        out << l;
        if (!layout.endsBeforeBlankCode && l.code.value_or(0) == 0)
            break;
    }
    return out;
}

}  // namespace stock
