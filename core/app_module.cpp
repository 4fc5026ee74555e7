/*
 * Holds the program's modules in one list that registerModule fills and the other functions read
 * in that order, and gives the optional hooks of a module empty bodies to override.
 */
#include "core/app_module.h"

namespace core {
namespace {
std::vector<std::unique_ptr<AppModule>> &registered() {
    static std::vector<std::unique_ptr<AppModule>> list;
    return list;
}
}  // namespace

AppModule::~AppModule() = default;
void AppModule::registerWindows(FormRegistry &) {}
void AppModule::registerCommands(CommandRegistry &) {}
void AppModule::registerMenus(MenuRegistry &) {}
void AppModule::registerBatchJobs(BatchJobRegistry &) {}
void AppModule::registerUndoSteps() {}
void AppModule::readSettings(ini::IniFile &) {}
void AppModule::writeSettings(ini::IniFile &) {}
void AppModule::databaseOpened() {}
void AppModule::databaseClosing(const QString &) {}
void AppModule::programClosing() {}
void AppModule::moduleSwitched(Module) {}

void registerModule(std::unique_ptr<AppModule> module) {
    // A null module is dropped here, so forEachModule can dereference the entries unchecked.
    if (module)
        registered().push_back(std::move(module));
}

const std::vector<std::unique_ptr<AppModule>> &modules() { return registered(); }

void forEachModule(const std::function<void(AppModule &)> &step) {
    // The step must not register or clear modules: changing the vector breaks the running loop.
    for (const auto &m : registered())
        step(*m);
}

void clearModules() { registered().clear(); }

}  // namespace core
