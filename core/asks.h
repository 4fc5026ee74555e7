// How a save asks. Its checks do not show anything and read no program-wide
// answer: they return what they need to ask or refuse (`Checks`, a list of
// `Ask` values), whoever drives the save answers them (the window through
// the prompter, a batch run with each question's default, a test from a
// script: `Answers`), and the save then writes with those answers. A
// question the write itself must still ask inside its transaction goes
// through the `Answers` the save was given; anything but "Taip" rolls the
// write back.
#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace core {

// Closed: the question window was closed without pressing any of its buttons.
enum class Answer { Ok, Yes, No, Cancel, Closed };

// A numbered question or message of the catalogue and the text for its gap
// (code 0: the text is all of it).
struct Ask {
    enum class Kind {
        Question,  // "Taip", "Ne", "Atsisakyti"; the save goes on only with "Taip"
        Choice,    // the same question, whose answer changes what the save does
        Notice,    // a message; the save goes on
        Refusal,   // a message; the save stops
        Failure,   // an error's text in the error box; the save failed
    };
    Kind kind = Kind::Question;
    int code = 0;
    QString text;
    // A question's answer where nobody is asked.
    Answer byDefault = Answer::No;
    // A question's default button in its window, the answer Enter gives:
    // "Taip", or "Ne" where "Taip" gives something away.
    Answer enterAnswer = Answer::Yes;
    // The save's own mark of what stopping here means to it (0: nothing).
    int mark = 0;

    static Ask question(int code, const QString &text = QString(), int mark = 0);
    static Ask notice(int code, const QString &text = QString());
    static Ask refusal(int code, const QString &text = QString(), int mark = 0);
    // The text the error handler shows for e.
    static Ask failure(const std::exception &e);

    // The text the user reads (the catalogue's composition).
    QString shownText() const;
    // The same question or message: kind, code and text.
    bool operator==(const Ask &o) const {
        return kind == o.kind && code == o.code && text == o.text;
    }
};

using AskFn = std::function<Answer(const Ask &)>;
using TellFn = std::function<void(const Ask &)>;

// Who answers a save's questions and reads its messages. Without `ask` every
// question gets its default; without `tell` messages are dropped.
struct Answers {
    AskFn ask;
    TellFn tell;

    Answer answer(const Ask &question) const { return ask ? ask(question) : question.byDefault; }
    void show(const Ask &message) const {
        if (tell) tell(message);
    }
};

// Through the prompter: the catalogue's question and message windows, the
// batch prompter in a batch run, a scripted prompter in a window test.
Answers promptAnswers();

// What a save's checks found, in the order the user meets them.
class Checks {
public:
    // A question the checks go on past as if answered "Taip"; any other
    // answer stops the save there.
    void confirm(const Ask &question);
    // A question whose answer changes what the checks find after it: its
    // answer when given; otherwise nothing, the checks end here and run
    // again once it is answered.
    std::optional<Answer> choose(const Ask &question);
    void notice(const Ask &message);
    void refuse(const Ask &message);

    // A refusal was found, or a question waits for its answer: the checks
    // stop looking.
    bool ended() const { return refused_ || waiting_; }
    bool waiting() const { return waiting_; }
    const QList<Ask> &found() const { return found_; }

    // The answers to choices given so far, in the order the checks meet them.
    void setChosen(const QList<std::pair<Ask, Answer>> &chosen) { chosen_ = chosen; }

private:
    QList<Ask> found_;
    QList<std::pair<Ask, Answer>> chosen_;
    int nextChosen_ = 0;
    bool refused_ = false;
    bool waiting_ = false;
};

// Runs `check` (again after each answer it waits for), shows its notices,
// asks its questions and shows its refusal through `by`, in the order found.
// Nothing when the checks passed; else the refusal or the question not
// answered "Taip" that stopped them.
std::optional<Ask> answerChecks(const std::function<void(Checks &)> &check, const Answers &by);

}  // namespace core
