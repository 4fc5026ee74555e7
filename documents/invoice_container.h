// The frame of the invoices' print containers (the purchase invoice's type 6,
// the sales invoice's type 3): a detail container that sets the company
// values and hands its own source to the side's fill, and the side's
// description (its document type, the shared groups that lead its header
// menu, its own header and row entries) that gives its variables menus and
// registers both.
#pragma once

#include "printforms/container.h"
#include "printforms/registry.h"
#include "printforms/variable_entries.h"

#include <functional>
#include <span>

namespace printforms {
enum class SharedGroup;
}

namespace documents {

class InvoiceContainer : public printforms::Container {
public:
    InvoiceContainer() : Container(Kind::Detail) {}

protected:
    // The company values, then the side's fill.
    void Kopijuoti(const printforms::PrintSource *source) final;
    // Fills the rest from the source when it is the side's own; any other
    // source leaves the company values only.
    virtual void fill(const printforms::PrintSource *source) = 0;
};

struct InvoicePrintSide {
    int documentType;
    // The shared groups placed first in the header menu, in this order.
    std::span<const printforms::SharedGroup> headerGroups;
    // The side's own header items (after which the groups are placed).
    std::function<void(QList<printforms::VariableItem> &header)> header;
    // The row items; the goods group goes first.
    std::span<const printforms::VariableEntry> rows;
    printforms::ContainerFactory container;
};

printforms::VariablesMenus InvoiceVariablesMenus(const InvoicePrintSide &side);
// The side's container and menus under its document type.
void RegisterInvoicePrinting(const InvoicePrintSide &side);

}  // namespace documents
