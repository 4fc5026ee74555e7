/*
 * Runs core::answerChecks over small check functions and compares what the user would have met
 * with a compact text such as "N11 Q1". ScriptedAnswers hands out the answers in order and keeps
 * each ask it meets; the returned optional holds the ask that stopped the walk, or nothing when
 * the checks passed. Questions and refusals are settled in one run, while a choice makes the check
 * function run again with its answer. The last test covers the answers that come from the prompter
 * instead of a script.
 */
#include "core/asks.h"

#include "core/prompter.h"
#include "support/scripted_answers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using core::Answer;
using core::Ask;

// Gives each ask as its kind letter and code, joined by spaces: notice 11 then question 1 becomes
// "N11 Q1". An empty list gives an empty text.
std::string asksAsText(const QList<Ask> &asks) {
    QStringList out;
    for (const Ask &a : asks) {
        // Stays "?" for a kind the switch does not name, so such an ask shows up as a mismatch in
        // the comparison.
        const char *kind = "?";
        switch (a.kind) {
            case Ask::Kind::Question:
                kind = "Q";
                break;
            case Ask::Kind::Choice:
                kind = "C";
                break;
            case Ask::Kind::Notice:
                kind = "N";
                break;
            case Ask::Kind::Refusal:
                kind = "R";
                break;
            case Ask::Kind::Failure:
                kind = "F";
                break;
        }
        out << QString::fromLatin1(kind) + QString::number(a.code);
    }
    return out.join(u' ').toStdString();
}

// Notice 11, questions 1 and 8, then refusal 9 when `refuse`, then notice 12.
void twoQuestions(core::Checks &c, bool refuse) {
    c.notice(Ask::notice(11));
    c.confirm(Ask::question(1, QStringLiteral("2024.03.05 ; 2024.03.05")));
    // The third argument is the mark: a walk stopped here is expected to return 1, one stopped at
    // question 1 returns 0.
    c.confirm(Ask::question(8, QString(), 1));
    if (refuse) c.refuse(Ask::refusal(9, QStringLiteral("pardavimų"), 1));
    // Nothing found after a refusal counts.
    c.notice(Ask::notice(12));
}

