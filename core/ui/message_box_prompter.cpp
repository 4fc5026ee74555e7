/*
 * Shows the program's messages, questions and text inputs as modal Qt boxes over the active
 * window. One stateless object serves all calls, and installing it hands its address to the
 * prompter layer as the default.
 */
#include "core/ui/message_box_prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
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
        // Buttons are added by hand to give them Lithuanian captions, so the answer is found by
        // comparing the clicked button with these pointers.
        QPushButton *yes = box.addButton(QStringLiteral("&Taip"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
        QPushButton *cancel = nullptr;
        if (withCancel) cancel = box.addButton(QStringLiteral("&Atsisakyti"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        // Escape must map to a button that changes least: cancel where it is offered, otherwise
        // no.
        box.setEscapeButton(withCancel ? cancel : no);
        box.exec();
        if (box.clickedButton() == yes) return Answer::Yes;
        if (cancel && box.clickedButton() == cancel) return Answer::Cancel;
        return Answer::No;
    }
    bool input(const QString &caption, const QString &label, QString *value) override {
        return inputText(caption, label, value, QLineEdit::Normal);
    }
    bool inputWith(const QString &caption, const QString &label, QString *value,
                   const PromptOptions &options) override {
        if (!inputText(caption, label, value, options.secret ? QLineEdit::Password : QLineEdit::Normal))
            return false;
        // Runs only on accepted text; after a cancel the caller's value is untouched.
        if (options.normalize) *value = options.normalize(*value);
        return true;
    }

private:
    static bool inputText(const QString &caption, const QString &label, QString *value,
                          QLineEdit::EchoMode echo) {
        bool ok = false;
        // A password field opens empty, so an existing value is not offered for editing; other
        // fields start from the current value.
        QString v = QInputDialog::getText(QApplication::activeWindow(), caption, label, echo,
                                          echo == QLineEdit::Password ? QString() : *value, &ok);
        if (ok) *value = v;
        return ok;
    }
    static QMessageBox::Icon icon(MessageKind k) {
        switch (k) {
            case MessageKind::Warning: return QMessageBox::Warning;
            case MessageKind::Error: return QMessageBox::Critical;
            case MessageKind::Question: return QMessageBox::Question;
            case MessageKind::Plain: return QMessageBox::NoIcon;
            // Kinds not listed above get the information icon.
            default: return QMessageBox::Information;
        }
    }
};

// Static storage keeps the address valid after installMessageBoxPrompter returns.
BoxPrompter g_box;

}  // namespace

Prompter &messageBoxPrompter() { return g_box; }

void installMessageBoxPrompter() { setDefaultPrompter(&g_box); }

}  // namespace core
