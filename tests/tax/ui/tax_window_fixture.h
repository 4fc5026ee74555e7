// The tax windows' tests: a company as the session's, the module's windows
// registered, a main window with the MDI area and the record toolbar, the
// questions answered from a script.
#pragma once

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"
#include "tax/ui/tax_module.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>

#include "support/qstring_text.h"

namespace taxtest {

// Base of the tax window tests. Derived fixtures call its SetUp before seeding their data and its
// TearDown after undoing their own changes, because the data folder and session exist only between
// the two.
class WindowFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Set after StartSession, which prepares the session this path is stored in.
        core::session().pdbPath = pdbPath();
        // The earlier prompter is kept so that TearDown can put it back before prompter_ is
        // destroyed.
        previous_ = core::setPrompter(&prompter_);
        // Cleared first, so that only the windows of the tax module can be opened.
        core::FormRegistry::instance().clearFactories();
        tax::TaxModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1200, 900);
        host->show();
        host->activateWindow();
        // Stands last because a failed ASSERT leaves the function: by now area and previous_ are
        // set, and TearDown uses both.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        // Windows are closed while the session and the scripted prompter still exist, as closing
        // may use them.
        area->closeAllSubWindows();
        QApplication::processEvents();
        // Destroys the area with its parent; area and toolbar must not be used from here on.
        host.reset();
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        core::setPrompter(previous_);
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Inserts one row into a table of the data folder. Column names are read as Latin-1, whereas
    // QVariant takes plain string values as UTF-8, so Lithuanian letters belong in values only.
    void insert(const char *table, std::initializer_list<std::pair<const char *, QVariant>> values) {
        testsupport::FieldValues v;
        for (const auto &[k, value] : values) v.append({QString::fromLatin1(k), value});
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), v);
    }
    template <class W>
    W *open(const core::OpenRequest &request) {
        // Gives null both when nothing was opened and when the window is of another class than W.
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(request, area));
        if (w) activate(w);
        return w;
    }
    template <class W>
    W *open(const char *className) {
        return open<W>(core::OpenRequest(QString::fromLatin1(className)));
    }
    void activate(QWidget *w) {
        QApplication::processEvents();
        // A progress window shown meanwhile took the activation.
        if (!host->isActiveWindow()) {
            // Without an active main window, keyboard input may not reach the focused widget. The
            // result of the wait is ignored: this is an attempt, not a check.
            host->activateWindow();
            (void)QTest::qWaitForWindowActive(host.get());
        }
        // Skipped when the widget is not held by an MDI subwindow.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
    }
    // The window of that class in the area, the last one opened.
    template <class W>
    W *find() {
        // Goes through all windows in order of creation without stopping, so a later match
        // replaces an earlier one; null means there is none.
        W *found = nullptr;
        for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
            if (auto *w = qobject_cast<W *>(sub->widget())) found = w;
        return found;
    }
    // Presses a record toolbar button with the mouse.
    void press(core::RecordAction a) {
        QPushButton *b = toolbar->button(a);
        if (b && b->isVisible()) {
            // A disabled button fails the test, as a click on it would silently do nothing. The
            // failure ends only this function, so the calling test goes on.
            ASSERT_TRUE(b->isEnabled()) << "toolbar button " << int(a) << " is disabled";
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            // With the button absent or hidden there is nothing to click, so its action is
            // triggered directly.
            toolbar->action(a)->trigger();
        }
        QApplication::processEvents();
    }
    // Types character by character. QTest::keyClick takes a plain char, which cannot carry letters
    // such as "ė", so those are sent as press and release events bearing the text itself.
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
    // Selects and deletes the old content first, so the edit ends up with the new text alone,
    // whatever stood there before.
    static void typeInto(QWidget *edit, const QString &text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeKeys(edit, text);
    }

    // Put answers in before the click that raises the question; texts() then gives the messages
    // shown so far.
    core::ScriptedPrompter prompter_;
    core::Prompter *previous_ = nullptr;
    // Owns the main window, and through it the area; the raw pointers below only refer to it.
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;

private:
    // The session's work folder, where the windows leave their workbooks; it goes away with the
    // fixture.
    QTemporaryDir work_;
};

}  // namespace taxtest
