/*
 * Registers the menu entries of the contracts module: dictionaries, operations, reports and the
 * new-document commands. The same form names serve several entries, told apart by a mode or a kind
 * number that travels with the command. The kinds used in the operations menu and in the
 * new-document commands must agree, as both lead to the same sets of documents.
 */
#include "contracts/contracts_module.h"

#include "core/app_module.h"
#include "core/menu_entries.h"
#include "contracts/open_requests.h"

namespace contracts {

namespace {

// Makes a command that opens a form on a new record of the given kind; the kind rides along in a
// ContractRequest, unlike the list entries, which set it by withKind.
core::MenuCommand ofKind(const core::MenuCommand &c, int kind) {
    ContractRequest p;
    p.ContractKind = kind;
    return c.newRecord().carry(p);
}

}  // namespace

void ContractsModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    // Entries 45 and 48 open the same form; mode "2" turns the second one to order kinds, as
    // ContractKindsModel reads it.
    menus.add(Module::Contracts, ModuleTop::Zodynai, {
        I(41, "&1. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
        I(42, "&2. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
        I(43, "&3. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
        I(44, "&4. PVM tarifai", F("TPVMForm")),
        I(45, "&5. Sutarčių rūšys", N("TPoFSutRusys")),
        I(46, "&6. Sutarčių parametrai", F("TPoFSutartParam")),
        I(47, "&7. Pajamų ataskaitų apibrėžimai", F("TPoFSutPaj1")),
        I(48, "&8. Užsakymų rūšys", N("TPoFSutRusys").mode("2")),
        I(49, "&9. Užsakymų parametrai", F("TPoFUzsakParam")),
        I(50, "&A. Vairuotojai", F("TfVairuotojai")),
    });
    // The kind numbers are 0 for sale contracts, 1 for purchase contracts, 2 for sale orders and 3
    // for purchase orders.
    menus.add(Module::Contracts, ModuleTop::Operacijos, {
        I(81, "&1. Pardavimo sutartys", N("TPoFSutartSar").withKind(0)),
        I(82, "&2. Pirkimo sutartys", N("TPoFSutartSar").withKind(1)),
        I(83, "3. Pardavimo faktūrų formavimas", F("TPoFSutartFormav")),
        I(84, "&4. Užsakymai pardavimui", N("TPoFSutartSar").withKind(2)),
        I(85, "&5. Užsakymai pirkimui", N("TPoFSutartSar").withKind(3)),
        I(86, "&6. Užsakymų importas iš Interneto", N("TFUzsakImp")),
        I(87, "&7. Pardavimo faktūrų formavimas iš užsakymų", F("TfUzsakFakturuFormav")),
    });
    menus.add(Module::Contracts, ModuleTop::Ataskaitos, {
        I(121, "&1. Sutarčių sąrašas", N("TPoFSutartSarUzkl")),
        I(122, "&2. Sutarčių vykdymo suvestinė", N("TPoFSutartVykdUzkl")),
        I(123, "&3. Pajamos iš sutarčių", N("TPoFSutartPajamosUzkl")),
        I(124, "&4. Užsakymų sąrašas", N("TPoFUzsakSarUzkl")),
        I(125, "&5. Užsakytų prekių sąrašas", N("TPoFUzsakPrekesUzkl")),
        I(126, "&6. Užsakymų vykdymo suvestinė", N("TfUzsakVykdymoUzkl")),
        I(127, "&7. Pardavimų užsakymai tiekėjams", N("TfUzsakymTiekUzkl")),
        I(128, "&8. Atsiskaitymai pagal sutartis", N("TfGrSkoluUzkl")),
        I(129, "&9. Darbuotojų ataskaita", N("TfSutartDarbuotAtaskUzkl")),
        I(130, "&A. Kuratorių/iniciatorių suvestinė", N("TfSutartKuratorUzkl")),
    });
    // The second text repeats the caption of the list entry of the same kind, ampersand and number
    // included. When a caption in the operations menu changes, change it here too.
    const auto add = [&menus](const char *caption, const char *governs, const core::MenuCommand &c) {
        menus.addNewDocument(Module::Contracts, {U(caption), U(governs), c});
    };
    add("Nauja pardavimo sutartis", "&1. Pardavimo sutartys", ofKind(F("TPoFSutartis"), 0));
    add("Nauja pirkimo sutartis", "&2. Pirkimo sutartys", ofKind(F("TPoFSutartis"), 1));
    add("Naujas užsakymas pardavimui", "&4. Užsakymai pardavimui", ofKind(N("TPoFUzsakymas"), 2));
    add("Naujas užsakymas pirkimui", "&5. Užsakymai pirkimui", ofKind(N("TPoFUzsakymas"), 3));
}

}  // namespace contracts
