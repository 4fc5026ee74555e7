// The window layer's own module: the shared windows it registers (users,
// pickers, modules panel and document lists), the "showUsers" command, and
// the hooks by which the services reach the windows (log-on, rights, record
// toolbar, modules panel, look-up flag, date prompt). Registered first.
#pragma once

#include "core/app_module.h"

namespace core {

class FrameModule : public AppModule {
public:
    FrameModule();
    QString name() const override { return QStringLiteral("frame"); }
    void registerWindows(FormRegistry &registry) override;
    void registerCommands(CommandRegistry &commands) override;
    void moduleSwitched(Module module) override;
};

// Every registered module's windows, commands and undo steps into the
// program's registries; app/ calls it once the modules are registered.
void startModules();

}  // namespace core
