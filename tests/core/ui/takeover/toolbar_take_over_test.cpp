/*
 * Checks which window's handlers a click on the shared record toolbar reaches. Production windows
 * hand over their own set of button handlers, a list window of the older style answers through its
 * overrides, and the main window's target counts the presses that get through to it. The tests
 * open windows in the host's MDI area, activate one, press a button and compare the counters.
 * Activation decides who is served, so a test sets the active window before it presses. Session
 * and handler targets are shared state, reset before and after each test.
 */
#include "core/session_state.h"
#include "core/ui/toolbar_take_over.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using core::RecordAction;

// The six buttons in the order of EnableToolbarButtons.
const RecordAction kSix[] = {core::ActionGerai,     core::ActionNaujas,    core::ActionKopija,
                             core::ActionNutraukti, core::ActionPasalinti, core::ActionSpausdinti};

// A document window of the older style that records what the toolbar asked.
class ListWindow : public QWidget, public core::RecordWindow {
public:
    void recordOk() override { ++saved; }
    core::ToolbarState toolbarState() const override { return {1, 1, 1, 1, 1, 1, 1, 1}; }
    int saved = 0;
};

class ProductionToolbar : public ui_test::ToolbarHostTest {
protected:
    void SetUp() override {
        core::resetSession();
        core::clearOwnHandlerTargets();
        ASSERT_TRUE(showHost());
        // The main window's own "Gerai" serves the window named in ActiveFormName.
        core::registerOwnHandlerTarget(QStringLiteral("Nurasymas"), [this](RecordAction a) {
            if (a == core::ActionGerai) ++mainSaves;
        });
        // Has to equal the name registered above, or a press with no production window left would
        // not raise mainSaves.
        core::session().ActiveFormName = QStringLiteral("Nurasymas");
    }
    void TearDown() override {
        // The host goes first, so its windows end while the session and the targets still stand.
        // The target registered in SetUp captures this fixture and is cleared before the fixture
        // itself is gone.
        host.reset();
        core::clearOwnHandlerTargets();
        core::resetSession();
    }

    // Reads the states in the order of kSix, so element i answers to argument i of
    // EnableToolbarButtons.
    std::array<bool, 6> buttons() const {
        std::array<bool, 6> on{};
        for (int i = 0; i < 6; ++i) on[i] = toolbar->button(kSix[i])->isEnabled();
        return on;
    }
    QMdiSubWindow *addWindow(QWidget *w) { return showChild(w); }
    // A production window that takes the buttons over, counting its saves.
    QMdiSubWindow *addProductionWindow(int *saves) {
        auto *w = new QWidget;
        QMdiSubWindow *sub = addWindow(w);
        core::ToolbarButtonHandlers own;
        // The counter is captured by pointer, so it has to outlive the window's hold on the
        // buttons. The other handlers stay empty.
        own.Gerai = [saves] { ++*saves; };
        core::SaveToolbarHandlers(w, own);
        return sub;
    }
    void pressGerai() {
        // A disabled QPushButton ignores click(), so everything is switched on first; a count that
        // stays put then tells about routing, not about a button that was off.
        core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
        toolbar->button(core::ActionGerai)->click();
    }

    int mainSaves = 0;
};

TEST_F(ProductionToolbar, EnableToolbarButtonsSetsOnlyTheSixButtons) {
    struct Case {
        // Only the value 1 switches a button on: in the last row the 2 for Gerai and the 7 for
        // Spausdinti both leave the button off.
        int flags[6];  // Gerai, Naujas, Kopija, Nutraukti, Pašalinti, Spausdinti
        std::array<bool, 6> on;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {false, false, false, false, false, false}},
        {{1, 0, 1, 0, 1, 0}, {true, false, true, false, true, false}},
        {{0, 1, 0, 1, 0, 1}, {false, true, false, true, false, true}},
        {{2, 1, 1, 1, 1, 7}, {false, true, true, true, true, false}},
    };
    for (const Case &c : cases) {
        // Each row starts with everything on, so a 0 is seen to switch off and the menu items have
        // a state to keep.
        core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
        const int *f = c.flags;
        core::EnableToolbarButtons(f[0], f[1], f[2], f[3], f[4], f[5]);
        EXPECT_EQ(buttons(), c.on);
        // The record menu items are not touched.
        for (RecordAction a : kSix) EXPECT_TRUE(toolbar->action(a)->isEnabled());
    }
}

