/*
 * Drives the record toolbar from both sides: a test sets the state bytes or activates a fake
 * document in the MDI area, then checks which actions are enabled and which record calls arrived.
 * A triggered action goes to the active document, to handlers bound by hand, or to a target
 * registered under the session's ActiveFormName. Session and target registry are global, so the
 * fixture clears them before and after each test. The last test sends real keystrokes, to see
 * whether the toolbar or a focused edit gets a shortcut.
 */
#include "core/ui/record_toolbar.h"
#include "core/session_state.h"
#include "core/ui/ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using core::RecordAction;
using core::ToolbarState;

// A document window that counts what the toolbar asked of it.
class FakeDocument : public QWidget, public core::RecordWindow {
public:
    FakeDocument(ToolbarState state, QString name) : state_(state), name_(std::move(name)) {}
    void recordOk() override { calls << QStringLiteral("ok"); }
    void recordNew() override { calls << QStringLiteral("new"); }
    void recordDelete() override { calls << QStringLiteral("delete"); }
    // True at positions 0, 1, 3 and 7. An action whose position is false gets no working handler
    // from this window, even when the state bytes enable it.
    std::array<bool, core::RecordActionCount> offeredActions() const override {
        return {true, true, false, true, false, false, false, true};
    }
    ToolbarState toolbarState() const override { return state_; }
    QString recordFormName() const override { return name_; }
    // Names of the calls in the order they came. Tests compare the whole list, so an extra or
    // misplaced call fails as well as a lacking one.
    QStringList calls;

private:
    ToolbarState state_;
    QString name_;
};

class RecordToolbarTest : public ui_test::ToolbarHostTest {
protected:
    void SetUp() override {
        core::resetSession();
        core::clearOwnHandlerTargets();
        ASSERT_TRUE(showHost());
    }
    void TearDown() override {
        // The host goes first, so its windows are gone before the globals are cleared and cannot
        // write into the state the next test starts from.
        host.reset();
        core::clearOwnHandlerTargets();
        core::resetSession();
    }

    ToolbarState state() const {
        ToolbarState s{};
        // Reads each action back as 0 or 1, not as the byte that was set: a 7 passed to
        // SetToolbarState comes back as 0.
        for (int i = 0; i < core::RecordActionCount; ++i) s[i] = toolbar->action(RecordAction(i))->isEnabled();
        return s;
    }
    QMdiSubWindow *addDocument(FakeDocument *doc) { return showChild(doc); }
    // Qt ignores trigger() on a disabled action, so a call that does not come may mean the action
    // is off or that its handler is empty.
    void choose(RecordAction a) { toolbar->action(a)->trigger(); }

};

TEST_F(RecordToolbarTest, StateEnablesOnlyByteOneOnItemAndButtonTogether) {
    EXPECT_EQ(state(), ToolbarState{});
    // The 2 at position 0 and the 7 at position 6 are nonzero and still leave their actions off;
    // just the exact value 1 enables.
    core::SetToolbarState(2, 1, 0, 1, 1, 1, 7, 1);
    EXPECT_EQ(state(), (ToolbarState{0, 1, 0, 1, 1, 1, 0, 1}));
    EXPECT_FALSE(toolbar->button(core::ActionGerai)->isEnabled());
    EXPECT_TRUE(toolbar->button(core::ActionNaujas)->isEnabled());
    // This action has no button on the panel, and button() then gives null, so the result needs a
    // check before use.
    EXPECT_EQ(toolbar->button(core::ActionAnkstesnis), nullptr);
    QStringList order;
    for (QPushButton *b : toolbar->panel()->findChildren<QPushButton *>()) order << b->objectName();
    EXPECT_EQ(order, (QStringList{"gbtn", "njbtn", "kbtn", "nubtn", "dbtn", "spbtn", "Button7", "Button6"}));
}

TEST_F(RecordToolbarTest, ButtonsForwardToTheirItems) {
    int printed = 0, created = 0, removed = 0;
    // Handlers are matched by position: the second answers Naujas and the fifth Spausdinti. An
    // empty one is allowed.
    core::BindRecordMenuHandlers({}, [&] { ++created; }, {}, {}, [&] { ++printed; }, {}, {}, {});
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
    toolbar->button(core::ActionSpausdinti)->click();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(toolbar->button(core::ActionSpausdinti)->isEnabled());
    toolbar->button(core::ActionNaujas)->click();
    EXPECT_EQ(created, 1);
    // Naujas turns its own button off when clicked, while printing leaves its button on, so a
    // second click cannot start another record until the button is enabled again.
    EXPECT_FALSE(toolbar->button(core::ActionNaujas)->isEnabled());
    // An empty handler: the enabled item does nothing.
    toolbar->button(core::ActionPasalinti)->click();
    EXPECT_EQ(removed, 0);
}

