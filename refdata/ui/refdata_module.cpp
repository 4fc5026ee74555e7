/*
 * Puts the windows of reference data into the form registry, one registration call after another.
 * Dictionaries fully described by a list definition and a card definition go in as pairs through
 * core::registerDictionaryWindows; the others bring a registration function of their own. The
 * calls share nothing but the registry, which each of them receives by reference.
 */
#include "refdata/ui/refdata_module.h"

#include "refdata/ui/bank_windows.h"
#include "refdata/ui/chart_windows.h"
#include "refdata/ui/client_bank_account_window.h"
#include "refdata/ui/client_card_window.h"
#include "refdata/ui/client_windows.h"
#include "refdata/ui/department_windows.h"
#include "refdata/ui/employee_windows.h"
#include "refdata/ui/goods_card_window.h"
#include "refdata/ui/goods_group_windows.h"
#include "refdata/ui/goods_picker_window.h"
#include "refdata/ui/goods_list_window.h"
#include "refdata/ui/grid_windows.h"
#include "refdata/ui/invoice_params_window.h"
#include "refdata/ui/language_list_window.h"
#include "refdata/ui/payment_windows.h"
#include "refdata/ui/price_list_windows.h"
#include "refdata/ui/settings_registration.h"
#include "refdata/ui/small_list_windows.h"
#include "refdata/ui/standing_payment_windows.h"

namespace refdata {

void RefdataModule::registerWindows(core::FormRegistry &registry) {
    core::registerDictionaryWindows(registry, chartListDef(), chartCardDef());
    core::registerDictionaryWindows(registry, employeeListDef(), employeeCardDef());
    core::registerDictionaryWindows(registry, bankListDef(), bankCardDef());
    core::registerDictionaryWindows(registry, goodsGroupListDef(), goodsGroupCardDef());
    // Goods are split: the list is an ordinary dictionary list and is registered alone, while the
    // card has its own registration in the next call. Both calls are needed for goods to have a
    // list and a card.
    core::registerDictionaryList(registry, goodsListDef());
    registerGoodsCardWindow(registry);
    registerPriceListWindows(registry);
    registerLanguageListWindow(registry);
    registerGoodsPickerWindow(registry);
    registerGridWindows(registry);
    registerClientBankAccountWindow(registry);
    registerSettingsWindows(registry);
    registerInvoiceParamsWindow(registry);
    registerSmallListWindows(registry);
    registerPaymentWindows(registry);
    registerStandingPaymentWindows(registry);
    registerClientListWindow(registry);
    registerClientCardWindow(registry);
    registerDepartmentWindows(registry);
}

}  // namespace refdata
