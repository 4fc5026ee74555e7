// The program's modules as the start registers them: the windows of the
// stock and fixed-asset modules, and the undo step of every document type
// whose ledger operation a deletion gives back, each from the module that
// owns the document.
#include "app/modules/subsystem_modules.h"
#include "core/app_module.h"
#include "core/ledger/undo_steps.h"
#include "core/ui/form_registry.h"
#include "core/ui/frame_module.h"
#include "core/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ProgramModules, RegisterTheirWindowsAndEveryUndoStep) {
    ui_test::resetWindowLayer();
    core::registerModule(std::make_unique<core::FrameModule>());
    app::registerSubsystemModules();
    core::startModules();

    // Sales 2 and 19, payments 3, 5, 7, 16 and 20, purchases 4, stock 8, 9
    // and 11, debts 12, fixed assets 17 and 18.
    for (int dtip : {2, 3, 4, 5, 7, 8, 9, 11, 12, 16, 17, 18, 19, 20})
        EXPECT_NE(core::undoStepFor(dtip), nullptr) << "document type " << dtip;
    for (const char *cls : {"TfPasirinkLikut", "TfPasirinkPrTeksta", "TfrmITSaras", "TfrmITElmKrt",
                            "TfrmNsdSkaic", "TfrmTurtas"})
        EXPECT_TRUE(core::FormRegistry::instance().hasFactory(QString::fromLatin1(cls))) << cls;

    ui_test::clearWindowLayer();
}

}  // namespace
