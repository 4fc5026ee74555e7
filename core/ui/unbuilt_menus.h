// The menus of the subsystems that have no folder yet: the import and export
// items of "&Apdorojimas", rent and the budget. Each moves
// to the module of its subsystem when that folder is made; until then this
// module brings them, registered with the subsystem modules.
#pragma once

#include "core/app_module.h"

namespace core {

class UnbuiltSubsystemsModule : public AppModule {
public:
    QString name() const override { return QStringLiteral("subsystems not built yet"); }
    void registerMenus(MenuRegistry &menus) override;
};

}  // namespace core
