/*
 * Takes the automatic recalculation window through one night with real key and mouse events.
 * Settings written to an ini file fill the window, the test edits them, and two hand-made clock
 * times are passed to the timer handler in place of waiting. The jobs are lambdas that append to
 * one list, so that list shows both whether they ran and in what order. After the window is
 * destroyed the same ini file is read again to see what was kept.
 */
#include "maintenance/ui/auto_recalc_window.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TfAutoPerskaiciavim, TypedTimeAndBoxesRunOnceAndAreKept) {
    QTemporaryDir dir;
    const QString pdb = dir.filePath("Imone.pdb");
    {
        // The inner block destroys this writer before the window opens the same file.
        ini::IniFile f(pdb);
        f.writeString("AutoPerskaiciavim", "Laikas", "03:45");
        f.writeBool("AutoPerskaiciavim", "Perskait2", true);
    }
    QStringList ran;
    closing::AutoRecalcJobs jobs;
    jobs.rebuildIndexes = [&] { ran << "indexes"; return true; };
    jobs.stockLots = [&] { ran << "lots"; };
    jobs.ledgerBalances = [&] { ran << "ledger"; };
    auto *w = new maintenance::TfAutoPerskaiciavim(pdb, nullptr, std::make_unique<closing::AutoRecalc>(jobs));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), "Automatinis likučių perskaičiavimas");
    EXPECT_EQ(w->MaskEdit1->text(), "03:45");
    EXPECT_TRUE(w->CheckBox[1]->isChecked());
    EXPECT_TRUE(w->Timer1->isActive());

    // A time of no day is not taken; a real one is.
    w->MaskEdit1->setFocus();
    w->MaskEdit1->selectAll();
    QTest::keyClicks(w->MaskEdit1, "2599");
    EXPECT_NE(w->MaskEdit1->text(), "25:99");
    w->MaskEdit1->selectAll();
    // Home drops the selection and puts the cursor at the first position, so the four digits fill
    // hours and then minutes.
    QTest::keyClick(w->MaskEdit1, Qt::Key_Home);
    QTest::keyClicks(w->MaskEdit1, "0010");
    EXPECT_EQ(w->MaskEdit1->text(), "00:10");
    QTest::mouseClick(w->CheckBox[0], Qt::LeftButton, {}, QPoint(4, w->CheckBox[0]->height() / 2));
    QTest::mouseClick(w->CheckBox[4], Qt::LeftButton, {}, QPoint(4, w->CheckBox[4]->height() / 2));

    // Half a minute before 00:10 nothing runs. At 00:10:00 the three jobs run once and the timer
    // stops, so the repeated call leaves the list at three.
    w->Timer1Timer(QTime(0, 9, 30));
    EXPECT_TRUE(ran.isEmpty());
    w->Timer1Timer(QTime(0, 10, 0));
    EXPECT_EQ(ran, QStringList({"indexes", "lots", "ledger"}));
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->Memo1->toPlainText(),
              "Indeksai atkūrti.\nAtsargų likučiai perskaičiuoti.\nDK likučiai perskaičiuoti.");
    w->Timer1Timer(QTime(0, 10, 0));
    EXPECT_EQ(ran.size(), 3);

    w->close();
    delete w;
    const ini::IniFile f(pdb);
    EXPECT_EQ(f.readString("AutoPerskaiciavim", "Laikas"), "00:10");
    // The keys count from one and the boxes from zero: CheckBox[0] and CheckBox[4], clicked above,
    // come back as Perskait1 and Perskait5.
    EXPECT_EQ(f.readString("AutoPerskaiciavim", "Perskait1"), "1");
    EXPECT_EQ(f.readString("AutoPerskaiciavim", "Perskait3"), "0");
    EXPECT_EQ(f.readString("AutoPerskaiciavim", "Perskait5"), "1");
}

}  // namespace
