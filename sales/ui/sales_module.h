// Sales invoicing as a module of the program: its windows and commands.
#pragma once

#include "core/app_module.h"

namespace sales {

class SalesModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("sales"); }
    void registerWindows(core::FormRegistry &registry) override;
    // "newSalesInvoice": a new invoice, from the menu (argument empty) or the
    // main window's buttons "Kasos čekis" ("1") and "Faktūra" ("0").
    void registerCommands(core::CommandRegistry &commands) override;
    void registerMenus(core::MenuRegistry &menus) override;
    // The sales invoice's and the sales price change's.
    void registerUndoSteps() override;
};

}  // namespace sales
