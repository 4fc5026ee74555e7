/*
 * Checks the floating modules panel: where it settles after a drag, how its place is kept in the
 * .pdb file, how its buttons follow the modules menu and how child windows are placed beside it.
 * The fixture creates the panel on the main window that the base fixture has built, and the base
 * tear-down destroys the panel before that window. Panel, menu and session describe the same
 * current module, so a switch made in one has to show in the others. The snapping and work-area
 * tests need neither panel nor company and run without the fixture.
 */
#include "lists_test_support.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "platform/ini/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using core::Module;
using lists_test::ListsFixture;

using lists_test::S;

QAction *itemOf(QMenu *menu, const QString &caption) {
    if (!menu) return nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// The cases sit on both sides of the limits. A y from 58 to 82 goes to 72, while 57 and 85 stay;
// an x from -6 to 13 goes to 1, while -7 and 14 stay; a y from -5 to 7 goes to 0, while -6 and 8
// stay. The axes settle independently, so {5, -5} becomes {1, 0}.
TEST(ModulesPanelSnap, DroppedPanelSettlesAtTheEdges) {
    struct Case {
        QPoint dropped, settled;
    } cases[] = {
        {{200, 60}, {200, 72}}, {{200, 85}, {200, 85}}, {{200, 58}, {200, 72}}, {{200, 82}, {200, 72}},
        {{200, 57}, {200, 57}}, {{-6, 300}, {1, 300}}, {{-7, 300}, {-7, 300}}, {{13, 300}, {1, 300}},
        {{14, 300}, {14, 300}}, {{5, -5}, {1, 0}},     {{40, 7}, {40, 0}},     {{40, 8}, {40, 8}},
        {{40, -6}, {40, -6}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(core::snapModulePanelPosition(c.dropped), c.settled) << c.dropped.x() << "," << c.dropped.y();
}

class ModulesPanelTest : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        panel = core::createModulePanel(main.get());
    }
    // Opens the file anew on each call and so sees what was last saved. The default -999 lies
    // outside the expected values, which makes a missing key fail the comparison.
    int iniInt(const char *key, int def = -999) const {
        ini::IniFile f(pdbPath());
        return f.readInteger(QStringLiteral("SYSTEM"), QString::fromLatin1(key), def);
    }
    // Not owned here: the base tear-down destroys the panel through core::destroyModulePanel().
    core::TPoFModul *panel = nullptr;
};

TEST_F(ModulesPanelTest, PlaceRoundTripsThroughThePdbFile) {
    panel->move(120, 300);
    panel->show();
    core::SaveModulePanelPlace();
    EXPECT_EQ(iniInt("MENIU"), 1);
    EXPECT_EQ(iniInt("MENIULEFT"), 120);
    EXPECT_EQ(iniInt("MENIUTOP"), 300);

    // Moved away first, so the position checked next can only come from the file.
    panel->move(5, 5);
    core::LoadModulePanelPlace();
    EXPECT_EQ(panel->pos(), QPoint(120, 300));
    EXPECT_TRUE(panel->isVisible());

    // Hidden: MENIU 0, the place stays as it was; the next open keeps it hidden.
    panel->hide();
    // Moved while hidden to show that saving a hidden panel leaves the stored 120 and 300 alone.
    panel->move(400, 400);
    core::SaveModulePanelPlace();
    EXPECT_EQ(iniInt("MENIU"), 0);
    EXPECT_EQ(iniInt("MENIULEFT"), 120);
    EXPECT_EQ(iniInt("MENIUTOP"), 300);
    // Shown again before loading, so it is the stored MENIU 0 that hides it.
    panel->show();
    core::LoadModulePanelPlace();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ModulesPanelTest, PdbWithoutKeysShowsThePanelAtItsStartingPlace) {
    panel->move(300, 300);
    core::LoadModulePanelPlace();
    // Missing keys count as a visible panel at (1, 71), one pixel above the 72 at which a dropped
    // panel settles.
    EXPECT_EQ(panel->pos(), QPoint(1, 71));
    EXPECT_TRUE(panel->isVisible());

    // Without the .pdb file nothing is read or written.
    core::session().pdbPath = dataFolder() + QStringLiteral("/nera.pdb");
    // Hidden on purpose: a missing file handled like missing keys would bring the panel back into
    // view.
    panel->hide();
    core::LoadModulePanelPlace();
    core::SaveModulePanelPlace();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(QFile::exists(core::session().pdbPath));
}

TEST_F(ModulesPanelTest, RefreshFollowsTheModulesMenu) {
    core::ModuleMenus *menus = main->menus();
    menus->moduleAction(Module::Purchases)->setEnabled(false);
    menus->moduleAction(Module::Rent)->setVisible(false);
    panel->show();  // showing refreshes
    QToolButton *rent = panel->moduleButton(Module::Rent);
    QToolButton *shortTerm = panel->moduleButton(Module::ShortTerm);
    EXPECT_FALSE(panel->moduleButton(Module::Purchases)->isEnabled());
    EXPECT_TRUE(panel->moduleButton(Module::Sales)->isEnabled());
    // isHidden() asks for the button's own flag, whereas isVisible() would also depend on the
    // windows around it.
    EXPECT_TRUE(rent->isHidden());
    // The short-term button takes the hidden one's place; the width follows.
    EXPECT_EQ(shortTerm->x(), 50 + 7 * 57);
    // With Rent hidden the short-term button starts at 50 + 7 * 57 = 449 and the panel is 449 + 82
    // + 57 + 35 = 623 wide. With Rent back the button starts at 506.
    EXPECT_EQ(panel->width(), 50 + 7 * 57 + 82 + 57 + 35);

    menus->moduleAction(Module::Rent)->setVisible(true);
    menus->switchTo(Module::Stock);
    // The panel is already on screen, so no showing refreshes it and the call has to be made
    // directly.
    panel->Refresh();
    EXPECT_FALSE(rent->isHidden());
    EXPECT_EQ(shortTerm->x(), 50 + 8 * 57);
    EXPECT_TRUE(panel->moduleButton(Module::Stock)->isChecked());
}

TEST_F(ModulesPanelTest, ModuleButtonAndMenuSwitchStayTogether) {
    panel->show();
    EXPECT_TRUE(panel->moduleButton(Module::Ledger)->isChecked());
    // The click must reach both the session and the menu's check mark. The other direction runs
    // through the PanelSwitchModule that the base fixture registers.
    QTest::mouseClick(panel->moduleButton(Module::Sales), Qt::LeftButton);
    EXPECT_EQ(core::session().CurrentModuleName, S("Pardavimai"));
    EXPECT_TRUE(main->menus()->moduleAction(Module::Sales)->isChecked());
    // The menu's switch presses the button.
    main->menus()->moduleAction(Module::Contracts)->trigger();
    EXPECT_TRUE(panel->moduleButton(Module::Contracts)->isChecked());
    EXPECT_FALSE(panel->moduleButton(Module::Sales)->isChecked());
}

TEST_F(ModulesPanelTest, CloseButtonHidesAndDoubleClickShowsAgain) {
    core::installModulePanelDoubleClick(main.get());
    panel->show();
    // Records the closing hint instead of showing it, so no dialog waits for an answer.
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].text,
              S("Modulių meniu bet kada galėsite iškviesti dukart paspaudę pelyte ant darbinio lauko."));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(core::modulePanel(), panel);  // only hidden

    main->show();
    // Sent to the viewport because a QMdiArea is a scroll area, whose mouse events arrive there.
    QTest::mouseDClick(main->mdiArea()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ModulesPanelTest, PanelIsOpenedByClassName) {
    // The name is in lower case on purpose: the lookup ignores case, and it returns the existing
    // panel instead of a second one.
    QWidget *w = core::FormRegistry::instance().open(QStringLiteral("tpofmodul"), main->mdiArea());
    EXPECT_EQ(w, panel);
    EXPECT_TRUE(panel->isVisible());
}

}  // namespace

