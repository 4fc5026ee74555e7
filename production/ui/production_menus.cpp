/*
 * Ties the production module to the program: the constructor installs the parameters hook,
 * registerWindows makes the forms known by name, databaseOpened loads the parameters and
 * registerMenus lists the entries that open those forms. Menus and windows meet only through the
 * form name strings, so a name must be spelled the same on both sides. The session's
 * ProductionVariant decides between two sets of windows for some entries.
 */
#include "production/ui/production_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"
#include "core/session_state.h"
#include "production/production_parameters.h"
#include "production/production_statement.h"
#include "production/ui/costs_windows.h"
#include "production/ui/needs_window.h"
#include "production/ui/parameters_window.h"
#include "production/ui/pickers.h"
#include "production/ui/produced_goods_window.h"
#include "production/ui/statement_windows.h"
#include "production/ui/production_document_windows.h"
#include "production/ui/receipt_windows.h"
#include "production/ui/register_windows.h"
#include "production/ui/recipe_print_window.h"
#include "production/ui/recipe_windows.h"

namespace production {

namespace {

// MedzN of Gamparam.db above 0: the second set of production windows.
bool secondSet() { return core::session().ProductionVariant > 0; }

}  // namespace

ProductionModule::ProductionModule() { installProductionParametersHook(); }

void ProductionModule::registerWindows(core::FormRegistry &registry) {
    registerPickerWindows(registry);
    registerParametersWindow(registry);
    registerRecipeWindows(registry);
    registerRecipePrintWindow(registry);
    registerNeedsWindow(registry);
    registerProductionDocumentWindows(registry);
    registerProductionReceiptWindows(registry);
    registerRegisterWindows(registry);
    registerProducedGoodsWindows(registry);
    registerStatementPrinting();
    registerStatementWindows(registry);
    registerCostsWindows(registry);
}

// The constructor installs only the hook; the values are loaded here, so code that runs before the
// database is open must not count on them.
void ProductionModule::databaseOpened() { LoadProductionParameters(); }

void ProductionModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // The Ctrl letters and the entry numbers in the three lists of this method are all different;
    // a new entry has to keep to that, or one shortcut would stand for two commands.
    menus.add(Module::Production, ModuleTop::Zodynai, {
        I(41, "&1. Sąskaitos", "Ctrl+S", F("TSaskForm")),
        I(42, "&2. Materialiai atsakingi asmenys", "Ctrl+B", F("TAsmForm")),
        I(43, "&3. Parametrai", "Ctrl+I", F("TGamparF")),
        I(44, "&4. Įmonės klientai", "Ctrl+P", F("Ttiepirforma")),
        I(45, "&5. Padaliniai", "Ctrl+R", F("TfPadalSar")),
        I(46, "&6. Atsargos ir paslaugos", "Ctrl+T", F("TPrek")),
        I(47, "&7. Ataskaitiniai laikotarpiai", "Ctrl+M", F("TPerForma")),
        I(48, "&8. Atsargų ir paslaugų grupės", "Ctrl+E", F("TfGrupes")),
    });
    // orIf gets the function secondSet itself and not its result, so the session is read whenever
    // the function is called. With ProductionVariant 0 it answers false, with 1 true. TGamDF11 is
    // the name given in registerProductionReceiptWindows.
    menus.add(Module::Production, ModuleTop::Operacijos, {
        I(81, "&1. Receptūra", "Ctrl+O", N("TfGamReceptSar")),
        I(82, "&2. Gamyba", "Ctrl+L", F("TGamSar4Form").orIf(secondSet, U("TGamDF11"))),
        I(83, "3. Žaliavų poreikių kalkuliacija", N("TGamkalF")),
    });
    menus.add(Module::Production, ModuleTop::Ataskaitos, {
        I(121, "&1. Pagamintų prekių sąrašas", "Ctrl+U",
          F("TGamAt1").orIf(secondSet, U("TGamAt4F"))),
        I(122, "&2. Nurašytų medžiagų sąrašas", "Ctrl+Z",
          F("TGamAt2").orIf(secondSet, U("TGamAt5F"))),
        I(123, "&3. Gamybinė apyskaita", N("TfGamApyskUzkl")),
        I(124, "&4. Gamybos išlaidos", N("TfGamybosIslUzkl")),
    });
}

}  // namespace production
