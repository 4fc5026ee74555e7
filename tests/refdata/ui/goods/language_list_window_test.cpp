/*
 * Checks that the language list has a row for each language, writes the chosen row's code into the
 * edit that asked, and copes with that edit being gone.
 */
#include "refdata/ui/language_list_window.h"

#include "refdata/languages.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(LanguageListWindow, ShowsEveryLanguageAndWritesTheChosenCodeIntoTheAskingEdit) {
    refdata::LanguageListWindow w;
    ASSERT_EQ(w.grid()->rowCount(), refdata::kLanguageCount);
    EXPECT_EQ(w.grid()->horizontalHeaderItem(1)->text(), " Pavadinimas");
    EXPECT_EQ(w.grid()->item(0, 1)->text(), "Lietuvių (BALTIC)");
    EXPECT_EQ(w.grid()->item(0, 3)->text(), "00020427");

    QLineEdit edit(QStringLiteral("5"));
    w.showForControl(&edit);
    // The old "5" is cleared on showing, before anything is chosen.
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(w.isVisible());
    // Rows count from 0 while the code written is one higher: row 2 gives "3".
    w.grid()->setCurrentCell(2, 1);
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(edit.text(), "3");
    EXPECT_FALSE(w.isVisible());
}

TEST(LanguageListWindow, AControlGoneMeanwhileReceivesNothing) {
    refdata::LanguageListWindow w;
    auto edit = std::make_unique<QLineEdit>();
    w.showForControl(edit.get());
    // The edit is destroyed while the window still waits for a choice; choose() must then just
    // hide the window.
    edit.reset();
    w.grid()->setCurrentCell(1, 0);
    w.choose();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
