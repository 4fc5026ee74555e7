/*
 * Routes every prompt of the program to one current prompter, with a default to fall back on. Both
 * start as a prompter that prints to the standard error stream and declines, so prompter() works
 * before anything is installed. setPrompter swaps the current one and setDefaultPrompter the
 * fallback. ScriptedPrompter records what was asked and answers from queues filled beforehand.
 */
#include "core/prompter.h"

#include <cstdio>

namespace core {
namespace {

// Without a window system (batch runs, services) a prompt goes to the
// standard error stream and every question is answered "No".
class StreamPrompter : public Prompter {
public:
    void message(MessageKind, const QString &caption, const QString &text) override {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
    }
    Answer ask(const QString &caption, const QString &text, bool) override {
        message(MessageKind::Question, caption, text);
        return Answer::No;
    }
    // The caller's value is left untouched, and false tells it that nothing was entered.
    bool input(const QString &caption, const QString &label, QString *) override {
        message(MessageKind::Question, caption, label);
        return false;
    }
};

StreamPrompter g_stream;
// Neither pointer is ever null, as both setters replace null with a fallback. The prompters are
// not owned: one installed here must outlive its use.
Prompter *g_default = &g_stream;
Prompter *g_current = &g_stream;

}  // namespace

Prompter &prompter() { return *g_current; }

Prompter &defaultPrompter() { return *g_default; }

void setDefaultPrompter(Prompter *p) {
    // Compared before g_default changes: the current prompter follows the default only while it is
    // the default. One installed by setPrompter stays in place, and the new default serves once
    // setPrompter gets null.
    if (g_current == g_default) g_current = p ? p : &g_stream;
    g_default = p ? p : &g_stream;
}

// The base versions of the three With calls drop the options, so a prompter that has no use for
// them implements only the plain calls.
void Prompter::messageWith(MessageKind kind, const QString &caption, const QString &text,
                           const PromptOptions &) {
    message(kind, caption, text);
}

Answer Prompter::askWith(const QString &caption, const QString &text, bool withCancel,
                         const PromptOptions &) {
    return ask(caption, text, withCancel);
}

bool Prompter::inputWith(const QString &caption, const QString &label, QString *value,
                         const PromptOptions &) {
    return input(caption, label, value);
}

// Returns the previous prompter so that a caller can put it back with a second call.
Prompter *setPrompter(Prompter *p) {
    Prompter *prev = g_current;
    g_current = p ? p : g_default;
    return prev;
}

void ScriptedPrompter::message(MessageKind kind, const QString &caption, const QString &text) {
    asked.push_back({kind, caption, text});
}

// Answers are taken in order, one for each question; when they run out the answer is No, as
// without a window system. The question is recorded either way.
Answer ScriptedPrompter::ask(const QString &caption, const QString &text, bool) {
    asked.push_back({MessageKind::Question, caption, text});
    if (answers.empty()) return Answer::No;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompter::input(const QString &caption, const QString &label, QString *value) {
    asked.push_back({MessageKind::Question, caption, label});
    // With no input left this acts as a cancelled entry, and the value keeps what it held.
    if (inputs.empty()) return false;
    *value = inputs.front();
    inputs.pop_front();
    return true;
}

void ScriptedPrompter::messageWith(MessageKind kind, const QString &caption, const QString &text,
                                   const PromptOptions &options) {
    // The qualified call bypasses any override in a derived class, so the entry just added is the
    // one asked.back() fills in below.
    ScriptedPrompter::message(kind, caption, text);
    asked.back().window = options.window;
    asked.back().helpContext = options.helpContext;
}

Answer ScriptedPrompter::askWith(const QString &caption, const QString &text, bool withCancel,
                                 const PromptOptions &options) {
    const Answer a = ScriptedPrompter::ask(caption, text, withCancel);
    asked.back().window = options.window;
    asked.back().helpContext = options.helpContext;
    asked.back().noByDefault = options.noByDefault;
    return a;
}

bool ScriptedPrompter::inputWith(const QString &caption, const QString &label, QString *value,
                                 const PromptOptions &options) {
    const bool ok = ScriptedPrompter::input(caption, label, value);
    asked.back().window = options.window;
    asked.back().helpContext = options.helpContext;
    asked.back().secret = options.secret;
    // Applied only to an accepted entry and only when a normalizer is given, so a script's raw
    // input reaches the caller in its normalized form.
    if (ok && options.normalize) *value = options.normalize(*value);
    return ok;
}

// In the order shown, with an input prompt represented by its label.
QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Prompt &p : asked) out << p.text;
    return out;
}

}  // namespace core
