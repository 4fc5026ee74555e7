#include "printforms/ui/form_list_module.h"

#include "printforms/ui/form_list.h"

namespace printforms {

void FormListModule::registerWindows(core::FormRegistry &registry) { registerFormListWindows(registry); }

}  // namespace printforms
