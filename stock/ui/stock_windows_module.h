// The windows of the stock subsystem as a module: the stock-lot pickers and
// the menus of the "Atsargos" module.
#pragma once

#include "core/app_module.h"

namespace stock {

class StockWindowsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("stock windows"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
};

}  // namespace stock