namespace {

TEST_F(ModulesPanelTest, DraggingByTheGripMovesAndSnaps) {
    panel->move(100, 200);
    panel->show();
    QWidget *grip = panel->findChild<QWidget *>(QStringLiteral("Panel2"));
    ASSERT_NE(grip, nullptr);
    // A release event reports no buttons still held, as Qt does for a real one, while press and
    // move report the left button.
    auto send = [grip](QEvent::Type type, QPoint local, QPoint global) {
        QMouseEvent e(type, QPointF(local), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &e);
    };
    send(QEvent::MouseButtonPress, {5, 5}, {105, 205});
    send(QEvent::MouseMove, {5, 5}, {305, 65});
    // The press took the panel 5 pixels in from its corner, so a pointer at (305, 65) puts it at
    // (300, 60). It does not snap while dragged.
    EXPECT_EQ(panel->pos(), QPoint(300, 60));
    EXPECT_EQ(panel->size().height(), 25);
    send(QEvent::MouseButtonRelease, {5, 5}, {305, 65});
    // On release y 60 falls into the range that goes to 72; x 300 is far from an edge and stays.
    EXPECT_EQ(panel->pos(), QPoint(300, 72));
    // After the drop moving the mouse does nothing.
    send(QEvent::MouseMove, {5, 5}, {405, 165});
    EXPECT_EQ(panel->pos(), QPoint(300, 72));
}

}  // namespace

