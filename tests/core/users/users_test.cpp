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
#include "core/user_windows.h"
#include "core/users.h"
#include "platform/db/db.h"
#include "support/company_fixture.h"

namespace {

const QString kRefused = QStringLiteral("Nesankcionuotas priėjimas.");

struct Row {
    int id;
    QString name;
    QString password;  // stored as given (hash it first for a valid user)
    QVariant mode;     // null: blank level
    int access = 127;
    QString m1 = QString(160, u'1');
    QString m2 = QString(160, u'1');
    bool isOn = false;
};

class Users : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::forgetSupervisor();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        savedHooks_ = core::userHooks();
        core::userHooks() = {};
        core::userHooks().endProgram = [this] { ++ends; };
        core::userHooks().applyModuleMask = [this](int mask) { appliedMasks.append(mask); };
    }
    void TearDown() override {
        core::userHooks() = savedHooks_;
        core::resetSession();
        CompanyFixture::TearDown();
    }

    void addRow(const Row &r) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        t.insert();
        t.field("UserID").setAsInteger(r.id);
        t.field("UserName").setAsString(r.name);
        t.field("Password").setAsString(r.password);
        if (!r.mode.isNull()) t.field("UserMode").setAsInteger(r.mode.toInt());
        t.field("AccessLevel").setAsInteger(r.access);
        t.field("M1").setAsString(r.m1);
        t.field("M2").setAsString(r.m2);
        t.field("IsOn").setAsBoolean(r.isOn);
        t.post();
    }

    // Field of the row with that user number.
    QVariant fieldOf(int id, const QString &field) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        if (!t.locate({"UserID"}, {id})) return QVariant();
        return t.field(field).value();
    }
    bool isOn(int id) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        return t.locate({"UserID"}, {id}) && t.field("IsOn").asBoolean();
    }
    void setOn(int id, bool on) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        ASSERT_TRUE(t.locate({"UserID"}, {id}));
        t.edit();
        t.field("IsOn").setAsBoolean(on);
        t.post();
    }
    qint64 rowCount() {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        return t.recordCount();
    }

    int ends = 0;
    QList<int> appliedMasks;
    core::UserHooks savedHooks_;
};

// ---------------------------------------------------------------- log-on

TEST_F(Users, LogonOfTheDefaultUsersAndRefusals) {
    using R = core::LogonResult;
    struct Case {
        const char *name;
        const char *password;
        R result;
        int userId;  // logged-on user; 0 none
    };
    const Case cases[] = {
        {"mortak", "mortak", R::Supervisor, 1},
        {"fenz", "fenz", R::Accountant, 2},
        {"fenz", "wrong", R::Refused, 0},
        {"Fenz", "fenz", R::Refused, 0},
        {"fenz", "FENZ", R::Refused, 0},
        {"fenz ", "fenz", R::Refused, 0},
        {"fenz", "fenz ", R::Refused, 0},
        {"nera", "fenz", R::Refused, 0},
        {"", "", R::Refused, 0},
        {"", "fenz", R::Refused, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        setOn(1, false);
        setOn(2, false);
        ends = 0;
        core::ScriptedPrompter p;
        core::ScopedPrompter scope(&p);
        EXPECT_EQ(core::CheckLogon(c.name, c.password), c.result);
        if (c.userId) {
            EXPECT_TRUE(p.asked.empty());
            EXPECT_EQ(ends, 0);
            EXPECT_TRUE(core::session().CurrentUser.Confirmed);
            EXPECT_EQ(core::session().CurrentUser.UserID, c.userId);
            EXPECT_EQ(core::session().userId, c.userId);
            EXPECT_EQ(core::session().userMode, c.userId == 1 ? 0 : 1);
            EXPECT_TRUE(core::session().userPassword.isEmpty());
            EXPECT_TRUE(isOn(c.userId));
        } else {
            EXPECT_EQ(p.texts(), QStringList{kRefused});
            EXPECT_EQ(ends, 1);
            EXPECT_FALSE(core::session().CurrentUser.Confirmed);
            EXPECT_FALSE(isOn(1));
            EXPECT_FALSE(isOn(2));
        }
    }
}

TEST_F(Users, EmptyPasswordClearsTheWorkingFlagAndEnds) {
    for (int id : {1, 2}) {
        setOn(id, true);
        ends = 0;
        core::ScriptedPrompter p;
        core::ScopedPrompter scope(&p);
        EXPECT_EQ(core::CheckLogon(id == 1 ? "mortak" : "fenz", ""), core::LogonResult::FlagCleared);
        EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Pažymėjimas pašalintas sėkmingai.")});
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(isOn(id));
        EXPECT_FALSE(core::session().CurrentUser.Confirmed);
    }
}

TEST_F(Users, AccountantAlreadyWorkingIsRefusedSupervisorIsNot) {
    setOn(1, true);
    setOn(2, true);
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    EXPECT_EQ(core::CheckLogon("fenz", "fenz"), core::LogonResult::AlreadyWorking);
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].kind, core::MessageKind::Warning);
    EXPECT_EQ(p.asked[0].text, QStringLiteral("\n\nJau dirba su šia DB\nnaudotojas tokiu vardu."));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(core::session().CurrentUser.Confirmed);
    EXPECT_NE(core::session().userId, 2);  // a later log-off leaves the other's flag alone

    EXPECT_EQ(core::CheckLogon("mortak", "mortak"), core::LogonResult::Supervisor);
    EXPECT_EQ(p.asked.size(), 1u);
    EXPECT_TRUE(isOn(1));
}

