/*
 * The tests work the window that calculates monthly depreciation, from choosing a period to the
 * entries it writes in the ledger. A run asks for the ledger date through the scripted prompter,
 * stores an amount for each card and posts one operation with two lines for the sum. Repeating the
 * month replaces that operation, and a manual change of one card's amount corrects its lines. The
 * other tests check that refusals write nothing, that the window does not open without cards and
 * that the balance mark cannot be clicked.
 */
#include "fa_window_fixture.h"

#include "fixedassets/ui/run_window.h"
#include "platform/db/folder.h"
#include "support/query_plan_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class RunWindow : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        assetClass("1", "Staklės", "1210", "1219", "6113");
        // At 10 percent a year the cards lose 1200 × 0.10 / 12 = 10 and 2400 × 0.10 / 12 = 20 a
        // month, which makes the 30.00 expected in the ledger.
        for (const auto &[inv, value] : {std::pair{"1", 1200.0}, std::pair{"2", 2400.0}})
            card(inv, {{AM::PradVerte, value}, {AM::AmNorma, 10.0}, {AM::Klase, "1"}, {AM::Padal, 1},
                       {AM::EksplData, "2005.01.10"}, {AM::KortData, "2005.01.10"}});
    }
    TfrmNsdSkaic *openRun() { return open<TfrmNsdSkaic>("TfrmNsdSkaic"); }
    // The year typed into its control, the month chosen from its list with the keys.
    void choosePeriod(TfrmNsdSkaic *w, int year, int month) {
        QSpinBox *y = w->yearControl();
        y->setFocus();
        // Selects the old year so that the digits replace it instead of joining it.
        QTest::keyClick(y, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(y, QString::number(year));
        QTest::keyClick(y, Qt::Key_Tab);
        // The month list counts from zero, so March is index 2. Of the two loops below just the
        // one for the needed direction runs, a key press per step.
        QComboBox *m = w->monthControl();
        m->setFocus();
        while (m->currentIndex() > month - 1) QTest::keyClick(m, Qt::Key_Up);
        while (m->currentIndex() < month - 1) QTest::keyClick(m, Qt::Key_Down);
    }
    QStringList lines() {
        // The fixed order by operation and line number lets the tests compare the result as a
        // plain list.
        return rows(ddf::buh2::table_, "Dnum, Sapoz, Bsask, Tekstas, Suma", "WHERE Dtip = 10 ORDER BY Dnum, Sapoz");
    }
};

