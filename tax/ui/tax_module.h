// Financial indicators, the VAT declaration and the tax forms as a module of
// the program: their windows and the print container of type 1. The menus
// that open them belong to the ledger, sales and purchases modules.
#pragma once

#include "core/app_module.h"

namespace tax {

class TaxModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("tax"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace tax
