/*
 * Checks what the report windows share: key handling, period normalising, remembered parameters,
 * offered actions and the print helper. A small query window built here sets the key options that
 * each test wants to vary, and counts how often Gerai is reached. Remembered values go through the
 * file named in the session, which the fixture places in a temporary folder, so one test's values
 * do not reach another. Tests that move the focus must first make their window active.
 */
#include "core/dates.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "ledger/ui/reports/report_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A query window with a period, one more edit, a combo box keeping its
// arrows and the remember box.
class SampleQuery : public ledger::ReportQueryWindow {
public:
    // The three flags choose which control ends the query, whether Escape steps back, and whether
    // a blank period is normalised too.
    SampleQuery(bool comboLast, bool escapeBack, bool blankPeriod) : ReportQueryWindow(nullptr, nullptr) {
        // Windows with the same section share their remembered values, which lets a later instance
        // find what an earlier one stored.
        setProperty("querySection", QStringLiteral("QuerySample"));
        auto *grid = new QGridLayout(this);
        Period = labelledEdit(grid, "Period", "Laikotarpis", 0);
        Other = labelledEdit(grid, "Other", "Sąskaita", 1);
        Combo = new QComboBox(this);
        Combo->setObjectName(QStringLiteral("Combo"));
        Combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        // The combo box is created here by hand, so the window must be made its event filter to
        // see its keys.
        Combo->installEventFilter(this);
        grid->addWidget(Combo, 2, 1);
        Remember = rememberBox();
        grid->addWidget(Remember, 3, 0, 1, 2);
        keys.period = Period;
        keys.normalizeBlankPeriod = blankPeriod;
        // The cast gives both branches of the choice one type; QComboBox and QLineEdit pointers do
        // not convert to each other.
        keys.last = comboLast ? static_cast<QObject *>(Combo) : Other;
        keys.ownArrows = Combo;
        keys.escapeGoesBack = escapeBack;
        // Comes last, when the controls exist and have their names. Stored values are put back
        // during construction, so a new window has them before it is shown.
        rememberParameters(Remember);
    }
    // Counts instead of running a report, so a test can tell one Gerai from none or two.
    void recordOk() override { ++oks; }

    QLineEdit *Period, *Other;
    QComboBox *Combo;
    QCheckBox *Remember;
    int oks = 0;
};

class ReportQueryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Remembered parameters are written to this file; a fresh folder for each test means
        // nothing is remembered at the start.
        core::session().pdbPath = dir_.filePath(QStringLiteral("test.pdb"));
    }
    void TearDown() override { core::session().pdbPath.clear(); }
    QTemporaryDir dir_;
};

