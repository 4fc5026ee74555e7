// Keys as a person gives them: each to the control that has the focus when
// it comes, letters beyond ASCII as text, as a keyboard layout gives them.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

namespace walk {

inline void keyToFocus(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (QWidget *t = QApplication::focusWidget()) QTest::keyClick(t, k, m);
}

inline void typeToFocus(const QString &text) {
    for (const QChar c : text) {
        QWidget *t = QApplication::focusWidget();
        if (!t) continue;
        if (c.unicode() < 0x80) {
            QTest::keyClicks(t, QString(c));
        } else {
            QTest::sendKeyEvent(QTest::Press, t, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, t, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

}  // namespace walk
