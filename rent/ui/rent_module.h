// Rent as a module of the program: its menus and windows.
#pragma once

#include "core/app_module.h"

namespace rent {

class RentModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("rent"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
};

}  // namespace rent
