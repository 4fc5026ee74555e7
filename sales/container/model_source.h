// The open sales invoice model as the source of kind 0.
#pragma once

#include "sales/container/invoice_sources.h"

#include <functional>

namespace sales {

class InvoiceModel;

// Puts on the values what the invoice's own printing computes: the
// payment-conditions text, the advance-received date text and the five VAT
// groups. The invoice printing installs it; until then those print empty.
using OpenInvoicePrintHook = std::function<void(const InvoiceModel &, OpenInvoiceValues &)>;
OpenInvoicePrintHook &openInvoicePrintHook();

class InvoiceModelSource : public OpenInvoiceSource {
public:
    explicit InvoiceModelSource(const InvoiceModel &model) : model_(model) {}
    OpenInvoiceValues values() const override;

private:
    const InvoiceModel &model_;
};

}  // namespace sales
