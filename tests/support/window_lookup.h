// Windows looked up by their C++ class. findChild<T *>() matches by the
// nearest meta-object, so for a window class without Q_OBJECT it finds any
// widget of the base class (a scroll area's viewport, another window) and
// casts it unchecked; these look at the real class.
#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

namespace testsupport {

// The widgets of class T under root (root itself too).
template <class T>
QList<T *> windowsOf(QWidget *root) {
    QList<T *> found;
    if (!root) return found;
    if (auto *w = dynamic_cast<T *>(root)) found << w;
    for (QWidget *c : root->findChildren<QWidget *>())
        if (auto *w = dynamic_cast<T *>(c)) found << w;
    return found;
}

// The widgets of class T in every top-level window.
template <class T>
QList<T *> windowsOf() {
    QList<T *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) found << windowsOf<T>(top);
    return found;
}

}  // namespace testsupport
