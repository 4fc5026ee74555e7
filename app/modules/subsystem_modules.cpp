/*
 * Creates the subsystem modules and hands them to core one by one, so the sequence of calls is the
 * order in which they join the program. The windowed start registers the window layer's module
 * first and then calls this; a batch run calls it without that module. Constructing a module here
 * must therefore not need a window.
 */
#include "app/modules/subsystem_modules.h"

#include "budget/ui/budget_module.h"
#include "contracts/contracts_module.h"
#include "contracts/ui/contract_windows_module.h"
#include "core/app_module.h"
#include "debts/ui/debts_module.h"
#include "exchange/ui/exchange_module.h"
#include "fixedassets/ui/fixedassets_module.h"
#include "ledger/ui/ledger_module.h"
#include "lowvalue/ui/lowvalue_module.h"
#include "maintenance/ui/maintenance_module.h"
#include "payments/ui/payments_module.h"
#include "bank/bank_batch_module.h"
#include "bank/ui/bank_module.h"
#include "printforms/printforms_module.h"
#include "printforms/ui/form_list_module.h"
#include "production/ui/production_module.h"
#include "purchases/purchases_module.h"
#include "purchases/ui/purchase_windows_module.h"
#include "refdata/ui/refdata_module.h"
#include "rent/ui/rent_module.h"
#include "sales/ui/sales_module.h"
#include "stock/ui/stock_module.h"
#include "tax/ui/tax_module.h"

#include <memory>

namespace app {

void registerSubsystemModules() {
    // Ownership passes to core with each call; nothing here keeps a pointer to a module.
    core::registerModule(std::make_unique<maintenance::MaintenanceModule>());
    core::registerModule(std::make_unique<contracts::ContractsModule>());
    // Contracts, printed forms, purchases and the bank each register two modules. The bank's pair
    // shows the reason: BankBatchModule adds a command line job and depends on no window, so the
    // job is there in a batch run too.
    core::registerModule(std::make_unique<contracts::ContractWindowsModule>());
    core::registerModule(std::make_unique<printforms::PrintFormsModule>());
    core::registerModule(std::make_unique<printforms::FormListModule>());
    core::registerModule(std::make_unique<debts::DebtsModule>());
    core::registerModule(std::make_unique<fixedassets::FixedAssetsModule>());
    core::registerModule(std::make_unique<lowvalue::LowValueModule>());
    core::registerModule(std::make_unique<purchases::PurchasesModule>());
    core::registerModule(std::make_unique<purchases::PurchaseWindowsModule>());
    core::registerModule(std::make_unique<refdata::RefdataModule>());
    core::registerModule(std::make_unique<rent::RentModule>());
    core::registerModule(std::make_unique<budget::BudgetModule>());
    core::registerModule(std::make_unique<ledger::LedgerModule>());
    core::registerModule(std::make_unique<sales::SalesModule>());
    core::registerModule(std::make_unique<payments::PaymentsModule>());
    core::registerModule(std::make_unique<bank::BankModule>());
    core::registerModule(std::make_unique<bank::BankBatchModule>());
    core::registerModule(std::make_unique<stock::StockModule>());
    core::registerModule(std::make_unique<production::ProductionModule>());
    core::registerModule(std::make_unique<tax::TaxModule>());
    core::registerModule(std::make_unique<exchange::ExchangeModule>());
}

}  // namespace app
