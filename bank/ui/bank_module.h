// The bank exchange subsystem as a module of the program: its windows, which
// the purchases and sales menus open by class name.
#pragma once

#include "core/app_module.h"

namespace bank {

class BankModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("bank"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace bank
