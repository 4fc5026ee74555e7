// The sales invoice list TPardSar (core/widgets/document_lists.h).
#pragma once

#include "core/forward.h"

namespace sales {

void registerInvoiceList(core::FormRegistry &registry);

}  // namespace sales
