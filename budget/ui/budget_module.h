// Budgets as a module of the program: the budget module's menus and the
// windows of the budget institution's reports (the PSDF items stay in the
// purchases menus, which open them by class name).
#pragma once

#include "core/app_module.h"

namespace budget {

class BudgetModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("budget"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
    void registerUndoSteps() override;
};

}  // namespace budget
