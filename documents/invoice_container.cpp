/*
 * Sets the company values before a side's own fill when an invoice is printed, and registers the
 * side's container and menus under its document type.
 */
#include "documents/invoice_container.h"

#include "printforms/fillers.h"

namespace documents {

void InvoiceContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    fill(source);
}

printforms::VariablesMenus InvoiceVariablesMenus(const InvoicePrintSide &side) {
    printforms::VariablesMenus m;
    side.header(m.header);
    int at = 0;
    for (const printforms::SharedGroup group : side.headerGroups) {
        printforms::InsertSharedGroup(m.header, at, group);
        // Moves past the group just inserted, so the groups keep their listed order; inserting
        // each at 0 would reverse them.
        at += int(printforms::SharedVariablesMenu(group).items.size());
    }
    printforms::AppendVariables(m.rows, side.rows);
    printforms::InsertSharedGroup(m.rows, 0, printforms::SharedGroup::Goods);
    return m;
}

void RegisterInvoicePrinting(const InvoicePrintSide &side) {
    printforms::RegisterContainer(side.documentType, side.container);
    printforms::RegisterVariablesMenus(side.documentType, InvoiceVariablesMenus(side));
}

}  // namespace documents
