// "Vartotojo ataskaita" by the keyboard and the mouse: the period typed,
// "Buh. klasė" put into the grouping, "Gerai" opens the output window with
// the class lines; without grouping, or detailed without a sort field,
// nothing opens.
#include "fa_window_fixture.h"

#include "fixedassets/ui/reports/user_report_query_window.h"
#include "fixedassets/ui/reports/user_report_window.h"
#include "core/widgets/period_keys.h"
#include "support/held_settings_file.h"

#include <QCheckBox>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Each test starts from two cards whose figures can be added up by hand: 500 leaves within the
// half-year the first test asks for, 205 stays and gains value. Changing an amount here changes
// the rows expected there.
class UserReportQueryWindow : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        assetClass("K1", "Pastatai", "120", "129", "611");
        assetClass("K3", "Mašinos", "123", "1293", "613");
        // Written off on 2024.03.31, so over 2024.01.01-2024.06.30 it counts 0, yet its 1000.00
        // shows both as the start value and as written off.
        card("500", {{AM::Klase, "K1"}, {AM::PradVerte, 1000.0}, {AM::PirkData, "2023.05.20"},
                     {AM::EksplData, "2023.06.01"}, {AM::Stovis, 3}, {AM::NursData, "2024.03.31"}});
        // The month's depreciation, then the running total: 75 goes into the depreciation column,
        // while the total of a card written off within the period shows negative, -225.00.
        element("500", "2024.03", 75, 225);
        card("205", {{AM::Klase, "K3"}, {AM::PradVerte, 2400.0}, {AM::PirkData, "2023.12.10"},
                     {AM::EksplData, "2023.12.10"}});
        // Dated inside the half-year, so the 240 gets a column of its own and 2400 + 240 gives the
        // end value 2640.00.
        valueChange("205", 1, "2024.04.01", 240);
        element("205", "2024.06", 248, 248);
    }
    // Selects an entry by a real click and then presses the button that moves it. The click goes
    // to the viewport because visualItemRect() is in its coordinates. The caption must match
    // exactly one entry; the ASSERT leaves only this helper, so the calling test runs on after a
    // failure.
    static void choose(QListWidget *list, const QString &caption, QToolButton *button) {
        const QList<QListWidgetItem *> items = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Joins each grid row into one string, with the blanks used as padding trimmed off. A cell
    // that has no item reads as empty, so the number of separators stays the same in every row.
    static QStringList trimmedRows(QTableWidget *g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c) cells << (g->item(r, c) ? g->item(r, c)->text().trimmed() : "");
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(UserReportQueryWindow, ClassIntoTheGroupingThenGeraiShowsTheLines) {
    auto *w = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(w);
    QList<QWidget *> shown;
    // Collects the report widgets instead of leaving them to be searched for; the test deletes
    // them itself at its end.
    w->reportShown = [&](QWidget *report) { shown << report; };
    EXPECT_EQ(w->windowTitle(), "Vartotojo ataskaita");
    EXPECT_EQ(w->ebLaikotarpis->text(), "2025.06.01-2025.06.30");
    EXPECT_EQ(w->ebTurtoGrupe->text(), "1-2");
    EXPECT_TRUE(w->rbT->isChecked());
    EXPECT_FALSE(w->gbS->isEnabled());

    // Nothing grouped: "Gerai" shows nothing.
    press(core::ActionGerai);
    EXPECT_TRUE(shown.isEmpty());

    QTest::mouseClick(w->ebLaikotarpis, Qt::LeftButton);
    // Without the selection the typed period would be added to the default one instead of
    // replacing it.
    w->ebLaikotarpis->selectAll();
    QTest::keyClicks(w->ebLaikotarpis, "2024.01.01-2024.06.30");
    QTest::keyClick(w->ebLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(w->ebLaikotarpis->text(), "2024.01.01-2024.06.30");
    choose(w->lbGF, "Buh. klasė", w->sbGI);
    ASSERT_EQ(w->lbGO->count(), 1);
    press(core::ActionGerai);
    ASSERT_EQ(shown.size(), 1);
    auto *report = qobject_cast<TfrmAtaskVart *>(shown[0]);
    ASSERT_TRUE(report);
    // For K3 the residual is 2640 - 248 = 2392. In the total the depreciation is 75 + 248 = 323
    // and the accumulated column is -225 + 248 = 23, because the card written off enters with a
    // minus.
    EXPECT_EQ(trimmedRows(report->sgA),
              (QStringList{"0|[K1] Pastatai|1000.00||75.00|-225.00|1000.00||",
                           "1|[K3] Mašinos|2400.00|240.00|248.00|248.00||2392.00|2640.00",
                           "1|IŠ VISO:|3400.00|240.00|323.00|23.00|1000.00|2392.00|2640.00"}));
    EXPECT_EQ(report->lblGrupavimas->text(), " Buh. klasė ");
    EXPECT_EQ(report->lblLaikotarpis->text(), "2024.01.01-2024.06.30");
    // The group filter was never touched, so the window's default has to reach the report as its
    // filter 6.
    EXPECT_EQ(report->filterLabels.value(6)->text(), "1-2");

    // Detailed without a sort field: nothing; with "Inv. Nr." the cards.
    QTest::mouseClick(w->rbD, Qt::LeftButton);
    EXPECT_TRUE(w->gbS->isEnabled());
    press(core::ActionGerai);
    // Still the one report from the grouped run above; a second would mean the missing sort field
    // was let through.
    EXPECT_EQ(shown.size(), 1);
    choose(w->lbSF, "Inv. Nr.", w->sbSI);
    press(core::ActionGerai);
    ASSERT_EQ(shown.size(), 2);
    const QStringList rows = trimmedRows(qobject_cast<TfrmAtaskVart *>(shown[1])->sgA);
    // Two class headings, one card under each and the total line, which puts the cards at rows 1
    // and 3.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[1].startsWith("0|500: Turtas 500|1000.00|")) << rows[1].toStdString();
    EXPECT_TRUE(rows[3].startsWith("1|205: Turtas 205|2400.00|240.00|")) << rows[3].toStdString();
    for (QWidget *r : shown) delete r;
}

TEST_F(UserReportQueryWindow, TheListButtonsMoveTheChosenEntries) {
    auto *w = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(w);
    choose(w->lbGF, "Padalinys", w->sbGI);
    choose(w->lbGF, "Turto rūšis", w->sbGI);
    EXPECT_EQ(w->lbGO->item(0)->text(), "Padalinys");
    // "Aukštyn" on the second, then "Žemyn" on the last does nothing.
    w->lbGO->setCurrentRow(1);
    QTest::mouseClick(w->sbGU, Qt::LeftButton);
    EXPECT_EQ(w->lbGO->item(0)->text(), "Turto rūšis");
    // The entry moved up has left "Padalinys" in row 1, the last one, so there is no place below
    // it to move to.
    w->lbGO->setCurrentRow(1);
    QTest::mouseClick(w->sbGD, Qt::LeftButton);
    EXPECT_EQ(w->lbGO->item(1)->text(), "Padalinys");
    // "Pašalinti" puts it back at the end of the available list.
    QTest::mouseClick(w->sbGR, Qt::LeftButton);
    EXPECT_EQ(w->lbGO->count(), 1);
    EXPECT_EQ(w->lbGF->item(w->lbGF->count() - 1)->text(), "Padalinys");
}

// '+' in "Pirkimo data" opens the period picker for it; with "Įsiminti
// parametrus" ticked the sort and group lists come back as they were left,
// without it they start as offered.
TEST_F(UserReportQueryWindow, ThePurchaseDatePicksAPeriodAndTheListsAreRemembered) {
    auto *w = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(w);
    QLineEdit *picked = nullptr;
    // The hook is shared by the program and stands in for the picker dialog. It keeps the field it
    // was handed, so the test can tell that the period went to the purchase date and to no other
    // field.
    core::periodPickerHooks().pickPeriod = [&](QLineEdit *e) {
        picked = e;
        e->setText("2023.01.01-2023.12.31");
    };
    QTest::mouseClick(w->ebPirkData, Qt::LeftButton);
    QTest::keyClick(w->ebPirkData, Qt::Key_Plus);
    // The hook refers to local variables of this test, so it must be cleared before they go out of
    // scope.
    core::periodPickerHooks().pickPeriod = nullptr;
    EXPECT_EQ(picked, w->ebPirkData);
    EXPECT_EQ(w->ebPirkData->text(), "2023.01.01-2023.12.31");

    // The sort lists are disabled in the short form; the detailed form has to be chosen before an
    // entry can be clicked into them.
    QTest::mouseClick(w->rbD, Qt::LeftButton);
    choose(w->lbGF, "Turto rūšis", w->sbGI);
    choose(w->lbGF, "Padalinys", w->sbGI);
    choose(w->lbSF, "Pirkimo data", w->sbSI);
    // Taken before the close, because the lists go with the window. With 7 groupings offered and 2
    // chosen, 5 are left, and their order is compared as well.
    const QStringList groupsLeft = [&] {
        QStringList out;
        for (int i = 0; i < w->lbGF->count(); ++i) out << w->lbGF->item(i)->text();
        return out;
    }();
    // Aimed near the left edge, where the box is drawn; the middle of a wide check box can lie
    // beyond its caption and miss.
    QTest::mouseClick(w->CheckBoxIsiminti, Qt::LeftButton, {}, QPoint(6, w->CheckBoxIsiminti->height() / 2));
    ASSERT_TRUE(w->CheckBoxIsiminti->isChecked());
    w->parentWidget()->close();  // the frame's close box
    QApplication::processEvents();

    auto *again = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ebPirkData->text(), "2023.01.01-2023.12.31");
    ASSERT_EQ(again->lbGO->count(), 2);
    EXPECT_EQ(again->lbGO->item(0)->text(), "Turto rūšis");
    EXPECT_EQ(again->lbGO->item(1)->text(), "Padalinys");
    ASSERT_EQ(again->lbSO->count(), 1);
    EXPECT_EQ(again->lbSO->item(0)->text(), "Pirkimo data");
    // Nine fields remain on offer beside the one chosen, so the restored entry is not listed on
    // both sides.
    EXPECT_EQ(again->lbSF->count(), 9);
    ASSERT_EQ(again->lbGF->count(), groupsLeft.size());
    for (int i = 0; i < groupsLeft.size(); ++i) EXPECT_EQ(again->lbGF->item(i)->text(), groupsLeft[i]);

    // Not remembered: the next window starts with nothing chosen.
    QTest::mouseClick(again->CheckBoxIsiminti, Qt::LeftButton, {}, QPoint(6, again->CheckBoxIsiminti->height() / 2));
    again->parentWidget()->close();
    QApplication::processEvents();
    auto *third = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->lbGO->count(), 0);
    EXPECT_EQ(third->lbSO->count(), 0);
    EXPECT_EQ(third->lbGF->count(), 7);
}

