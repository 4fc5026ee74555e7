/*
 * Describes the sales part of the main menu as data: three groups of entries, two items in the
 * processing slots G and H, and the list of commands that start a new document. Nothing is opened
 * here; each entry only joins a caption to a command that the menu registry keeps. Windows and
 * commands are named by plain strings, so a misspelt name compiles and shows up only when the
 * entry is used. The new-document commands are tied to entries of the second group by caption, so
 * those texts have to stay equal.
 */
#include "sales/ui/sales_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"
#include "refdata/open_requests.h"

namespace sales {

namespace {

// A function and not an inline entry, because the request has to be filled before the command
// takes it along. The switch is what tells the parameters form to work for sales.
core::MenuCommand salesParameters() {
    refdata::InvoiceParametersRequest p;
    p.SalesParametersSwitch = true;
    return core::menu::F("TPardfPar").carry(p);
}

}  // namespace

// The helper names are pulled in for this function alone, since names this short would easily
// clash in a wider scope; salesParameters above spells its helper out in full for that reason.
void SalesModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // The numbers run from 41 to 60 without a gap. The mnemonics go 1 to 9 and then by letter,
    // passing from H straight to J, and each is used once, so a key press picks one entry. A new
    // entry needs a free number and a free mnemonic.
    menus.add(Module::Sales, ModuleTop::Zodynai, {
        I(41, "&1. Pardavimų sąskaitos", "Ctrl+R", F("Tpardforma")),
        I(42, "&2. Pastovios įplaukos", F("TfPastMokSar").withKind(2)),
        I(43, "&3. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
        I(44, "&4. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
        I(45, "&5. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
        I(46, "&6. PVM tarifai", F("TPVMForm")),
        I(47, "&7. Mokėjimo terminai", F("TMokTer")),
        I(48, "&8. Bankai", "Ctrl+S", F("TBankai")),
        I(49, "&9. Mokėjimo būdai (sąlygos)", "Ctrl+H", F("TMbForm")),
        I(50, "&A. Valiutos", F("TValiuta")),
        Named(I(51, "&B. Kainoraščiai", F("TPoFKainSr")), "Kainoraiai3"),
        I(52, "&C. Klientų kategorijos", F("TPoFPirkTiekKat")),
        I(53, "&D. Vairuotojai", F("TfVairuotojai")),
        I(54, "&E. PVM deklaracijos apibrėžimas", F("TfPVMdeklaAp")),
        I(55, "&F. Miestai ir rajonai", F("TfMiestai")),
        I(56, "&G. Projektai", F("TfProjekt")),
        I(57, "&H. Objektai", F("TfObjekt")),
        I(58, "&J.  Akcizai", N("TfAkcizai")),
        I(59, "&K. Maršrutai", N("TfMarsrutai")),
        I(60, "&L. Pardavimo dokumentų serijos", N("TfDokumentuNr")),
    });
    // The nested entries carry 0 except "Bankas", which carries 52, a number that "Klientų
    // kategorijos" has in the group above. A number alone therefore does not tell one entry of
    // this module from another.
    menus.add(Module::Sales, ModuleTop::Operacijos, {
        I(81, "&1. Pardavimo faktūros", F("TPardSar").chooser(QString())),
        I(82, "&2. Sąskaitos išankstiniam mokėjimui", F("TParUzsSar").chooser(U("@@@6A"))),
        I(83, "&3. Įplaukos", F("TIplSar")),
        I(84, "&4. Tarpusavio atsiskaitymo aktai", F("TPoFSudSar")),
        I(85, "&5. Pirkėjų skolų valiuta perskaičiavimas ", F("TfSkolValiutPersk")),
        I(86, "&6. Parduotų prekių (atsargų) grąžinimas", F("TfPardGrazSar")),
        I(87, "&7. Automatinis avansų padengimas", F("TfAvansPadeng").withKind(1)),
        I(88, "&8. Paslaugų pardavimo faktūrų tvirtinimas", F("TfPardTvirt")),
        I(89, "&9. Permokėtų dokumentų dengimas", F("TfPermokPadeng").withKind(1)),
        I(90, "&A. Debeto mokėjimo pavedimų formavimas", F("TfIplFormav")),
        Sub(91, "&B. Kasos čekiai",
            {
                I(0, "1. Kasos čekių sąrašas", N("TfrmKasosCekiai")),
                I(0, "2. Perkelti prekes į kasos aparatą", N("TfrmPrekes2Kasa")),
                I(0, "3. Suformuoti pardavimo faktūrą", C("newSalesInvoice", "pardavimo faktūra")),
            }),
        Sub(92, "&C. Įplaukos iš elektroninio banko",
            {
                I(52, "Bankas", F("TfElBankIpl")),
                I(0, "Už komunalines paslaugas", N("TfIplKomunal")),
                I(0, "LK pajamos", N("TfIplaukosLK").withKind(0)),
                I(0, "Klientų atsisk.sąskaitų importas", N("TfImportKlientAsask")),
            }),
        I(93, "&D. Krovinio važtaraščiai", F("TfVaztarSar")),
        I(94, "&E. Pardavimo kainų keitimas", F("TfKainKeitimSar")),
    });
    // A kind, where an entry of this group has one, is 1, while the groups above also use 0 and 2.
    // It travels with the command, so an entry copied without it asks for something else.
    menus.add(Module::Sales, ModuleTop::Ataskaitos, {
        I(121, "&1. Įplaukų prognozė", N("TfMokPrognozUzkl").withKind(1)),
        I(122, "&2. Įplaukų žurnalas", N("TfMokZurnalUzkl").withKind(1)),
        I(123, "&3. Periodinė pirkėjų suvestinė", N("TfSkolaUzklausa")),
        I(124, "&4. Pardavimo faktūrų žurnalas", N("TfFaktZurnalUzkl").withKind(1)),
        I(125, "&5. Parduotų prekių (paslaugų) pelnas/nuostolis", N("TfPardPelnasUzkl")),
        I(126, "&6. Pardavimai mažesni už savikainą", N("TfPardPigiauSavik")),
        I(127, "&7. Parduotos prekės (paslaugos) pagal grupes", N("TPoFPrekesUzkl").withKind(1)),
        I(128, "&8. PVM deklaracija", N("TfPVMdeklaUzkl")),
        I(129, "&9. Tarpusavio atsiskaitymo aktų sąrašas", N("TPoFSuderSarUzkl")),
        I(130, "&A. Krovinio važtaraščių žurnalas", N("TfVaztarZurnalUzkl")),
        I(131, "&B. Pardavimų analizė", N("TfPardAnalizeUzkl").withKind(1)),
        I(132, "&C. Prekės atiduotos konsignacijai", N("TfPrekesKonsignUzkl")),
        I(133, "&D. Pardavimai realizacinėmis kainomis ", N("TfPardRkainaUzkl")),
        I(134, "&E. Uždelstos klientų skolos", N("TfUzdelstuSkoluUzkl").withKind(1)),
        I(135, "&F. Parduotų prekių grąžinimai", N("TfPardGrazUzkl")),
        I(136, "&G. Išrašomų PVM sąskaitų faktūrų registras", N("TfForma0672")),
        I(137, "&H. Prekių trūkumai", N("TfPrekTrukUzkl")),
        I(138, "&J. Sąskaitų išankstiniam apmokėjimui žurnalas", N("TfSaskIsZurnalUzkl").withKind(1)),
        I(139, "&K. Įplaukų žurnalas pagal grupes", N("TfMokZurnalGrup").withKind(1)),
        I(140, "&L. Pardavimo faktūrų žurnalas pagal grupes", N("TfFakturZurnalGrup").withKind(1)),
        I(141, "&M. Prekių ir paslaugų tiekimo į kitas ES valstybes ataskaita (FR0564)",
          N("TfForma0564")),
    });
    // The letter in the caption repeats the slot, G here and H below; move an item to another slot
    // and its caption has to change too.
    menus.setProcessingItem(Module::Sales, core::ProcessingSlot::G, U("&G. Pardavimų faktūrų parametrai"),
                            salesParameters());
    // Runs a named command instead of opening a form; the texts after the name go with it, the
    // last one announcing that the recalculation is finished.
    menus.setProcessingItem(Module::Sales, core::ProcessingSlot::H, U("&H. Pirkėjų likučių perskaičiavimas"),
                            C("recalculateClientDebts", "klientų likučių perskaičiavimas", "Pardavimai",
                              "Likučių perskaičiavimas baigtas..."));
    // The second argument is the caption of the Operacijos entry that governs the command, and an
    // empty one means none.
    const auto add = [&menus](const char *caption, const char *governs, const core::MenuCommand &c) {
        menus.addNewDocument(Module::Sales, {U(caption), U(governs), c});
    };
    // "&1. Pardavimo faktūros" is the caption of entry 81 letter for letter, mnemonic included.
    // Renaming or renumbering an entry there means the same edit here.
    add("Nauja faktūra", "&1. Pardavimo faktūros", F("TPardavimas").newRecord(QStringLiteral("FaktNr")));
    add("Nauja išankstinė sąskaita", "&2. Sąskaitos išankstiniam mokėjimui",
        F("TPardUzsa").newRecord(QStringLiteral("FaktNr")));
    // The field name differs with the document: receipts give Mnum where the invoices give FaktNr,
    // and the settlement act below gives none.
    add("Nauja įplauka", "&3. Įplaukos", F("TIplaukos").newRecord(QStringLiteral("Mnum")));
    add("Naujas tarpusavio aktas", "&4. Tarpusavio atsiskaitymo aktai", F("TPoFSuder").newRecord());
    // The return act is never governed.
    add("Naujas grąžinimo aktas", "", F("TfPardGraz").newRecord(QStringLiteral("FaktNr")));
}

}  // namespace sales
