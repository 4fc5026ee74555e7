// Keys and closing of the document windows with a header of edits (the
// purchase and the sales invoice).
#pragma once

#include <QList>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QKeySequence;
class QWidget;

namespace core {

// Enter, Return and Down go to the next control as Tab does; Escape and Up
// to the previous control that is shown, enabled and takes the focus,
// whatever its tab stop. True when k was one of them.
bool moveFocusByKey(QWidget *window, const QKeyEvent *k);

// A close the window's question refused (keep true): the event is ignored
// and showAgain runs; else the window closes.
void closeUnlessKept(QCloseEvent *e, bool keep, const std::function<void()> &showAgain);

// Keys of the menus a widget may take for itself (the operation card's grid
// its closing keys): the record toolbar lets their shortcut override reach
// the widget, which takes such a key by accepting the override; not
// accepted, the menu's shortcut runs as before.
void letWidgetTakeShortcuts(QWidget *w, const QList<QKeySequence> &keys);
bool widgetMayTakeShortcut(const QWidget *w, const QKeySequence &key);

}  // namespace core
