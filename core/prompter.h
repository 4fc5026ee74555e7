// Every message and question of the program goes through one prompter. The
// program's one shows message boxes; tests install a scripted one that answers from
// a queue and records what was asked.
#pragma once

#include "core/asks.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace core {

// Plain: a message without a picture.
enum class MessageKind { Information, Warning, Error, Question, Plain };

// Which of the program's own windows shows a prompt. The message-box prompter
// shows every kind as a message box; the dialog prompter (core/dialogs.h)
// shows each in its window.
enum class PromptWindow {
    Standard,       // a message box
    CodedMessage,   // numbered message of the catalogue (TGeraiDlg)
    CodedQuestion,  // numbered question of the catalogue (TPranDlg)
    Notice,         // message with a picture of its kind (TdlgPranesim)
    YesNo,          // yes/no question (TdlgDlgYesNo)
    DateInput,      // date prompt (TdlgDataIved)
    ThreeWay,       // yes/no/cancel question of the production windows (TGamDlg)
};

struct PromptOptions {
    PromptWindow window = PromptWindow::Standard;
    int helpContext = 0;  // help topic offered with the message; 0 none
    // Input only: applied to the typed text when it is accepted.
    std::function<QString(const QString &)> normalize;
    // Input only: the typed text is a password and is not shown.
    bool secret = false;
    // Question only: "Ne" is the default button (Enter answers "Ne").
    bool noByDefault = false;
};

struct Prompt {
    MessageKind kind;
    QString caption;
    QString text;
    PromptWindow window = PromptWindow::Standard;
    int helpContext = 0;
    bool secret = false;  // a hidden input
    bool noByDefault = false;  // a question whose default button is "Ne"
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

    // The same with the window and its details; by default the plain forms.
    virtual void messageWith(MessageKind kind, const QString &caption, const QString &text,
                             const PromptOptions &options);
    virtual Answer askWith(const QString &caption, const QString &text, bool withCancel,
                           const PromptOptions &options);
    virtual bool inputWith(const QString &caption, const QString &label, QString *value,
                           const PromptOptions &options);
};

// The prompter in force (the default one unless a test set another).
Prompter &prompter();
// Installs a prompter; returns the previous one. The caller keeps ownership.
// Null puts the default back.
Prompter *setPrompter(Prompter *p);
// The default prompter: one writing to the standard error stream until the
// window layer installs its message boxes (core/ui/message_box_prompter.h).
Prompter &defaultPrompter();
void setDefaultPrompter(Prompter *p);

// A prompter for tests and batch runs: answers from queues, records every prompt.
class ScriptedPrompter : public Prompter {
public:
    void message(MessageKind kind, const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, bool withCancel) override;
    bool input(const QString &caption, const QString &label, QString *value) override;
    void messageWith(MessageKind kind, const QString &caption, const QString &text,
                     const PromptOptions &options) override;
    Answer askWith(const QString &caption, const QString &text, bool withCancel,
                   const PromptOptions &options) override;
    // A scripted input goes through options.normalize, as typed text does.
    bool inputWith(const QString &caption, const QString &label, QString *value,
                   const PromptOptions &options) override;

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
