// The program's windows as a person meets them: every module registered, a
// main window with the work area and the record toolbar, keys sent to the
// widget that has the focus, and a watch that closes (and names) any modal
// dialog a window leaves on the screen.
#pragma once

#include "sales/invoice_fixture.h"

#include "app/modules/subsystem_modules.h"
#include "core/ui/form_registry.h"
#include "core/ui/frame_module.h"
#include "core/ui/record_toolbar.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace walk {

class ProgramFixture : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        core::clearModules();
        core::registerModule(std::make_unique<core::FrameModule>());
        app::registerSubsystemModules();
        core::startModules();
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        for (QAction *a : toolbar->findChildren<QAction *>()) host->addAction(a);  // the menu's shortcuts
        host->resize(1200, 800);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        watch = new QTimer(host.get());
        QObject::connect(watch, &QTimer::timeout, host.get(), [this] {
            // A progress window runs its course: closed, it would cancel the
            // work it shows (a slow machine keeps it up past one tick).
            QWidget *modal = QApplication::activeModalWidget();
            // A window that is modal by itself (the one under walk) stays up.
            if (modal && modal->objectName() != QLatin1String("frmProcess") && (walked.isEmpty() || !isWalked(modal))) {
                modals << modal->metaObject()->className() + QStringLiteral(" ") + modal->windowTitle();
                if (auto *d = qobject_cast<QDialog *>(modal)) d->reject(); else modal->close();
            }
        });
        watch->start(20);
    }
    // The window under walk, named as its object or by its class.
    bool isWalked(const QWidget *w) const {
        return w->objectName() == walked ||
               QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1) == walked;
    }
    void TearDown() override {
        watch->stop();
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        core::clearModules();
        InvoiceFixture::TearDown();
    }
    static QWidget *target() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget *t = target()) QTest::keyClick(t, k, m);
    }
    static void type(const QString &text) {
        for (const QChar c : text) {
            QWidget *t = target();
            if (!t) continue;
            if (c.unicode() < 0x80) {
                QTest::keyClicks(t, QString(c));
            } else {  // letters beyond ASCII come as text, as a keyboard layout gives them
                QTest::sendKeyEvent(QTest::Press, t, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, t, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // Sub-windows shown whose window is gone or hidden: grey frames.
    QStringList emptyFrames() const {
        QStringList out;
        for (QMdiSubWindow *s : area->subWindowList())
            if (s->isVisible() && !s->isMinimized() && (!s->widget() || s->widget()->isHidden()))
                out << s->windowTitle();
        return out;
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
    QTimer *watch = nullptr;
    QStringList modals;
    QString walked;  // class name of the window the walk opened
};

}  // namespace walk
