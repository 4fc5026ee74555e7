#include "core/ui/unbuilt_menus.h"

#include "core/menu_entries.h"

namespace core {

void UnbuiltSubsystemsModule::registerMenus(MenuRegistry &menus) {
    using namespace menu;
    menus.add(Module::Rent, ModuleTop::Zodynai, {
        I(41, "&1. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
        I(42, "&2. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
        I(43, "&3. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
        I(44, "&4. PVM tarifai", F("TPVMForm")),
        I(45, "&5. Padaliniai", F("TfPadalSar")),
        I(46, "&6. Nuomos paslaugų išlaidos", F("TfNuomIslaidos")),
    });
    menus.add(Module::Rent, ModuleTop::Operacijos, {
        I(81, "&1. Nuomos paslaugų išlaidų paskirstymas", F("TfNuomIslPaskirst")),
        I(82, "&2. Pardavimo faktūrų už nuomos paslaugas formavimas", F("TfNuomFaktForm")),
        I(83, "&3. Nuomos išlaidų tarifai", F("TfNuomIslTarifai")),
    });
    menus.add(Module::Rent, ModuleTop::Ataskaitos, {
        I(121, "&1. Nuomos paslaugų išlaidų paskirstymas", N("TfNuomIslaidUzkl")),
        I(122, "&2. Netiesioginių išlaidų paskirstymo kontrolė", N("TfIslKontrolUzkl")),
    });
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
