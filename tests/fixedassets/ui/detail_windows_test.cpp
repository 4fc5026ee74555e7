/*
 * Checks the windows that edit a card's detail rows: value changes, repairs and mileage. The tests
 * choose a card, start rows in the detail grid with the Down key, type the cells and then compare
 * the database table with what was typed. A row waits in the grid until it is left or the window
 * saves, so the order of key presses decides what is already stored at each check. The last test
 * works on the row model alone, without a window.
 */
#include "fa_window_fixture.h"

#include "core/widgets/sort_grid.h"
#include "fixedassets/detail_rows.h"
#include "fixedassets/ui/detail_grid.h"
#include "fixedassets/ui/mileage_window.h"
#include "fixedassets/ui/value_changes_window.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class DetailWindows : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Cards 6 and 7 have SkaicMetodas 2 and card 5 does not, so the mileage window lists two
        // cards, while the value changes window opens on card 5.
        card("5", {{AM::PradVerte, 1200.0}, {AM::PirkData, "2005.01.10"}});
        card("6", {{AM::PradVerte, 600.0}, {AM::SkaicMetodas, 2}, {AM::PirkData, "2005.02.01"}});
        card("7", {{AM::PradVerte, 900.0}, {AM::SkaicMetodas, 2}});
    }
    // Gives each row as one string with bars between the fields. The repairs table has the same
    // column names, so passing its name is enough.
    QStringList changes(const char *table = ddf::ITverte::table_) {
        return rows(table, "InvNr, EilNr, Data, Suma, Priezastis", "ORDER BY InvNr, EilNr");
    }
    // A new row of the grid started with the Down key, its cells typed from the date on.
    void typeRow(DetailGridView *grid, const QStringList &cells, int firstColumn = 1) {
        grid->setFocus();
        // Down on the last row, or in an empty grid, starts a new row. The new row is then taken
        // to be the last one in the model.
        QTest::keyClick(grid, Qt::Key_Down);
        const int row = grid->model()->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c) {
            // The cell is set explicitly, so the result does not depend on where Enter moved the
            // cursor.
            grid->setCurrentIndex(grid->model()->index(row, firstColumn + c));
            // An empty string skips its cell: {"", "15"} leaves the date blank and types 15 into
            // the amount.
            if (!cells[c].isEmpty()) typeCell(grid, cells[c]);
        }
    }
};

TEST_F(DetailWindows, ValueChangesAreNumberedRoundedWrittenAndShownAgain) {
    TfrmITVerte *w = open<TfrmITVerte>("TfrmITVerte");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->currentCard(), "5");
    QTest::keyClicks(w->numberEdit(), "6");
    QTest::keyClick(w->numberEdit(), Qt::Key_Return);
    EXPECT_EQ(w->currentCard(), "6");
    EXPECT_TRUE(w->cardGrid()->hasFocus());
    QTest::keyClick(w->cardGrid(), Qt::Key_Return);
    EXPECT_TRUE(w->changesGrid()->hasFocus());
    // The short date 050301 becomes 2005.03.01, and 100,456 with a decimal comma is rounded to
    // 100.46.
    typeRow(w->changesGrid(), {"050301", "100,456", "Pagerinimas"});
    typeRow(w->changesGrid(), {"050401", "-50", ""});  // leaving the first row writes it
    EXPECT_EQ(changes(), QStringList{"6|1|2005.03.01|100.46|Pagerinimas"});
    // The second row waits; closing writes it (and the window goes).
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(changes(), (QStringList{"6|1|2005.03.01|100.46|Pagerinimas", "6|2|2005.04.01|-50.00|"}));
    // The earlier window is gone after closing, so w must point to the new one before it is used
    // again.
    w = open<TfrmITVerte>("TfrmITVerte");
    QTest::keyClicks(w->numberEdit(), "6");
    QTest::keyClick(w->numberEdit(), Qt::Key_Return);
    EXPECT_EQ(w->changesGrid()->model()->rowCount(), 2);
    EXPECT_EQ(w->changesGrid()->model()->index(0, 2).data().toString(), "100.46");
}

