// Menu entries as data. Each module hands the main window the items of its
// menus (caption, right position, shortcut, object name, command) through
// AppModule::registerMenus; the window layer builds the menus from them
// (core/ui/module_menus.h) and runs the commands (core/ui/menu_commands.h).
// Qt Core only, so a module without windows brings its menus too.
#pragma once

#include "core/open_request.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace core {

enum class Module;

// The three own top menus of a module.
enum class ModuleTop { Zodynai, Operacijos, Ataskaitos };

// What a menu item does.
struct MenuCommand {
    enum Kind {
        None,
        OpenF,    // one window of the class, brought to the front when open
        OpenN,    // a new window every time
        Action,   // work of the main window itself ("closeAll", "programSettings", ...)
        Command,  // a command of core::commands() by id
    };

    Kind kind = None;
    // OpenF, OpenN: the class and what it is handed.
    OpenRequest request;
    // Action, Command: the id; Command: its argument, the work named when
    // nobody provides it, and the message shown after it ran.
    QString id;
    QString argument;
    QString what;
    QString doneMessage;
    // Company type 1 chooses the expense item first (TPbaras); the list kind
    // goes into ListKindText.
    bool expenseChooser = false;
    // A modal period dialog shown first; the window opens only when confirmed.
    QString periodDialog;
    int periodDialogHelp = 0;
    // The class opened instead when the condition holds at the time of the command.
    std::function<bool()> variantWhen;
    QString variantClass;

    MenuCommand mode(const QString &t) const;
    MenuCommand def(const QString &t) const;
    MenuCommand withKind(int k) const;
    MenuCommand chooser(const QString &listKind) const;
    MenuCommand after(const QString &dialog, int help) const;
    MenuCommand orIf(std::function<bool()> when, const QString &cls) const;
    // A new record: NewRecordRequested, the list order under both of its
    // names when given, DocumentToOpen when not -1.
    MenuCommand newRecord(const QString &listOrder = QString(), int documentToOpen = -1) const;
    template <class T>
    MenuCommand carry(T values) const {
        MenuCommand c = *this;
        c.request.carry(std::move(values));
        return c;
    }
};

// One item: a command, a sub-menu or a separator (caption "-").
struct MenuEntry {
    int tag = 0;  // the position of its right in the module's rights string; 0 none
    QString caption;
    QString shortcut;
    MenuCommand command;
    std::vector<MenuEntry> sub;
    QString objectName;  // the item's known name; else made from the menu and the tag
};

// The two "&Apdorojimas" items whose caption and work follow the module shown.
enum class ProcessingSlot { G, H };

// An item of the modules panel's "Naujas" pop-up of a module. It is enabled
// as the item of the module's "Operacijos" menu with governCaption (empty:
// always enabled).
struct NewDocumentEntry {
    QString caption;
    QString governCaption;
    MenuCommand command;
};

class MenuRegistry {
public:
    // Items of a module's own top menu, after those given before.
    void add(Module m, ModuleTop top, std::vector<MenuEntry> items);
    // An "&Apdorojimas" item; the menu lists them by position (equal
    // positions in the order given).
    void addProcessing(int position, MenuEntry item);
    // The caption and work of the "G" or "H" item while the module is shown;
    // a module without one hides that item.
    void setProcessingItem(Module m, ProcessingSlot slot, const QString &caption,
                           MenuCommand command);
    void addNewDocument(Module m, NewDocumentEntry entry);

    const std::vector<MenuEntry> &items(Module m, ModuleTop top) const;
    // The "&Apdorojimas" items in menu order.
    std::vector<MenuEntry> processingItems() const;
    // Null when the module has none.
    const MenuEntry *processingItem(Module m, ProcessingSlot slot) const;
    const std::vector<NewDocumentEntry> &newDocuments(Module m) const;

    MenuRegistry();
    ~MenuRegistry();
    MenuRegistry(const MenuRegistry &) = delete;
    MenuRegistry &operator=(const MenuRegistry &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The menus of every registered module, in registration order.
void collectMenus(MenuRegistry &menus);

// Short builders for the modules' menu tables.
namespace menu {
MenuEntry I(int tag, const char *caption, const char *shortcut, const MenuCommand &command);
MenuEntry I(int tag, const char *caption, const MenuCommand &command);
MenuEntry Sub(int tag, const char *caption, std::vector<MenuEntry> items);
MenuEntry Named(MenuEntry entry, const char *objectName);
MenuEntry Sep();
MenuCommand F(const char *className);
MenuCommand N(const char *className);
MenuCommand A(const char *actionId);
// A command by id; what names the work when nobody provides it.
MenuCommand C(const char *commandId, const char *what, const char *argument = "",
              const char *doneMessage = "");
QString U(const char *utf8);
}  // namespace menu

}  // namespace core
