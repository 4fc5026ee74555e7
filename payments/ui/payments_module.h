// The payments, receipts and cash subsystem as a module of the program.
#pragma once

#include "core/app_module.h"

namespace payments {

class PaymentsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("payments"); }
    void registerWindows(core::FormRegistry &registry) override;
    // Receipts, payments, cash orders, advance reports, payment requests.
    void registerUndoSteps() override;
};

}  // namespace payments
