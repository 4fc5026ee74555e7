// The interface every subsystem folder implements to join the program: the
// windows it registers, its menus and the commands behind them, what it does when a
// database opens and closes, and the settings it keeps in the .pdb file.
// app/ registers the modules at start; adding a subsystem adds a module and
// touches no core header.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace core {

class BatchJobRegistry;
class CommandRegistry;
class FormRegistry;
class MenuRegistry;

// The ten modules of the menus, in the order of the "&Moduliai" menu.
enum class Module { Ledger, Purchases, Sales, Stock, FixedAssets, Production, Contracts, Rent, ShortTerm, Budget };
constexpr int kModuleCount = 10;

class AppModule {
public:
    virtual ~AppModule();

    virtual QString name() const = 0;
    // The windows of the module (class name, kind, factory). Modules that
    // have windows link the window layer (core/ui/form_registry.h).
    virtual void registerWindows(FormRegistry &registry);
    // Commands the menus and other modules run by id.
    virtual void registerCommands(CommandRegistry &commands);
    // The items of its menus as data (core/menu_entries.h): its own top
    // menus, its "&Apdorojimas" items, its new-document items.
    virtual void registerMenus(MenuRegistry &menus);
    // Jobs the command-line batch gate runs without windows (core/batch.h).
    virtual void registerBatchJobs(BatchJobRegistry &jobs);
    // The undo steps of the document types the module owns, which deleting
    // a ledger operation runs (core/ledger/undo_steps.h).
    virtual void registerUndoSteps();
    // Settings kept in the .pdb file: read at every database open, written
    // when the database closes.
    virtual void readSettings(ini::IniFile &pdb);
    virtual void writeSettings(ini::IniFile &pdb);
    // The database was opened (its settings and company data are read).
    virtual void databaseOpened();
    // The database side closes after its windows are gone: the module's work
    // files in the work folder go.
    virtual void databaseClosing(const QString &workFolder);
    // The program ends: the module's report work tables go.
    virtual void programClosing();
    // The user switched the menus to another module.
    virtual void moduleSwitched(Module module);
};

// The registered modules, in registration order.
void registerModule(std::unique_ptr<AppModule> module);
const std::vector<std::unique_ptr<AppModule>> &modules();
// Runs a step on every module in registration order.
void forEachModule(const std::function<void(AppModule &)> &step);
// Forgets every module (tests).
void clearModules();

}  // namespace core
