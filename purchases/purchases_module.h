// The purchases subsystem as a module of the program.
#pragma once

#include "core/app_module.h"

namespace purchases {

class PurchasesModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("purchases"); }
    // Its menus and "Naujas" items.
    void registerMenus(core::MenuRegistry &menus) override;
    // The purchase journal export of the command line.
    void registerBatchJobs(core::BatchJobRegistry &jobs) override;
    // The purchase invoice's (document type 4).
    void registerUndoSteps() override;
};

}  // namespace purchases
