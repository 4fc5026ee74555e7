/*
 * Joins the rent windows to the application by registering them and adding the menu entries that
 * name them. The expense item list and card are described as data and handed to the shared
 * dictionary windows, while the other windows have their own register functions. Windows are tied
 * together by class name strings, so a name must be spelled the same in the definitions, the
 * registrations and the menus.
 */
#include "rent/ui/rent_module.h"

#include "core/menu_entries.h"
#include "core/ui/dictionary_windows.h"
#include "ddf/names.h"
#include "rent/expense_items.h"
#include "rent/ui/control_windows.h"
#include "rent/ui/distribution_report_windows.h"
#include "rent/ui/distribution_window.h"
#include "rent/ui/invoice_forming_window.h"
#include "rent/ui/tariffs_window.h"

namespace rent {

namespace {

// For plain ASCII names such as those of tables and fields. Latin-1 has no letters like "ė" or
// "ž", so captions use QStringLiteral instead.
QString mn(const char *n) { return QString::fromLatin1(n); }

core::DictionaryListDef expenseListDef() {
    using namespace ddf::nuomisl;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfNuomIslaidos");
    s.caption = QStringLiteral("Nuomos paslaugų išlaidos");
    // Must equal className in expenseCardDef, as this text is what links the list to its card.
    s.cardClass = QStringLiteral("TfNuomIslaida");
    s.table = mn(table_);
    s.columns = {{mn(Kodas), QStringLiteral("Kodas")}, {mn(Tekstas), QStringLiteral("Tekstas")}};
    s.orders = {mn(Kodas), QString()};
    s.description = expenseItemDescription;
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    // The third argument is ignored, so the export depends on the folder and caption alone.
    s.exportList = [](const QString &folder, const QString &caption, const QString &) {
        ExportExpenseItems(folder, caption);
    };
    s.offersCopy = false;
    return s;
}

// Describes the card of one expense item. It uses the same expenseItemDescription as the list, so
// both work from one description of the record.
core::DictionaryCardDef expenseCardDef() {
    using namespace ddf::nuomisl;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TfNuomIslaida");
    s.caption = QStringLiteral("Nuomos paslaugų išlaidos");
    s.newCaption = QStringLiteral("Nuomos paslaugų išlaidos");
    s.description = expenseItemDescription;
    // Each entry ties a control to a field by name. The radio groups also carry their choices, and
    // the order here is the order in which those are listed.
    s.controls = {
        {K::Edit, mn(Kodas), QStringLiteral("Kodas")},
        {K::Edit, mn(Tekstas), QStringLiteral("Turinys")},
        {K::Edit, mn(Mvnt), QStringLiteral("Matavimo vienetai")},
        {K::Radio, mn(Pozymis), QString(),
         {QStringLiteral("  Tiesioginės"), QStringLiteral("  Netiesioginės"), QStringLiteral("  Papildomos")}},
        {K::Radio, mn(Budas), QStringLiteral("Skaičiavimo metodas"),
         {QStringLiteral("  Pagal skaitliuko pokyčio rezultatus"), QStringLiteral("  Visa nurodytų paslaugų suma"),
          QStringLiteral("  Proporcingai nuomojamam plotui"),
          QStringLiteral("  Proporcingai nuom. plotui be specialiųjų klientų dalies")}}};
    return s;
}

}  // namespace

// A rent window missing from these calls would not be registered by this module, even if a menu
// entry names it.
void RentModule::registerWindows(core::FormRegistry &registry) {
    core::registerDictionaryWindows(registry, expenseListDef(), expenseCardDef());
    registerTariffsWindow(registry);
    registerDistributionWindows(registry);
    registerControlWindows(registry);
    registerDistributionReportWindows(registry);
    registerInvoiceFormingWindow(registry);
}

// Entries refer to windows by text, which the compiler cannot check, so renaming a window class
// means changing it here too. The "&" before a digit makes that digit the entry's access key.
void RentModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    using core::Module;
    using core::ModuleTop;
    menus.add(Module::Rent, ModuleTop::Zodynai, {
        I(41, "&1. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
        I(42, "&2. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
        I(43, "&3. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
        I(44, "&4. PVM tarifai", F("TPVMForm")),
        I(45, "&5. Padaliniai", F("TfPadalSar")),
        I(46, "&6. Nuomos paslaugų išlaidos", F("TfNuomIslaidos")),
    });
    // TfNuomFaktForm here is the name given in registerInvoiceFormingWindow, just as
    // TfNuomIslaidos above is the className from expenseListDef.
    menus.add(Module::Rent, ModuleTop::Operacijos, {
        I(81, "&1. Nuomos paslaugų išlaidų paskirstymas", F("TfNuomIslPaskirst")),
        I(82, "&2. Pardavimo faktūrų už nuomos paslaugas formavimas", F("TfNuomFaktForm")),
        I(83, "&3. Nuomos išlaidų tarifai", F("TfNuomIslTarifai")),
    });
    menus.add(Module::Rent, ModuleTop::Ataskaitos, {
        I(121, "&1. Nuomos paslaugų išlaidų paskirstymas", N("TfNuomIslaidUzkl")),
        I(122, "&2. Netiesioginių išlaidų paskirstymo kontrolė", N("TfIslKontrolUzkl")),
    });
}

}  // namespace rent
