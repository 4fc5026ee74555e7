/*
 * Builds the questions and messages of a save, collects them in a Checks object and settles them
 * with whoever answers. answerChecks drives it: the check function fills a fresh Checks, the
 * driver shows or asks what was found, and a choice still without an answer makes it run the check
 * again with that answer added. A check function can therefore run several times for one save.
 */
#include "core/asks.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"

namespace core {

Ask Ask::question(int code, const QString &text, int mark) {
    Ask a;
    a.kind = Kind::Question;
    a.code = code;
    a.text = text;
    a.mark = mark;
    return a;
}

Ask Ask::notice(int code, const QString &text) {
    Ask a;
    a.kind = Kind::Notice;
    a.code = code;
    a.text = text;
    return a;
}

Ask Ask::refusal(int code, const QString &text, int mark) {
    Ask a = notice(code, text);
    a.kind = Kind::Refusal;
    a.mark = mark;
    return a;
}

Ask Ask::failure(const std::exception &e) {
    Ask a;
    a.kind = Kind::Failure;
    a.text = translatedExceptionText(e);
    return a;
}

QString Ask::shownText() const {
    switch (kind) {
        case Kind::Question:
        case Kind::Choice:
            return questionTextByCode(code, text);
        case Kind::Notice:
        case Kind::Refusal:
            return errorTextByCode(code, text);
        case Kind::Failure:
            return exceptionBoxText(text);
    }
    // Reached only by a kind outside the enumerators, since each of them returns inside the
    // switch.
    return text;
}

Answers promptAnswers() {
    Answers a;
    a.ask = [](const Ask &q) { return AskByCode(q.code, q.text, q.enterAnswer); };
    a.tell = [](const Ask &m) {
        // A failure has no catalogue code (it stays 0), so its text goes to the error box directly
        // and not through ShowErrorByCode.
        if (m.kind == Ask::Kind::Failure)
            prompter().message(MessageKind::Error, QStringLiteral("Rozarera"), m.shownText());
        else
            ShowErrorByCode(m.code, m.text);
    };
    return a;
}

// ---------------------------------------------------------------- checks

// Nothing after the end counts: the waiting question stays the last found.
void Checks::confirm(const Ask &question) {
    if (ended()) return;
    Ask q = question;
    q.kind = Ask::Kind::Question;
    found_ << q;
}

std::optional<Answer> Checks::choose(const Ask &question) {
    if (ended()) return std::nullopt;
    Ask q = question;
    // The kind is set before the comparison below, because operator== compares it and the stored
    // answers hold questions of kind Choice.
    q.kind = Ask::Kind::Choice;
    found_ << q;
    // An answer given to another question (the data changed meanwhile) is
    // not taken: this one is asked.
    if (nextChosen_ < chosen_.size() && chosen_[nextChosen_].first == q)
        return chosen_[nextChosen_++].second;
    waiting_ = true;
    return std::nullopt;
}

void Checks::notice(const Ask &message) {
    if (ended()) return;
    Ask m = message;
    m.kind = Ask::Kind::Notice;
    found_ << m;
}

void Checks::refuse(const Ask &message) {
    if (ended()) return;
    Ask m = message;
    m.kind = Ask::Kind::Refusal;
    found_ << m;
    refused_ = true;
}

std::optional<Ask> answerChecks(const std::function<void(Checks &)> &check, const Answers &by) {
    QList<Ask> walked;  // shown or asked already, by an earlier run
    QList<std::pair<Ask, Answer>> chosen;
    for (;;) {
        Checks c;
        c.setChosen(chosen);
        check(c);
        const QList<Ask> &found = c.found();
        // Skips what an earlier run settled. If run one found notice N and choice C, and run two
        // finds N, C and question Q, i becomes 2 and only Q is asked. From the first difference
        // on, everything found is shown or asked anew.
        qsizetype i = 0;
        while (i < walked.size() && i < found.size() && walked[i] == found[i]) ++i;
        qsizetype choices = 0;
        for (qsizetype k = 0; k < i; ++k)
            if (found[k].kind == Ask::Kind::Choice) ++choices;
        bool again = false;
        for (; i < found.size() && !again; ++i) {
            const Ask &a = found[i];
            switch (a.kind) {
                case Ask::Kind::Notice:
                    by.show(a);
                    break;
                case Ask::Kind::Refusal:
                case Ask::Kind::Failure:
                    by.show(a);
                    return a;
                case Ask::Kind::Question:
                    // No, Cancel and Closed all stop the save; the returned question carries its
                    // mark to the caller.
                    if (by.answer(a) != Answer::Yes) return a;
                    break;
                case Ask::Kind::Choice:
                    // The last one found is the one the checks wait for;
                    // an earlier one took its answer from `chosen`.
                    if (c.waiting() && i == found.size() - 1) {
                        const Answer answer = by.answer(a);
                        // Keeps the answers to the choices before this one and drops later ones,
                        // which belonged to a course of the checks that no longer holds.
                        chosen = chosen.mid(0, choices);
                        chosen.append({a, answer});
                        walked = found;
                        again = true;
                    }
                    ++choices;
                    break;
            }
        }
        if (!again) return std::nullopt;
    }
}

}  // namespace core