TEST_F(DetailWindows, HalfRowsAreRefusedEmptyOnesDroppedAndNumbersRunOn) {
    valueChange("5", 1, "2005.01.01", 10);
    valueChange("5", 2, "2005.01.02", 20);
    valueChange("5", 3, "2005.01.03", 30);
    TfrmITVerte *w = open<TfrmITVerte>("TfrmITVerte");
    DetailGridView *grid = w->changesGrid();
    // Index 1 is the row numbered 2. Deleting it leaves the numbers 1 and 3, a gap that the next
    // new row must not fill.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // The answer is queued before the click, because the question is asked while the click is
    // handled.
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->findChild<QPushButton *>("dbgVerteNaikinti"), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Naikinti šį įrašą?"});
    typeRow(grid, {"", "15"});  // an amount without a date
    QTest::keyClick(grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts().last(), "klaida");
    EXPECT_EQ(grid->currentIndex().row(), 2);  // the refused row keeps the grid
    // Adding the date completes the refused row, so the next Up can store it. Its number is 4, one
    // above the highest number 3; counting the two remaining rows would give 3 again and clash
    // with the key.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    typeCell(grid, "2005.01.09");
    QTest::keyClick(grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(changes(), (QStringList{"5|1|2005.01.01|10.00|Pagerinimas", "5|3|2005.01.03|30.00|Pagerinimas",
                                      "5|4|2005.01.09|15.00|"}));
    // A new row left empty is not stored.
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    w->tabs()->setCurrentIndex(1);
    typeRow(w->repairsGrid(), {"2005.02.01", "70"});
    press(core::ActionGerai);  // closing writes the waiting repair row too
    EXPECT_EQ(changes(ddf::ITRemont::table_), QStringList{"5|1|2005.02.01|70.00|"});
    // Still three value changes: the empty row was dropped when the window closed.
    EXPECT_EQ(count(ddf::ITverte::table_), 3);
}

TEST_F(DetailWindows, AnUnknownNumberIsSaid) {
    TfrmITVerte *w = open<TfrmITVerte>("TfrmITVerte");
    QTest::keyClicks(w->numberEdit(), "99");
    QTest::keyClick(w->numberEdit(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{"Tokios IT kortelės nėra !"});
    // The failed search leaves the selection where it was.
    EXPECT_EQ(w->currentCard(), "5");
}

TEST_F(DetailWindows, MileageRowsTakeTheWindowsPeriodAndTheKeyRefusesADuplicate) {
    TfrmITRida *w = open<TfrmITRida>("TfrmITRida");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cardGrid()->model()->rowCount(), 2);  // the mileage cards only
    EXPECT_EQ(w->currentCard(), "6");
    w->yearControl()->setValue(2005);
    // The list index starts at zero, so 2 is the third month and new rows get the period 2005.03.
    w->monthControl()->setCurrentIndex(2);  // "Kovas"
    DetailGridView *grid = w->mileageGrid();
    // Typing starts in column 1, since the window itself fills the period in column 0.
    typeRow(grid, {"1500,5"}, 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "2005.03");
    EXPECT_TRUE(enabled(core::ActionGerai));
    // Here the action saves and leaves the window open, unlike in the value changes window, where
    // it also closes it. It is disabled again once nothing is waiting.
    press(core::ActionGerai);
    EXPECT_EQ(rows(ddf::ITRida::table_, "InvNr, Periodas, Km"), QStringList{"6|2005.03|1500.50"});
    EXPECT_FALSE(enabled(core::ActionGerai));
    // The year and month controls are unchanged, so this row also gets 2005.03 for card 6 and
    // collides with the stored key.
    typeRow(grid, {"10"}, 1);
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_EQ(count(ddf::ITRida::table_), 1);
    // The refused row stays in the grid at index 1. Another period makes its key unique, and the
    // same row can then be saved.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    typeCell(grid, "2005.04");
    press(core::ActionGerai);
    EXPECT_EQ(count(ddf::ITRida::table_), 2);
    // Another card shows its own rows; deleting asks the catalogue's question.
    QTest::keyClick(w->cardGrid(), Qt::Key_Down);
    EXPECT_EQ(w->currentCard(), "7");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    QTest::keyClick(w->cardGrid(), Qt::Key_Up);
    // Row 0 is the 2005.03 entry, so 2005.04 must be the one left after the deletion.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), "Ar tikrai pašalinti šį dokumentą ?");
    EXPECT_EQ(rows(ddf::ITRida::table_, "Periodas"), QStringList{"2005.04"});
    press(core::ActionNutraukti);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(DetailWindows, DetailRowsPassTheModelTester) {
    valueChange("5", 1, "2005.01.01", 10);
    CardDetailRows rows(dataFolder(), ddf::ITverte::table_, {"InvNr", "EilNr"},
                        {{"EilNr", "Eil. Nr.", DetailColumn::Kind::Integer, -1, 0, true},
                         {"Data", "Data", DetailColumn::Kind::Date},
                         {"Suma", "Suma", DetailColumn::Kind::Number, 2}});
    // Attached before the card is set, so the tester also watches the model changes made by
    // setCard, appendRow and leaveRow. It is declared after rows and is therefore destroyed before
    // it.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rows.rule = amountRowRule;
    // Called when a row is appended: the stored row has number 1, so lastNumber() + 1 gives 2.
    rows.newRowValues = [&rows] { return core::RowValues{{"EilNr", rows.lastNumber() + 1}}; };
    rows.setCard("5");
    const int row = rows.appendRow();
    EXPECT_EQ(rows.rowValues(row).value("EilNr").toInt(), 2);
    EXPECT_FALSE(rows.setData(rows.index(row, 0), "9"));  // the number is not typed
    // The row holds nothing but its automatic number, which does not count as input. It is
    // discarded instead of refused, and one row remains.
    EXPECT_EQ(rows.leaveRow(row), CardDetailRows::Leave::Discarded);
    EXPECT_EQ(rows.rowCount(), 1);
}

}  // namespace
