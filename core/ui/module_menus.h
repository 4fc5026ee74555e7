// The module menus of the main window. One module's menus are shown at a
// time: its "Žodynai", "Operacijos" and "Ataskaitos" between the five shared
// top menus ("&Apdorojimas", "Į&rašas", "&Moduliai", "&Langai", "&Pagalba").
// The frame is built here; the items come from the registered modules as data
// (AppModule::registerMenus, core/menu_entries.h). A menu item carries a
// position in its tag (QAction::data and the property "tag"); the user's
// rights string of the module disables the items whose position holds '0'.
#pragma once

#include "core/app_module.h"
#include "core/menu_entries.h"
#include "core/ui/menu_commands.h"
#include "core/session_state.h"
#include "core/ui/widgets_forward.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <utility>

class QAction;
class QActionGroup;

namespace core {

class RecordToolbar;

// "Didžioji knyga", "Pirkimai", ... as CurrentModuleName holds them.
QString moduleName(Module m);
// Pagrmenu1, MenuPirkimai, ...
QString mainMenuName(Module m);
// The rights string that serves the module's "Apdorojimas" menu.
RightsModule rightsModuleOf(Module m);
// Whether the module's own menus get rights applied (not rent, short-term, budget).
bool moduleMenusGoverned(Module m);

// For each direct child of menu with tag t > 0: disabled when character t of
// rights is '0', enabled otherwise (also when the string is shorter than t).
void ApplyMenuRights(QMenu *menu, const QString &rights);

class ModuleMenus : public QObject {
    Q_OBJECT
public:
    // Builds every menu into the menu bar and shows the ledger module.
    ModuleMenus(QMenuBar *bar, RecordToolbar *toolbar, MenuCommands *commands);

    QMenu *apdorojimas() const { return apdor_; }
    QMenu *records() const { return records_; }
    QMenu *modulesMenu() const { return modules_; }
    QMenu *windowsMenu() const { return windows_; }
    QMenu *helpMenu() const { return help_; }
    QMenu *topMenu(Module m, ModuleTop t) const { return tops_[int(m)][int(t)]; }
    QAction *moduleAction(Module m) const { return moduleItems_[int(m)]; }
    // Any item by its object name; null when none.
    QAction *item(const QString &objectName) const;
    // The command of an item (None for items without one).
    MenuCommand command(QAction *a) const { return commands_.value(a); }
    // Every class name the menus open.
    QStringList classNames() const;

    Module current() const { return current_; }

    // The module switch: CurrentModuleName, the "&Moduliai" item, Apdor,
    // the module's rights on "Apdorojimas", its menus shown.
    void switchTo(Module m);
    void MDidziojiKnyga() { switchTo(Module::Ledger); }
    void MPirkimai() { switchTo(Module::Purchases); }
    void MPardavimai() { switchTo(Module::Sales); }
    void MAtsargos() { switchTo(Module::Stock); }
    void MIlgalaikisTurtas() { switchTo(Module::FixedAssets); }
    void MGamyba() { switchTo(Module::Production); }
    void MSutartys() { switchTo(Module::Contracts); }
    void MNuoma() { switchTo(Module::Rent); }
    void MTrumpT() { switchTo(Module::ShortTerm); }
    void MSamata() { switchTo(Module::Budget); }

    // Captions and visibility of N4Dok1 and Tieklik for the current module.
    void Apdor();
    // Shows the module's menus with the shared ones moved in.
    void SwitchModuleMenu(Module m);
    // The rights of the seven governed modules on their own menus and the
    // rights of the module shown on "Apdorojimas".
    void applyRights();

    // After a log-on: the first seven "&Moduliai" items enabled by the
    // module mask (bit 1 ledger ... bit 64 contracts), then a switch to the
    // first allowed one. The other three items are left as they are.
    void applyModuleMask(int accessLevel);
    // The direct items (caption, tag) of a menu as the rights editor lists
    // them: menu 1 "&Apdorojimas", 2 to 4 the module's own menus; module 1 to
    // 7. A separator reads "-".
    QList<std::pair<QString, int>> rightsMenuItems(int module, int menu) const;

    // The price-list item of the sales dictionaries (Kainoraiai3).
    QAction *priceListsAction() const { return priceLists_; }

    // Called after each switch (the caption of the main window).
    std::function<void()> onSwitched;

private:
    void buildShared(RecordToolbar *toolbar);
    void buildModule(Module m);
    QAction *addItem(QMenu *menu, const QString &topName, int index, const MenuEntry &d);
    void runProcessingItem(ProcessingSlot slot);

    QMenuBar *bar_;
    MenuCommands *cmds_;
    QMenu *apdor_ = nullptr;
    QMenu *records_ = nullptr;
    QMenu *modules_ = nullptr;
    QMenu *windows_ = nullptr;
    QMenu *help_ = nullptr;
    std::array<std::array<QMenu *, 3>, kModuleCount> tops_{};
    std::array<QAction *, kModuleCount> moduleItems_{};
    QActionGroup *moduleGroup_ = nullptr;
    QAction *priceLists_ = nullptr;
    QAction *n4Dok1_ = nullptr;
    QAction *tieklik_ = nullptr;
    QHash<QAction *, MenuCommand> commands_;
    MenuRegistry registry_;
    Module current_ = Module::Ledger;
};

}  // namespace core
