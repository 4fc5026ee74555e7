// Every message and question of the program goes through one prompter. The
// real one shows message boxes; tests install a scripted one that answers from
// a queue and records what was asked.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>

namespace core {

enum class MessageKind { Information, Warning, Error, Question };

enum class Answer { Ok, Yes, No, Cancel };

struct Prompt {
    MessageKind kind;
    QString caption;
    QString text;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message with one OK button.
    virtual void message(MessageKind kind, const QString &caption, const QString &text) = 0;
    // A question; withCancel adds a third button.
    virtual Answer ask(const QString &caption, const QString &text, bool withCancel = false) = 0;
    // A one-line input box; false when cancelled.
    virtual bool input(const QString &caption, const QString &label, QString *value) = 0;
};

// The prompter in force (the message-box one unless a test set another).
Prompter &prompter();
// Installs a prompter; returns the previous one. The caller keeps ownership.
Prompter *setPrompter(Prompter *p);

// A prompter for tests and batch runs: answers from queues, records every prompt.
class ScriptedPrompter : public Prompter {
public:
    void message(MessageKind kind, const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, bool withCancel) override;
    bool input(const QString &caption, const QString &label, QString *value) override;

    std::deque<Answer> answers;     // taken in order; No when empty
    std::deque<QString> inputs;     // taken in order; cancel when empty
    std::vector<Prompt> asked;      // every message and question, in order
    QStringList texts() const;      // the texts of 'asked'
};

// Installs a scripted prompter for the lifetime of the object.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter *p) : prev_(setPrompter(p)) {}
    ~ScopedPrompter() { setPrompter(prev_); }

private:
    Prompter *prev_;
};

}  // namespace core
