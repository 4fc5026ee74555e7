#include "core/ui/progress_window.h"

#include <QImage>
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

// A close asked of the window while work runs is "Nutraukti"; only the
// work's end takes the window away.
TEST(ProgressWindow, CloseRequestCancelsButKeepsTheWindow) {
    core::StartProgress(QStringLiteral("Perskaičiuojami likučiai"), 10);
    core::TfrmProcess *w = core::progressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(core::CancelRequested);
    EXPECT_EQ(core::progressWindow(), w);
    core::CloseProgress();
    EXPECT_EQ(core::progressWindow(), nullptr);
}

// Pixels of the gauge's inside: those of the text in either colour.
struct GaugeInk {
    int whiteOnFill = 0;  // white pixels where the gauge is filled
    int darkOnFill = 0;   // black (not blue) pixels where it is filled
    int darkOnEmpty = 0;  // black pixels where it is empty
};

GaugeInk renderGauge(int value) {
    core::GaugeBar g;
    g.setRange(0, 100);
    g.setValue(value);
    g.resize(200, 24);
    QImage img(g.size(), QImage::Format_RGB32);
    g.render(&img);
    GaugeInk ink;
    for (int y = 2; y < img.height() - 2; ++y) {
        for (int x = 2; x < img.width() - 2; ++x) {
            const QColor c = img.pixelColor(x, y);
            const bool filled = x < 1 + (img.width() - 2) * value / 100;
            const bool dark = c.red() < 90 && c.green() < 90 && c.blue() < 90;
            if (filled && c.red() > 200 && c.green() > 200 && c.blue() > 200) ++ink.whiteOnFill;
            if (filled && dark) ++ink.darkOnFill;
            if (!filled && dark) ++ink.darkOnEmpty;
        }
    }
    return ink;
}

TEST(ProgressWindow, PercentageReadsOnBothPartsOfTheGauge) {
    struct Case {
        int value;
        bool whiteText, blackText;
    };
    // "100%" lies wholly on the blue part, "0%" wholly on the white one.
    const Case cases[] = {{100, true, false}, {0, false, true}, {50, true, true}};
    for (const Case &c : cases) {
        const GaugeInk ink = renderGauge(c.value);
        EXPECT_EQ(ink.whiteOnFill > 0, c.whiteText) << c.value;
        EXPECT_EQ(ink.darkOnEmpty > 0, c.blackText) << c.value;
        EXPECT_EQ(ink.darkOnFill, 0) << c.value << ": black text on blue";
    }
}

TEST(ProgressWindow, DefaultLabel) {
    core::TfrmProcess w;
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Vyksta skaičiavimai.."));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmProcess"));
}

}  // namespace
