// Set-up shared by the window tests: a main window hosting an MDI area and the
// record toolbar, and the emptying of the window layer's registries.
#pragma once

#include "core/app_module.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ui_test {

// A fresh session and company settings, no modules, commands or window
// factories; every class name of the start-up known.
inline void resetWindowLayer() {
    core::resetSession();
    core::resetCompanySettings();
    core::registerStandardFormNames();
    core::FormRegistry::instance().clearFactories();
    core::commands().clear();
    core::clearModules();
}

// Empties the registries, the session and the company settings after a test.
inline void clearWindowLayer() {
    core::FormRegistry::instance().clearFactories();
    core::commands().clear();
    core::clearModules();
    core::resetSession();
    core::resetCompanySettings();
}

// A test whose windows open in the MDI area of a main window that carries the
// record toolbar. The fixture's SetUp calls ASSERT_TRUE(showHost()); its
// TearDown frees the host (host.reset()).
class ToolbarHostTest : public ::testing::Test {
protected:
    // Makes the main window and shows it; true once it is active.
    bool showHost() {
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->show();
        host->activateWindow();
        return QTest::qWaitForWindowActive(host.get());
    }
    // Shows a window as a child of the area, freed when it closes.
    QMdiSubWindow *showChild(QWidget *w) {
        QMdiSubWindow *sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return sub;
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

}  // namespace ui_test
