/*
 * Builds the fixed assets part of the program's menu: three lists of entries, for the
 * dictionaries, the operations and the reports. Each list goes to the registry in one add call,
 * and an entry joins a number, a caption and a command naming a window class by string. The
 * helpers decorate such commands: one attaches the name the window keeps its settings under,
 * another also puts a dialog before the window. Nothing is opened here. The compiler does not
 * check the class names, so a renamed window has to be renamed here as well.
 */
#include "fixedassets/ui/fixedassets_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"
#include "core/session_state.h"
#include "fixedassets/open_requests.h"

namespace fixedassets {

namespace {

// The window and the name it keeps its settings under.
core::MenuCommand named(const core::MenuCommand &c, const char *name) {
    // The name travels inside the command as a request payload, so a window class can be listed
    // with a settings name that differs from its class name: TfrmITSkaicBd carries "ITSkaicBd",
    // without the usual frm.
    FixedAssetWindowRequest p;
    p.FixedAssetWindowName = QString::fromLatin1(name);
    return c.carry(p);
}

// Given to orIf as the function itself, not as its result, so writing the menu lists does not read
// BYLIST; a call returns the session's value at that moment.
bool byList() { return core::session().fixedAssets.BYLIST; }

}  // namespace

void FixedAssetsModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // Puts a dialog before a report window. For example, dlg("TfrmITPadal", "frmITPadal",
    // "TITDialogas", 60030) becomes the named command for TfrmITPadal, to run after TITDialogas
    // with help number 60030. The settings name belongs to the report, not to the dialog.
    const auto dlg = [](const char *cls, const char *name, const char *dialog, int help) {
        return named(N(cls), name).after(U(dialog), help);
    };
    // The entries stand in the order of their caption keys, not of their numbers: 26 comes second
    // and 25 comes before 24. Moving an entry therefore means changing its caption key, while its
    // number can stay.
    menus.add(Module::FixedAssets, ModuleTop::Zodynai, {
        I(21, "&1. IT elementų sąrašas", F("TfrmITSaras")),
        I(26, "&2. Buhalterinės sąskaitos", F("TSaskForm")),
        I(22, "&3. IT buhalterinės klasės", N("TfrmKlases")),
        I(23, "&4. IT buhalterinės grupės", named(N("TfrmITGrupe"), "frmITGrupe")),
        I(25, "&5. Nusidėvėjimo skaičiavimo būdai", named(N("TfrmITSkaicBd"), "ITSkaicBd")),
        I(24, "&6. IT amortizacijos šifrai", named(N("TfrmITSifras"), "frmITSifras")),
        I(27, "&7. Materialiai atsakingi asmenys", F("TAsmForm")),
        I(28, "&8. Padaliniai", F("TfPadalSar")),
        I(29, "&9. Pirkimo, nurašymo, pardavimo priežastys", N("TfrmNuPaPriez")),
        I(30, "&A. IT rūšys", N("TfrmITRusys")),
        I(31, "&B. IT buvimo vietos", N("TfrmITVietos")),
        I(32, "&C. IT stovis", N("TfrmITStovis")),
        I(33, "&D. IT modulio parametrai", N("TfrmITParams")),
    });
    // Entries 42 and 43 name two windows each, with byList as the condition for the second one.
    // The entries inside submenu 50 all have number 0, the inner submenu included, so a number
    // does not identify an entry in this list.
    menus.add(Module::FixedAssets, ModuleTop::Operacijos, {
        I(41, "&1. IT kortelių formavimas iš pirkimų", F("TfrmTurtas")),
        I(42, "&2. IT kortelių formavimas",
          F("TfrmTurtas1").orIf(byList, U("TfrmITurtas1"))),
        I(43, "&3. IT kortelių formavimas iš likučių",
          F("TfrmLikuciai").orIf(byList, U("TfrmITLikuc"))),
        I(44, "&4. Ridos reikšmės", N("TfrmITRida")),
        I(45, "&5. Nusidėvėjimas už", F("TfrmNsdSkaic")),
        I(46, "&6. Įvedimo į eksploataciją aktas", named(N("TfrmEA_List"), "frmEA_List")),
        I(47, "&7. Nurašymo aktas", named(N("TfrmNA_List"), "frmNA_List")),
        I(48, "&8. Pardavimo aktas", named(N("TfrmPA_List"), "frmPA_List")),
        I(49, "&9. Inventorizacijos aprašas", named(N("TfrmITApyras"), "frmITApyras")),
        Sub(50, "&A. IT elementų judėjimas",
            {
                I(0, "IT priėmimo- perdavimo aktas", named(N("TfrmITPerdav"), "frmITPerdav")),
                Sub(0, "IT elementų perkėlimas (daugybinis)",
                    {
                        I(0, "IT perkėlimų aktų sąrašas",
                          named(N("TfrmITPerkel_List"), "frmITPerkel_List")),
                        I(0, "1. Asmuo, padalinys -> Asmuo, padalinys",
                          named(N("TfrmITPerkelAPAP"), "frmITPerkelAPAP")),
                        I(0, "2. Inv. Nr. -> Asmuo, padalinys",
                          named(N("TfrmITPerkelINAP"), "frmITPerkelINAP")),
                        I(0, "3. IT klasė -> IT klasė", named(N("TfrmITPerkelKLKL"), "frmITPerkelKLKL")),
                        I(0, "4. Padalinys -> Padalinys",
                          named(N("TfrmITPerkelPAPA"), "frmITPerkelPAPA")),
                    }),
            }),
        I(51, "&B. IT kortelės vertės keitimas", named(N("TfrmITVerte"), "frmITVerte")),
        I(52, "&C. Duomenų patikrinimas", N("TfrmItPatikr")),
    });
    // Most reports go through dlg, with either TITDialogas or TdlgPeriodas in front. Entry 70
    // spells the chain out because it carries no settings name. The help numbers do not follow the
    // entry order: 76 has 60100, while 70 has 60110. A new report needs a caption key not yet used
    // here; Z is already taken in the middle of the list.
    menus.add(Module::FixedAssets, ModuleTop::Ataskaitos, {
        I(61, "&1. Balansinės sąskaitos", dlg("TfrmITbalSas", "frmITbalSas", "TITDialogas", 60010)),
        I(62, "&2. Amortizaciniai šifrai", dlg("TfrmITAmsifras", "frmITAmsifras", "TITDialogas", 60020)),
        I(63, "&3. Padaliniai", dlg("TfrmITPadal", "frmITPadal", "TITDialogas", 60030)),
        I(64, "&4. Mat. atsakingi asmenys", dlg("TfrmITasmen", "frmITasmen", "TITDialogas", 60040)),
        I(65, "&5. Priemonės", dlg("TfrmITPriemone", "frmITPriemone", "TITDialogas", 60050)),
        I(66, "&6. IT klasės", dlg("TfrmItAtKlases", "frmItAtKlases", "TITDialogas", 60060)),
        I(67, "&7. Turto rūšys", dlg("TfrmITAtRusys", "frmITAtRusys", "TITDialogas", 60070)),
        I(68, "&8. Buvimo vietos", dlg("TfrmItAtBuv", "frmItAtBuv", "TITDialogas", 60080)),
        I(69, "&9. Stovis", dlg("TfrmItAtStovis", "frmItAtStovis", "TITDialogas", 60090)),
        I(70, "&A. Visai nusidėvėjęs IT", N("TfrmNusdTurt").after(U("TFrmITDlg1"), 60110)),
        I(71, "&B. Konservuotas IT", N("TfrmNeksTurt")),
        I(72, "&C. Naujai įsigytas, gautas IT", dlg("TfrmNaujTurt", "frmNaujTurt", "TdlgPeriodas", 60120)),
        I(73, "&D. Vertės keitimai, remonto išlaidos", dlg("TfrmAtaskVKR", "frmAtaskVKR", "TdlgPeriodas", 0)),
        I(74, "&E. Nurašytas IT", dlg("TfrmAtaskNU", "frmAtaskNU", "TdlgPeriodas", 60140)),
        I(75, "&F. Parduotas / perduotas IT", dlg("TfrmAtaskPA", "frmAtaskPA", "TdlgPeriodas", 60150)),
        I(76, "&G. Ateinančio laikotarpio sąnaudos", dlg("TfrmITAtSan", "frmITAtSan", "TITDialogas", 60100)),
        I(77, "&H. IT elementų sąrašas", N("TfrmITSarasas")),
        I(78, "&I. IT investicijų paskaičiavimas", named(N("TfrmITInvest"), "frmITInvest")),
        I(79, "&J. Laisva forma", named(N("TfrmLaisvFrm"), "frmLaisvFrm")),
        I(80, "&Z. Vartotojo ataskaita", N("TfrmITVartAtaskP")),
        I(81, "&K. Pirktas,nurašytas arba parduotas IT", N("TfrmItPirkSp")),
        I(82, "&L. IT likučiai datai", N("TfrmItLikSp")),
        I(0, "&M. Duomenys formai Nr.3", N("TfrmITVartApyskaita")),
    });
}

}  // namespace fixedassets