TEST_F(ProductionToolbar, ModifiedAndSavedFlagsDriveGerai) {
    core::EnableToolbarButtons(0, 1, 1, 1, 1, 1);
    bool modified = false;
    // The flag is passed by reference: the call sets it to true and switches Gerai on, and
    // SetDocumentSaved below turns both back.
    core::SetDocumentModified(modified);
    EXPECT_TRUE(modified);
    EXPECT_TRUE(toolbar->button(core::ActionGerai)->isEnabled());
    core::SetDocumentSaved(modified);
    EXPECT_FALSE(modified);
    EXPECT_FALSE(toolbar->button(core::ActionGerai)->isEnabled());
    EXPECT_EQ(buttons(), (std::array<bool, 6>{false, true, true, true, true, true}));
    core::EnableOkButton();
    // A second call in a row must leave the button on, not toggle it.
    core::EnableOkButton();
    EXPECT_TRUE(toolbar->button(core::ActionGerai)->isEnabled());
}

// Two production windows A and B take the buttons over; each closes in turn.
TEST_F(ProductionToolbar, TwoWindowsKeepTheirOwnButtonsInEitherOrder) {
    for (bool closeAFirst : {true, false}) {
        SCOPED_TRACE(closeAFirst ? "A closes first" : "B closes first");
        int savesA = 0, savesB = 0;
        mainSaves = 0;
        QMdiSubWindow *a = addProductionWindow(&savesA);
        QMdiSubWindow *b = addProductionWindow(&savesB);
        area->setActiveSubWindow(b);
        pressGerai();
        area->setActiveSubWindow(a);
        pressGerai();
        EXPECT_EQ(savesA, 1);
        EXPECT_EQ(savesB, 1);

        QMdiSubWindow *first = closeAFirst ? a : b;
        QMdiSubWindow *second = closeAFirst ? b : a;
        // The handlers are given back while the window still exists, since closing it deletes it
        // and its widget.
        core::RestoreToolbarHandlers(first->widget());
        first->close();
        QApplication::processEvents();
        area->setActiveSubWindow(second);
        pressGerai();
        // With A closed first, B goes from 1 to 2 and A stays at 1; in the other order the two
        // change places.
        EXPECT_EQ(closeAFirst ? savesB : savesA, 2);
        EXPECT_EQ(closeAFirst ? savesA : savesB, 1);
        EXPECT_EQ(mainSaves, 0);

        core::RestoreToolbarHandlers(second->widget());
        second->close();
        QApplication::processEvents();
        pressGerai();
        // With no production window left the press falls through to the main window's target, and
        // the windows' total stays at 2 + 1 = 3.
        EXPECT_EQ(mainSaves, 1);
        EXPECT_EQ(savesA + savesB, 3);
    }
}

TEST_F(ProductionToolbar, AWindowThatIsGoneIsNeverCalled) {
    int saves = 0;
    QMdiSubWindow *a = addProductionWindow(&saves);
    QWidget *window = a->widget();
    area->setActiveSubWindow(a);
    EXPECT_TRUE(core::holdsToolbarButtons(window));
    // Freed without giving the buttons back.
    delete a;
    QApplication::processEvents();
    // The press must pass over the freed window and reach the main window's target; the pointer
    // kept in window is no longer used here.
    pressGerai();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(mainSaves, 1);
}

TEST_F(ProductionToolbar, AnotherActiveWindowKeepsItsOwnButtons) {
    int saves = 0;
    QMdiSubWindow *production = addProductionWindow(&saves);
    auto *list = new ListWindow;
    QMdiSubWindow *listSub = addWindow(list);
    area->setActiveSubWindow(listSub);
    pressGerai();
    EXPECT_EQ(list->saved, 1);
    EXPECT_EQ(saves, 0);
    area->setActiveSubWindow(production);
    pressGerai();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(list->saved, 1);
}

TEST_F(ProductionToolbar, AButtonWithoutAHandlerDoesNothingWhileTakenOver) {
    int saves = 0;
    QMdiSubWindow *a = addProductionWindow(&saves);
    area->setActiveSubWindow(a);
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
    toolbar->button(core::ActionSpausdinti)->click();
    toolbar->button(core::ActionNaujas)->click();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(mainSaves, 0);
    // A taken-over button does not switch itself off.
    EXPECT_TRUE(toolbar->button(core::ActionNaujas)->isEnabled());
    // Taken over again: the new handlers replace the earlier ones.
    int again = 0;
    core::ToolbarButtonHandlers own;
    own.Spausdinti = [&again] { ++again; };
    core::SaveToolbarHandlers(a->widget(), own);
    toolbar->button(core::ActionSpausdinti)->click();
    // Gerai was in the first set but is not in the second, so the press reaches no handler and
    // saves stays 0.
    pressGerai();
    EXPECT_EQ(again, 1);
    EXPECT_EQ(saves, 0);
}

}  // namespace