TEST_F(RecordToolbarTest, TheToolbarFollowsTheActiveDocument) {
    // The two states differ in every position but the second, so a toolbar still showing the other
    // window's state cannot pass.
    auto *first = new FakeDocument({1, 1, 0, 1, 0, 0, 0, 1}, QStringLiteral("frmFirst"));
    auto *second = new FakeDocument({0, 1, 1, 0, 1, 1, 1, 0}, QString());
    QMdiSubWindow *sub1 = addDocument(first);
    QMdiSubWindow *sub2 = addDocument(second);

    area->setActiveSubWindow(sub1);
    // Activation alone has brought in the state and the form name; no SetToolbarState call is
    // needed.
    EXPECT_EQ(state(), (ToolbarState{1, 1, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(core::session().ActiveFormName, QStringLiteral("frmFirst"));
    choose(core::ActionGerai);
    choose(core::ActionPasalinti);
    EXPECT_EQ(first->calls, (QStringList{"ok", "delete"}));

    area->setActiveSubWindow(sub2);
    EXPECT_EQ(state(), (ToolbarState{0, 1, 1, 0, 1, 1, 1, 0}));
    choose(core::ActionNaujas);
    choose(core::ActionKopija);  // not offered: an empty handler
    EXPECT_EQ(second->calls, QStringList{"new"});
    EXPECT_EQ(first->calls.size(), 2);

    // Deactivated: the main window's handlers are back; with no own target
    // the items do nothing.
    area->setActiveSubWindow(nullptr);
    // With the name cleared, no registered target can be matched either.
    core::session().ActiveFormName.clear();
    // All actions are switched on by hand, so the silence below comes from the handlers and not
    // from disabled actions.
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
    choose(core::ActionGerai);
    choose(core::ActionNaujas);
    EXPECT_EQ(second->calls, QStringList{"new"});

    // Closing the second-last leaves the state of the remaining window.
    sub2->close();
    QApplication::processEvents();
    area->setActiveSubWindow(sub1);
    QApplication::processEvents();
    EXPECT_EQ(state(), (ToolbarState{1, 1, 0, 1, 0, 0, 0, 1}));
    // Closing the last switches everything off.
    sub1->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(state(), ToolbarState{});
}

TEST_F(RecordToolbarTest, ResetOnlyWhenTheClosingWindowIsTheLast) {
    QMdiSubWindow *a = addDocument(new FakeDocument({1, 1, 1, 1, 1, 1, 1, 1}, QString()));
    QMdiSubWindow *b = addDocument(new FakeDocument({1, 1, 1, 1, 1, 1, 1, 1}, QString()));
    area->setActiveSubWindow(b);
    // With two windows open the call changes nothing.
    core::ResetToolbarIfLastChild();
    EXPECT_EQ(state(), (ToolbarState{1, 1, 1, 1, 1, 1, 1, 1}));
    // Deleting takes the window out at once, without an event loop. The next call finds b alone
    // and resets although b is still open: a single remaining child counts as the one that is
    // closing.
    delete a;
    core::ResetToolbarIfLastChild();
    EXPECT_EQ(state(), ToolbarState{});
}

TEST_F(RecordToolbarTest, OwnHandlersServeTheWindowNamedInActiveFormName) {
    QList<RecordAction> served;
    core::registerOwnHandlerTarget(QStringLiteral("Istraip"), [&](RecordAction a) { served << a; });
    // No document is opened here; the name in the session is enough to route the actions to the
    // registered target.
    core::session().ActiveFormName = QStringLiteral("Istraip");
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
    choose(core::ActionKopija);
    choose(core::ActionPasalinti);   // left blank for this window
    choose(core::ActionSpausdinti);  // left blank too
    choose(core::ActionNaujas);
    // The target learns new or copy from the action it is handed.
    EXPECT_EQ(served, (QList<RecordAction>{core::ActionKopija, core::ActionNaujas}));
    // Kopija gives the "Gerai" button back.
    toolbar->button(core::ActionGerai)->setEnabled(false);
    choose(core::ActionKopija);
    EXPECT_TRUE(toolbar->button(core::ActionGerai)->isEnabled());
}

}  // namespace

// The record menu's keys reach the window also from an edit that keeps
// Ctrl+X (cut) and Ctrl+A (select all) for itself; a command that is off
// leaves the key to the edit.
TEST_F(RecordToolbarTest, RecordKeysWinOverTheEditsOwnWhileTheirCommandIsOn) {
    for (QAction *a : toolbar->findChildren<QAction *>()) host->addAction(a);  // as the menu holds them
    // Offers every action and records cancel and previous, which the plain fake does not, so both
    // shortcuts have somewhere to arrive.
    struct Doc : FakeDocument {
        Doc() : FakeDocument({1, 1, 1, 1, 1, 1, 1, 1}, QString()) {}
        void recordCancel() override { calls << QStringLiteral("cancel"); }
        void recordPrevious() override { calls << QStringLiteral("previous"); }
        std::array<bool, core::RecordActionCount> offeredActions() const override {
            std::array<bool, core::RecordActionCount> all;
            all.fill(true);
            return all;
        }
    };
    auto *doc = new Doc;
    auto *edit = new QLineEdit(QStringLiteral("abc"), doc);
    addDocument(doc);
    edit->setFocus();
    // With all text selected, a Ctrl+X that reached the edit would empty it, so an unchanged "abc"
    // shows that the toolbar took the key.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(doc->calls, (QStringList{"cancel", "previous"}));
    EXPECT_EQ(edit->text(), "abc");

    // The last byte belongs to "Nutraukti". With it at 0 the same key falls through to the edit,
    // which cuts "abc", and the call count stays at 2.
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 0);  // "Nutraukti" off
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(doc->calls.size(), 2);
    EXPECT_EQ(edit->text(), "");  // cut
}
