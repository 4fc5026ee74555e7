// The imports and exports as a module of the program: the hub TEksportas
// behind "&1. Importas" and "&2. Eksportas" and the import windows.
#pragma once

#include "core/app_module.h"

namespace exchange {

class ExchangeModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("exchange"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
};

}  // namespace exchange
