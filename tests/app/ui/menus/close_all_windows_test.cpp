// "Langai" -> "Uždaryti visus langus" in the program's main window with its
// modules' windows: an editor opened from a list and changed asks its
// question under its own caption, the list's behind it or not.
#include "program_window.h"

#include "contracts/ui/contract_editor_window.h"
#include "core/prompter.h"
#include "core/ui/dialogs.h"
#include "core/ui/module_menus.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class CloseAllWindows : public programwindow::ProgramWindow {};

// A new sales contract from the list's "Naujas" (its key), its comment
// typed: "Langai" -> "Uždaryti visus langus" (the menu opened by a click)
// asks "Dokumentas buvo pakeistas..." under the editor's "Pardavimo
// sutartis" with the editor in front, whether the comment was left by Tab,
// is still being typed (the menu takes the focus and gives it back: the
// typed text was dropped and the contract closed without a question), or
// the list was clicked after it; "Ne" closes it without a save.
TEST_F(CloseAllWindows, AChangedEditorOpenedFromAListAsksUnderItsOwnCaption) {
    enum class After { Tab, StillTyping, ListClicked };
    const struct {
        const char *name;
        After after;
    } cases[] = {{"the comment left", After::Tab},
                 {"the comment still typed", After::StillTyping},
                 {"the list clicked", After::ListClicked}};
    core::DialogPrompter dialogs;
    core::ScopedPrompter shown(&dialogs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        core::OpenRequest r(QStringLiteral("TPoFSutartSar"));
        r.RequestedWindowKind = 0;
        QPointer<QWidget> list = main_->OpenFormByClassName(r);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->windowTitle(), "Pardavimo sutartys");
        // "Naujas" by its key in the list's grid, clicked first.
        auto *grid = list->findChild<QAbstractItemView *>();
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(main_->mdiArea()->activeSubWindow(), nullptr);
        QPointer<contracts::ContractEditorWindow> editor =
            qobject_cast<contracts::ContractEditorWindow *>(main_->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->edit("Komentaras"), Qt::LeftButton);
        QTest::keyClicks(editor->edit("Komentaras"), QStringLiteral("Nuoma"));
        if (c.after == After::Tab) QTest::keyClick(editor->edit("Komentaras"), Qt::Key_Tab);
        if (c.after == After::ListClicked) QTest::mouseClick(list.data(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        // The person reads the question and the window in front, then "Ne".
        QString caption, inFront, question;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("PranDlg")) return;
            caption = modal->windowTitle();
            for (QLabel *l : modal->findChildren<QLabel *>())
                if (l->text().contains(QStringLiteral("pakeistas"))) question = l->text();
            QMdiSubWindow *active = main_->mdiArea()->activeSubWindow();
            inFront = active && active->widget() ? active->widget()->windowTitle() : QString();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        answer.start(10);
        QMenu *windows = main_->menus()->windowsMenu();
        QMenuBar *bar = main_->menuBar();
        ASSERT_TRUE(windows && bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(windows->menuAction()).center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(windows->isVisible());
        QAction *closeAll = main_->menus()->item(QStringLiteral("mnuUzdarytiVisus"));
        ASSERT_NE(closeAll, nullptr);
        QTest::mouseClick(windows, Qt::LeftButton, {}, windows->actionGeometry(closeAll).center());
        QCoreApplication::processEvents();
        answer.stop();
        EXPECT_EQ(question, "Dokumentas buvo pakeistas. Ar išsaugoti pakeitimus?");
        EXPECT_EQ(caption, "Pardavimo sutartis");
        EXPECT_EQ(inFront, "Pardavimo sutartis");
        EXPECT_TRUE(main_->mdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
    }
}

// The sales contract editor changed behind another window: asked for a new
// contract by the modules panel's "Nauja pardavimo sutartis" (the list in
// front), or closed by "Uždaryti visus langus" (the contract kinds opened
// after it in front), its question comes with the editor in front and under
// its caption, not the list's "Pardavimo sutartys".
TEST_F(CloseAllWindows, TheEditorAsksInFrontWhateverWindowWasInFront) {
    enum class Then { NewFromPanel, CloseAll };
    const struct {
        const char *name;
        Then then;
    } cases[] = {{"a new contract from the panel, the list in front", Then::NewFromPanel},
                 {"all windows closed, the kinds in front", Then::CloseAll}};
    core::DialogPrompter dialogs;
    core::ScopedPrompter shown(&dialogs);
    core::TPoFModul *panel = core::createModulePanel(main_.get());
    ASSERT_NE(panel, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        main_->menus()->switchTo(core::Module::Contracts);
        core::OpenRequest r(QStringLiteral("TPoFSutartSar"));
        r.RequestedWindowKind = 0;
        QPointer<QWidget> list = main_->OpenFormByClassName(r);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list);
        auto *grid = list->findChild<QAbstractItemView *>();
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(main_->mdiArea()->activeSubWindow(), nullptr);
        QPointer<contracts::ContractEditorWindow> editor =
            qobject_cast<contracts::ContractEditorWindow *>(main_->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->edit("Komentaras"), Qt::LeftButton);
        QTest::keyClicks(editor->edit("Komentaras"), QStringLiteral("Nuoma"));
        QTest::keyClick(editor->edit("Komentaras"), Qt::Key_Tab);
        QPointer<QWidget> kinds;
        if (c.then == Then::NewFromPanel) {
            QTest::mouseClick(list.data(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            kinds = main_->OpenFormByClassName(core::OpenRequest(QStringLiteral("TPoFSutRusys")));
            ASSERT_TRUE(kinds);
        }
        QCoreApplication::processEvents();
        ASSERT_NE(main_->mdiArea()->activeSubWindow()->widget(), editor.data());
        QString caption, inFront, question;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("PranDlg")) return;
            caption = modal->windowTitle();
            for (QLabel *l : modal->findChildren<QLabel *>())
                if (l->text().contains(QStringLiteral("pakeistas"))) question = l->text();
            QMdiSubWindow *active = main_->mdiArea()->activeSubWindow();
            inFront = active && active->widget() ? active->widget()->windowTitle() : QString();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        answer.start(10);
        if (c.then == Then::NewFromPanel) {
            QMenu *menu = panel->newDocumentsMenu();
            ASSERT_NE(menu, nullptr);
            panel->SPNaujasClick();
            QCoreApplication::processEvents();
            QAction *item = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == QStringLiteral("Nauja pardavimo sutartis")) item = a;
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        } else {
            QMenu *windows = main_->menus()->windowsMenu();
            QMenuBar *bar = main_->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(windows->menuAction()).center());
            QCoreApplication::processEvents();
            QAction *closeAll = main_->menus()->item(QStringLiteral("mnuUzdarytiVisus"));
            ASSERT_NE(closeAll, nullptr);
            QTest::mouseClick(windows, Qt::LeftButton, {}, windows->actionGeometry(closeAll).center());
        }
        QCoreApplication::processEvents();
        answer.stop();
        EXPECT_EQ(question, "Dokumentas buvo pakeistas. Ar išsaugoti pakeitimus?");
        EXPECT_EQ(caption, "Pardavimo sutartis");
        EXPECT_EQ(inFront, "Pardavimo sutartis");
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
        // "Ne": the changes dropped; a new contract shown, or every window closed.
        EXPECT_EQ(main_->mdiArea()->subWindowList().size(), c.then == Then::NewFromPanel ? 2 : 0);
        main_->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

}  // namespace
