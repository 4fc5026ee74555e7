#include "menus_test_support.h"

#include "core/ui/progress_window.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using menus_test::MainWindowTest;

TEST_F(MainWindowTest, StartsMaximisedOverTheFreePartOfTheScreen) {
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Where no window manager maximises it, it still fits the free area.
    EXPECT_EQ(main->normalGeometry(), area);
}

// Long work lets window messages through for its "Nutraukti"; the program's
// commands wait until it ends.
TEST_F(MainWindowTest, LongWorkBlocksTheMainWindowUntilItEnds) {
    // A command in a window of the main window's own (as the modules panel
    // is); the main window itself is not shown, so no database is chosen.
    main->winId();
    auto *panel = new QWidget(main.get(), Qt::Tool);
    auto *command = new QPushButton(QStringLiteral("Pirkimai"), panel);
    command->setGeometry(0, 0, 120, 30);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QSignalSpy clicks(command, &QPushButton::clicked);

    core::StartProgress(QStringLiteral("Kuriami indeksai"), 10);
    core::TfrmProcess *w = core::progressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), main.get());
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    // Clicks as the window system gives them, which modality filters.
    const auto click = [&] {
        QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(20, 10));
    };
    click();
    EXPECT_EQ(clicks.count(), 0);
    // Its own button still answers.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      w->SpeedButton1->mapTo(w, w->SpeedButton1->rect().center()));
    EXPECT_TRUE(core::CancelRequested);

    core::CloseProgress();
    click();
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