TEST(SaveChecks, TheWalkShowsNoticesAsksInOrderAndStopsAtTheFirstNoOrARefusal) {
    struct Case {
        const char *what;
        bool refuse;
        std::deque<Answer> answers;
        const char *met;
        const char *stop;  // "" when passed
        // Compared only when the walk stopped, so the 0 in the row that passes is not checked.
        int mark;
    };
    // In the second row "Ne" meets question 1, so question 8 and notice 12 are never shown. In the
    // refusal row both questions pass, R9 is shown and ends the walk before N12. With no answers
    // scripted, question 1 falls back to its default, which stops.
    const Case cases[] = {
        {"both Taip", false, {Answer::Yes, Answer::Yes}, "N11 Q1 Q8 N12", "", 0},
        {"Ne to the first", false, {Answer::No}, "N11 Q1", "Q1", 0},
        {"Atsisakyti to the second", false, {Answer::Yes, Answer::Cancel}, "N11 Q1 Q8", "Q8", 1},
        {"a closed window stops too", false, {Answer::Closed}, "N11 Q1", "Q1", 0},
        {"the refusal after the questions",
         true,
         {Answer::Yes, Answer::Yes},
         "N11 Q1 Q8 R9",
         "R9",
         1},
        {"no answers: each question's default", false, {}, "N11 Q1", "Q1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedAnswers script;
        script.answers = c.answers;
        int runs = 0;
        const std::optional<Ask> stop = core::answerChecks(
            [&](core::Checks &checks) {
                ++runs;
                twoQuestions(checks, c.refuse);
            },
            script.answering());
        EXPECT_EQ(asksAsText(script.met), c.met);
        EXPECT_EQ(stop ? asksAsText({*stop}) : std::string(), c.stop);
        if (stop) EXPECT_EQ(stop->mark, c.mark);
        // The check function never branches on an answer, so one run is enough whatever the user
        // says.
        EXPECT_EQ(runs, 1);
    }
    // Nobody to ask and nobody to tell: a question whose default is "Taip" passes.
    const std::optional<Ask> stop = core::answerChecks(
        [](core::Checks &c) {
            Ask q = Ask::question(1);
            // A plain question's default stops the walk, as the last row above shows, so passing
            // here proves that byDefault was used.
            q.byDefault = Answer::Yes;
            c.confirm(q);
        },
        core::Answers{});
    EXPECT_FALSE(stop.has_value());
}

// A shortage choice: "Ne" cuts the line, which changes what follows; the
// checks run again with the answer and nothing met before is met twice.
TEST(SaveChecks, AChoiceRunsTheChecksAgainWithItsAnswer) {
    struct Case {
        Answer answer;
        const char *met;
    };
    for (const Case c : {Case{Answer::No, "N11 Q1 C4 N21 Q11"}, Case{Answer::Yes, "N11 Q1 C4 N22"},
                         Case{Answer::Cancel, "N11 Q1 C4 N22"}}) {
        testsupport::ScriptedAnswers script;
        // The last "Yes" is for question 11, which only the "Ne" branch asks; the other two rows
        // leave it unused.
        script.answers = {Answer::Yes, c.answer, Answer::Yes};
        int runs = 0;
        const auto check = [&](core::Checks &checks) {
            ++runs;
            checks.notice(Ask::notice(11));
            checks.confirm(Ask::question(1));
            const std::optional<Answer> a =
                checks.choose(Ask::question(4, QStringLiteral("15 Prekė: 10")));
            // On the first run the choice has no answer yet, and what follows depends on it, so
            // nothing more may be reported.
            if (!a) return;
            // "Cancel" shares the other branch with "Yes": unlike a question, a choice does not
            // stop the checks by its answer.
            if (*a == Answer::No) {
                checks.notice(Ask::notice(21, QStringLiteral("15")));
                checks.confirm(Ask::question(11, QStringLiteral("10")));
            } else {
                checks.notice(Ask::notice(22));
            }
        };
        EXPECT_FALSE(core::answerChecks(check, script.answering()).has_value());
        EXPECT_EQ(asksAsText(script.met), c.met);
        // The first run ends at the choice, the second goes past it. Notice 11 and question 1 are
        // reported in both but met once.
        EXPECT_EQ(runs, 2);
    }
}

// Another station changed the data between two runs: the answer given to one
// choice is not taken for another, and what the new run finds first is met.
TEST(SaveChecks, AnAnswerIsNotTakenForAnotherChoice) {
    testsupport::ScriptedAnswers script;
    script.answers = {Answer::No, Answer::Yes};
    int runs = 0;
    QList<Answer> seen;
    const auto check = [&](core::Checks &checks) {
        ++runs;
        // Run 1 asks about 10 and gets "No". Run 2 asks about 11, finds no answer for it and gets
        // "Yes". Run 3 asks about 11 again and receives that "Yes". The code is 4 throughout, so
        // the text must count when an answer is matched to its choice.
        const QString goods = runs == 1 ? QStringLiteral("10") : QStringLiteral("11");
        const std::optional<Answer> a = checks.choose(Ask::question(4, goods));
        if (a) seen << *a;
    };
    EXPECT_FALSE(core::answerChecks(check, script.answering()).has_value());
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(asksAsText(script.met), "C4 C4");
    EXPECT_EQ(script.met[1].text, QStringLiteral("11"));
    // The "No" given for 10 never reaches the check function.
    EXPECT_EQ(seen, QList<Answer>{Answer::Yes});
}

// The window's answers: the catalogue's question and message windows, and
// a failure in the error box, all through the prompter.
TEST(SaveChecks, ThePrompterAnswersAsTheCatalogueAsks) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    prompter.answers = {Answer::Yes};
    const core::Answers answers = core::promptAnswers();
    EXPECT_EQ(answers.answer(Ask::question(11, QStringLiteral("10"))), Answer::Yes);
    answers.show(Ask::refusal(1, QStringLiteral("2024.01.01")));
    answers.show(Ask::failure(std::runtime_error("Bandomasis gedimas")));
    // One scripted answer serves three windows, since only the question needs one; the size is
    // asserted before the entries are indexed.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("Prekė 10 parduodama žemiau savikainos."));
    EXPECT_EQ(prompter.asked[0].window, core::PromptWindow::CodedQuestion);
    EXPECT_EQ(prompter.asked[1].text,
              QStringLiteral("Operacijų žurnalas uždarytas iki: 2024.01.01"));
    EXPECT_EQ(prompter.asked[1].window, core::PromptWindow::CodedMessage);
    EXPECT_EQ(prompter.asked[2].caption, QStringLiteral("Rozarera"));
    EXPECT_EQ(prompter.asked[2].kind, core::MessageKind::Error);
    EXPECT_EQ(prompter.asked[2].text,
              Ask::failure(std::runtime_error("Bandomasis gedimas")).shownText());
    EXPECT_EQ(Ask::question(11, QStringLiteral("10")).shownText(), prompter.asked[0].text);
}

}  // namespace
