#include "refdata/ui/refdata_module.h"

#include "refdata/ui/bank_windows.h"
#include "refdata/ui/chart_windows.h"
#include "refdata/ui/client_bank_account_window.h"
#include "refdata/ui/employee_windows.h"
#include "refdata/ui/grid_windows.h"

namespace refdata {

void RefdataModule::registerWindows(core::FormRegistry &registry) {
    core::registerDictionaryWindows(registry, chartListSpec(), chartCardSpec());
    core::registerDictionaryWindows(registry, employeeListSpec(), employeeCardSpec());
    core::registerDictionaryWindows(registry, bankListSpec(), bankCardSpec());
    registerGridWindows(registry);
    registerClientBankAccountWindow(registry);
}

}  // namespace refdata