TEST_F(Users, TwoUsersOfOneNameAndCorruptRows) {
    addRow({3, "fenz", core::hashPassword("antras"), 1, 3, QString(160, u'0')});
    addRow({4, "", core::hashPassword("tuscias"), 1});
    addRow({5, "senas", "senas", 1});  // clear text from an old table
    addRow({6, "belygio", core::hashPassword("belygio"), QVariant()});
    struct Case {
        const char *name;
        const char *password;
        int userId;  // 0 refused
    };
    const Case cases[] = {
        {"fenz", "antras", 3}, {"fenz", "fenz", 2},      {"", "tuscias", 0},
        {"senas", "senas", 0}, {"belygio", "belygio", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        for (int id = 1; id <= 6; ++id) setOn(id, false);
        core::ScriptedPrompter p;
        core::ScopedPrompter scope(&p);
        const core::LogonResult r = core::CheckLogon(c.name, c.password);
        if (c.userId) {
            EXPECT_EQ(r, core::LogonResult::Accountant);
            EXPECT_EQ(core::session().CurrentUser.UserID, c.userId);
        } else {
            EXPECT_EQ(r, core::LogonResult::Refused);
            EXPECT_EQ(p.texts(), QStringList{kRefused});
        }
    }
}

TEST_F(Users, HigherLevelNumberWaitsWithoutFlag) {
    addRow({3, "svecias", core::hashPassword("svecias"), 2});
    EXPECT_EQ(core::CheckLogon("svecias", "svecias"), core::LogonResult::Waiting);
    EXPECT_FALSE(isOn(3));
}

TEST_F(Users, RightsStringsLoadedIntoTheSession) {
    addRow({3, "trump", core::hashPassword("t"), 1, 5, QStringLiteral("10"), QStringLiteral("1x0\t")});
    ASSERT_EQ(core::CheckLogon("trump", "t"), core::LogonResult::Accountant);
    const core::SessionState &s = core::session();
    EXPECT_EQ(s.CurrentUser.AccessLevel, 5);
    EXPECT_EQ(s.CurrentUser.M[0], QStringLiteral("10"));
    EXPECT_EQ(s.rights[core::RightsLedger], QStringLiteral("10"));
    EXPECT_EQ(s.rights[core::RightsSales], QString());
    struct Case {
        core::RightsModule module;
        int tag;
        bool allowed;
    };
    const Case cases[] = {{core::RightsLedger, 1, true},    {core::RightsLedger, 2, false},
                          {core::RightsLedger, 3, true},    {core::RightsLedger, 145, true},
                          {core::RightsPurchases, 2, true}, {core::RightsPurchases, 3, false},
                          {core::RightsPurchases, 4, true}};
    for (const Case &c : cases)
        EXPECT_EQ(core::rightAllows(c.module, c.tag), c.allowed) << c.module << " " << c.tag;
}

TEST_F(Users, WorkingFlagSetAtLogonClearedAtLogoff) {
    ASSERT_EQ(core::CheckLogon("fenz", "fenz"), core::LogonResult::Accountant);
    EXPECT_TRUE(isOn(2));
    core::clearUserLogonFlag();
    EXPECT_FALSE(isOn(2));
    EXPECT_FALSE(isOn(1));
}

TEST_F(Users, UnreadableUsersTableLetsNobodyIn) {
    db::Folder::dropTable(dataFolder(), "Secure.db");
    EXPECT_ANY_THROW(core::CheckLogon("fenz", "fenz"));
    EXPECT_FALSE(core::session().CurrentUser.Confirmed);
}

// ---------------------------------------------------------------- helpers

TEST(UserRights, ModuleMaskAndRightsCharacters) {
    struct MaskCase {
        int mask;
        int first;
    };
    for (const MaskCase &c : {MaskCase{0, 0}, {1, 1}, {6, 2}, {64, 7}, {127, 1}, {128, 0}})
        EXPECT_EQ(core::firstAllowedModule(c.mask), c.first) << c.mask;

    struct CharCase {
        const char *before;
        int tag;
        bool allowed;
        const char *after;
    };
    const CharCase cases[] = {{"111", 2, false, "101"}, {"0", 3, false, "010"},
                              {"00", 4, true, "0011"},  {"1", 0, false, "1"},
                              {"1", 161, false, "1"}};
    for (const CharCase &c : cases) {
        QString r = QString::fromLatin1(c.before);
        core::setRightsChar(&r, c.tag, c.allowed);
        EXPECT_EQ(r, QString::fromLatin1(c.after)) << c.before << " " << c.tag;
    }
    EXPECT_TRUE(core::rightsBoxChecked("1", 1));
    EXPECT_FALSE(core::rightsBoxChecked("x", 1));
    EXPECT_TRUE(core::rightsBoxChecked("1", 80));
}

// ---------------------------------------------------------------- supervisor check

TEST_F(Users, SupervisorCheckOfTheUsersCommand) {
    struct Case {
        const char *name;
        const char *password;
        bool passes;
    };
    const Case cases[] = {{"mortak", "mortak", true}, {"Mortak", "mortak", false},
                          {"mortak", "MORTAK", false}, {"fenz", "fenz", false},
                          {"mortak", "", false},       {"", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(core::supervisorCheck(c.name, c.password), c.passes)
            << c.name << "/" << c.password;

    // No supervisor row left: the one found before in this run still counts.
    {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        ASSERT_TRUE(t.locate({"UserID"}, {1}));
        t.remove();
    }
    EXPECT_TRUE(core::supervisorCheck("mortak", "mortak"));
    core::forgetSupervisor();
    EXPECT_FALSE(core::supervisorCheck("", ""));
}

// ---------------------------------------------------------------- editor

class UserEditing : public Users {
protected:
    void SetUp() override {
        Users::SetUp();
        ASSERT_EQ(core::CheckLogon("mortak", "mortak"), core::LogonResult::Supervisor);
    }
};

TEST_F(UserEditing, StartClearsFlagsAndShowsOwnRecord) {
    setOn(2, true);
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    EXPECT_EQ(e.recordUserId(), 1);
    EXPECT_FALSE(e.secretShown());
    e.finish();
    EXPECT_TRUE(isOn(1));
    EXPECT_FALSE(isOn(2));
}

TEST_F(UserEditing, TableInUseElsewhereRefusesTheEditor) {
    db::Table other(dataFolder(), "Secure.db");
    other.open();
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    core::UserEditor e;
    EXPECT_FALSE(e.start());
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral(
                             "Negalima dabar redaguoti vartotojų!\nVartotojai turi atsijungti nuo DB.")});
    EXPECT_EQ(ends, 1);
}

TEST_F(UserEditing, NewUserGetsNextNumberAndAHashedPassword) {
    addRow({7, "septintas", core::hashPassword("7"), 1});
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    e.newUser();
    EXPECT_EQ(e.recordUserId(), 8);
    EXPECT_EQ(e.recordMode(), 1);
    e.setName("naujas");
    e.setNewPassword("slaptas1");
    e.show(1);  // moving stores the new record
    e.finish();

    const QString stored = fieldOf(8, "Password").toString();
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_FALSE(stored.contains("slaptas1"));
    EXPECT_EQ(fieldOf(8, "UserMode").toInt(), 1);
    EXPECT_TRUE(fieldOf(8, "AccessLevel").isNull());
    for (int m = 1; m <= 7; ++m)
        EXPECT_EQ(fieldOf(8, QStringLiteral("M%1").arg(m)).toString(), QString(160, u'1'));

    EXPECT_EQ(core::CheckLogon("naujas", "slaptas1"), core::LogonResult::Accountant);
    EXPECT_EQ(core::session().CurrentUser.AccessLevel, 0);
}

TEST_F(UserEditing, EmptyNewPasswordKeepsTheStoredHash) {
    const QString before = fieldOf(2, "Password").toString();
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    e.show(4);
    ASSERT_EQ(e.recordUserId(), 2);
    e.setNewPassword("");
    e.setName("fenz");
    e.finish();
    EXPECT_EQ(fieldOf(2, "Password").toString(), before);
}

TEST_F(UserEditing, LevelChoiceRules) {
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    e.show(4);  // fenz, another user
    ASSERT_EQ(e.recordUserId(), 2);
    for (auto [chosen, stored] : {std::pair{0, 1}, {-1, 1}, {1, 1}, {3, 3}})
        EXPECT_EQ(e.chooseUserMode(chosen), stored) << chosen;
    e.show(1);  // own record, level 0
    ASSERT_EQ(e.recordUserId(), 1);
    EXPECT_EQ(e.chooseUserMode(-1), 0);
    EXPECT_EQ(e.chooseUserMode(0), 0);
    e.finish();
    EXPECT_EQ(fieldOf(2, "UserMode").toInt(), 3);
}

TEST_F(UserEditing, OtherSupervisorIsSecretAndNotDeleted) {
    addRow({3, "kitas", core::hashPassword("k"), 0});
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    e.show(4);
    ASSERT_EQ(e.recordUserId(), 3);
    EXPECT_TRUE(e.secretShown());
    EXPECT_FALSE(e.deleteUser());
    e.setName("pakeistas");
    e.finish();
    EXPECT_TRUE(p.asked.empty());
    EXPECT_EQ(fieldOf(3, "UserName").toString(), QStringLiteral("kitas"));
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(UserEditing, DeleteAsksFirst) {
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    p.answers = {core::Answer::No, core::Answer::Yes};
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    e.show(4);
    EXPECT_FALSE(e.deleteUser());
    EXPECT_TRUE(e.deleteUser());
    e.finish();
    EXPECT_EQ(p.texts(), (QStringList{"Trinti įrašą?", "Trinti įrašą?"}));
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(UserEditing, ModulesAndRightsStored) {
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    e.show(4);
    e.storeAccessLevel(5);
    auto rights = e.rights();
    core::setRightsChar(&rights[0], 3, false);
    e.storeRights(rights);
    e.finish();
    EXPECT_EQ(fieldOf(2, "AccessLevel").toInt(), 5);
    EXPECT_EQ(fieldOf(2, "M1").toString().left(4), QStringLiteral("1101"));
}

// ---------------------------------------------------------------- windows

TEST_F(Users, LogonDialogAccountantClosesAtOnce) {
    core::TfrmSecMain w;
    w.prepare();
    w.ebInputUserName->setText("fenz");
    w.ebInputPassword->setText("fenz");
    QTest::keyClick(w.ebInputPassword, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(appliedMasks, QList<int>{127});
}

TEST_F(Users, LogonDialogSupervisorGetsTwoButtons) {
    core::TfrmSecMain w;
    w.prepare();
    w.ebInputUserName->setText("mortak");
    w.ebInputPassword->setText("mortak");
    QTest::keyClick(w.ebInputPassword, Qt::Key_Return);
    EXPECT_FALSE(w.btnNormalOK->isVisibleTo(&w));
    EXPECT_TRUE(w.btnSupervisorEdit->isVisibleTo(&w));
    EXPECT_TRUE(w.btnSupervisorOK->isVisibleTo(&w));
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
    w.btnKitas->click();
    EXPECT_EQ(w.lblUserID->text(), QStringLiteral("2"));
    w.edPassword->setText("naujas2");
    w.btnBaigti->click();
    EXPECT_TRUE(w.completed());
    EXPECT_TRUE(appliedMasks.isEmpty());
    EXPECT_TRUE(core::verifyPassword("naujas2", fieldOf(2, "Password").toString()));
    EXPECT_FALSE(core::verifyPassword("fenz", fieldOf(2, "Password").toString()));
}

TEST_F(Users, UsersWindowListsWorkingUsersAndKeepsAutoLogon) {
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
    core::UserHooks saved = core::userHooks();
    core::userHooks().menuItems = [](int module, int menu) {
        return QList<core::RightsMenuItem>{{"Pirmas", 1}, {"-", 0}, {"Be žymės", 0}, {"Toli", 145}};
    };
    core::TfrmSecFunc w;
    std::array<QString, 7> rights;
    rights[1] = QStringLiteral("0");
    w.load(0, rights);
    EXPECT_TRUE(w.pnlInvalid->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QCheckBox *>("cb1"), nullptr);

    w.load(2 | 4, rights);
    EXPECT_EQ(w.chosenModule, 2);
    EXPECT_FALSE(w.pnlInvalid->isVisibleTo(&w));
    QCheckBox *first = w.findChild<QCheckBox *>("cb1");
    QCheckBox *far = w.findChild<QCheckBox *>("cb145");
    ASSERT_TRUE(first && far);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(far->isChecked());
    EXPECT_EQ(w.findChildren<QCheckBox *>().size(), 2);
    far->click();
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
    EXPECT_EQ(w.EditedModuleMask, 8 | 64);
}

}  // namespace
