/*
 * Gathers the registration functions of the contract and order windows behind one module call, so
 * the code that sets up the form registry needs to know only the module and not the separate
 * windows.
 */
#include "contracts/ui/contract_windows_module.h"

#include "contracts/ui/contract_editor_window.h"
#include "contracts/ui/contract_list_window.h"
#include "contracts/ui/contract_picker_window.h"
#include "contracts/ui/forming_window.h"
#include "contracts/ui/income_definition_windows.h"
#include "contracts/ui/order_forming_window.h"
#include "contracts/ui/order_import_window.h"
#include "contracts/ui/reports/contract_list_windows.h"
#include "contracts/ui/reports/curator_summary_windows.h"
#include "contracts/ui/reports/employee_report_windows.h"
#include "contracts/ui/reports/execution_summary_windows.h"
#include "contracts/ui/reports/income_report_windows.h"
#include "contracts/ui/reports/order_fulfilment_windows.h"
#include "contracts/ui/reports/settlements_windows.h"
#include "contracts/ui/reports/supplier_orders_windows.h"
#include "contracts/ui/settings_windows.h"

namespace contracts {

// Passes the same registry to each window group in turn; the functions declared beside the windows
// do the actual registering. A new window file needs its own register function called here, or
// this module leaves its form name unknown to the registry and requests for that name cannot reach
// it through this module.
void ContractWindowsModule::registerWindows(core::FormRegistry &registry) {
    registerSettingsWindows(registry);
    registerContractLists(registry);
    registerContractEditors(registry);
    registerContractPicker(registry);
    registerFormingWindow(registry);
    registerOrderImportWindow(registry);
    registerOrderFormingWindow(registry);
    registerIncomeDefinitionWindows(registry);
    registerContractListWindows(registry);
    registerSupplierOrdersWindows(registry);
    registerOrderFulfilmentWindows(registry);
    registerCuratorSummaryWindows(registry);
    registerIncomeReportWindows(registry);
    registerEmployeeReportWindows(registry);
    registerExecutionSummaryWindows(registry);
    registerSettlementsWindows(registry);
}

}  // namespace contracts
