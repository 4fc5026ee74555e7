// Production as a module of the program: the menus of the "Gamyba" module,
// its windows, and its parameters read at database open.
// Its shared helpers are production/production_helpers.h.
#pragma once

#include "core/app_module.h"

namespace production {

class ProductionModule : public core::AppModule {
public:
    ProductionModule();
    QString name() const override { return QStringLiteral("production"); }
    void registerWindows(core::FormRegistry &registry) override;
    void databaseOpened() override;
    void registerMenus(core::MenuRegistry &menus) override;
};

}  // namespace production
