#include "core/prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace core {
namespace {

class BoxPrompter : public Prompter {
public:
    void message(MessageKind kind, const QString &caption, const QString &text) override {
        QMessageBox box(icon(kind), caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
    Answer ask(const QString &caption, const QString &text, bool withCancel) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        QPushButton *yes = box.addButton(QStringLiteral("&Taip"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
        QPushButton *cancel = nullptr;
        if (withCancel) cancel = box.addButton(QStringLiteral("&Atsisakyti"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(withCancel ? cancel : no);
        box.exec();
        if (box.clickedButton() == yes) return Answer::Yes;
        if (cancel && box.clickedButton() == cancel) return Answer::Cancel;
        return Answer::No;
    }
    bool input(const QString &caption, const QString &label, QString *value) override {
        bool ok = false;
        QString v = QInputDialog::getText(QApplication::activeWindow(), caption, label,
                                          QLineEdit::Normal, *value, &ok);
        if (ok) *value = v;
        return ok;
    }

private:
    static QMessageBox::Icon icon(MessageKind k) {
        switch (k) {
            case MessageKind::Warning: return QMessageBox::Warning;
            case MessageKind::Error: return QMessageBox::Critical;
            case MessageKind::Question: return QMessageBox::Question;
            case MessageKind::Plain: return QMessageBox::NoIcon;
            default: return QMessageBox::Information;
        }
    }
};

BoxPrompter g_box;
Prompter *g_current = &g_box;

}  // namespace

Prompter &prompter() { return *g_current; }

Prompter &messageBoxPrompter() { return g_box; }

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

Prompter *setPrompter(Prompter *p) {
    Prompter *prev = g_current;
    g_current = p ? p : &g_box;
    return prev;
}

void ScriptedPrompter::message(MessageKind kind, const QString &caption, const QString &text) {
    asked.push_back({kind, caption, text});
}

Answer ScriptedPrompter::ask(const QString &caption, const QString &text, bool) {
    asked.push_back({MessageKind::Question, caption, text});
    if (answers.empty()) return Answer::No;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompter::input(const QString &caption, const QString &label, QString *value) {
    asked.push_back({MessageKind::Question, caption, label});
    if (inputs.empty()) return false;
    *value = inputs.front();
    inputs.pop_front();
    return true;
}

void ScriptedPrompter::messageWith(MessageKind kind, const QString &caption, const QString &text,
                                   const PromptOptions &options) {
    ScriptedPrompter::message(kind, caption, text);
    asked.back().window = options.window;
    asked.back().helpContext = options.helpContext;
}

Answer ScriptedPrompter::askWith(const QString &caption, const QString &text, bool withCancel,
                                 const PromptOptions &options) {
    const Answer a = ScriptedPrompter::ask(caption, text, withCancel);
    asked.back().window = options.window;
    asked.back().helpContext = options.helpContext;
    return a;
}

bool ScriptedPrompter::inputWith(const QString &caption, const QString &label, QString *value,
                                 const PromptOptions &options) {
    const bool ok = ScriptedPrompter::input(caption, label, value);
    asked.back().window = options.window;
    asked.back().helpContext = options.helpContext;
    if (ok && options.normalize) *value = options.normalize(*value);
    return ok;
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Prompt &p : asked) out << p.text;
    return out;
}

}  // namespace core
