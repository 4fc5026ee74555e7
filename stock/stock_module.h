// The stock subsystem as a module of the program: the lot engine's owner and
// the undo steps of the stock documents.
#pragma once

#include "core/app_module.h"

namespace stock {

class StockModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("stock"); }
    // Write-offs, internal movements and production.
    void registerUndoSteps() override;
};

}  // namespace stock
