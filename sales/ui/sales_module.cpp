#include "sales/ui/sales_module.h"

namespace sales {

void SalesModule::registerWindows(core::FormRegistry &registry) {
    (void)registry;
}

}  // namespace sales
