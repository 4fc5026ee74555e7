// Reference data as a module of the program: the dictionary windows.
#pragma once

#include "core/app_module.h"

namespace refdata {

class RefdataModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("refdata"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace refdata
