/*
 * Fills the menus of the Stock module with dictionaries, operations and reports, and adds its
 * processing item and its two new-document entries. Windows and the command are named by text, so
 * a misspelt class name still compiles; the names here must equal the registered ones, as TVidSar
 * and TNurasym do with the class names of the stock lists.
 */
#include "stock/ui/stock_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"

namespace stock {

void StockModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    menus.add(Module::Stock, ModuleTop::Zodynai, {
        I(41, "&1. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
        I(42, "&2. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
        I(43, "&3. Įmonės darbuotojai", "Ctrl+F", F("TAsmForm")),
        I(44, "&4. Padaliniai", F("TfPadalSar")),
        I(45, "&5. Nurašymo priežastys", N("TfAtsNurPriez")),
    });
    menus.add(Module::Stock, ModuleTop::Operacijos, {
        I(81, "&1. Atsargų vidiniai judėjimai", F("TVidSar")),
        I(82, "&2. Atsargų nurašymai", F("TNurasym")),
    });
    // Items 122 and 123 name the same class, TApForma, and differ only in the mode text, so that
    // text is what tells the two reports apart.
    menus.add(Module::Stock, ModuleTop::Ataskaitos, {
        I(121, "&1. Atsargų likučiai", F("TfAtsargLikutisUzkl")),
        I(122, "2. Atsargų suminė apyvarta", N("TApForma").mode(U("Atsargų suminė apyvarta"))),
        I(123, "&3. Atsargų kiekinė apyvarta", N("TApForma").mode(U("Atsargų kiekinė apyvarta"))),
        I(124, "&4. Atsargų likučiai datai", N("TfrmAtsrgDat")),
        I(125, "&5. Atsargų judėjimas per laikotarpį", F("TfrmJudDatos")),
        I(126, "&6. Atsargų likučiai pagal savikainą", F("TfAtsargKaina")),
        I(127, "&7. Atsargų vidinis judėjimas", N("TfVidJudUzkl")),
        I(128, "&8. Atsargų nurašymai", N("TfAtsargNurasymUzkl")),
        I(129, "&9. Atsargų vidinio judėjimo dokumentų sąrašas", N("TfAtsargVidDokumUzkl")),
        I(130, "&A. Atsargų likučių trūkumai", F("TfAtsargTrukUzkl")),
        I(131, "&B. Atsargų pajamavimas pagal padalinius", N("TfPadalPajamUzkl")),
        I(132, "&C. Atsargų nurašymai pagal grupes", N("TfrmAtsNurasVart")),
    });
    menus.setProcessingItem(Module::Stock, core::ProcessingSlot::G, U("&G. Atsargų likučių perskaičiavimas"),
                            C("recalculateStockLots", "atsargų likučių perskaičiavimas", "",
                              "Atsargų likučių perskaičiavimas baigtas..."));
    // The empty key with the value 1 asks for a new document, the same value the document lists
    // hold in newDocumentValue. The second text repeats the caption of item 81 to the letter,
    // ampersand included; keep both in step when rewording.
    menus.addNewDocument(Module::Stock, {U("Naujas vidinis judėjimas"), U("&1. Atsargų vidiniai judėjimai"),
                                         F("TVidinis").newRecord(QString(), 1)});
    menus.addNewDocument(Module::Stock, {U("Naujas atsargų nurašymas"), U("&2. Atsargų nurašymai"),
                                         F("TNurasymas").newRecord(QString(), 1)});
}

}  // namespace stock
