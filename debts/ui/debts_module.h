// The client debts and settlements subsystem as a module of the program.
#pragma once

#include "core/app_module.h"

namespace debts {

class DebtsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("debts"); }
    void registerWindows(core::FormRegistry &registry) override;
    void readSettings(ini::IniFile &pdb) override;
    // The mutual settlement act's.
    void registerUndoSteps() override;
};

}  // namespace debts
