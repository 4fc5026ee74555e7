// The PSDF report's definition: read from the stored rows (the first row of a
// code wins, line numbers run on from the last given one), written back whole
// in one transaction (items by line number, methods by code, one settings
// row), the delete question, the pending-changes question and refusals that
// keep the edits.
#include "budget/psdf/psdf_definition.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PsdfDefinition : public testsupport::CompanyFixture {
protected:
    void stored(int kind, const QString &kodas, const QString &turinys, const QString &stulpNr) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("PSDFapyskap.db"),
                               {{"Pozymis", kind}, {"Kodas", kodas}, {"Turinys", turinys}, {"StulpNr", stulpNr}});
    }
    // The stored rows in the order written: "kind|code|text|number".
    QStringList storedRows() {
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("PSDFapyskap.db"),
                                       {"Pozymis", "Kodas", "Turinys", "StulpNr"});
    }
    static QStringList rows(core::GridEditModel &grid) {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid.columnCount(); ++c) cells << grid.index(r, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // A stored definition with a repeated item and method, items without line
    // numbers, a settings row and a row of an unknown kind.
    void mixedDefinition() {
        stored(1, "2211", "Prekės", "10");
        stored(1, "2212", "Paslaugos", "");
        stored(1, "2211", "Antras 2211", "5");
        stored(1, "2213", "Kita", "");
        stored(2, "3", "Grynais", "1");
        stored(2, "1", "Bankas", "2");
        stored(2, "3", "Antras 3", "4");
        stored(3, "5", "", "4");
        stored(9, "x", "y", "z");
    }
    QTemporaryDir work_;
    testsupport::ScriptedAnswers said_;
};

TEST_F(PsdfDefinition, AnEmptyDefinitionOpensEmptyWithOneInBothSettings) {
    budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
    ed.load();
    EXPECT_EQ(ed.items().rowCount(), 0);
    EXPECT_EQ(ed.methods().rowCount(), 0);
    EXPECT_EQ(ed.positionText(), "1");
    EXPECT_EQ(ed.lengthText(), "1");
    EXPECT_FALSE(ed.isModified());
}

TEST_F(PsdfDefinition, TheFirstRowOfACodeWinsAndLineNumbersRunOn) {
    mixedDefinition();
    budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
    ed.load();
    // 2211 at 10, 2212 the next (11); the repeated 2211 is skipped but its 5
    // sets the count, so 2213 is 6. By line number.
    EXPECT_EQ(rows(ed.items()), (QStringList{"2213|Kita|6", "2211|Prekės|10", "2212|Paslaugos|11"}));
    EXPECT_EQ(rows(ed.methods()), (QStringList{"1|Bankas|2", "3|Grynais|1"}));
    EXPECT_EQ(ed.positionText(), "5");
    EXPECT_EQ(ed.lengthText(), "4");
    EXPECT_FALSE(ed.isModified());

    // Saved as read: items by line number, methods by code, one settings row;
    // the repeats and the unknown kind are gone.
    ASSERT_TRUE(ed.SaveDefinition(said_.answering()));
    EXPECT_TRUE(said_.met.isEmpty());
    EXPECT_EQ(storedRows(), (QStringList{"1|2213|Kita|6", "1|2211|Prekės|10", "1|2212|Paslaugos|11",
                                         "2|1|Bankas|2", "2|3|Grynais|1", "3|5||4"}));
}

TEST_F(PsdfDefinition, EditsAreSavedWholeAndTheWindowReadsThemAgain) {
    mixedDefinition();
    budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
    ed.load();
    core::GridEditModel &items = ed.items();
    // A new item at line 1, the name of 2212 changed, method 3 to column 7.
    ASSERT_TRUE(items.insertRows(items.rowCount(), 1));
    const int added = items.rowCount() - 1;
    ASSERT_TRUE(items.setText(added, 0, "2100"));
    ASSERT_TRUE(items.setText(added, 1, "Darbo užmokestis"));
    ASSERT_TRUE(items.setText(added, 2, "1"));
    ASSERT_TRUE(items.setText(2, 1, "Paslaugos ir darbai"));
    ASSERT_TRUE(ed.methods().setText(1, 2, "7"));
    ed.setLengthText("3");
    EXPECT_TRUE(ed.isModified());
    ASSERT_TRUE(ed.SaveDefinition(said_.answering()));
    EXPECT_FALSE(ed.isModified());
    EXPECT_EQ(storedRows(), (QStringList{"1|2100|Darbo užmokestis|1", "1|2213|Kita|6", "1|2211|Prekės|10",
                                         "1|2212|Paslaugos ir darbai|11", "2|1|Bankas|2", "2|3|Grynais|7", "3|5||3"}));

    budget::PsdfDefinitionEditor again(dataFolder(), work_.path());
    again.load();
    EXPECT_EQ(rows(again.items()).first(), "2100|Darbo užmokestis|1");
    EXPECT_EQ(again.lengthText(), "3");
}

