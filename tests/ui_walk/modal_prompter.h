// Messages as the program shows them: each one recorded, then shown in a
// modal dialog that runs its own event loop and takes the focus until the
// fixture's watch closes it, as a person reading the message and pressing OK.
// What the window had pending (timers, the focus) runs meanwhile, as it does
// for a person.
#pragma once

#include "core/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QtTest/QTest>

namespace walk {

class ModalPrompter : public core::ScriptedPrompter {
public:
    void message(core::MessageKind kind, const QString &caption, const QString &text) override {
        ScriptedPrompter::message(kind, caption, text);
        showModal();
    }
    void messageWith(core::MessageKind kind, const QString &caption, const QString &text,
                     const core::PromptOptions &options) override {
        ScriptedPrompter::messageWith(kind, caption, text, options);
        showModal();
    }

private:
    // The window under the box is active again once the box is closed, as
    // the window manager makes it.
    static void showModal() {
        QPointer<QWidget> under = QApplication::activeWindow();
        {
            QDialog box(under);
            box.setModal(true);
            box.exec();
        }
        // What the box's closing posted runs first: it would take the
        // activation away again.
        QTest::qWait(1);
        if (under) {
            under->activateWindow();
            (void)QTest::qWaitForWindowActive(under);
        }
    }
};

}  // namespace walk
