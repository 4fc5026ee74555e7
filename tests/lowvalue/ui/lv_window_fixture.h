// The low-value asset window tests: the company of the model tests, the
// module's windows registered, a main window with the MDI area and the
// record toolbar, and the keys a person presses.
#pragma once

#include "lowvalue/lv_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "lowvalue/ui/lowvalue_module.h"
#include "printforms/registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace lvtest {

// Tests open a window with open, reach the ones it spawns with newest, and act through press and
// the typing helpers. The helpers run the event loop after acting, except typeKeys, so that focus
// changes and queued work are done before the next check.
class WindowFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The registry is one shared instance, so factories left by an earlier test are dropped
        // before this module registers its own.
        core::FormRegistry::instance().clearFactories();
        lowvalue::LowValueModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1200, 900);
        host->show();
        host->activateWindow();
        // Qt reports a focus widget only while a window of the application is active; without this
        // wait the typing helpers could find none.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    // Sub-windows close while the area still exists. Resetting the host then deletes area and
    // toolbar, its children, so both raw pointers are dead from there on. The shared pickers and
    // registrations go before the base fixture is torn down.
    void TearDown() override {
        area->closeAllSubWindows();
        QApplication::processEvents();
        host.reset();
        core::destroyPickListWindow();
        core::destroyPickerWindows();
        core::FormRegistry::instance().clearFactories();
        printforms::ClearRegistrations();
        Fixture::TearDown();
    }
    template <class W>
    W *open(const core::OpenRequest &request) {
        QWidget *w = core::FormRegistry::instance().open(request, area);
        QApplication::processEvents();
        if (w)
            if (QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
        // Gives null when nothing opened or the window is of another class, so callers check the
        // result before using it.
        return dynamic_cast<W *>(w);
    }
    template <class W>
    W *open(const char *className) {
        return open<W>(core::OpenRequest(QString::fromLatin1(className)));
    }
    // The newest window of the class in the area.
    template <class W>
    W *newest() {
        W *found = nullptr;
        for (QMdiSubWindow *s : area->subWindowList(QMdiArea::CreationOrder))
            if (auto *w = dynamic_cast<W *>(s->widget())) found = w;
        return found;
    }
    // Clicks the button if it is showing and triggers the action otherwise. The assertion for a
    // disabled button leaves only this function; the calling test runs on with a failure recorded.
    void press(core::RecordAction a) {
        QPushButton *b = toolbar->button(a);
        if (b && b->isVisible()) {
            ASSERT_TRUE(b->isEnabled()) << "toolbar button " << int(a) << " is disabled";
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            toolbar->action(a)->trigger();
        }
        QApplication::processEvents();
    }
    bool enabled(core::RecordAction a) { return toolbar->action(a)->isEnabled(); }
    // A character outside ASCII, such as "ė", has no plain key code to click, so it is sent as an
    // unknown key carrying its text.
    static void typeKeys(QWidget *w, const QString &text) {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // Types into the edit that has the focus and presses Enter.
    static void typeAndEnter(const QString &text) {
        // Looked up once, so that Enter goes to the edit that took the text.
        QWidget *w = QApplication::focusWidget();
        typeKeys(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The first character goes to the view and opens the cell editor, the rest to the editor that
    // now has the focus: "12" sends "1" to the view and "2" to the editor.
    static void typeCell(QAbstractItemView *view, const QString &text) {
        view->setFocus();
        typeKeys(view, text.left(1));
        QWidget *editor = QApplication::focusWidget();
        if (text.size() > 1) typeKeys(editor, text.mid(1));
        // Press and release are sent apart because the press can close the editor; the release
        // then goes to the view, which is still there.
        QTest::keyPress(editor ? editor : view, Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyRelease(view, Qt::Key_Return);
        QApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

}  // namespace lvtest
