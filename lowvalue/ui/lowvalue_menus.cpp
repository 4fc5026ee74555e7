/*
 * Fills three top menus of the ShortTerm module, pairing each caption with a window name that is a
 * plain string, so the compiler can't notice when a window is renamed on one side only.
 */
#include "lowvalue/ui/lowvalue_module.h"

#include "core/menu_entries.h"

namespace lowvalue {

void LowValueModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // The digit after & is the entry's keyboard mnemonic, so it must stay unique within one menu;
    // 1 to 8 are taken here.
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
    // Entries 3 and 4 name TfrmNursar and TfrmVidsar, not the document windows TFrmTTNurDo1 and
    // TfrmTTVidDok.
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
}

}  // namespace lowvalue
