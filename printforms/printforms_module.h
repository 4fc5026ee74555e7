// The printed forms subsystem as a module of the program.
#pragma once

#include "core/app_module.h"

namespace printforms {

class PrintFormsModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("printforms"); }
    // "&F. Dokumentai" of "&Apdorojimas".
    void registerMenus(core::MenuRegistry &menus) override;
    void readSettings(ini::IniFile &pdb) override;
    void writeSettings(ini::IniFile &pdb) override;
};

}  // namespace printforms
