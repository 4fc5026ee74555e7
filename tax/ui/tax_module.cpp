#include "tax/ui/tax_module.h"

#include "tax/ui/declaration_windows.h"

namespace tax {

void TaxModule::registerWindows(core::FormRegistry &registry) { registerDeclarationWindows(registry); }

}  // namespace tax
