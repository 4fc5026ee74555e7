// The contracts and orders subsystem as a module of the program.
#pragma once

#include "core/app_module.h"

namespace contracts {

class ContractsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("contracts"); }
    void registerMenus(core::MenuRegistry &menus) override;
    void readSettings(ini::IniFile &pdb) override;
    void writeSettings(ini::IniFile &pdb) override;
    void databaseClosing(const QString &workFolder) override;
};

}  // namespace contracts
