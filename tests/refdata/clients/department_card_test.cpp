/*
 * Checks the card that edits one department together with its lists of projects and objects. The
 * department is a row of Padal.db; its links are rows of padalprojekt.db and padalobjekt.db that
 * begin with the department code. Edits stay in the card until a save, which writes the department
 * and both lists or refuses and writes nothing. Questions and messages go to prompter_, which is
 * given its answers before the call and afterwards shows what was asked.
 */
#include "refdata/department_card.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using refdata::DepartmentCardModel;

class DepartmentCard : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"Padal.db", "padalprojekt.db", "padalobjekt.db", "projekt.db", "objekt.db"});
        // The project and the object share code 4 but have different names, so a name looked up in
        // the wrong dictionary would be noticed.
        add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "Statyba"}});
        add("objekt.db", {{"Kodas", 4}, {"Pavadinimas", "Sandėlis"}});
        for (int code : {1, 2}) {
            add("Padal.db", {{"Kodas", code}, {"Pava", QStringLiteral("Padalinys %1").arg(code)}});
            add("padalprojekt.db", {{"Pkodas", code}, {"Kodas", 4}});
            add("padalobjekt.db", {{"Pkodas", code}, {"Kodas", 4}});
        }
    }
    // Gives "code" for Padal.db and "department/linked code" for the link tables, such as "1/4",
    // from the first two cells of each row. Padal.db is named apart because it also has a second
    // cell, which is not part of its key.
    QStringList keys(const char *table) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table)))
            out << r.cells.at(0).text + (r.cells.size() > 1 && QString::fromLatin1(table) != "Padal.db"
                                             ? u'/' + r.cells.at(1).text
                                             : QString());
        return out;
    }
};

TEST_F(DepartmentCard, NewProposesTheNextCodeAndOneForAnEmptyTable) {
    DepartmentCardModel card(dataFolder());
    card.startNew();
    EXPECT_EQ(card.code(), 3);
    EXPECT_EQ(card.projects().rowCount(), 0);
    // The table is emptied while the card is open, so the second startNew has to look at the table
    // again: 2 + 1 = 3 before, 1 after.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("Padal.db"));
    card.startNew();
    EXPECT_EQ(card.code(), 1);
}

// A taken code is refused with message 16; nothing of the three tables is
// written and the card stays modified with its lines.
TEST_F(DepartmentCard, ATakenCodeWritesNothing) {
    DepartmentCardModel card(dataFolder());
    card.startNew();
    card.setText("Pava", "Naujas");
    card.projects().insertRows(0, 1);
    card.projects().setText(0, 0, "4");
    // Typing code 4 in the first column fills the second with the project's name from projekt.db.
    EXPECT_EQ(card.projects().data(card.projects().index(0, 1)).toString(), "Statyba");
    card.setText("Kodas", "2");
    EXPECT_EQ(card.save(), DepartmentCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kodas 2 jau yra!"});
    // The card names the field to correct, so the form can put the cursor there.
    EXPECT_EQ(card.focusField(), "Kodas");
    EXPECT_EQ(keys("padalprojekt.db"), QStringList({"1/4", "2/4"}));
    EXPECT_TRUE(card.isModified());
    // The typed code takes the cached lines along.
    card.setText("Kodas", "7");
    EXPECT_EQ(card.save(), DepartmentCardModel::SaveResult::Saved);
    EXPECT_EQ(keys("padalprojekt.db"), QStringList({"1/4", "2/4", "7/4"}));
    EXPECT_FALSE(card.isModified());
}

TEST_F(DepartmentCard, AnEmptyCodeIsRefused) {
    DepartmentCardModel card(dataFolder());
    card.startNew();
    card.setText("Pava", "Be kodo");
    // This clears the code proposed by startNew. The name is filled in, so the code alone causes
    // the refusal.
    card.setText("Kodas", QString());
    EXPECT_EQ(card.save(), DepartmentCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidingas padalinio kodas!"});
}

// The card's delete and the list's both take the projects and objects; "Ne" nothing.
TEST_F(DepartmentCard, DeletesTakeTheProjectsAndObjects) {
    DepartmentCardModel card(dataFolder());
    ASSERT_TRUE(card.load(1));
    prompter_.answers = {core::Answer::No};
    EXPECT_FALSE(card.remove());
    // After "Ne" the links of both departments are still there.
    EXPECT_EQ(keys("padalobjekt.db").size(), 2);
    prompter_.answers = {core::Answer::Yes};
    EXPECT_TRUE(card.remove());
    // With department 1 gone, the card shows the remaining one instead of staying on a deleted
    // record.
    EXPECT_EQ(card.code(), 2);
    EXPECT_EQ(keys("Padal.db"), QStringList{"2"});
    EXPECT_EQ(keys("padalprojekt.db"), QStringList{"2/4"});
    EXPECT_EQ(keys("padalobjekt.db"), QStringList{"2/4"});
    prompter_.answers = {core::Answer::Yes};
    EXPECT_TRUE(refdata::DeleteDepartmentAfterQuestion(dataFolder(), 2));
    EXPECT_TRUE(keys("Padal.db").isEmpty());
    EXPECT_TRUE(keys("padalprojekt.db").isEmpty());
    EXPECT_TRUE(keys("padalobjekt.db").isEmpty());
}

// A change made only in a grid is asked about on leaving.
TEST_F(DepartmentCard, AProjectOnlyChangeIsAskedAbout) {
    DepartmentCardModel card(dataFolder());
    ASSERT_TRUE(card.load(1));
    card.objects().removeRows(0, 1);
    prompter_.answers = {core::Answer::Cancel};
    // Cancel keeps the user on the card with the removal still unsaved, which is why the next call
    // asks again.
    EXPECT_EQ(card.resolvePending(), DepartmentCardModel::Pending::Stay);
    EXPECT_EQ(prompter_.texts(), QStringList{"Įrašas buvo pakeistas. Ar išsaugoti?"});
    prompter_.answers = {core::Answer::Yes};
    EXPECT_EQ(card.resolvePending(), DepartmentCardModel::Pending::Proceed);
    EXPECT_EQ(keys("padalobjekt.db"), QStringList{"2/4"});
    // Moving on loads the lists of department 2, whose single object was not touched by the
    // removal in department 1.
    EXPECT_TRUE(card.move(DepartmentCardModel::Move::Next));
    EXPECT_EQ(card.objects().rowCount(), 1);
}

// The parent code is looked up only to show its name. An unknown code brings a message and an
// empty name, but it does not block the save.
TEST_F(DepartmentCard, AnUnknownParentIsToldAndStoredAsTyped) {
    DepartmentCardModel card(dataFolder());
    ASSERT_TRUE(card.load(1));
    card.setText("PagrPadalinys", "2");
    EXPECT_EQ(card.parentName(true), "Padalinys 2");
    card.setText("PagrPadalinys", "9");
    EXPECT_EQ(card.parentName(true), "");
    // Only one message is recorded, so the lookup of the known parent 2 was silent.
    EXPECT_EQ(prompter_.texts(), QStringList{"Kodo 9 nėra žodynuose!"});
    ASSERT_EQ(card.save(), DepartmentCardModel::SaveResult::Saved);
    const auto row = testsupport::FindRow(dataFolder(), QStringLiteral("Padal.db"), {1});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->integer(QStringLiteral("PagrPadalinys")), 9);
}

}  // namespace
