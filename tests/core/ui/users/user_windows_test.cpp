/*
 * Drives the log-on dialog, the users list and the rights and module windows through key presses,
 * clicks and their own handlers, without showing them. A window is filled by prepare or load
 * first, then operated, and the result is read from its fields, from the fixture's counters or
 * from the database. The tests on the Users fixture work on a company database and record program
 * ends and applied module masks; the last two need no database and call the windows directly.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "core/database_session.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/user_windows.h"
#include "core/users/users_fixture.h"
#include "support/company_fixture.h"

namespace {

using namespace userstest;

TEST_F(Users, LogonDialogAccountantClosesAtOnce) {
    core::TfrmSecMain w;
    w.prepare();
    w.ebInputUserName->setText("fenz");
    w.ebInputPassword->setText("fenz");
    QTest::keyClick(w.ebInputPassword, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.completed());
    // The mask is applied exactly once, with the user's access level of 127.
    EXPECT_EQ(appliedMasks, QList<int>{127});
}

TEST_F(Users, LogonDialogSupervisorGetsTwoButtons) {
    core::TfrmSecMain w;
    w.prepare();
    w.ebInputUserName->setText("mortak");
    w.ebInputPassword->setText("mortak");
    QTest::keyClick(w.ebInputPassword, Qt::Key_Return);
    // isVisibleTo asks whether the button would show if the dialog did; isVisible would be false
    // for all, as the dialog is never shown.
    EXPECT_FALSE(w.btnNormalOK->isVisibleTo(&w));
    EXPECT_TRUE(w.btnSupervisorEdit->isVisibleTo(&w));
    EXPECT_TRUE(w.btnSupervisorOK->isVisibleTo(&w));
    // The right password alone does not complete a supervisor's log-on; one of the two buttons has
    // to be chosen first, and the mask is applied only after that.
    EXPECT_FALSE(w.completed());
    w.btnSupervisorOK->click();
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(appliedMasks, QList<int>{127});
}

TEST_F(Users, LogonDialogClosedUnconfirmedIsRefused) {
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    core::TfrmSecMain w;
    w.prepare();
    w.btnNormalOK->click();  // only the program itself can press it
    EXPECT_EQ(p.texts(), QStringList{kRefused});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(w.completed());
    EXPECT_TRUE(appliedMasks.isEmpty());

    core::TfrmSecMain w2;
    w2.prepare();
    w2.reject();  // Esc or the window closed
    // The counter runs on from the first dialog, so the second refusal takes it from 1 to 2.
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(w2.completed());
}

TEST_F(Users, EditorFromTheLogonDialogSetsANewPassword) {
    core::TfrmSecMain w;
    w.prepare();
    w.ebInputUserName->setText("mortak");
    w.ebInputPassword->setText("mortak");
    QTest::keyClick(w.ebInputPassword, Qt::Key_Return);
    w.btnSupervisorEdit->click();
    ASSERT_EQ(w.nbInput->currentIndex(), 1);
    EXPECT_EQ(w.nbEditForm->currentIndex(), 0);
    EXPECT_EQ(w.edUserName->text(), QStringLiteral("mortak"));
    EXPECT_TRUE(w.edPassword->text().isEmpty());  // the stored one is never shown
    // Moves from the supervisor's own record to the next one, user 2, whose password is then
    // changed.
    w.btnKitas->click();
    EXPECT_EQ(w.lblUserID->text(), QStringLiteral("2"));
    w.edPassword->setText("naujas2");
    w.btnBaigti->click();
    EXPECT_TRUE(w.completed());
    // Leaving through the editor completes the dialog but applies no module mask, unlike
    // btnSupervisorOK.
    EXPECT_TRUE(appliedMasks.isEmpty());
    EXPECT_TRUE(core::verifyPassword("naujas2", fieldOf(2, "Password").toString()));
    EXPECT_FALSE(core::verifyPassword("fenz", fieldOf(2, "Password").toString()));
}

TEST_F(Users, UsersWindowListsWorkingUsersAndKeepsAutoLogon) {
    // Marks fenz as working before the load; sgV lists only working users and so gets one row,
    // while dbgUsers shows both.
    setOn(2, true);
    core::TfrmUsers w;
    w.load();
    ASSERT_EQ(w.sgV->rowCount(), 1);
    EXPECT_EQ(w.sgV->item(0, 0)->text(), QStringLiteral("  fenz"));
    EXPECT_EQ(w.sgV->item(0, 5)->text(), QStringLiteral("   X"));
    EXPECT_TRUE(w.cbAutoLogOn->isChecked());  // a new database has AL=1
    ASSERT_EQ(w.dbgUsers->rowCount(), 2);
    w.dbgUsers->item(1, 2)->setCheckState(Qt::Unchecked);  // "Aktyvus" of fenz
    EXPECT_FALSE(isOn(2));
    w.cbAutoLogOn->setChecked(false);
    w.btnBaigtiClick();
    EXPECT_EQ(core::readAutoLogon(pdbPath()), 0);
}

TEST(UserWindows, RightsWindowListsTheMenu) {
    // This test has no fixture to restore the shared hooks, so it keeps a copy and puts it back at
    // the end.
    core::UserHooks saved = core::userHooks();
    core::userHooks().menuItems = [](int module, int menu) {
        // The separator and the item with tag 0 get no check box, which leaves two: cb1 and cb145.
        return QList<core::RightsMenuItem>{{"Pirmas", 1}, {"-", 0}, {"Be žymės", 0}, {"Toli", 145}};
    };
    core::TfrmSecFunc w;
    std::array<QString, 7> rights;
    rights[1] = QStringLiteral("0");
    // Mask 0 allows no module, so the window shows pnlInvalid and makes no boxes.
    w.load(0, rights);
    EXPECT_TRUE(w.pnlInvalid->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QCheckBox *>("cb1"), nullptr);

    w.load(2 | 4, rights);
    // The mask 2 | 4 allows modules 2 and 3 and the lowest is chosen; its rights are at index 1.
    EXPECT_EQ(w.chosenModule, 2);
    EXPECT_FALSE(w.pnlInvalid->isVisibleTo(&w));
    QCheckBox *first = w.findChild<QCheckBox *>("cb1");
    QCheckBox *far = w.findChild<QCheckBox *>("cb145");
    ASSERT_TRUE(first && far);
    EXPECT_FALSE(first->isChecked());
    // The rights string is one character long; a tag past its end counts as allowed.
    EXPECT_TRUE(far->isChecked());
    EXPECT_EQ(w.findChildren<QCheckBox *>().size(), 2);
    far->click();
    // Unticking tag 145 pads the string from 1 to 145 characters, so the tag's own character is at
    // index 144 and the first one keeps its 0.
    EXPECT_EQ(w.EditedRights[1].size(), 145);
    EXPECT_EQ(w.EditedRights[1].at(144), u'0');
    EXPECT_EQ(w.EditedRights[1].left(1), QStringLiteral("0"));
    core::userHooks() = saved;
}

TEST(UserWindows, ModuleWindowSumsTheBoxes) {
    core::TfrmModuliai w;
    w.load(1 | 64);
    EXPECT_TRUE(w.boxes[0]->isChecked());
    EXPECT_FALSE(w.boxes[1]->isChecked());
    w.boxes[0]->setChecked(false);
    w.boxes[3]->setChecked(true);
    w.btnBaigtiClick();
    // Starts at 1 + 64 = 65; box 0 takes away 1 and box 3 adds 8, giving 72. The untouched 64 is
    // kept.
    EXPECT_EQ(w.EditedModuleMask, 8 | 64);
}

}  // namespace
