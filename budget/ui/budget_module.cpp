#include "budget/ui/budget_module.h"

#include "budget/ui/psdf_definition_window.h"

namespace budget {

void BudgetModule::registerWindows(core::FormRegistry &registry) { registerPsdfDefinitionWindow(registry); }

}  // namespace budget
