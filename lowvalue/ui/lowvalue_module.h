// The low-value assets as a module of the program: their windows, menus,
// print containers and the undo steps of the transfer (17) and the
// write-off (18).
#pragma once

#include "core/app_module.h"

namespace lowvalue {

class LowValueModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("lowvalue"); }
    void registerWindows(core::FormRegistry &registry) override;
    void registerMenus(core::MenuRegistry &menus) override;
    void registerUndoSteps() override;
};

}  // namespace lowvalue
