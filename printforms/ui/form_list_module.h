// The windows of the form lists as a module of the program.
#pragma once

#include "core/app_module.h"

namespace printforms {

class FormListModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("printformlists"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace printforms