// A window opened at the top of the work area is not left with its caption
// under the panel; elsewhere, or with the panel hidden, it stays where it is.
TEST_F(ModulesPanelTest, NewWindowsKeepTheirCaptionClearOfThePanel) {
    main->resize(1000, 700);
    main->show();
    QMdiArea *area = main->mdiArea();
    const QPoint areaTop = area->viewport()->mapTo(main.get(), QPoint(0, 0));
    panel->move(areaTop);
    panel->show();
    // Lets pending layout and show events run before the panel's height is measured.
    QCoreApplication::processEvents();
    // The panel sits in the main window's coordinates and child windows in the viewport's, so the
    // lower edge is converted by way of global ones.
    const int panelBottom = area->viewport()->mapFromGlobal(panel->mapToGlobal(QPoint(0, panel->height()))).y();

    auto *first = new QWidget;
    first->resize(300, 200);
    QMdiSubWindow *sub = core::showWindow(first, area);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->y(), panelBottom);

    panel->hide();
    auto *second = new QWidget;
    second->resize(300, 200);
    QMdiSubWindow *free = core::showWindow(second, area);
    // The top corner is where a visible panel would push the window down, so staying at (0, 0)
    // shows that a hidden one takes no room.
    free->move(0, 0);
    core::keepCaptionClearOfModulePanel(free);
    EXPECT_EQ(free->pos(), QPoint(0, 0));

    panel->show();
    free->move(0, panelBottom + 40);
    core::keepCaptionClearOfModulePanel(free);
    EXPECT_EQ(free->y(), panelBottom + 40);
}

// A new child window lies whole inside the work area: a too large one is
// shrunk and moved in, a list gets room for its rows, a small card keeps its
// size and place.
TEST(ChildWindowPlace, NewWindowsFitTheWorkArea) {
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    QCoreApplication::processEvents();
    // Read after the area is shown and events are processed, since the viewport has its final size
    // only then.
    const QSize room = area.viewport()->size();

    auto *wide = new QWidget;
    wide->resize(1400, 900);
    QMdiSubWindow *big = core::showWindow(wide, &area);
    // Placed partly outside by hand, so fitIntoArea() has both a position and a size to deal with.
    big->move(-200, 300);
    core::fitIntoArea(big);
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(big->geometry())) << big->geometry().x() << " " << big->width();

    // The table view inside is what marks this window as a list. It starts at 200 by 120, so
    // reaching two thirds of the area must come from showWindow().
    auto *list = new QWidget;
    (new QTableView(list))->resize(100, 50);
    list->resize(200, 120);
    QMdiSubWindow *rows = core::showWindow(list, &area);
    EXPECT_GE(rows->width(), room.width() * 2 / 3);
    EXPECT_GE(rows->height(), room.height() * 2 / 3);
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(rows->geometry()));

    auto *card = new QWidget;
    card->resize(300, 200);
    QMdiSubWindow *small = core::showWindow(card, &area);
    small->move(40, 50);
    const QRect before = small->geometry();
    core::fitIntoArea(small);
    EXPECT_EQ(small->geometry(), before);
}
