// "Langai" -> "Uždaryti visus langus" in the program's main window with its
// modules' windows: an editor opened from a list and changed asks its
// question under its own caption, the list's behind it or not.
#include "program_window.h"

#include "contracts/ui/contract_editor_window.h"
#include "core/prompter.h"
#include "core/ui/dialogs.h"
#include "core/ui/form_registry.h"
#include "core/ui/module_menus.h"
#include "support/table_rows.h"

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

class CloseAllWindows : public programwindow::ProgramWindow {
protected:
    // "Pardavimo sutartys", a new contract by the list's key, its comment
    // typed and left by Tab.
    void changeANewContract() {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        main_->menus()->switchTo(core::Module::Contracts);
        core::OpenRequest r(QStringLiteral("TPoFSutartSar"));
        r.RequestedWindowKind = 0;
        list_ = main_->OpenFormByClassName(r);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list_);
        grid_ = list_->findChild<QAbstractItemView *>();
        ASSERT_NE(grid_, nullptr);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(grid_, Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(main_->mdiArea()->activeSubWindow(), nullptr);
        editor_ = qobject_cast<contracts::ContractEditorWindow *>(main_->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(editor_, nullptr);
        QTest::mouseClick(editor_->edit("Komentaras"), Qt::LeftButton);
        QTest::keyClicks(editor_->edit("Komentaras"), QStringLiteral("Nuoma"));
        QTest::keyClick(editor_->edit("Komentaras"), Qt::Key_Tab);
    }
    // While it runs, the person reads the question, its caption and the
    // window in front, then answers "Ne".
    struct Seen {
        QString caption, inFront, question;
    };
    void answerNe(QTimer &answer, Seen &seen) {
        QObject::connect(&answer, &QTimer::timeout, [this, &seen] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("PranDlg")) return;
            seen.caption = modal->windowTitle();
            for (QLabel *l : modal->findChildren<QLabel *>())
                if (l->text().contains(QStringLiteral("pakeistas"))) seen.question = l->text();
            QMdiSubWindow *active = main_->mdiArea()->activeSubWindow();
            seen.inFront = active && active->widget() ? active->widget()->windowTitle() : QString();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        answer.start(10);
    }

    QPointer<QWidget> list_;
    QAbstractItemView *grid_ = nullptr;
    QPointer<contracts::ContractEditorWindow> editor_;
};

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
        ASSERT_NO_FATAL_FAILURE(changeANewContract());
        QPointer<QWidget> list = list_;
        QPointer<contracts::ContractEditorWindow> editor = editor_;
        QPointer<QWidget> kinds;
        if (c.then == Then::NewFromPanel) {
            QTest::mouseClick(list.data(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            kinds = main_->OpenFormByClassName(core::OpenRequest(QStringLiteral("TPoFSutRusys")));
            ASSERT_TRUE(kinds);
        }
        QCoreApplication::processEvents();
        ASSERT_NE(main_->mdiArea()->activeSubWindow()->widget(), editor.data());
        Seen seen;
        QTimer answer;
        answerNe(answer, seen);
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
        EXPECT_EQ(seen.question, "Dokumentas buvo pakeistas. Ar išsaugoti pakeitimus?");
        EXPECT_EQ(seen.caption, "Pardavimo sutartis");
        EXPECT_EQ(seen.inFront, "Pardavimo sutartis");
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
        // "Ne": the changes dropped; a new contract shown, or every window closed.
        EXPECT_EQ(main_->mdiArea()->subWindowList().size(), c.then == Then::NewFromPanel ? 2 : 0);
        main_->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

// "Pardavimo sutartys" with its editor's changes unsaved and a rent card
// opened after it in front: the list, clicked, asks for a new contract
// ("Naujas", its key) or for a stored one (Enter on its row) through the one
// editor there is, which asks "Dokumentas buvo pakeistas..." in front and
// under its caption; "Ne" drops the changes and shows what was asked for.
TEST_F(CloseAllWindows, TheListAsksItsOneEditorWhichAsksInFrontOfTheRentCard) {
    testsupport::InsertRow(dataFolder(), "sutart1.db",
                           {{"PirkPard", 0}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", true},
                            {"Data", "2024.03.01"}, {"SutNumeris", "S-7"}});
    enum class Ask { New, Stored };
    const struct {
        const char *name;
        Ask ask;
    } cases[] = {{"a new contract by the list's key", Ask::New}, {"a stored contract by Enter", Ask::Stored}};
    core::DialogPrompter dialogs;
    core::ScopedPrompter shown(&dialogs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(changeANewContract());
        QAbstractItemView *grid = grid_;
        QPointer<contracts::ContractEditorWindow> editor = editor_;
        // The rent card opened after it, in front.
        main_->menus()->switchTo(core::Module::Rent);
        core::OpenRequest rent(QStringLiteral("TfNuomIslPaskirstymas"));
        rent.NewRecordRequested = 1;
        ASSERT_NE(main_->OpenFormByClassName(rent), nullptr);
        QCoreApplication::processEvents();
        ASSERT_NE(main_->mdiArea()->activeSubWindow()->widget(), editor.data());
        Seen seen;
        QTimer answer;
        answerNe(answer, seen);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        if (c.ask == Ask::New)
            QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
        else
            QTest::keyClick(grid, Qt::Key_Return);
        QCoreApplication::processEvents();
        answer.stop();
        EXPECT_EQ(seen.question, "Dokumentas buvo pakeistas. Ar išsaugoti pakeitimus?");
        EXPECT_EQ(seen.caption, "Pardavimo sutartis");
        EXPECT_EQ(seen.inFront, "Pardavimo sutartis");
        EXPECT_EQ(core::FormRegistry::instance().liveCount(QStringLiteral("TPoFSutartis")), 1);
        ASSERT_TRUE(editor);
        // "Ne": the comment dropped, what the list asked for shown.
        EXPECT_EQ(editor->edit("Komentaras")->text(), QString());
        EXPECT_EQ(editor->edit("SutNumeris")->text(), c.ask == Ask::New ? QString() : QStringLiteral("S-7"));
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
        main_->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

}  // namespace
