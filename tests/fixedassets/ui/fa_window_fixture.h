// The fixed-asset window tests: the company of the fixed-asset tests, the
// module's windows registered, a main window with the MDI area and the record
// toolbar, the dictionaries the cards name.
#pragma once

#include "fixedassets/fa_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "fixedassets/ui/fixedassets_module.h"
#include "printforms/registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace fatest {

class WindowFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        core::FormRegistry::instance().clearFactories();
        fixedassets::FixedAssetsModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1200, 900);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        using namespace ddf;
        const char *states[] = {"Naudojamas", "Konservuotas", "Nurašytas", "Parduotas"};
        for (int i = 0; i < 4; ++i) insert(stovis::table_, {{stovis::stovisid, i + 1}, {stovis::pavadinimas, states[i]}});
        insert(stovis::table_, {{stovis::stovisid, 9}, {stovis::pavadinimas, "Būsimų laikotarpių sąnaudos"}});
        insert(NurasPrz::table_, {{NurasPrz::NurasPrzID, 1}, {NurasPrz::pavadinimas, "Sugedo"}});
        insert(PardPrz::table_, {{PardPrz::PardPrzID, 1}, {PardPrz::pavadinimas, "Parduota"}});
        insert(itskaicmt::table_, {{itskaicmt::itskaicmtid, 1}, {itskaicmt::pavadinimas, "Tiesiogiai proporcingas"}});
        insert(itskaicmt::table_, {{itskaicmt::itskaicmtid, 2}, {itskaicmt::pavadinimas, "Pagal ridą"}});
    }
    void TearDown() override {
        area->closeAllSubWindows();
        QApplication::processEvents();
        host.reset();
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        printforms::ClearRegistrations();
        Fixture::TearDown();
    }
    // Opens a window through the registry, as a menu item or another window does.
    template <class W>
    W *open(const core::OpenRequest &request) {
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(request, area));
        if (w) {
            QApplication::processEvents();
            if (QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
            QApplication::processEvents();
        }
        return w;
    }
    template <class W>
    W *open(const char *className) {
        return open<W>(core::OpenRequest(QString::fromLatin1(className)));
    }
    // Presses a record toolbar button with the mouse.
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
    // Types text key by key; letters outside ASCII go as key events carrying their text.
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
    // Types into an edit as a person does: a click, the old text selected away, the keys.
    static void typeInto(QWidget *edit, const QString &text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeKeys(edit, text);
    }

    // Types into the current cell of a grid (the first key opens its editor)
    // and presses Enter there, which writes the cell.
    static void typeCell(QAbstractItemView *view, const QString &text) {
        view->setFocus();
        typeKeys(view, text.left(1));
        QWidget *editor = QApplication::focusWidget();
        if (text.size() > 1) typeKeys(editor, text.mid(1));
        QTest::keyPress(editor ? editor : view, Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyRelease(view, Qt::Key_Return);
        QApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

}  // namespace fatest