TEST_F(PsdfDefinition, DeletingAsksWithTheCodeAndOnlyTaipDeletes) {
    mixedDefinition();
    budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
    ed.load();
    said_.answers = {core::Answer::No};
    EXPECT_FALSE(ed.deleteMethod(0, said_.answering()));
    ASSERT_EQ(said_.met.size(), 1);
    EXPECT_EQ(said_.texts().at(0), "Ar tikrai pašalinti straipsnį:1");
    EXPECT_EQ(ed.methods().rowCount(), 2);
    EXPECT_FALSE(ed.isModified());
    said_.answers = {core::Answer::Yes, core::Answer::Yes};
    ASSERT_TRUE(ed.deleteMethod(0, said_.answering()));
    ASSERT_TRUE(ed.deleteMethod(0, said_.answering()));
    EXPECT_TRUE(ed.isModified());
    // The last one gone: the button does nothing and asks nothing.
    said_.met.clear();
    EXPECT_FALSE(ed.deleteMethod(0, said_.answering()));
    EXPECT_TRUE(said_.met.isEmpty());
    ASSERT_TRUE(ed.SaveDefinition(said_.answering()));
    EXPECT_EQ(storedRows(), (QStringList{"1|2213|Kita|6", "1|2211|Prekės|10", "1|2212|Paslaugos|11", "3|5||4"}));
}

TEST_F(PsdfDefinition, ClosingAsksOnlyAboutChangesTheKitaPageIncluded) {
    mixedDefinition();
    const QStringList before = storedRows();
    struct Case {
        const char *name;
        bool kitaOnly;
        core::Answer answer;
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"kita, Ne", true, core::Answer::No, true, false},
        {"kita, Atsisakyti", true, core::Answer::Cancel, false, false},
        {"grid, Taip", false, core::Answer::Yes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
        ed.load();
        said_.met.clear();
        // Nothing changed: nothing asked.
        EXPECT_TRUE(ed.resolvePending(said_.answering()));
        EXPECT_TRUE(said_.met.isEmpty());
        if (c.kitaOnly)
            ed.setPositionText("2");
        else
            ASSERT_TRUE(ed.items().setText(0, 1, "Kitos"));
        said_.answers = {c.answer};
        EXPECT_EQ(ed.resolvePending(said_.answering()), c.closes);
        ASSERT_EQ(said_.met.size(), 1);
        EXPECT_EQ(said_.texts().at(0), "Įrašas buvo pakeistas. Ar išsaugoti?");
        EXPECT_EQ(storedRows() != before, c.written);
    }
}

TEST_F(PsdfDefinition, ARefusedSaveWritesNothingAndKeepsTheEdits) {
    mixedDefinition();
    const QStringList before = storedRows();
    budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
    ed.load();
    // A code typed twice: message 32, the stored definition as it was.
    core::GridEditModel &items = ed.items();
    ASSERT_TRUE(items.insertRows(items.rowCount(), 1));
    ASSERT_TRUE(items.setText(items.rowCount() - 1, 0, "2211"));
    EXPECT_FALSE(ed.SaveDefinition(said_.answering()));
    EXPECT_EQ(said_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_EQ(storedRows(), before);
    EXPECT_TRUE(ed.isModified());
    EXPECT_EQ(items.rowCount(), 4);

    // The stored table gone under the window: the engine's message, the edits
    // kept (the work tables hold them; the window still counts them changed).
    ASSERT_TRUE(items.setText(items.rowCount() - 1, 0, "2300"));
    db::Folder::dropTable(dataFolder(), QStringLiteral("PSDFapyskap.db"));
    said_.met.clear();
    EXPECT_FALSE(ed.SaveDefinition(said_.answering()));
    EXPECT_EQ(said_.met.size(), 1);
    EXPECT_TRUE(ed.isModified());
    EXPECT_EQ(items.value(items.rowCount() - 1, "Kodas").toString(), "2300");
}

TEST_F(PsdfDefinition, AMissingStoredDefinitionFailsTheOpening) {
    db::Folder::dropTable(dataFolder(), QStringLiteral("PSDFapyskap.db"));
    budget::PsdfDefinitionEditor ed(dataFolder(), work_.path());
    EXPECT_THROW(ed.load(), db::DbError);
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), QStringLiteral("PSDFapyskap.db")));
}

}  // namespace
