// The program's windows as a person meets them: every module registered, a
// main window with the work area and the record toolbar, keys sent to the
// widget that has the focus, and a watch that closes (and names) any modal
// dialog a window leaves on the screen.
#pragma once

#include "sales/invoice_fixture.h"
#include "person_keys.h"

#include "app/modules/subsystem_modules.h"
#include "core/table_changes.h"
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

// The walks over every registered window run in slices side by side, each
// its own process: TARVEL_WALK_SLICE="i/n" walks the windows of slice i of
// n (by a hash of the class name, so a window added moves no other one);
// unset, every window. The cases that walk no registry run in slice 0 only.
struct WalkSlice {
    int index = 0, count = 1;
};
inline WalkSlice walkSlice() {
    WalkSlice s;
    const QString v = qEnvironmentVariable("TARVEL_WALK_SLICE");
    const int slash = v.indexOf(QLatin1Char('/'));
    if (slash > 0) {
        bool okIndex = false, okCount = false;
        s.index = v.left(slash).toInt(&okIndex);
        s.count = v.mid(slash + 1).toInt(&okCount);
        if (!okIndex || !okCount || s.count < 1 || s.index < 0 || s.index >= s.count) s = WalkSlice{};
    }
    return s;
}
// The slice of a window class, of `count` (FNV-1a of its name).
inline int sliceOf(const QString &cls, int count) {
    quint32 h = 2166136261u;
    for (const char c : cls.toUtf8()) h = (h ^ quint8(c)) * 16777619u;
    return int(h % quint32(count));
}
inline bool inThisSlice(const QString &cls) {
    const WalkSlice s = walkSlice();
    return sliceOf(cls, s.count) == s.index;
}
// A case that walks no registry: run once, by the first slice.
#define WALK_FIRST_SLICE_ONLY() WALK_WHOLE_IN_SLICE(0)
// A case that counts over every registered window (more than so many grids
// met): run whole, by slice k (of as many as there are).
#define WALK_WHOLE_IN_SLICE(k)                                                                   \
    do {                                                                                         \
        const walk::WalkSlice s_ = walk::walkSlice();                                            \
        if (s_.index != (k) % s_.count) GTEST_SKIP() << "run whole by slice " << (k) % s_.count; \
    } while (0)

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
        listener_ = core::listenForTableWrites([this](const QString &table) { written_ << table; });
    }
    // The window under walk, named as its object or by its class.
    bool isWalked(const QWidget *w) const {
        return w->objectName() == walked ||
               QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1) == walked;
    }
    void TearDown() override {
        core::stopListeningForTableWrites(listener_);
        watch->stop();
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        core::clearModules();
        InvoiceFixture::TearDown();
    }
    static QWidget *target() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { keyToFocus(k, m); }
    static void type(const QString &text) { typeToFocus(text); }
    // The window of the class opened as the menu opens it (or as the request
    // given asks), in front, the focus on its first control; null when it
    // showed no window of its own.
    QPointer<QWidget> open(const QString &cls, core::OpenRequest request = core::OpenRequest()) {
        modals.clear();
        walked = cls;
        prompter_.asked.clear();
        // A window of its own that closed (a report, a pick list) leaves no
        // window active; the user clicks the program again.
        if (!host->isActiveWindow()) {
            host->activateWindow();
            [&] { ASSERT_TRUE(QTest::qWaitForWindowActive(host.get())); }();
        }
        request.className = cls;
        QPointer<QWidget> w = core::FormRegistry::instance().open(request, area);
        QCoreApplication::processEvents();
        if (!w || !w->isVisible()) return nullptr;
        core::bringToFront(w);
        core::focusFirstControl(w);
        // A picture of each window as the user first sees it, for a look by eye.
        const QString shots = qEnvironmentVariable("TARVEL_WALK_SHOTS");
        if (!shots.isEmpty()) w->window()->grab().save(shots + QLatin1Char('/') + cls + QStringLiteral(".png"));
        return w;
    }
    // Closes what is open, as "Nutraukti" and the frame's close do.
    void closeAll(QPointer<QWidget> w) {
        if (w)
            if (auto *rw = dynamic_cast<core::RecordWindow *>(w.data())) rw->recordCancel();
        QCoreApplication::processEvents();
        if (w && w->isVisible()) core::closeWithFrame(w);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(emptyFrames().isEmpty()) << emptyFrames().join(", ").toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Whatever stayed open (a question kept it) is closed for the next window.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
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
    int listener_ = 0;
    QStringList written_;  // tables a save announced
};

}  // namespace walk
