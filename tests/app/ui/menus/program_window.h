// The program's main window with every module as the program registers
// them and a company open, as the program's start leaves it; a modal window
// a test does not expect is closed and named in modals_.
#pragma once

#include "app/modules/subsystem_modules.h"
#include "core/clock.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/asking_child.h"
#include "core/ui/frame_module.h"
#include "core/ui/main_window.h"
#include "core/ui/module_menus.h"
#include "core/ui/ui_test_support.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "support/company_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace programwindow {

// Every module registered and started as the program's start does it, the
// clock on the test's day.
inline void startProgramModules() {
    ui_test::resetWindowLayer();
    core::registerModule(std::make_unique<core::FrameModule>());
    app::registerSubsystemModules();
    core::startModules();
    core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

// A command picked as a person picks it: the menu of the menu bar that holds
// the item opened by a click, then the item clicked (a submenu's item too).
inline void clickMenuItem(core::TPforma &main, QAction *item) {
    ASSERT_NE(item, nullptr);
    QMenuBar *bar = main.menuBar();
    QList<QMenu *> path;
    const std::function<bool(QMenu *)> holds = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a == item || (a->menu() && holds(a->menu()))) {
                path.prepend(m);
                return true;
            }
        }
        return false;
    };
    for (QAction *top : bar->actions())
        if (top->menu() && top->isVisible() && holds(top->menu())) break;
    ASSERT_FALSE(path.isEmpty()) << item->text().toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()->menuAction()).center());
    QCoreApplication::processEvents();
    for (int i = 0; i < path.size(); ++i) {
        ASSERT_TRUE(path[i]->isVisible()) << path[i]->title().toStdString();
        QAction *next = i + 1 < path.size() ? path[i + 1]->menuAction() : item;
        QTest::mouseClick(path[i], Qt::LeftButton, {}, path[i]->actionGeometry(next).center());
        QCoreApplication::processEvents();
    }
}

// The item of a module's top menu by its caption, the module switched to first.
inline QAction *moduleItem(core::TPforma &main, core::Module module, core::ModuleTop top, const QString &caption) {
    main.menus()->switchTo(module);
    QCoreApplication::processEvents();
    QAction *found = nullptr;
    const std::function<void(QMenu *)> find = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->menu()) find(a->menu());
            else if (a->text() == caption) found = a;
        }
    };
    find(main.menus()->topMenu(module, top));
    return found;
}

// The window layer and clock set back after startProgramModules().
inline void stopProgramModules() {
    core::destroyPickListWindow();
    core::destroyPickerWindows();
    core::destroyModulePanel();
    ui_test::clearWindowLayer();
    core::setClock(QDateTime());
}

class ProgramWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        startProgramModules();
        main_ = std::make_unique<core::TPforma>();
        // The database open already: the first activation chooses none.
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        main_->resize(1280, 900);
        main_->show();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        // A modal window the test does not expect is closed and named.
        watch_ = new QTimer(main_.get());
        QObject::connect(watch_, &QTimer::timeout, main_.get(), [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() == QLatin1String("PranDlg")) return;
            modals_ << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" ") + modal->windowTitle();
            modal->close();
        });
        watch_->start(50);
        // As the program's start sets it.
        core::messageHooks().activeWindowCaption = [this] { return core::askingChildCaption(main_->mdiArea()); };
    }
    void TearDown() override {
        core::messageHooks().activeWindowCaption = nullptr;
        main_.reset();
        stopProgramModules();
        CompanyFixture::TearDown();
    }

    QTemporaryDir work_;
    std::unique_ptr<core::TPforma> main_;
    QTimer *watch_ = nullptr;
    QStringList modals_;
};

}  // namespace programwindow
