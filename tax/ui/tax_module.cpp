#include "tax/ui/tax_module.h"

namespace tax {

void TaxModule::registerWindows(core::FormRegistry &registry) { (void)registry; }

}  // namespace tax
