/*
 * Fills the ledger's three top menus, two processing slots and a new-document entry in the
 * program's menu registry. An item joins a number and a caption, sometimes with a shortcut, to a
 * request that names its window by a string. Several items name the same window and differ in the
 * def or mode text that the request carries. The string has to equal the one the window is
 * registered under, as "TLikForma" does in the opening balances window, so a rename must be made
 * in both places.
 */
#include "ledger/ui/ledger_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"

namespace ledger {

void LedgerModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // The numbers run on from 41 while the caption keys go 1 to 9 and then A and B, so number 50
    // carries "&A.". Ctrl+S and Ctrl+P are also keys of the operation card's line grid, which
    // claims them while its closing mark is ticked.
    menus.add(Module::Ledger, ModuleTop::Zodynai, {
        I(41, "&1. Sąskaitos", "Ctrl+S", F("TSaskForm")),
        I(42, "&2. Operacijų šablonai", "Ctrl+B", F("TBopf1")),
        I(43, "&3. Įmonės informacija", "Ctrl+I", F("TImForm")),
        I(44, "&4. Ataskaitiniai laikotarpiai", "Ctrl+M", F("TPerForma")),
        I(45, "&5. Balanso apibrėžimas", "Ctrl+P", F("TListForm2").def("@@10")),
        I(46, "&6. Pelno (nuostolio) apibrėžimas", "Ctrl+R", F("TListForm2").def("@@11")),
        I(47, "&7. Finansinių rodiklių apibrėžimas", F("TFinRod").def("@@12")),
        I(48, "&8. Operacijų datų kontrolė", F("TKodat")),
        I(49, "&9. Padaliniai", F("TfPadalSar")),
        I(50, "&A. Sąnaudų straipsnių apibrėžimas", F("TListForm2").def("@@14")),
        I(51, "&B. Vartotojo ataskaitų apibrėžimas", F("TFinRod").def("@@22")),
    });
    menus.add(Module::Ledger, ModuleTop::Operacijos, {
        I(81, "&1. Buhalterinės operacijos", "Ctrl+O", F("Toperforma")),
        I(82, "&2. Pradiniai likučiai", "Ctrl+L", F("TLikForma")),
        I(83, "&3. Buhalterinių operacijų įvedimas", F("TfBuhOperIvedimas")),
    });
    // The mode text is given apart from the caption and may differ from it: item 133 passes
    // "Biudžet.įmonių Didžioji knyga" under a longer caption, so rewording a caption must not
    // touch the mode.
    menus.add(Module::Ledger, ModuleTop::Ataskaitos, {
        I(121, "&1. Bendrasis žurnalas", "Ctrl+U", N("TApForma").mode(U("Bendrasis žurnalas"))),
        I(122, "&2. Sąskaitų istorija", "Ctrl+Z", N("TApForma").mode(U("Sąskaitų istorija"))),
        I(123, "&3. Didžioji knyga", "Ctrl+G", N("TApForma").mode(U("Didžioji knyga"))),
        I(124, "&4. Balansas", "Ctrl+F", N("TApForma").mode(U("Balansas"))),
        I(125, "&5. Pelnas (nuostolis)", "Ctrl+E", N("TApForma").mode(U("Pelnas (nuostolis)"))),
        I(126, "&6. Vartotojo ataskaitos", F("TfAtVartSar").def("@@23")),
        I(127, "&7. Finansiniai rodikliai", F("TfAtVartSar").def("@@13")),
        I(128, "&8. Sąnaudų straipsniai", N("TApForma").mode(U("Sąnaudų straipsniai"))),
        I(129, "&9. Kasos knyga", N("TfKasosKnygaUzkl")),
        I(130, "&A. Valiutinių sąskaitų apyvarta", N("TfValiutSaskUzkl")),
        I(131, "&B. Koresponduojancių sąskaitų suvestinė", N("TfKorespSaskUzkl")),
        I(132, "&C. Sąskaitų apyvarta pagal mėnesius", N("TfSaskPagalMenUzkl")),
        I(133, "&D. Biudžetinių įmonių didžioji knyga",
          N("TApForma").mode(U("Biudžet.įmonių Didžioji knyga"))),
        I(134, "&E. Sąskaitų apyvarta pagal ketvirčius", N("TfSaskPagalKetvUzkl")),
        I(135, "&F. Sąskaitų apyvarta pagal padalinius", N("TfSaskApyvGrupUzkl")),
        I(136, "&G. Sąskaitų apyvartos pokytis pagal padalinius", N("TfSaskApyvPadalUzkl")),
    });
    // The slot's letter and the caption's letter are independent: slot G shows "&F." and slot H
    // shows "&D.".
    menus.setProcessingItem(Module::Ledger, core::ProcessingSlot::G, U("&F. Bendrojo žurnalo patikrinimas"),
                            C("journalCheck", "bendrojo žurnalo patikrinimas"));
    menus.setProcessingItem(Module::Ledger, core::ProcessingSlot::H,
                            U("&D. Didžiosios knygos likučių perskaičiavimas"),
                            C("recalculateLedgerBalances", "didžiosios knygos likučių perskaičiavimas", "",
                              "Likučių perskaičiavimas baigtas..."));
    menus.addNewDocument(Module::Ledger, {U("Nauja buhalterinė operacija"), U("&1. Buhalterinės operacijos"),
                                          N("TOperpForma").newRecord()});
}

}  // namespace ledger
