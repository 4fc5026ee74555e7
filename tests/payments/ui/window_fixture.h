// A company fixture (the payments fixture, or another that builds on the
// purchases) with a main window of its own: an MDI area, the record
// toolbar, the payments module's windows, the printing window layer, and
// helpers that type and click as a person does.
#pragma once

#include "payments/payments_fixture.h"
#include "support/printing_windows.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/ui/payments_module.h"
#include "printforms/registry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace paytest {

template <class Company>
class WindowFixtureOver : public Company {
protected:
    void SetUp() override {
        Company::SetUp();
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        payments::PaymentsModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1100, 800);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        host.reset();
        core::FormRegistry::instance().clearFactories();
        printforms::ClearRegistrations();
        Company::TearDown();
    }
    template <class W>
    W *open(const core::OpenRequest &r) {
        auto *w = dynamic_cast<W *>(core::FormRegistry::instance().open(r, area));
        QCoreApplication::processEvents();
        return w;
    }
    template <class W>
    W *find() const {
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *w = dynamic_cast<W *>(s->widget())) return w;
        return nullptr;
    }
    // The text typed over the edit's own and the edit left by `leave`.
    static void typeInto(QLineEdit *edit, const QString &text, Qt::Key leave = Qt::Key_Return) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, leave);
        QCoreApplication::processEvents();
    }
    static void click(QCheckBox *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QCoreApplication::processEvents();
    }
    bool enabled(core::RecordAction a) const { return toolbar->action(a)->isEnabled(); }
    void run(core::RecordAction a) {
        ASSERT_TRUE(toolbar->action(a)->isEnabled()) << int(a);
        toolbar->action(a)->trigger();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

class WindowFixture : public WindowFixtureOver<PaymentsFixture> {};

}  // namespace paytest
