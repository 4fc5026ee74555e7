/*
 * Connects the import and export windows to the rest of the program through two registries that
 * the caller passes in. One method hands the form registry to the registering function of each
 * window unit, which adds its own forms; the other puts the import and export entries into the
 * processing menu. Neither method stores anything of its own or relies on the other having run.
 */
#include "exchange/ui/exchange_module.h"

#include "core/menu_entries.h"
#include "exchange/ui/auksas_import_window.h"
#include "exchange/ui/balance_export_windows.h"
#include "exchange/ui/client_import_window.h"
#include "exchange/ui/contract_analysis_window.h"
#include "exchange/ui/contract_sales_window.h"
#include "exchange/ui/csv_import_window.h"
#include "exchange/ui/debt_export_windows.h"
#include "exchange/ui/dos_assets_window.h"
#include "exchange/ui/dvt_import_window.h"
#include "exchange/ui/estimate_import_window.h"
#include "exchange/ui/excise_waybill_window.h"
#include "exchange/ui/excel_sales_window.h"
#include "exchange/ui/inventory_copy_window.h"
#include "exchange/ui/invoice_packet_window.h"
#include "exchange/ui/ledger_workbook_window.h"
#include "exchange/ui/lotus_import_window.h"
#include "exchange/ui/newhotel_import_window.h"
#include "exchange/ui/norfa_export_window.h"
#include "exchange/ui/payroll_codes_window.h"
#include "exchange/ui/phone_billing_window.h"
#include "exchange/ui/payroll_window.h"
#include "exchange/ui/goods_list_export_windows.h"
#include "exchange/ui/hub_window.h"
#include "exchange/ui/other_database_window.h"
#include "exchange/ui/period_export_windows.h"
#include "exchange/ui/rivile_export_window.h"
#include "exchange/ui/rivile_import_window.h"
#include "exchange/ui/sales_file_windows.h"
#include "exchange/ui/rkeeper_documents_window.h"
#include "exchange/ui/sales_csv_export_window.h"
#include "exchange/ui/sales_csv_window.h"
#include "exchange/ui/sanitex_export_window.h"
#include "exchange/ui/stock_balance_window.h"
#include "exchange/ui/uvs_import_window.h"

namespace exchange {

// A new window needs both its header above and its call here: without the call its form name never
// reaches the registry, so a request for that name has nothing to open. One call can add several
// forms; registerGoodsListExportWindows, for example, registers two.
void ExchangeModule::registerWindows(core::FormRegistry &registry) {
    registerHubWindow(registry);
    registerCsvImportWindow(registry);
    registerSalesCsvWindow(registry);
    registerClientImportWindow(registry);
    registerDvtImportWindow(registry);
    registerPayrollWindow(registry);
    registerPayrollCodesWindow(registry);
    registerOtherDatabaseWindow(registry);
    registerSalesCsvExportWindow(registry);
    registerEstimateImportWindow(registry);
    registerLedgerWorkbookWindow(registry);
    registerInventoryCopyWindow(registry);
    registerInvoicePacketWindow(registry);
    registerPeriodExportWindows(registry);
    registerGoodsListExportWindows(registry);
    registerDosAssetsWindow(registry);
    registerUvsImportWindow(registry);
    registerRivileImportWindow(registry);
    registerLotusImportWindow(registry);
    registerAuksasImportWindow(registry);
    registerNewHotelImportWindow(registry);
    registerNorfaExportWindow(registry);
    registerSanitexExportWindow(registry);
    registerSalesFileWindows(registry);
    registerRivileExportWindow(registry);
    registerBalanceExportWindows(registry);
    registerDebtExportWindows(registry);
    registerExciseWaybillWindow(registry);
    registerContractAnalysisWindow(registry);
    registerExcelSalesWindow(registry);
    registerStockBalanceWindow(registry);
    registerContractSalesWindow(registry);
    registerPhoneBillingWindow(registry);
    registerRKeeperDocumentsWindow(registry);
}

void ExchangeModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    // Both entries open the same form, TEksportas, so the mode text and not the form name tells
    // the hub which side was chosen. The ampersand makes the digit after it the entry's mnemonic
    // key.
    menus.addProcessing(1, Named(I(1, "&1. Importas", F("TEksportas").mode(U("Importas"))), "mnuImportas"));
    menus.addProcessing(2, Named(I(2, "&2. Eksportas", F("TEksportas").mode(U("Eksportas"))), "mnuEksportas"));
}

}  // namespace exchange
