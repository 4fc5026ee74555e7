/*
 * Answers the question of core::resolvePendingChanges from a script and hands it a save callback
 * that counts its calls, then compares the returned decision and the save count with a table of
 * cases.
 */
#include "core/dictionary/pending_changes.h"

#include "core/prompter.h"

#include <gtest/gtest.h>

// "Taip" goes on only after a save that succeeded; "Ne" without saving;
// "Atsisakyti" (or closing the question) stays.
TEST(PendingChanges, AnswersAndSaveResults) {
    struct Case {
        core::Answer answer;
        bool saveSucceeds;
        bool goesOn;
        int saves;
    } cases[] = {
        {core::Answer::Yes, true, true, 1},   {core::Answer::Yes, false, false, 1},
        {core::Answer::No, true, true, 0},    {core::Answer::Cancel, true, false, 0},
    };
    for (const Case &c : cases) {
        core::ScriptedPrompter prompter;
        core::ScopedPrompter scoped(&prompter);
        prompter.answers = {c.answer};
        int saves = 0;
        const bool goesOn = core::resolvePendingChanges(6, [&] {
            ++saves;
            return c.saveSucceeds;
        });
        // A failed save must veto leaving: Yes with saveSucceeds false gives goesOn false, though
        // saves is 1.
        EXPECT_EQ(goesOn, c.goesOn) << int(c.answer) << c.saveSucceeds;
        EXPECT_EQ(saves, c.saves) << int(c.answer) << c.saveSucceeds;
        EXPECT_EQ(prompter.texts().size(), 1u);
    }
}