// Focus moves only within an active window.
void showActive(QWidget &w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST_F(ReportQueryWindowTest, EnterAndArrowsMoveBetweenControlsAndEnterOnTheLastIsGerai) {
    struct Case {
        const char *what;
        bool comboLast, escapeBack;
        int from;  // 0 period, 1 other, 2 combo
        Qt::Key key;
        int focusAfter;  // -1: unchanged
        int oks;
    };
    // In the first row Enter in the period moves to the other edit and runs nothing. Where the
    // focus must stay, -1 stands for the starting control, so those rows need not repeat it.
    const Case cases[] = {
        {"Enter goes on", true, false, 0, Qt::Key_Return, 1, 0},
        {"Down goes on", true, false, 0, Qt::Key_Down, 1, 0},
        {"Up goes back", true, false, 1, Qt::Key_Up, 0, 0},
        {"Escape stays without the option", true, false, 1, Qt::Key_Escape, -1, 0},
        {"Escape goes back with it", true, true, 1, Qt::Key_Escape, 0, 0},
        {"Enter on the last edit is Gerai", false, false, 1, Qt::Key_Enter, -1, 1},
        {"Enter on the last combo is Gerai", true, false, 2, Qt::Key_Return, -1, 1},
        {"the combo keeps Up", true, false, 2, Qt::Key_Up, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case keeps the focus and the count of one case out of the next.
        SampleQuery w(c.comboLast, c.escapeBack, true);
        showActive(w);
        QWidget *controls[] = {w.Period, w.Other, w.Combo};
        controls[c.from]->setFocus();
        QTest::keyClick(controls[c.from], c.key);
        // For -1 the starting control is expected, otherwise the control with that index.
        EXPECT_EQ(QApplication::focusWidget(), controls[c.focusAfter < 0 ? c.from : c.focusAfter]);
        EXPECT_EQ(w.oks, c.oks);
    }
}

TEST_F(ReportQueryWindowTest, LeavingThePeriodNormalisesItAndABlankOneOnlyWhenAsked) {
    // A range typed short; a text that is no period is refused (typed_input_test).
    QString expected = QStringLiteral("2024.2.1-2024.02.14"), from, to;
    // The expected text comes from the same core function, so the test checks when the window
    // normalises, not what the result looks like.
    core::NormalizePeriodEdit(&expected, &from, &to);
    QString blank, bfrom, bto;
    core::NormalizePeriodEdit(&blank, &bfrom, &bto);
    for (bool blankToo : {false, true}) {
        SCOPED_TRACE(blankToo);
        SampleQuery w(false, false, blankToo);
        showActive(w);
        w.Period->setFocus();
        w.Period->setText(QStringLiteral("2024.2.1-2024.02.14"));
        // Moving the focus away is what triggers the normalising; setText alone does not.
        w.Other->setFocus();
        EXPECT_EQ(w.Period->text(), expected);
        w.Period->setFocus();
        w.Period->clear();
        w.Other->setFocus();
        // Without the option a blank period stays blank; with it, it becomes what the core
        // function makes of an empty text.
        EXPECT_EQ(w.Period->text(), blankToo ? blank : QString());
    }
}

TEST_F(ReportQueryWindowTest, ParametersComeBackOnlyWhenRemembered) {
    {
        // Each block closes and destroys its window before the next one is built, so values can
        // pass between them just through the file.
        SampleQuery w(false, false, true);
        w.Other->setText(QStringLiteral("2410"));
        w.Remember->setChecked(true);
        w.close();
    }
    {
        SampleQuery w(false, false, true);
        EXPECT_TRUE(w.Remember->isChecked());
        EXPECT_EQ(w.Other->text(), QStringLiteral("2410"));
        w.Remember->setChecked(false);
        // Closed with the box cleared, this window must neither store 5000 nor leave the earlier
        // 2410 behind: the next one starts empty.
        w.Other->setText(QStringLiteral("5000"));
        w.close();
    }
    {
        SampleQuery w(false, false, true);
        EXPECT_FALSE(w.Remember->isChecked());
        EXPECT_TRUE(w.Other->text().isEmpty());
    }
}

TEST_F(ReportQueryWindowTest, QueryOffersGeraiOnlyAndResultSpausdintiUnlessItHasNoPrintout) {
    SampleQuery q(false, false, true);
    // Returns the indexes of the offered actions and checks on the way that the toolbar state
    // agrees with them for each action.
    auto offered = [](const core::RecordWindow &w) {
        std::vector<int> on;
        const auto a = w.offeredActions();
        const auto s = w.toolbarState();
        for (int i = 0; i < core::RecordActionCount; ++i) {
            EXPECT_EQ(a[i], s[i] != 0) << i;
            if (a[i])
                on.push_back(i);
        }
        return on;
    };
    EXPECT_EQ(offered(q), std::vector<int>{core::ActionGerai});
    // Gives the base window a public constructor, so it can be made with and without a printout.
    struct Result : ledger::ReportResultWindow {
        explicit Result(bool printable) : ReportResultWindow(printable, nullptr) {}
    };
    EXPECT_EQ(offered(Result(true)), std::vector<int>{core::ActionSpausdinti});
    EXPECT_TRUE(offered(Result(false)).empty());
}

TEST_F(ReportQueryWindowTest, PrintOrPdfWritesTheForcedPdfAndReturnsTheDrawing) {
    const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
    const core::PageDescription d = ledger::printOrPdf(QStringLiteral("Stem"), pdf, [](core::TextListPrinter &p) {
        // ASSERT leaves the enclosing function with a plain return, which works here because the
        // lambda returns nothing.
        ASSERT_TRUE(p.begin(5));
        p.text(0, QStringLiteral("Eilutė"));
        p.end();
    });
    // The drawing is returned as well as written: one page in the description, and a file that is
    // not empty.
    EXPECT_EQ(d.pageCount(), 1);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}  // namespace
