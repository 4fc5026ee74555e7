// A main window without its activation: the menus, the commands and the
// record toolbar are all there, the database choice never runs.
#pragma once

#include "core/app_module.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/ui/menu_commands.h"
#include "core/ui/module_menus.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/ui_test_support.h"
#include "core/session_state.h"
#include "support/qstring_text.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace menus_test {

using testsupport::S;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_test::resetWindowLayer();
        registerModules();
        main = std::make_unique<core::TPforma>();
        menus = main->menus();
    }
    // The modules whose menus the main window shows (none here).
    virtual void registerModules() {}
    void TearDown() override {
        main.reset();
        ui_test::clearWindowLayer();
    }

    // An item of a module's own menu by caption.
    QAction *itemIn(QMenu *menu, const QString &caption) const {
        for (QAction *a : menu->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
    QAction *named(const char *name) const { return menus->item(QString::fromLatin1(name)); }

    std::unique_ptr<core::TPforma> main;
    core::ModuleMenus *menus = nullptr;
};

}  // namespace menus_test
