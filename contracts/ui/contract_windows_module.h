// The windows of contracts and orders as a module beside ContractsModule
// (which brings their menus and settings).
#pragma once

#include "core/app_module.h"

namespace contracts {

class ContractWindowsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("contracts_ui"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace contracts
