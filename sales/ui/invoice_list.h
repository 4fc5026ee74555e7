// The sales invoice list TPardSar (core/widgets/document_lists.h).
#pragma once

namespace core {
class FormRegistry;
}

namespace sales {

void registerInvoiceList(core::FormRegistry &registry);

}  // namespace sales
