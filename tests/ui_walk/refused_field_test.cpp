// A field holding what its check refuses (a letter where a code or a number
// is typed) while the focus goes to another window and that window closes,
// in every window the modules register: the field keeps its text, says so
// once at most each time it is left, and never takes the focus back from
// the other window. Two windows handing the focus to each other would run
// until the stack overflows; with messages shown as modal dialogs, a person
// would meet one refusal after another and could not leave.
#include "walk_support.h"

#include "modal_prompter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class RefusedField : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        scope_ = std::make_unique<core::ScopedPrompter>(&messages_);
    }
    void TearDown() override {
        scope_.reset();
        ProgramFixture::TearDown();
    }
    // The edits a person can type into, at most `most` of them.
    static QList<QPointer<QLineEdit>> typedEdits(QWidget *w, int most) {
        QList<QPointer<QLineEdit>> out;
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            if (out.size() >= most) break;
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && (e->focusPolicy() & Qt::ClickFocus)) out << e;
        }
        return out;
    }
    static bool inside(const QWidget *window, const QWidget *w) { return w && (w == window || window->isAncestorOf(w)); }

    walk::ModalPrompter messages_;
    std::unique_ptr<core::ScopedPrompter> scope_;
};

TEST_F(RefusedField, AFieldLeftForAWindowThatClosesNeverTakesTheFocusBack) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    const QString otherClass = QStringLiteral("TfMiestai");  // a small dictionary
    QStringList pulledBack, saidAgain;
    int fields = 0;
    for (const QString &cls : registry.knownNames()) {
        if (!registry.hasFactory(cls) || !walk::inThisSlice(cls) || cls == otherClass) continue;
        SCOPED_TRACE(cls.toStdString());
        messages_.answers.clear();
        QPointer<QWidget> w = open(cls);
        if (!w || !qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            closeAll(w);
            continue;
        }
        for (const QPointer<QLineEdit> &e : typedEdits(w, 6)) {
            if (!w || !e || !e->isVisible()) break;
            core::bringToFront(w);
            e->setFocus();
            QCoreApplication::processEvents();
            if (!e || !e->hasFocus()) continue;
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("x9"));
            const QString where = cls + QLatin1Char(' ') + e->objectName();
            ++fields;
            // Another window opened over it takes the focus: the field is
            // left for it and stays left.
            messages_.asked.clear();
            QPointer<QWidget> other = registry.open(core::OpenRequest(otherClass), area);
            QCoreApplication::processEvents();
            if (other) {
                core::bringToFront(other);
                QCoreApplication::processEvents();
            }
            if (w && other && inside(w, QApplication::focusWidget())) pulledBack << where + QStringLiteral(" (opened)");
            if (messages_.asked.size() > 1) saidAgain << where + QStringLiteral(": ") + messages_.texts().join('|');
            // The other window closes while the field holds what was refused.
            messages_.asked.clear();
            if (other) core::closeWithFrame(other);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (messages_.asked.size() > 1) saidAgain << where + QStringLiteral(" (closed): ") + messages_.texts().join('|');
            // A window of its own (a pick list) the field left open goes.
            if (QApplication::activeWindow() != host.get()) {
                host->activateWindow();
                (void)QTest::qWaitForWindowActive(host.get());
            }
        }
        messages_.answers.assign(5, core::Answer::No);
        closeAll(w);
    }
    EXPECT_EQ(pulledBack, QStringList()) << pulledBack.join('\n').toStdString();
    EXPECT_EQ(saidAgain, QStringList()) << saidAgain.join('\n').toStdString();
    EXPECT_GT(fields, 0);
}

}  // namespace
