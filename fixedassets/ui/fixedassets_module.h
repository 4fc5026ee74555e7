// The fixed assets subsystem as a module of the program.
#pragma once

#include "core/app_module.h"

namespace fixedassets {

class FixedAssetsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("fixedassets"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
    void databaseOpened() override;
    void programClosing() override;
    void moduleSwitched(core::Module module) override;
};

}  // namespace fixedassets
