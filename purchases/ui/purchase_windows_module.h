// The windows of purchases as a module: the purchase document lists, the
// purchase invoice TPirkimas and the expense-item and purchase dialogs. The
// purchases module itself (purchases/purchases_module.h) brings the menus and
// the batch job, and runs without windows.
#pragma once

#include "core/app_module.h"

namespace purchases {

class PurchaseWindowsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("purchase windows"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace purchases