// Another workstation writing the settings file as the window closes: the
// lists not remembered are told and the window closes. The other station
// done once the telling is seen, the window's other controls are written
// after it and come back; the lists start as offered.
TEST_F(UserReportQueryWindow, ListsNotRememberedAreTold) {
    auto *w = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(w);
    // Set before the close, to keep the wait for the held file short.
    w->pdbWaitMs = 50;
    QTest::mouseClick(w->rbD, Qt::LeftButton);
    choose(w->lbGF, "Padalinys", w->sbGI);
    choose(w->lbSF, "Pirkimo data", w->sbSI);
    typeInto(w->ebPadal, "3");
    QTest::mouseClick(w->CheckBoxIsiminti, Qt::LeftButton, {}, QPoint(6, w->CheckBoxIsiminti->height() / 2));
    ASSERT_TRUE(w->CheckBoxIsiminti->isChecked());

    testsupport::HeldSettingsFile elsewhere(pdbPath());
    // Without the file really held the close would meet no obstacle and the test would prove
    // nothing.
    ASSERT_TRUE(elsewhere.held());
    struct DoneOnTelling : core::ScriptedPrompter {
        testsupport::HeldSettingsFile *held = nullptr;
        // The base class records the text first, for texts() to return later; only then is the
        // file released, while the closing window is still inside this call. The held pointer must
        // be set before the close, as it is used unchecked.
        void messageWith(core::MessageKind kind, const QString &caption, const QString &text,
                         const core::PromptOptions &options) override {
            ScriptedPrompter::messageWith(kind, caption, text, options);
            held->release();
        }
    } prompter;
    prompter.held = &elsewhere;
    {
        // The scope covers the close alone, so the window opened afterwards does not talk to this
        // prompter.
        core::ScopedPrompter scope(&prompter);
        w->parentWidget()->close();  // the frame's close box
        QApplication::processEvents();
    }
    // Comparing the whole list also proves that the message came once: the writing after the
    // release raised no second one.
    EXPECT_EQ(prompter.texts(), QStringList{"Duomenų bazės nustatymų failą " + pdbPath() +
                                            " šiuo metu rašo kita darbo vieta. Pakartokite vėliau."});
    EXPECT_TRUE(area->subWindowList().isEmpty());

    auto *again = open<TfrmITVartAtaskP>("TfrmITVartAtaskP");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->CheckBoxIsiminti->isChecked());
    // An ordinary control next to the lists: its value was saved after the release, while the
    // chosen lists below stay empty.
    EXPECT_EQ(again->ebPadal->text(), "3");
    EXPECT_EQ(again->lbGO->count(), 0);
    EXPECT_EQ(again->lbSO->count(), 0);
}

}  // namespace
