// The general ledger as a module of the program: its windows and the
// ledger's menu commands.
#pragma once

#include "core/app_module.h"

namespace ledger {

class LedgerModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("ledger"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerCommands(core::CommandRegistry &commands) override;
    void registerMenus(core::MenuRegistry &menus) override;
};

}  // namespace ledger
