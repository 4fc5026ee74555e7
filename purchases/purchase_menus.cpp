/*
 * Fills the menus of the purchases module. registerMenus hands the registry three top menus of
 * numbered entries, two processing items and the items for new documents, each tied to a command.
 * Calls chained on a command set what goes along with it, such as a kind, a mode, a chooser text
 * or a carried payload. The new-document items refer back to the list entries by caption, so the
 * two parts have to be changed together.
 */
#include "purchases/purchases_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"
#include "core/company_settings.h"
#include "payments/open_requests.h"
#include "refdata/open_requests.h"

namespace purchases {

namespace {

// Handed to orIf as a function and not as a value, so the company type is read when the function
// is called, not while the menu is being built.
bool companyTypeOne() { return core::companySettings().companyType == 1; }

// The flag travels as a payload of the command. The payments list is opened with 0 and the
// printing entry of the submenu "Ekstra mokėjimo pavedimai" with 1, so both share one request
// type.
core::MenuCommand printFlag(const core::MenuCommand &c, int flag) {
    payments::PaymentOrderPrintRequest p;
    p.PaymentOrderPrintFlag = flag;
    return c.carry(p);
}

}  // namespace

void PurchasesModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // Each entry gives its number, its caption with '&' before the access key, a shortcut where it
    // has one, and its command. The numbers run 41 to 62 here, 81 to 92 and 121 to 145 in the next
    // two menus, without a repeat; a new entry should keep to that. For "Bankai" the command names
    // a second window, TBaras, tied to the company type test.
    menus.add(Module::Purchases, ModuleTop::Zodynai, {
        I(41, "&1. Pirkimų sąskaitos", "Ctrl+P", F("Tpirkforma")),
        I(42, "&2. Pastovūs mokėjimai", F("TfPastMokSar").withKind(1)),
        I(43, "&3. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
        I(44, "&4. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
        I(45, "&5. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
        I(46, "&6. PVM tarifai", F("TPVMForm")),
        I(47, "&7. Mokėjimo terminai", F("TMokTer")),
        I(48, "&8. Įmonės darbuotojai", "Ctrl+F", F("TAsmForm")),
        I(49, "&9. Bankai", "Ctrl+S", F("TBankai").orIf(companyTypeOne, U("TBaras"))),
        I(50, "&A. Mokėjimo būdai (sąlygos)", "Ctrl+H", F("TMbForm")),
        I(51, "&B. Valiutos", F("TValiuta")),
        I(52, "&C. Mokesčiai, rinkliavos ir kitos įmokos", F("TfImokos")),
        I(53, "&D. Papildomos išlaidos", F("TIslaidos")),
        I(54, "&E. Klientų kategorijos", F("TPoFPirkTiekKat")),
        I(55, "&F. Įsiskolinimo analizės apibrėžimai", F("TPoFSkolAnalizApibr1")),
        I(56, "&G. Avanso apyskaitų išlaidos", F("TfAvansIsl")),
        I(57, "&H. Padaliniai", F("TfPadalSar")),
        I(58, "&J. Miestai ir rajonai", F("TfMiestai")),
        I(59, "&K. Projektai", F("TfProjekt")),
        I(60, "L. Objektai", F("TfObjekt")),
        I(61, "&M. PSDF biudžeto išlaidų vykdymo apyskaitos parametrai", N("TfPSDFapyskaitosAp")),
        I(62, "&N. Viešujų pirkimų kodai", N("TfVPkodai")),
    });
    // The captions of the first five entries are repeated word for word by the new-document items
    // further down. The entries inside the submenu carry the number 0, unlike those of the menus
    // themselves, so they cannot be told apart by number.
    menus.add(Module::Purchases, ModuleTop::Operacijos, {
        I(81, "&1. Faktūros", "Ctrl+I", F("TPirkSar").chooser(QString())),
        I(82, "&2. Sąskaitos", "Ctrl+F", F("TPirfsar").chooser(QString())),
        I(83, "&3. Sąskaitos išankstiniam apmokėjimui", F("TPirUzsSar").chooser(U("@@@1A"))),
        I(84, "&4. Mokėjimai", "Ctrl+M", printFlag(F("TMokSar"), 0)),
        I(85, "&5. Kasos išlaidų orderiai", F("TKioSar")),
        I(86, "&6. Tiekėjų skolų valiuta perskaičiavimas ", F("TfSkolValiutPersk")),
        Sub(87, "&7. Ekstra mokėjimo pavedimai",
            {
                I(0, "Tiekėjų skolų paskaičiavimas", N("TfTiekSkolos")),
                I(0, "Mokėjimo pavedimų formavimas", F("TfEkstraMokejim")),
                I(0, "Mokėjimo pavedimų spausdinimas", printFlag(F("TfEkstraSpausd"), 1)),
                I(0, "Parametrai", F("TfEkstraParam")),
            }),
        I(88, "&8. Elektroniniai pavedimai", F("TPoFElPav")),
        I(89, "&9. Pirktų prekių(atsargų) grąžinimas", F("TfPirkGrazSar")),
        I(90, "&A. Automatinis avansų dengimas", F("TfAvansPadeng").withKind(2)),
        I(91, "&B. Avanso apyskaitos", F("TfAvansSar")),
        I(92, "&C. Permokėtų dokumentų dengimas", F("TfPermokPadeng").withKind(2)),
    });
    // One window can stand behind several entries, with the kind alone telling them apart:
    // TfMokZurnalGrup is opened with 2 for the payment journal by groups and with 3 for "Kasinės
    // išlaidos". Dropping withKind from either would make the two commands alike.
    menus.add(Module::Purchases, ModuleTop::Ataskaitos, {
        I(121, "&1. Mokėjimų prognozė", N("TfMokPrognozUzkl").withKind(2)),
        I(122, "&2. Mokėjimų žurnalas", N("TfMokZurnalUzkl").withKind(2)),
        I(123, "&3. Periodinė tiekėjų suvestinė", N("TfSkolaUzklausa")),
        I(124, "4. Pirkimo sąskaitų žurnalas", N("TfFaktZurnalUzkl").withKind(2)),
        I(125, "&5. Pirktos prekės (paslaugos) pagal grupes", N("TPoFPrekesUzkl").withKind(0)),
        I(126, "&6. Kasos išlaidų orderių sąrašas",
          N("TApForma").mode(U("Kasos išlaidų orderių sąrašas"))),
        I(127, "&7. Tiekėjo parduotos prekės", N("TfTiekPardPrekesUzkl")),
        I(128, "&8. Įsiskolinimo analizė", N("TPoFSkolAnalizUzkl")),
        I(129, "&9. Atsakingų asmenų skolų suvestinė", N("TfAtsakAsmUzkl")),
        I(130, "&A. Pirkimų papildomos išlaidos", N("TfPapildIslUzkl")),
        I(131, "&B. Pirkimų analizė", N("TfPardAnalizeUzkl").withKind(2)),
        I(132, "&C. Kreditorinis įsiskolinimas pagal išlaidų straipsnius", N("TfSkolosPagalStrUzkl")),
        I(133, "&D. Klientų suvestinė pagal padalinius,projektus,objektus", N("TfKlientPagalProjUzkl")),
        I(134, "&E. PSDF biudžeto išlaidų vykdymo apyskaita", N("TfPSDFapyskaitaUzkl")),
        I(135, "&F. Gaunamų PVM sąskaitų faktūrų registras", N("TfForma0671")),
        I(136, "&F. Sąskaitų išankstiniam apmokėjimui žurnalas", N("TfSaskIsZurnalUzkl").withKind(2)),
        I(137, "&G. Uždelstos skolos klientams", N("TfUzdelstuSkoluUzkl").withKind(2)),
        I(138, "&H. Avanso apyskaitų žurnalas", N("TfAvApyskZurnalUzkl")),
        I(139, "&J. Faktūrų apmokėjimai pagal išlaidų straipsnius", N("TfFakturosMokUzkl")),
        I(140, "K. Mokėjimų žurnalas pagal grupes", N("TfMokZurnalGrup").withKind(2)),
        I(141, "L. Pirkimo faktūrų žurnalas pagal grupes", N("TfFakturZurnalGrup").withKind(2)),
        I(142, "&M. Kasinės išlaidos", N("TfMokZurnalGrup").withKind(3)),
        I(143, "&N. Laikotarpio išlaidos", N("TfPardPajamUzkl")),
        I(144, "&O. Forma FR0471", N("TfForma0471")),
        I(145, "&S. Įsigytų prekių registravimo žurnalas", N("TfPirkimESUzkl")),
    });
    // The request is carried with its default values, none of its fields being set here.
    menus.setProcessingItem(Module::Purchases, core::ProcessingSlot::G, U("&G. Pirkimų parametrai"),
                            F("TPardfPar").carry(refdata::InvoiceParametersRequest()));
    // This command is built from a name and its texts, in place of a window name as in the item
    // above.
    menus.setProcessingItem(Module::Purchases, core::ProcessingSlot::H, U("&H. Tiekėjų likučių perskaičiavimas"),
                            C("recalculateClientDebts", "klientų likučių perskaičiavimas", "Pirkimai",
                              "Likučių perskaičiavimas baigtas..."));
    // The second argument repeats the caption of the matching entry in Operacijos, access key and
    // number included, so a caption changed there has to be changed here too. The registry is
    // captured by reference, which is sound because the lambda is used only within this call.
    const auto add = [&menus](const char *caption, const char *governs, const core::MenuCommand &c) {
        menus.addNewDocument(Module::Purchases, {U(caption), U(governs), c});
    };
    // newRecord is given the number field of the document: FaktNr for the three kinds of invoice,
    // Mnum for a payment and Nr for a cash order.
    add("Nauja faktūra", "&1. Faktūros", F("TPirkimas").newRecord(QStringLiteral("FaktNr")));
    add("Nauja sąskaita", "&2. Sąskaitos", F("TPirkFakt").newRecord(QStringLiteral("FaktNr")));
    add("Nauja išankstinė sąskaita", "&3. Sąskaitos išankstiniam apmokėjimui",
        F("TPirkUzsa").newRecord(QStringLiteral("FaktNr")));
    add("Naujas mokėjimas", "&4. Mokėjimai", F("TMokejimas").newRecord(QStringLiteral("Mnum")));
    add("Naujas kasos išlaidų orderis", "&5. Kasos išlaidų orderiai", F("TKioForm").newRecord(QStringLiteral("Nr")));
}

}  // namespace purchases
