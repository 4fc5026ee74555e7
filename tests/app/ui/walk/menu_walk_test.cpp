// Every command of the "Žodynai", "Operacijos" and "Ataskaitos" menus of
// the ledger, purchases, sales, stock, production and contracts modules, run
// one after the other over a company database, as the about window's hidden
// self-test once did: none may crash, throw or fail to build its window. The
// menus and windows are those of every module, as the program registers them.
#include "app/modules/subsystem_modules.h"
#include "core/app_module.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/database_open.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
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
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MenuWalk : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        ASSERT_TRUE(work.isValid());
        ui_test::resetWindowLayer();
        core::registerModule(std::make_unique<core::FrameModule>());
        app::registerSubsystemModules();
        core::startModules();
        // Not shown: its first activation would choose a database. Made
        // first, as the program does: it starts with no database.
        main = std::make_unique<core::TPforma>();
        core::session().pdbPath = pdbPath();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work.path();
        core::openDatabase();
        // Modal windows a command opens are closed by the walk.
        connect();
    }
    void TearDown() override {
        closer.stop();
        main.reset();
        core::destroyPickListWindow();
        core::destroyPickerWindows();
        core::destroyModulePanel();
        ui_test::clearWindowLayer();
        CompanyFixture::TearDown();
    }
    void connect() {
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start(10);
    }

    // The walk of one menu: each direct item's command, then its sub-items,
    // then the window messages.
    void ClickItems(QMenu *menu, const QString &path) {
        for (QAction *item : menu->actions()) {
            if (item->isSeparator()) continue;
            const QString where = path + QStringLiteral(" / ") + item->text();
            if (!item->menu()) {
                try {
                    item->trigger();
                    ++commandsRun;
                } catch (const std::exception &e) {
                    ADD_FAILURE() << where.toStdString() << " threw: " << e.what();
                }
            } else {
                ClickItems(item->menu(), where);
            }
            QApplication::processEvents();
            for (const core::Prompt &p : prompter.asked)
                if (p.text.startsWith(QStringLiteral("Nepavyko atidaryti lango")) ||
                    p.text.startsWith(QStringLiteral("Nežinomas lango tipas")))
                    ADD_FAILURE() << where.toStdString() << ": " << p.text.toStdString();
            prompter.asked.clear();
        }
    }

    QTemporaryDir work;
    std::unique_ptr<core::TPforma> main;
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
    QTimer closer;
    int commandsRun = 0;
};

TEST_F(MenuWalk, EveryCommandOfTheEighteenMenusRuns) {
    const core::Module modules[] = {core::Module::Ledger, core::Module::Purchases, core::Module::Sales,
                                    core::Module::Stock,  core::Module::Production, core::Module::Contracts};
    const core::ModuleTop tops[] = {core::ModuleTop::Zodynai, core::ModuleTop::Operacijos,
                                    core::ModuleTop::Ataskaitos};
    int menusWalked = 0;
    for (core::Module m : modules) {
        for (core::ModuleTop t : tops) {
            QMenu *menu = main->menus()->topMenu(m, t);
            ASSERT_NE(menu, nullptr);
            ClickItems(menu, core::moduleName(m) + QStringLiteral(" / ") + menu->title());
            ++menusWalked;
        }
        main->closeAllChildren();
        QApplication::processEvents();
    }
    EXPECT_EQ(menusWalked, 18);
    EXPECT_GT(commandsRun, 150);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

}  // namespace

namespace {

TEST_F(MenuWalk, TheHelpAndProcessingMenusOpenTheAboutAndLineFileWindows) {
    core::ModuleMenus *menus = main->menus();
    ASSERT_NE(menus->item(QStringLiteral("mnuApie")), nullptr);
    menus->item(QStringLiteral("mnuApie"))->trigger();
    menus->item(QStringLiteral("mnuApie"))->trigger();
    menus->item(QStringLiteral("mnuPagalbaIsaugant"))->trigger();
    menus->item(QStringLiteral("mnuPagalbaIsaugant"))->trigger();
    QStringList titles;
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << sub->widget()->windowTitle();
    // One about window; a line-file window per command.
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Apie programą"), "fPagalba", "fPagalba"}));
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
