/*
 * Runs the log-on, the working flag, the rights strings, the supervisor check and the user editor
 * against a Secure.db in the test's company folder. CheckLogon is the entry: it fills the session
 * and sets the user's IsOn on success, or reports through the prompter and ends the program on
 * refusal, which the fixture's hook merely counts. The editor tests log a supervisor on first and
 * then follow one order: start, show a record, change it, finish. Stored values are read back
 * after finish.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/users/users_fixture.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

namespace {

using namespace userstest;

// ---------------------------------------------------------------- log-on

TEST_F(Users, LogonOfTheDefaultUsersAndRefusals) {
    using R = core::LogonResult;
    // Name and password have to match exactly: another case, a trailing blank or an empty name is
    // refused just like a wrong password.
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
        // A successful log-on leaves IsOn set, and an accountant whose flag is set is turned away,
        // so both flags are cleared before each case.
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
            // The typed password is not kept in the session after a successful log-on.
            EXPECT_TRUE(core::session().userPassword.isEmpty());
            EXPECT_TRUE(isOn(c.userId));
        } else {
            EXPECT_EQ(p.texts(), QStringList{kRefused});
            EXPECT_EQ(ends, 1);
            // The session is not reset between the cases, so after the two good log-ons CheckLogon
            // itself has to withdraw the earlier confirmation.
            EXPECT_FALSE(core::session().CurrentUser.Confirmed);
            EXPECT_FALSE(isOn(1));
            EXPECT_FALSE(isOn(2));
        }
    }
}

TEST_F(Users, EmptyPasswordClearsTheWorkingFlagOnlyWithAPasswordOfTheUserOrASupervisor) {
    const QString ask =
        QStringLiteral("Pažymėjimui pašalinti įveskite šio vartotojo arba administratoriaus slaptažodį:");
    const QString cleared = QStringLiteral("Pažymėjimas pašalintas sėkmingai.");
    struct Case {
        int id;
        const char *name;
        // A cancelled input and an empty one are separate cases with the same outcome: refused,
        // and the flag stays.
        std::optional<QString> typed;  // nullopt: the input is cancelled
        bool clears;
    } cases[] = {
        {2, "fenz", QStringLiteral("fenz"), true},      // the user's own password
        {2, "fenz", QStringLiteral("mortak"), true},    // a supervisor's
        {1, "mortak", QStringLiteral("mortak"), true},
        {2, "fenz", QStringLiteral("neteisingas"), false},
        {2, "fenz", QString(), false},                  // nothing typed
        {2, "fenz", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancelled)").toStdString());
        setOn(c.id, true);
        ends = 0;
        core::ScriptedPrompter p;
        core::ScopedPrompter scope(&p);
        // For the cancelled case no input is queued, and the prompter then answers as if the user
        // had cancelled.
        if (c.typed) p.inputs.push_back(*c.typed);
        EXPECT_EQ(core::CheckLogon(c.name, ""),
                  c.clears ? core::LogonResult::FlagCleared : core::LogonResult::Refused);
        // Two prompts in each case: the password input, then the message with the outcome. The
        // size is asserted because both elements are read below.
        ASSERT_EQ(p.asked.size(), 2u);
        EXPECT_EQ(p.asked[0].text, ask);
        EXPECT_TRUE(p.asked[0].secret);
        EXPECT_EQ(p.asked[1].text, c.clears ? cleared : kRefused);
        // The program ends even when the flag was cleared; clearing it does not log the user on,
        // so Confirmed stays false too.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(isOn(c.id), !c.clears);
        EXPECT_FALSE(core::session().CurrentUser.Confirmed);
    }
}

TEST_F(Users, AccountantAlreadyWorkingIsRefusedSupervisorIsNot) {
    setOn(1, true);
    setOn(2, true);
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    // The password is right, yet the set flag stops an accountant with a warning of its own
    // instead of the common refusal.
    EXPECT_EQ(core::CheckLogon("fenz", "fenz"), core::LogonResult::AlreadyWorking);
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].kind, core::MessageKind::Warning);
    EXPECT_EQ(p.asked[0].text, QStringLiteral("\n\nJau dirba su šia DB\nnaudotojas tokiu vardu."));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(core::session().CurrentUser.Confirmed);
    EXPECT_NE(core::session().userId, 2);  // a later log-off leaves the other's flag alone

    EXPECT_EQ(core::CheckLogon("mortak", "mortak"), core::LogonResult::Supervisor);
    // Still one message: the supervisor gets in silently although the flag of user 1 was set.
    EXPECT_EQ(p.asked.size(), 1u);
    EXPECT_TRUE(isOn(1));
}

TEST_F(Users, TwoUsersOfOneNameAndCorruptRows) {
    // A second fenz with another password. The search may not stop at the first row of that name:
    // "antras" has to find user 3 and "fenz" user 2.
    addRow({3, "fenz", core::hashPassword("antras"), 1, 3, QString(160, u'0')});
    // The hash is valid, but a row with an empty name can't be logged on to.
    addRow({4, "", core::hashPassword("tuscias"), 1});
    addRow({5, "senas", "senas", 1});  // clear text from an old table
    // A blank level is refused even with the right password; it is not read as 0, which would make
    // the user a supervisor.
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
        // Clears what an earlier case may have set. setOn expects exactly one row per number, so
        // users 1 to 6 all have to exist by now.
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
    // Level 2 lies above the supervisor's 0 and the accountant's 1: the password is accepted, but
    // the result is Waiting and IsOn is not set.
    addRow({3, "svecias", core::hashPassword("svecias"), 2});
    EXPECT_EQ(core::CheckLogon("svecias", "svecias"), core::LogonResult::Waiting);
    EXPECT_FALSE(isOn(3));
}

TEST_F(Users, RightsStringsLoadedIntoTheSession) {
    // Short and odd strings on purpose: M1 has two characters, M2 has an x and a tab among its
    // four.
    addRow({3, "trump", core::hashPassword("t"), 1, 5, QStringLiteral("10"), QStringLiteral("1x0\t")});
    ASSERT_EQ(core::CheckLogon("trump", "t"), core::LogonResult::Accountant);
    const core::SessionState &s = core::session();
    EXPECT_EQ(s.CurrentUser.AccessLevel, 5);
    EXPECT_EQ(s.CurrentUser.M[0], QStringLiteral("10"));
    EXPECT_EQ(s.rights[core::RightsLedger], QStringLiteral("10"));
    // addRow fills only M1 and M2, so the other rights strings come into the session empty.
    EXPECT_EQ(s.rights[core::RightsSales], QString());
    struct Case {
        core::RightsModule module;
        int tag;
        bool allowed;
    };
    // Only the character 0 forbids. In "10" tag 2 is forbidden, while tags 3 and 145 lie past the
    // end and are allowed; in "1x0" with its tab, x and the tab allow and tag 3 is forbidden.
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
    // Takes no user number: it clears the flag of the user the session holds, so CheckLogon has to
    // come first.
    core::clearUserLogonFlag();
    EXPECT_FALSE(isOn(2));
    EXPECT_FALSE(isOn(1));
}

TEST_F(Users, UnreadableUsersTableLetsNobodyIn) {
    db::Folder::dropTable(dataFolder(), "Secure.db");
    // A table that can't be read raises an exception instead of giving a refusal, and the session
    // stays unconfirmed.
    EXPECT_ANY_THROW(core::CheckLogon("fenz", "fenz"));
    EXPECT_FALSE(core::session().CurrentUser.Confirmed);
}

// ---------------------------------------------------------------- helpers

TEST(UserRights, ModuleMaskAndRightsCharacters) {
    struct MaskCase {
        int mask;
        int first;
    };
    // The result is the place of the lowest set bit, counted from 1: 6 is 2 + 4 and gives 2, 64
    // gives 7. 0 means no module, and so does 128, which lies past the seven modules.
    for (const MaskCase &c : {MaskCase{0, 0}, {1, 1}, {6, 2}, {64, 7}, {127, 1}, {128, 0}})
        EXPECT_EQ(core::firstAllowedModule(c.mask), c.first) << c.mask;

    struct CharCase {
        const char *before;
        int tag;
        bool allowed;
        const char *after;
    };
    // Tags count from 1. A string that is too short is first filled with 1 up to the tag: "0" with
    // tag 3 forbidden becomes "010", "00" with tag 4 allowed becomes "0011". Tags 0 and 161 are
    // out of range and change nothing.
    const CharCase cases[] = {{"111", 2, false, "101"}, {"0", 3, false, "010"},
                              {"00", 4, true, "0011"},  {"1", 0, false, "1"},
                              {"1", 161, false, "1"}};
    for (const CharCase &c : cases) {
        QString r = QString::fromLatin1(c.before);
        core::setRightsChar(&r, c.tag, c.allowed);
        EXPECT_EQ(r, QString::fromLatin1(c.after)) << c.before << " " << c.tag;
    }
    EXPECT_TRUE(core::rightsBoxChecked("1", 1));
    // The box is stricter than rightAllows: an x leaves it unticked, though the same character
    // allows the command. Past the end, as with tag 80, both say yes.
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
    // The right password of fenz does not pass, because that user is not a supervisor.
    const Case cases[] = {{"mortak", "mortak", true}, {"Mortak", "mortak", false},
                          {"mortak", "MORTAK", false}, {"fenz", "fenz", false},
                          {"mortak", "", false},       {"", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(core::supervisorCheck(c.name, c.password), c.passes)
            << c.name << "/" << c.password;

    // No supervisor row left: the one found before in this run still counts.
    {
        // The inner block ends the table object before the next check goes to Secure.db.
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        ASSERT_TRUE(t.locate({"UserID"}, {1}));
        t.remove();
    }
    EXPECT_TRUE(core::supervisorCheck("mortak", "mortak"));
    // The remembered supervisor outlives the row, so it has to be dropped explicitly; the
    // fixture's SetUp does the same to keep one test's supervisor out of the next.
    core::forgetSupervisor();
    // With no supervisor row and none remembered, empty input must not count as a match.
    EXPECT_FALSE(core::supervisorCheck("", ""));
}

// ---------------------------------------------------------------- editor

class UserEditing : public Users {
protected:
    void SetUp() override {
        // The base set-up makes the database and resets the session, so it has to run before the
        // log-on.
        Users::SetUp();
        ASSERT_EQ(core::CheckLogon("mortak", "mortak"), core::LogonResult::Supervisor);
    }
};

TEST_F(UserEditing, StartClearsFlagsAndShowsOwnRecord) {
    setOn(2, true);
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    // The editor opens on the record of the logged-on supervisor, user 1, not on some other row.
    EXPECT_EQ(e.recordUserId(), 1);
    EXPECT_FALSE(e.secretShown());
    e.finish();
    // After finish the supervisor's own flag is set, while the one left on fenz is gone.
    EXPECT_TRUE(isOn(1));
    EXPECT_FALSE(isOn(2));
}

TEST_F(UserEditing, TableInUseElsewhereRefusesTheEditor) {
    db::Table other(dataFolder(), "Secure.db");
    // Held open until the end of the test: the editor needs Secure.db to itself, and start refuses
    // with a message and ends the program.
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
    // Leaves a gap in the numbers. The new user gets the highest number plus one, 7 + 1 = 8, not
    // the first free 3 or the count of rows plus one.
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
    // A new user's access level is stored as null, and the log-on below reads it as 0, so no
    // module is allowed yet.
    EXPECT_TRUE(fieldOf(8, "AccessLevel").isNull());
    // All seven rights strings start with 160 characters of 1, so nothing is forbidden inside a
    // module.
    for (int m = 1; m <= 7; ++m)
        EXPECT_EQ(fieldOf(8, QStringLiteral("M%1").arg(m)).toString(), QString(160, u'1'));

    EXPECT_EQ(core::CheckLogon("naujas", "slaptas1"), core::LogonResult::Accountant);
    EXPECT_EQ(core::session().CurrentUser.AccessLevel, 0);
}

TEST_F(UserEditing, EmptyNewPasswordKeepsTheStoredHash) {
    const QString before = fieldOf(2, "Password").toString();
    core::UserEditor e;
    ASSERT_TRUE(e.start());
    // In these tests show(4) lands on the last record, user 2 of the two, and show(1) on the
    // first.
    e.show(4);
    ASSERT_EQ(e.recordUserId(), 2);
    // Empty means no new password. If it were hashed and stored, each save of a record with the
    // field left blank would change the user's password.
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
    // The choices follow one another on the same record. Supervisor level 0 can't be given to
    // another user and becomes 1, as does -1 for no choice; 3 is taken as it is and remains the
    // last value.
    for (auto [chosen, stored] : {std::pair{0, 1}, {-1, 1}, {1, 1}, {3, 3}})
        EXPECT_EQ(e.chooseUserMode(chosen), stored) << chosen;
    // Moving on stores the 3 chosen for fenz, which is read back after finish.
    e.show(1);  // own record, level 0
    ASSERT_EQ(e.recordUserId(), 1);
    // On the supervisor's own record, no choice keeps level 0 instead of turning into 1.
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
    // Another supervisor's record is refused without a question, which the empty list of prompts
    // confirms below.
    EXPECT_FALSE(e.deleteUser());
    // The name is set on a secret record on purpose: the change must be dropped, and the stored
    // name stays "kitas".
    e.setName("pakeistas");
    e.finish();
    EXPECT_TRUE(p.asked.empty());
    EXPECT_EQ(fieldOf(3, "UserName").toString(), QStringLiteral("kitas"));
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(UserEditing, DeleteAsksFirst) {
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    // Used up in order: the first delete is declined and keeps the record, the second is confirmed
    // and takes the rows from 2 to 1.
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
    // This is a copy, one string per module; changing it has no effect on the record until
    // storeRights hands it back.
    auto rights = e.rights();
    core::setRightsChar(&rights[0], 3, false);
    e.storeRights(rights);
    e.finish();
    EXPECT_EQ(fieldOf(2, "AccessLevel").toInt(), 5);
    // Index 0 is M1, and tag 3 is its third character, so the leading 1111 becomes 1101.
    EXPECT_EQ(fieldOf(2, "M1").toString().left(4), QStringLiteral("1101"));
}

// ---------------------------------------------------------------- windows

}  // namespace