TEST_F(RunWindow, RunRecalculateAndChangeThroughTheWindow) {
    TfrmNsdSkaic *w = openRun();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Nusidėvėjimas už 2025.06");
    choosePeriod(w, 2005, 3);
    EXPECT_EQ(w->windowTitle(), "Nusidėvėjimas už 2005.03");
    EXPECT_EQ(w->residualEdit()->text(), "1200.00");
    // A ledger date outside the period's month is refused and asked again.
    prompter_.inputs = {"2005.04.30", "2005.03.31"};
    // The prompter hands out its inputs in order: the April date is refused, and the March date
    // answers the repeated question.
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), (QStringList{"Į Didžiąją knygą rašysime šią datą?",
                                              "Data turi būti skaičiuojamo laikotarpio mėnesyje.",
                                              "Į Didžiąją knygą rašysime šią datą?"}));
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||30.00", "1|2|1219|6113|30.00"}));
    EXPECT_EQ(w->historyGrid()->rowCount(), 1);
    // Card 1 after its first month: 1200 less 10.
    EXPECT_EQ(w->residualEdit()->text(), "1190.00");
    ASSERT_EQ(w->operations()->rowCount(), 1);
    EXPECT_EQ(w->operations()->item(0, 2)->text(), " Ilg. turto nusidėvėjimo už 2005.03 paskaičiavimas.");
    EXPECT_EQ(w->operationLines()->rowCount(), 2);
    EXPECT_EQ(w->operationLines()->item(0, 1)->text(), "Nenurodyta sąskaita !");
    expectTurnoversAgree();

    // Again for the same month: the question, then the old operation goes to the history.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    prompter_.inputs = {""};  // empty: the last day of the month
    {
        // The ledger's lines (the new operation's, shown after the run) are
        // read through an index.
        testsupport::QueryPlanCheck plans(dataFolder());
        // Run inside the block so that the plan check covers just the queries of this second
        // calculation.
        QTest::mouseClick(w->runButton(), Qt::LeftButton);
        // Findings on other tables are filtered out; joining the rest puts the offending plans
        // into the failure message.
        EXPECT_EQ(plans.violations().filter(QStringLiteral("buh2")).join(u'\n').toStdString(), "");
    }
    EXPECT_EQ(w->operationLines()->rowCount(), 2);
    EXPECT_EQ(prompter_.texts().first(),
              "Skaičiavote šį mėnesį!\r\nBus panaikintas įrašas iš\r\nDidžiosios knygos.\r\nNaikinti įrašą?");
    // The operation number is still 1 and the sum still 30.00, so the second run replaced the
    // entry and did not add to it.
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||30.00", "1|2|1219|6113|30.00"}));
    EXPECT_EQ(count(ddf::bh1::table_), 1);
    expectTurnoversAgree();

    // The manual change of card 1's last amount (the main window is active
    // again once the progress window has gone).
    host->activateWindow();
    // The focus checks that follow hold only in an active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    QTest::mouseClick(w->changeButton(), Qt::LeftButton);
    EXPECT_EQ(w->amountEdit()->text(), "10.00");
    EXPECT_TRUE(w->amountEdit()->hasFocus());
    // The single key must turn 10.00 into 5, so the edit has to receive the focus with its text
    // selected. The total below is selected by hand instead.
    QTest::keyClicks(w->amountEdit(), "5");
    QTest::keyClick(w->amountEdit(), Qt::Key_Return);
    EXPECT_TRUE(w->totalEdit()->hasFocus());
    QTest::keyClick(w->totalEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->totalEdit(), "5");
    QTest::keyClick(w->totalEdit(), Qt::Key_Return);
    QTest::mouseClick(w->writeChangeButton(), Qt::LeftButton);
    // The new 5 of card 1 plus the unchanged 20 of card 2.
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||25.00", "1|2|1219|6113|25.00"}));
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "AmSuma, AmIsViso", "WHERE InvNr = '1'"), QStringList{"5.00|5.00"});
    expectTurnoversAgree();
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(RunWindow, RefusalsLeaveEverythingAsItWas) {
    TfrmNsdSkaic *w = openRun();
    // The clock stands in June 2025, so January 2026 lies ahead and the run button is locked until
    // a past month is chosen.
    choosePeriod(w, 2026, 1);  // after today
    EXPECT_EQ(prompter_.texts().last(), "Negalima skaičiuoti nusidėvėjimo\r\nį ateitį ! ");
    EXPECT_FALSE(w->runButton()->isEnabled());
    choosePeriod(w, 2005, 3);
    EXPECT_TRUE(w->runButton()->isEnabled());
    // "Nutraukti" in the date prompt: nothing written.
    prompter_.asked.clear();
    // No input is queued, which the prompter takes as a cancelled question.
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Į Didžiąją knygą rašysime šią datą?"});
    EXPECT_EQ(count(ddf::ELEMENT::table_), 0);
    // A card without a class stops the run before the date is asked.
    card("3", {{AM::PradVerte, 100.0}, {AM::AmNorma, 10.0}});
    prompter_.asked.clear();
    // Card 3 is seeded without a class. The single message compared below shows that the date
    // question did not come up.
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kortelėms nenurodyta buhalterinė klasė: 3"});
    EXPECT_EQ(count(ddf::ELEMENT::table_), 0);
    EXPECT_EQ(count(ddf::buh2::table_), 0);
}

TEST_F(RunWindow, NoCardsNoWindow) {
    db::Folder::emptyTable(dataFolder(), AM::table_);
    EXPECT_FALSE(openRun());
    EXPECT_EQ(prompter_.texts(), QStringList{"Nėra ilgalaikio turto elementų!\r\nSkaičiavimai nereikalingi."});
}

// " Likutis" shows each card's opening-balance mark as the buttons move
// through the cards; a click does not change it.
TEST_F(RunWindow, TheBalanceBoxShowsTheCardsMarkAndTakesNoClick) {
    card("3", {{AM::PradVerte, 600.0}, {AM::AmNorma, 10.0}, {AM::Klase, "1"}, {AM::Likutis, true},
               {AM::EksplData, "2005.01.10"}, {AM::KortData, "2005.01.10"}});
    TfrmNsdSkaic *w = openRun();
    ASSERT_TRUE(w);
    QCheckBox *box = w->balanceBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), " Likutis");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked());
    // The point lies on the box's own indicator at the left edge, where a click would toggle it if
    // the control took clicks.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(w->findChild<QPushButton *>("btnPaskutinis"), Qt::LeftButton);
    // The label is found by its object name, which is the name of the table field.
    EXPECT_EQ(w->findChild<QLabel *>(AM::InvNr)->text(), "3");
    EXPECT_TRUE(box->isChecked());
    // Tried again while the mark is set, so that clearing by a click is ruled out too.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(w->findChild<QPushButton *>("btnAnkstesnis"), Qt::LeftButton);
    EXPECT_EQ(w->findChild<QLabel *>(AM::InvNr)->text(), "2");
    EXPECT_FALSE(box->isChecked());
    // The table is read to show that the clicks wrote nothing: cards 1 and 2 still have no mark
    // and card 3 keeps its own.
    EXPECT_EQ(rows(AM::table_, "InvNr, Likutis", "ORDER BY InvNr"), (QStringList{"1|", "2|", "3|1"}));
}

}  // namespace
