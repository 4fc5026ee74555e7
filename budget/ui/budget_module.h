// Budgets as a module of the program: the windows of the budget institution's
// reports (their menu items stay where the purchases module shows them).
#pragma once

#include "core/app_module.h"

namespace budget {

class BudgetModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("budget"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace budget
