// The main window with the menus of every module as the program registers
// them, and the modules' commands; their windows stay unregistered, so a
// test puts stand-ins in their place.
#pragma once

#include "app/modules/subsystem_modules.h"
#include "core/ui/menus/menus_test_support.h"

namespace program_menus {

class MainWindowTest : public menus_test::MainWindowTest {
protected:
    void registerModules() override {
        app::registerSubsystemModules();
        core::forEachModule([](core::AppModule &m) { m.registerCommands(core::commands()); });
    }
};

}  // namespace program_menus
