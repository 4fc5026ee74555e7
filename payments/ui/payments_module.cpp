#include "payments/ui/payments_module.h"

#include "payments/ui/revaluation_list_window.h"

namespace payments {

void PaymentsModule::registerWindows(core::FormRegistry &registry) { registerRevaluationListWindow(registry); }

}  // namespace payments
