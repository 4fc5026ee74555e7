// The data maintenance subsystem as a module of the program: the database
// choice of the main window and the index rebuild.
#pragma once

#include "core/app_module.h"

namespace maintenance {

class MaintenanceModule : public core::AppModule {
public:
    MaintenanceModule();
    QString name() const override { return QStringLiteral("maintenance"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerCommands(core::CommandRegistry &commands) override;
    // Its "&Apdorojimas" items: the database work, backup and restore, period
    // closing, the automatic recalculation.
    void registerMenus(core::MenuRegistry &menus) override;
};

}  // namespace maintenance
