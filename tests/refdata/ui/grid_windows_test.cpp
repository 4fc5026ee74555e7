/*
 * Drives the VAT-rate and currency grids through their models, their views and their windows.
 * SetUp stores account 4492 and one VAT rate with code 1, so in the VAT tests row 0 is that rate
 * and row 1 is the row a test adds. Values are put in through the model, while moving the current
 * cell, pressing Enter, saving or closing sets off the checks. The outcome is read from the
 * prompter's texts, the window's visibility, the current cell and the table on disk.
 */
#include "refdata/ui/grid_windows.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "refdata/currencies.h"
#include "refdata/vat_rates.h"
#include "refdata/refdata_fixture.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class GridWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Emptied first, because the tests count rows and name them by number: after this pvm.db
        // holds exactly one row and 4492 is the one known account.
        emptyTables({"pvm.db", "SASK.DB", "valiuta.db", "vkursas.db"});
        add("SASK.DB", {{"BSASK", "4492"}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}, {"Koment", "21 %"}});
    }
    void TearDown() override {
        // The pick list window is shared by its callers and outlives a test that opened it, so it
        // goes before the session does.
        core::destroyPickListWindow();
        SessionFixture::TearDown();
    }
};

// Inserting, editing, refusing and removing rows under the model tester.
TEST_F(GridWindows, GridModelsPassTheModelTester) {
    add("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleris"}});
    add("vkursas.db", {{"Kodas", 1}, {"Data", "2015.01.05"}, {"Kursas", 4.0}});
    refdata::VatRatesModel vat(dataFolder());
    refdata::CurrenciesModel cur(dataFolder());
    // Each model starts with one row, so the two new rows are 1 and 2, and row 6 (rows + 5) is
    // outside the grid. The rate row shows because its Kodas matches the currency's.
    for (core::GridEditModel *m : {&vat.grid(), &cur.currencies(), &cur.rates()}) {
        // Fatal mode aborts the run on a broken index or signal. The tester lives for one pass of
        // the loop, so reload() at the end is watched too.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const int rows = m->rowCount();
        ASSERT_TRUE(m->insertRows(rows, 2));
        // A date column may refuse "7", so for a grid that begins with a date either result
        // passes.
        EXPECT_TRUE(m->setData(m->index(rows, 0), QStringLiteral("7")) || m->columns().at(0).kind ==
                                                                              core::GridEditColumn::Kind::Date);
        EXPECT_FALSE(m->setData(m->index(rows + 5, 0), QStringLiteral("7")));
        ASSERT_TRUE(m->removeRows(rows, 2));
        EXPECT_EQ(m->rowCount(), rows);
        m->reload();
    }
    // A computed column is not editable.
    EXPECT_FALSE(cur.rates().flags(cur.rates().index(0, 2)) & Qt::ItemIsEditable);
    // The computed column is one divided by the rate: 1 / 4.0 = 0.25, written with twelve
    // decimals.
    EXPECT_EQ(cur.rates().data(cur.rates().index(0, 2)).toString(), "0.250000000000");
}

TEST_F(GridWindows, LeavingAnUnknownAccountGoesBackToItsColumn) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makeVatRatesWindow(dataFolder()));
    w->show();
    core::GridEditView *v = w->view();
    core::GridEditModel *m = v->editModel();
    v->setCurrentIndex(m->index(0, refdata::VatRatesModel::SalesAccount));
    // Set through the model, so no editor is open; the account is looked up when the current cell
    // moves away.
    m->setText(0, refdata::VatRatesModel::SalesAccount, "9999");
    v->setCurrentIndex(m->index(0, refdata::VatRatesModel::Comment));
    // Runs the event loop, so that a queued move back to the account has happened before the
    // column is checked.
    QTest::qWait(10);
    EXPECT_EQ(prompter_.texts(), QStringList{"Sąskaitos 9999 nėra žodynuose!"});
    EXPECT_EQ(v->currentIndex().column(), int(refdata::VatRatesModel::SalesAccount));
}

TEST_F(GridWindows, EnterActsAsTabAndTheLastCellAddsARow) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makeVatRatesWindow(dataFolder()));
    w->show();
    core::GridEditView *v = w->view();
    v->setCurrentIndex(v->model()->index(0, 0));
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(v->currentIndex().column(), 1);
    // Row 0 is the last row as well, so Enter on its last cell has nowhere to go but a new row 1.
    v->setCurrentIndex(v->model()->index(0, v->model()->columnCount() - 1));
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(v->model()->rowCount(), 2);
    EXPECT_EQ(v->currentIndex().row(), 1);
}

TEST_F(GridWindows, DuplicateCodesKeepTheWindowOpenAndTheTableUnchanged) {
    auto *w = refdata::makeVatRatesWindow(dataFolder());
    // The window is read after it has closed, so it must not delete itself; the test deletes it at
    // the end.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    w->recordNew();
    // Code 1 is already on row 0, which SetUp stored, so the save has to fail on row 1.
    w->view()->editModel()->setText(1, 0, "1");
    w->view()->setCurrentIndex(w->view()->editModel()->index(0, 2));
    w->recordOk();
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->view()->editModel()->rowCount(), 2);
    EXPECT_EQ(w->view()->currentIndex().row(), 1);  // the row that failed
    // "Atsisakyti" on the close box keeps it open too.
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pvm.db")), 1);
    w->recordCancel();
    EXPECT_FALSE(w->isVisible());
    delete w;
}

TEST_F(GridWindows, ASavedRateShowsInTheVatPickList) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makeVatRatesWindow(dataFolder()));
    w->recordNew();
    core::GridEditModel *m = w->view()->editModel();
    m->setText(1, 0, "2");
    m->setText(1, 1, "21");
    m->setText(1, 5, "Standartinis 21 %");
    // Saved by the model without the window's "Gerai"; the pick list is opened afterwards and so
    // has to find the row in the table.
    ASSERT_TRUE(m->save().ok);
    QLineEdit target;
    core::ShowPickList(12, &target);
    QTableView *grid = core::pickListWindow().grid();
    QStringList shown;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        shown << grid->model()->index(r, 1).data().toString();
    EXPECT_TRUE(shown.contains("Standartinis 21 %"));
}

TEST_F(GridWindows, CurrencyWindowStaysOpenWhileARateCannotBePosted) {
    add("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleris"}});
    add("vkursas.db", {{"Kodas", 1}, {"Data", "2015.01.05"}, {"Kursas", 4.0}});
    refdata::TValiuta w(dataFolder());
    w.show();
    core::GridEditModel &rates = w.model().rates();
    EXPECT_EQ(rates.rowCount(), 1);
    rates.insertRows(1, 1);
    // Row 0 already holds this date, so the row cannot be posted and close() returns false.
    // Changing it to the 6th removes the clash, and the same call then succeeds.
    rates.setText(1, 0, "2015.01.05");  // the same date again
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompter_.asked.size(), 1u);
    rates.setText(1, 0, "2015.01.06");
    EXPECT_TRUE(w.close());
    // The rate button with an empty grid asks nothing.
}

}  // namespace
