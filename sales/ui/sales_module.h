// Sales invoicing as a module of the program: its windows and commands.
#pragma once

#include "core/app_module.h"

namespace sales {

class SalesModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("sales"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace sales
