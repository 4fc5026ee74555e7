// The printed-form windows as a module of the program: the form lists, the
// designer they open and the preview that the print entries show.
#pragma once

#include "core/app_module.h"

namespace printforms {

class FormListModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("printformlists"); }
    void registerWindows(core::FormRegistry &registry) override;
};

}  // namespace printforms
