#include "core/ui/progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(ProgressWindow, CancelFlagSetByItsButtonAndClearedAtThePassStart) {
    core::CloseProgress();  // nothing open: nothing happens
    core::CancelRequested = true;
    core::StartProgress(QStringLiteral("Perskaičiuojami likučiai"), 10);
    core::TfrmProcess *w = core::progressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(core::CancelRequested);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Perskaičiuojami likučiai"));
    EXPECT_EQ(w->G->maximum(), 10);
    EXPECT_EQ(w->G->value(), 0);

    core::StepProgress(QStringLiteral("Sąskaitos"), 4);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Sąskaitos"));
    EXPECT_EQ(w->G->value(), 4);
    core::StepProgressByRecord(7);
    EXPECT_EQ(w->G->value(), 7);

    EXPECT_EQ(w->SpeedButton1->text(), QStringLiteral("Nutraukti"));
    w->SpeedButton1->click();
    EXPECT_TRUE(core::CancelRequested);
    core::CloseProgress();
    EXPECT_EQ(core::progressWindow(), nullptr);
    EXPECT_TRUE(core::CancelRequested);  // kept until the next pass
    core::StepProgressByRecord(3);       // no window: nothing happens

    core::StartProgress(QStringLiteral("Antras"), 5);
    EXPECT_FALSE(core::CancelRequested);
    core::CloseProgress();
    core::CloseProgress();
}

TEST(ProgressWindow, DefaultLabel) {
    core::TfrmProcess w;
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Vyksta skaičiavimai.."));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmProcess"));
}

}  // namespace
