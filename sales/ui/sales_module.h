// Sales invoicing as a module of the program: its windows and commands.
#pragma once

#include "core/app_module.h"

namespace sales {

class SalesModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("sales"); }
    void registerWindows(core::FormRegistry &registry) override;
    // The sales invoice's and the sales price change's.
    void registerUndoSteps() override;
};

}  // namespace sales
