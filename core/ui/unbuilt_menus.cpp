/*
 * Adds three groups of items to the menu registry, all under the budget module; registerMenus does
 * the whole job in one pass and keeps no state of its own.
 */
#include "core/ui/unbuilt_menus.h"

#include "core/menu_entries.h"

namespace core {

void UnbuiltSubsystemsModule::registerMenus(MenuRegistry &menus) {
    using namespace menu;
    menus.add(Module::Budget, ModuleTop::Zodynai, {
        I(41, "&1. Padaliniai", F("TfPadalSar")),
        I(42, "&2. Projektai", F("TfProjekt")),
    });
    menus.add(Module::Budget, ModuleTop::Operacijos, {
        I(81, "&1. Duomenų kaupimas", N("TfSamatosKaupimas")),
    });
    menus.add(Module::Budget, ModuleTop::Ataskaitos, {
        I(121, "&1. Išlaidų paskirstymas", N("TfSamatosIslaiduUzkl")),
    });
}

}  // namespace core
