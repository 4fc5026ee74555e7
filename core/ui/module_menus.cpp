/*
 * Builds the main window's menu bar and changes its contents when another module is chosen. The
 * constructor collects the modules' entries, builds the shared menus and three top menus for each
 * module, then shows the ledger. The menus are built once and kept; a switch only takes them off
 * the bar and puts the right set back. On a switch the session's module name changes first, then
 * the two module-dependent processing items, the user's rights and the bar. The number kept in an
 * action's data ties the item to its character in the rights string.
 */
#include "core/ui/module_menus.h"

#include "core/app_module.h"
#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace core {

namespace {

using Items = std::vector<MenuEntry>;

// The fixed texts and names of one module; its entries come from the registry instead.
struct ModuleDef {
    const char *mainMenu;
    const char *name;
    const char *item;      // "&Moduliai" item
    const char *caption;
    const char *key;
    const char *tops[3];   // captions of the three own top menus
};

// The rows must stand in the order of the Module values, since lookups use the value as the index.
// An empty key means the module has no shortcut.
const ModuleDef kModules[kModuleCount] = {
    {"Pagrmenu1", "Didžioji knyga", "mnuDidziojiKnyga", "&1. Didžioji knyga", "Alt+1",
     {"Žo&dynai", "O&peracijos", "A&taskaitos"}},
    {"MenuPirkimai", "Pirkimai", "mnuPirkimai", "&2. Pirkimai", "Alt+2",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuPardavimai", "Pardavimai", "mnuPardavimai", "&3. Pardavimai", "Alt+3",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuAtsargos", "Atsargos", "mnuAtsargos", "&4. Atsargos", "Alt+4",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuIlgalaikisTurtas", "Ilgalaikis turtas", "mnuIlgalaikisTurtas", "&5. Ilgalaikis turtas",
     "Alt+5", {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
    {"MenuGamyba", "Gamyba", "mnuGamyba", "&6. Gamyba", "Alt+6",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuSutartys", "Sutartys", "mnuSutartys", "&7. Sutartys", "Alt+7",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuNuoma", "Nuoma", "mnuNuoma", "&8. Nuomininkų apskaita", "Alt+8",
     {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
    {"MenuTrumpT", "Trumpalaikis turtas", "mnuTrumpT", "&9. Trumpalaikis turtas", "",
     {"Ž&odynai", "Operacijos", "Ataskaitos"}},
    {"MenuSamata", "Sąmata", "mnuSamata", "&A. Sąmata", "", {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
};

// Stems of the object names of the top menus; the module number, counted from 1, is added. Stock,
// at index 3, gets Zodynai4, Operacijos4 and Ataskaitos4.
const char *const kTopNames[3] = {"Zodynai", "Operacijos", "Ataskaitos"};

// The frame's own "&Apdorojimas" items with their positions; the modules add
// theirs (database work, forms, imports). Tag 12 is the record action
// Spausdinti; "G" and "H" take the caption and work of the module shown.
std::vector<std::pair<int, MenuEntry>> frameProcessingItems() {
    using namespace menu;
    return {
        {3, Named(I(3, "&3. Duomenų bazė", A("databaseSwitch")), "N3Duomenbaz1")},
        {11, Named(I(11, "&B. Vartotojai...", C("showUsers", "vartotojų langas")), "mnuUsers")},
        {12, Named(I(12, "&C. Spausdinti", "Ctrl+F9", MenuCommand()), "N3Sp1")},
        {13, Named(I(13, "&D. Spausdinimo parametrai", "Ctrl+F10", C("printerSetup", "spausdinimo parametrai")),
                   "mnuSpausdinimoParametrai")},
        {14, Named(I(14, "&E. Spausdinimo šriftas", A("printFont")), "mnuSpausdinimoSriftas")},
        {16, Named(I(16, "&G. Pardavimų faktūrų parametrai", MenuCommand()), "N4Dok1")},
        {17, Named(I(17, "&H. Tiekėjų likučių perskaičiavimas", MenuCommand()), "Tieklik")},
        {18, Named(I(18, "&J. Programos parametrai", A("programSettings")), "mnuProgramosParametrai")},
        {19, Named(I(19, "&K. Visų likučių perskaičiavimas", A("recalculateAll")),
                   "mnuVisuLikuciuPerskaiciavimas")},
        {20, Named(I(20, "&M. Pagalba išsaugojant dokumentus", N("TfPagalba")), "mnuPagalbaIsaugant")},
        {24, Sep()},
        {24, Named(I(24, "&X. Baigti", "Ctrl+Q", A("quit")), "mnuBaigti")},
    };
}

}  // namespace

QString moduleName(Module m) { return QString::fromUtf8(kModules[int(m)].name); }
QString mainMenuName(Module m) { return QString::fromLatin1(kModules[int(m)].mainMenu); }

// Ten modules share eight rights strings: short-term assets use those of the fixed assets, and
// rent and budget have one together. The last return covers a value outside the enum.
RightsModule rightsModuleOf(Module m) {
    switch (m) {
    case Module::Ledger: return RightsLedger;
    case Module::Purchases: return RightsPurchases;
    case Module::Sales: return RightsSales;
    case Module::Stock: return RightsStock;
    case Module::FixedAssets:
    case Module::ShortTerm: return RightsFixedAssets;
    case Module::Production: return RightsProduction;
    case Module::Contracts: return RightsContracts;
    case Module::Rent:
    case Module::Budget: return RightsRentBudget;
    }
    return RightsRentBudget;
}

// Relies on the enum order: modules up to Contracts are governed, those after it are not. The
// loops in applyModuleMask and applyRights stop at the same module.
bool moduleMenusGoverned(Module m) { return int(m) <= int(Module::Contracts); }

// Only the menu's own actions are visited. A submenu is governed by the tag of the entry that
// holds it, so disabling that entry closes the whole submenu.
void ApplyMenuRights(QMenu *menu, const QString &rights) {
    if (!menu) return;
    for (QAction *a : menu->actions()) {
        // Tag t reads character t - 1: with "101", tags 1 and 3 are enabled and tag 2 is disabled.
        // Separators carry no data, read as 0 and are skipped like untagged items.
        const int t = a->data().toInt();
        if (t <= 0) continue;
        // A string shorter than the tag allows, as the zero characters of a
        // fresh string do.
        a->setEnabled(t > rights.size() || rights.at(t - 1) != QLatin1Char('0'));
    }
}

QAction *ModuleMenus::addItem(QMenu *menu, const QString &topName, int index, const MenuEntry &d) {
    // Leaves before the naming below, so a separator has no object name and no tag.
    if (d.caption == QLatin1String("-")) return menu->addSeparator();
    QAction *a;
    // Without a name of its own, an item is called after its menu and tag, or its place if it has
    // no tag. Under Operacijos2, tag 5 gives "Operacijos2_5", and an untagged third item gives
    // "Operacijos2_n3".
    const QString name = !d.objectName.isEmpty()
                             ? d.objectName
                             : topName + QLatin1Char('_') +
                                   (d.tag ? QString::number(d.tag) : QStringLiteral("n%1").arg(index + 1));
    if (!d.sub.empty()) {
        QMenu *sub = menu->addMenu(d.caption);
        // The suffix keeps the menu's name apart from that of its action, which takes the plain
        // name.
        sub->setObjectName(name + QStringLiteral("_menu"));
        a = sub->menuAction();
        for (int i = 0; i < int(d.sub.size()); ++i)
            addItem(sub, name, i, d.sub[size_t(i)]);
    } else {
        a = menu->addAction(d.caption);
        if (!d.shortcut.isEmpty()) a->setShortcut(QKeySequence(d.shortcut));
        if (d.command.kind != MenuCommand::None) {
            commands_.insert(a, d.command);
            // The lambda keeps its own copy, because the entry may come from a local list that is
            // gone when the item is clicked.
            const MenuCommand cmd = d.command;
            connect(a, &QAction::triggered, this, [this, cmd] { cmds_->run(cmd); });
        }
    }
    a->setObjectName(name);
    // ApplyMenuRights and rightsMenuItems read the tag from the data.
    a->setData(d.tag);
    a->setProperty("tag", d.tag);
    return a;
}

ModuleMenus::ModuleMenus(QMenuBar *bar, RecordToolbar *toolbar, MenuCommands *commands)
    : QObject(bar), bar_(bar), cmds_(commands) {
    setObjectName(QStringLiteral("ModuleMenus"));
    // Must come before the building steps, which read their entries from the registry.
    collectMenus(registry_);
    buildShared(toolbar);
    for (int m = 0; m < kModuleCount; ++m) buildModule(Module(m));
    // Found by name, so the menus must exist by now. This one is null when no entry has the name,
    // which is why switchTo tests it.
    priceLists_ = item(QStringLiteral("Kainoraiai3"));
    n4Dok1_ = item(QStringLiteral("N4Dok1"));
    tieklik_ = item(QStringLiteral("Tieklik"));
    // Connected here and not through a stored command, because the work depends on the module
    // shown at the moment of the click.
    connect(n4Dok1_, &QAction::triggered, this, [this] { runProcessingItem(ProcessingSlot::G); });
    connect(tieklik_, &QAction::triggered, this, [this] { runProcessingItem(ProcessingSlot::H); });
    // Every class the menus open is a known name.
    for (const QString &cls : classNames()) FormRegistry::instance().addKnownName(cls);
    // The first display does not go through switchTo: no rights are applied and the modules are
    // not notified. current_ is set before Apdor, which reads it.
    current_ = Module::Ledger;
    session().CurrentModuleName = moduleName(Module::Ledger);
    moduleItems_[0]->setChecked(true);
    Apdor();
    SwitchModuleMenu(Module::Ledger);
}

void ModuleMenus::buildShared(RecordToolbar *toolbar) {
    using namespace menu;
    apdor_ = new QMenu(QStringLiteral("&Apdorojimas"), bar_);
    apdor_->setObjectName(QStringLiteral("Apdorojimas1"));
    // The frame's own items join those of the modules before the combined list is read.
    for (auto &[position, entry] : frameProcessingItems()) registry_.addProcessing(position, std::move(entry));
    const Items processing = registry_.processingItems();
    for (int i = 0; i < int(processing.size()); ++i) {
        const MenuEntry &d = processing[size_t(i)];
        // The menu shows the toolbar's own print action, so both share one enabled state. It gets
        // tag 12 here because it does not pass through addItem, and without the tag the user's
        // rights would not reach it.
        if (d.tag == 12 && toolbar) {
            QAction *print = toolbar->action(ActionSpausdinti);
            print->setData(12);
            print->setProperty("tag", 12);
            apdor_->addAction(print);
            continue;
        }
        addItem(apdor_, QStringLiteral("Apdorojimas1"), i, d);
    }

    records_ = new QMenu(QStringLiteral("Į&rašas"), bar_);
    records_->setObjectName(QStringLiteral("raas1"));
    // These are the toolbar's actions too, not copies, so a state set on the toolbar shows in the
    // menu.
    if (toolbar) {
        for (RecordAction a : {ActionGerai, ActionNaujas, ActionKopija, ActionNutraukti,
                               ActionPasalinti, ActionAnkstesnis, ActionKitas})
            records_->addAction(toolbar->action(a));
    }

    modules_ = new QMenu(QStringLiteral("&Moduliai"), bar_);
    modules_->setObjectName(QStringLiteral("Moduliai1"));
    moduleGroup_ = new QActionGroup(this);
    // Checking one module unchecks the one before it.
    moduleGroup_->setExclusive(true);
    for (int m = 0; m < kModuleCount; ++m) {
        const ModuleDef &d = kModules[m];
        QAction *a = modules_->addAction(QString::fromUtf8(d.caption));
        a->setObjectName(QString::fromLatin1(d.item));
        a->setCheckable(true);
        // Tag 0 keeps the rights strings away from these items; applyModuleMask governs them.
        a->setData(0);
        a->setProperty("tag", 0);
        if (*d.key) a->setShortcut(QKeySequence(QString::fromLatin1(d.key)));
        moduleGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, m] { switchTo(Module(m)); });
        moduleItems_[m] = a;
    }

    windows_ = new QMenu(QStringLiteral("&Langai"), bar_);
    windows_->setObjectName(QStringLiteral("Langai1"));
    const Items windowItems = {
        Named(I(0, "&1. Uždaryti visus langus", "Ctrl+F5", A("closeAll")), "mnuUzdarytiVisus"),
        Named(I(0, "&2. Išdėstyti \"kaskada\"", "Ctrl+F2", A("cascade")), "mnuKaskada"),
        Named(I(0, "&3. Išdėstyti horizontaliai", "Ctrl+F3", A("tileHorizontally")), "mnuHorizontaliai"),
        Named(I(0, "&4. Išdėstyti vertikaliai", "Ctrl+F4", A("tileVertically")), "mnuVertikaliai"),
    };
    for (int i = 0; i < int(windowItems.size()); ++i)
        addItem(windows_, QStringLiteral("Langai1"), i, windowItems[size_t(i)]);

    help_ = new QMenu(QStringLiteral("&Pagalba"), bar_);
    help_->setObjectName(QStringLiteral("Pagalba1"));
    const Items helpItems = {
        Named(I(0, "Pagalba                  F1", A("help")), "mnuPagalba"),
        Named(I(0, "Turinys ir indeksas", C("helpContents", "pagalbos turinys")), "mnuTurinys"),
        Named(I(0, "&Apie programą...", F("TfrmAbout")), "mnuApie"),
    };
    for (int i = 0; i < int(helpItems.size()); ++i)
        addItem(help_, QStringLiteral("Pagalba1"), i, helpItems[size_t(i)]);
}

// Menus are made for all modules at once, with the bar as parent, but are not put on it here;
// SwitchModuleMenu does that.
void ModuleMenus::buildModule(Module m) {
    const ModuleDef &def = kModules[int(m)];
    for (int t = 0; t < 3; ++t) {
        auto *menu = new QMenu(QString::fromUtf8(def.tops[t]), bar_);
        const QString name = QString::fromLatin1(kTopNames[t]) + QString::number(int(m) + 1);
        menu->setObjectName(name);
        menu->setProperty("mainMenu", QString::fromLatin1(def.mainMenu));
        const Items &items = registry_.items(m, ModuleTop(t));
        for (int i = 0; i < int(items.size()); ++i) addItem(menu, name, i, items[size_t(i)]);
        tops_[int(m)][t] = menu;
    }
}

// Searches the menus owned by the bar, nested ones and those of modules not shown included, and
// returns the first match or null.
QAction *ModuleMenus::item(const QString &objectName) const {
    for (QMenu *menu : bar_->findChildren<QMenu *>()) {
        for (QAction *a : menu->actions())
            if (a->objectName() == objectName) return a;
    }
    return nullptr;
}

QStringList ModuleMenus::classNames() const {
    QStringList names;
    QList<MenuCommand> all = commands_.values();
    // The "G" and "H" commands are not among the stored ones, since they change with the module,
    // so they are gathered here for each module.
    for (int m = 0; m < kModuleCount; ++m)
        for (ProcessingSlot slot : {ProcessingSlot::G, ProcessingSlot::H})
            if (const MenuEntry *e = registry_.processingItem(Module(m), slot)) all << e->command;
    for (const MenuCommand &c : all) {
        // The request's class name counts only for commands that open a window; variant and period
        // dialog classes are taken whenever they are filled in.
        const bool opens = c.kind == MenuCommand::OpenF || c.kind == MenuCommand::OpenN;
        for (const QString &n : {opens ? c.request.className : QString(), c.variantClass, c.periodDialog}) {
            if (!n.isEmpty() && !names.contains(n)) names << n;
        }
    }
    return names;
}

void ModuleMenus::switchTo(Module m) {
    SessionState &s = session();
    s.CurrentModuleName = moduleName(m);
    current_ = m;
    if (m == Module::Sales && priceLists_) priceLists_->setEnabled(true);
    // Setting the check mark does not emit triggered, so this does not call switchTo again.
    moduleItems_[int(m)]->setChecked(true);
    // Must come before the rights: it enables "H" unconditionally, and in the reverse order a user
    // denied that item would get it back.
    Apdor();
    ApplyMenuRights(apdor_, s.rights[rightsModuleOf(m)]);
    SwitchModuleMenu(m);
    // The company setting has the last word on the price lists when sales is shown.
    if (m == Module::Sales && priceLists_) priceLists_->setEnabled(companySettings().priceListsEnabled);
    // Modules are told last, when the session and the bar already show the new module.
    forEachModule([m](AppModule &module) { module.moduleSwitched(m); });
}

// Works on current_, so a caller sets that first.
void ModuleMenus::Apdor() {
    // The module shown gives "G" and "H" their captions; a module without
    // one hides that item. "H" is enabled whenever it shows.
    const std::pair<QAction *, ProcessingSlot> items[] = {{n4Dok1_, ProcessingSlot::G},
                                                          {tieklik_, ProcessingSlot::H}};
    for (const auto &[action, slot] : items) {
        const MenuEntry *e = registry_.processingItem(current_, slot);
        action->setVisible(e != nullptr);
        if (!e) continue;
        action->setText(e->caption);
        if (slot == ProcessingSlot::H) action->setEnabled(true);
    }
}

// Looks the entry up at the click, so one action serves all modules; without an entry nothing
// happens.
void ModuleMenus::runProcessingItem(ProcessingSlot slot) {
    if (const MenuEntry *e = registry_.processingItem(current_, slot)) cmds_->run(e->command);
}

void ModuleMenus::SwitchModuleMenu(Module m) {
    if (onSwitched) onSwitched();
    const std::array<QMenu *, 8> order = {apdor_, tops_[int(m)][0], tops_[int(m)][1], tops_[int(m)][2],
                                          records_, modules_, windows_, help_};
    // addMenu appends, so the bar is emptied first to get the order above. Removing an action does
    // not delete its menu, which can be shown again later.
    for (QAction *a : bar_->actions()) bar_->removeAction(a);
    for (QMenu *menu : order) bar_->addMenu(menu);
    bar_->setProperty("mainMenu", mainMenuName(m));
}

// Bit m allows module m. An access level of 6, binary 110, allows purchases and sales and then
// opens purchases, the lowest one allowed. Rent and budget items are left as they are.
void ModuleMenus::applyModuleMask(int accessLevel) {
    int first = -1;
    for (int m = 0; m <= int(Module::Contracts); ++m) {
        const bool allowed = (accessLevel >> m) & 1;
        moduleItems_[m]->setEnabled(allowed);
        if (allowed && first < 0) first = m;
    }
    // The low-value assets share the fixed-asset module's rights.
    moduleItems_[int(Module::ShortTerm)]->setEnabled((accessLevel >> int(Module::FixedAssets)) & 1);
    // With none of these bits set, the module shown stays.
    if (first >= 0) switchTo(Module(first));
}

// Both numbers count from 1. Menu 1 is the shared processing menu, and 2 to 4 are the module's
// own: module 2 with menu 3 reads tops_[1][1], the purchase operations. Numbers out of range give
// an empty list.
QList<std::pair<QString, int>> ModuleMenus::rightsMenuItems(int module, int menu) const {
    QList<std::pair<QString, int>> items;
    if (module < 1 || module > int(Module::Contracts) + 1 || menu < 1 || menu > 4) return items;
    // For menu 1 the module number makes no difference: "G" and "H" carry the captions of the
    // module now shown.
    const QMenu *m = menu == 1 ? apdor_ : tops_[module - 1][menu - 2];
    for (QAction *a : m->actions())
        items.append({a->isSeparator() ? QStringLiteral("-") : a->text(), a->data().toInt()});
    return items;
}

void ModuleMenus::applyRights() {
    const SessionState &s = session();
    for (int m = 0; m <= int(Module::Contracts); ++m) {
        const QString &r = s.rights[rightsModuleOf(Module(m))];
        for (QMenu *menu : tops_[m]) ApplyMenuRights(menu, r);
    }
    // The processing menu is shared, so it follows the module now shown; switchTo applies the
    // rights to it again at each switch.
    ApplyMenuRights(apdor_, s.rights[rightsModuleOf(current_)]);
}

}  // namespace core
