// A window deleted while it is shown (not closed first), the focus in an edit
// just typed into, runs none of its slots once its own class's part is gone:
// not the edit's editingFinished, not its list's current row, not the
// application's focusChanged. A window hidden and shown again keeps them all.
#include "core/ui/window_teardown.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What a window's slots heard, before and after its own destructor ran.
struct Ear {
    bool ended = false;
    int whileAlive = 0;
    QStringList afterItsEnd;
};

// A window as the program's are: lambdas connected with the window as their
// context, on its edit, its list and the application.
template <class Base>
class TalkingWindow : public Base {
public:
    explicit TalkingWindow(std::shared_ptr<Ear> ear) : ear_(std::move(ear)) {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        list = new QListWidget(this);
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        list->setCurrentRow(1);
        layout->addWidget(edit);
        layout->addWidget(list);
        QObject::connect(edit, &QLineEdit::editingFinished, this, hear("editingFinished"));
        QObject::connect(list, &QListWidget::currentRowChanged, this, hear("currentRowChanged"));
        QObject::connect(qApp, &QApplication::focusChanged, this, hear("focusChanged"));
    }
    ~TalkingWindow() override { ear_->ended = true; }

    QLineEdit *edit;
    QListWidget *list;

private:
    std::function<void()> hear(const char *what) {
        return [ear = ear_, what] {
            if (ear->ended) ear->afterItsEnd << QString::fromLatin1(what);
            else ++ear->whileAlive;
        };
    }
    std::shared_ptr<Ear> ear_;
};

class WindowTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        core::guardWindowTeardowns();  // once per program, as the test main does
        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        host_->resize(800, 600);
        host_->show();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
    void TearDown() override { host_.reset(); }

    // Shows the window as the user meets it, active, the focus in its edit,
    // and types into the edit.
    template <class W>
    void showTypedInto(W *w, bool inArea) {
        if (inArea) {
            QMdiSubWindow *sub = area_->addSubWindow(w);
            sub->show();
            area_->setActiveSubWindow(sub);
        } else {
            w->show();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
        w->edit->setFocus();
        QTest::keyClicks(w->edit, QStringLiteral("7"));
        ASSERT_TRUE(w->edit->hasFocus());
        ASSERT_TRUE(w->edit->isModified());
    }

    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
};

TEST_F(WindowTeardown, AWindowDeletedWhileShownRunsNoneOfItsSlotsOnceItsPartIsGone) {
    struct Case {
        const char *name;
        bool dialog, inArea;
    } cases[] = {{"a window on its own", false, false},
                 {"a dialog", true, false},
                 {"a child of the work area", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ear = std::make_shared<Ear>();
        QWidget *w = nullptr;
        if (c.dialog) {
            auto *d = new TalkingWindow<QDialog>(ear);
            showTypedInto(d, c.inArea);
            w = d;
        } else {
            auto *d = new TalkingWindow<QWidget>(ear);
            showTypedInto(d, c.inArea);
            w = d;
        }
        QPointer<QWidget> frame = c.inArea ? w->parentWidget() : nullptr;
        delete w;
        EXPECT_TRUE(ear->ended);
        EXPECT_EQ(ear->afterItsEnd, QStringList()) << ear->afterItsEnd.join(", ").toStdString();
        delete frame.data();
        host_->activateWindow();
        QApplication::setActiveWindow(host_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
}

// The guard silences only what is ending: a window hidden and shown again,
// or closed by the user, still hears its edit leave and the focus move.
TEST_F(WindowTeardown, AWindowHiddenAndShownAgainKeepsItsSlots) {
    auto ear = std::make_shared<Ear>();
    auto *w = new TalkingWindow<QDialog>(ear);
    showTypedInto(w, false);
    w->hide();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ear->whileAlive = 0;
    w->edit->setFocus();
    QTest::keyClicks(w->edit, QStringLiteral("8"));
    QTest::keyClick(w->edit, Qt::Key_Tab);
    EXPECT_GE(ear->whileAlive, 2);  // the edit left, the focus moved
    const int heard = ear->whileAlive;
    QTest::keyClicks(w->edit, QStringLiteral("9"));
    w->close();
    delete w;
    EXPECT_GT(ear->whileAlive, heard);  // closing while alive is heard
    EXPECT_EQ(ear->afterItsEnd, QStringList());
}

}  // namespace
