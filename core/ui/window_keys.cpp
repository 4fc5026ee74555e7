/*
 * Steps the focus between a window's controls by key, settles whether a closing window stays, and
 * records on a widget which shortcuts it may claim. That record is a dynamic property of the
 * widget, so the side that writes it and the side that asks share only the widget and the property
 * name.
 */
#include "core/ui/window_keys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVariant>
#include <QWidget>

namespace core {

namespace {

constexpr char kTakenShortcuts[] = "tarvelTakenShortcuts";

// QWidget's focus step, protected, through a member pointer of a subclass.
struct FocusStep : QWidget {
    // Naming the pointer through FocusStep gives access to the protected member, while its type
    // stays that of a QWidget member, so it can be called on a plain QWidget.
    static bool next(QWidget *w) { return (w->*(&FocusStep::focusNextPrevChild))(true); }
};

}  // namespace

bool moveFocusByKey(QWidget *window, const QKeyEvent *k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
        FocusStep::next(window);
        return true;
    }
    if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
        QWidget *w = window->focusWidget();
        QWidget *prev = w ? w->previousInFocusChain() : nullptr;
        // Coming round to w again ends the walk: with no other fitting control the focus stays
        // put.
        while (prev && prev != w && (!prev->isVisible() || !prev->isEnabled() || prev->focusPolicy() == Qt::NoFocus ||
                                     !window->isAncestorOf(prev)))
            prev = prev->previousInFocusChain();
        if (prev && prev != w) prev->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void closeUnlessKept(QCloseEvent *e, bool keep, const std::function<void()> &showAgain) {
    if (keep) {
        // A refused save or "Atsisakyti": the window stays with its edits.
        e->ignore();
        showAgain();
        return;
    }
    e->accept();
}

void letWidgetTakeShortcuts(QWidget *w, const QList<QKeySequence> &keys) {
    w->setProperty(kTakenShortcuts, QVariant::fromValue(keys));
}

bool widgetMayTakeShortcut(const QWidget *w, const QKeySequence &key) {
    const QVariant keys = w->property(kTakenShortcuts);
    return keys.isValid() && keys.value<QList<QKeySequence>>().contains(key);
}

}  // namespace core
