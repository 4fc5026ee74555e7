#include "core/ui/unbuilt_menus.h"

#include "core/menu_entries.h"

namespace core {

void UnbuiltSubsystemsModule::registerMenus(MenuRegistry &menus) {
    using namespace menu;
    menus.addProcessing(1, Named(I(1, "&1. Importas", F("TEksportas").mode(U("Importas"))), "mnuImportas"));
    menus.addProcessing(2, Named(I(2, "&2. Eksportas", F("TEksportas").mode(U("Eksportas"))), "mnuEksportas"));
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
    menus.add(Module::ShortTerm, ModuleTop::Zodynai, {
        I(0, "&1. Padaliniai", F("TfPadalSar")),
        I(0, "&2. Materialiai atsakingi asmenys", F("TAsmForm")),
        I(0, "&3. Sąskaitos", F("TSaskForm")),
        I(0, "&4. Turto rūšys", N("TfrmTTrusys")),
        I(0, "&5. TT buhalterinės klasės", N("TfrmTTKlases")),
        I(0, "&6. Pirkimo priežastys", N("TfrmTTpriez")),
        I(0, "&7. Nurašymo priežastys", N("TfAtsNurPriez")),
        I(0, "&8. TT kortelė", N("TfrmTTKorsar")),
    });
    menus.add(Module::ShortTerm, ModuleTop::Operacijos, {
        I(0, "&1. TT Likučiai", N("TfrmTLikS")),
        I(0, "&2.TT kortelių formavimas iš pirkimų", F("TfrmTTPirkS")),
        I(0, "&3. Nurašymas", F("TfrmNursar")),
        I(0, "&4. Vidinis perdavimas", F("TfrmVidsar")),
        I(0, "&5. Inventorizacijos aprašas", N("TfrmTTInvenT")),
    });
    menus.add(Module::ShortTerm, ModuleTop::Ataskaitos, {
        I(0, "&1. TT likučiai", N("TfrmTTAtLik")),
        I(0, "&2. TT likučiai datai", N("TFrmTTLikdat")),
        I(0, "&3. Naujai įsigytas, gautas TT", N("TfrmTTpirkNur")),
        I(0, "&4. Nurašytas TT", N("TfrmTTAtNur")),
        I(0, "&5. TTjudėjimas už laikotarpį", N("TfrmTTJudAt")),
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
