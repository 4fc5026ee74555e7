// The stock subsystem as a module of the program: the stock-lot pickers, the
// stock documents' windows and the stock reports' query windows with their
// print containers, the menus of the "Atsargos" module and the undo steps of
// the stock documents.
#pragma once

#include "core/app_module.h"

namespace stock {

class StockModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("stock"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
    // The repairs of the program settings window's buttons "1" and "2".
    void registerCommands(core::CommandRegistry &commands) override;
    // Write-offs, internal movements and production.
    void registerUndoSteps() override;
};

}  // namespace stock
