/*
 * Exercises the dictionary windows: code lists edited in a grid, the reasons in three tabs, the
 * asset classes with their list and card windows, and the state pick window. Tests type into the
 * active window, queue the answers the prompter will give, and compare both the questions asked
 * and the table contents. The windows differ in when they save and whether they ask first, so each
 * test fixes the behaviour of its own window. Answers must be queued before the action that raises
 * the question.
 */
#include "fa_window_fixture.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/widgets/sort_grid.h"
#include "fixedassets/code_lists.h"
#include "fixedassets/ui/dictionary_windows.h"

#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

class Dictionaries : public fatest::WindowFixture {
protected:
    // Reads the table itself, not the grid, so it shows whether an edit has really been written.
    QStringList groups() { return rows(ddf::itgrupe::table_, "itgrupeid, pavadinimas", "ORDER BY itgrupeid"); }
    // A new row through "Naujas", its cells typed with Enter between them;
    // the last cell is typed without Enter (which would go on to a new row).
    void typeNewRow(core::GridDictionaryWindow *w, const QStringList &cells) {
        press(core::ActionNaujas);
        core::GridEditView *v = w->view();
        // The new row is taken to be the last one in the model.
        const int row = v->model()->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c) {
            v->setCurrentIndex(v->model()->index(row, c));
            if (c + 1 < cells.size()) {
                typeCell(v, cells[c]);
            } else {
                // The first character goes to the view and opens the cell editor, which then has
                // the focus. The rest must go to that editor, not to the view.
                typeKeys(v, cells[c].left(1));
                typeKeys(QApplication::focusWidget(), cells[c].mid(1));
                v->setCurrentIndex(v->model()->index(row, 0));  // the editor's text goes into the row
            }
        }
    }
};

// Follows one row from typing to reopening: it stays pending until the action is pressed and the
// question is answered with Yes.
TEST_F(Dictionaries, ACodeListRowIsSavedAfterTheQuestionAndShownOnReopening) {
    auto *w = open<core::GridDictionaryWindow>("TfrmITGrupe");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "IT grupės");
    EXPECT_EQ(w->view()->model()->headerData(0, Qt::Horizontal).toString(), "IT grupės kodas");
    typeNewRow(w, {"1", "Pastatai"});
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{"Įrašyti pakeitimus į duomenų bazę ?"});
    EXPECT_EQ(groups(), QStringList{"1|Pastatai"});
    // "Gerai" with nothing pending asks nothing; closing neither.
    press(core::ActionGerai);
    w->close();
    QApplication::processEvents();
    // Still the one question from the first save, so neither the second press nor the closing
    // asked anything.
    EXPECT_EQ(prompter_.asked.size(), 1u);
    w = open<core::GridDictionaryWindow>("TfrmITGrupe");
    EXPECT_EQ(w->view()->model()->rowCount(), 1);
    EXPECT_EQ(w->view()->model()->index(0, 1).data().toString(), "Pastatai");
}

TEST_F(Dictionaries, LeavingAnEditedRowAsksAndNoDropsTheEditButMoves) {
    insert(ddf::itgrupe::table_, {{ddf::itgrupe::itgrupeid, 1}, {ddf::itgrupe::pavadinimas, "Pastatai"}});
    insert(ddf::itgrupe::table_, {{ddf::itgrupe::itgrupeid, 2}, {ddf::itgrupe::pavadinimas, "Mašinos"}});
    auto *w = open<core::GridDictionaryWindow>("TfrmITGrupe");
    core::GridEditView *v = w->view();
    v->setCurrentIndex(v->model()->index(0, 1));
    // Queued before typing, because the Enter sent by typeCell already leaves the row and raises
    // the question.
    prompter_.answers = {core::Answer::No};
    typeCell(v, "Statiniai");  // Enter in the last column goes on to the next row
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList{"Įrašyti pakeitimus į duomenų bazę ?"});
    EXPECT_EQ(v->currentIndex().row(), 1);
    // No affects both sides: the table keeps the old name and the grid shows it again, yet the
    // cursor has moved on to row 1.
    EXPECT_EQ(groups(), (QStringList{"1|Pastatai", "2|Mašinos"}));
    EXPECT_EQ(v->model()->index(0, 1).data().toString(), "Pastatai");
    // "Taip" writes it.
    v->setCurrentIndex(v->model()->index(1, 1));
    // Typed in two parts without Enter, so that the row is not left yet. Moving to column 0 puts
    // the text into the row, and the later Up leaves it and asks.
    typeKeys(v, "M");
    typeKeys(QApplication::focusWidget(), "ašinos ir įrenginiai");
    v->setCurrentIndex(v->model()->index(1, 0));
    prompter_.answers = {core::Answer::Yes};
    QTest::keyClick(v, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(groups(), (QStringList{"1|Pastatai", "2|Mašinos ir įrenginiai"}));
    // A duplicate code is refused and the row stays.
    typeNewRow(w, {"2", "Kita"});
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts().last(), "Nepavyko išsaugoti. Yra pasikartojančių kodų.");
    EXPECT_EQ(v->model()->rowCount(), 3);
    // Deleting asks first; "Ne" to the pending row's question drops it.
    prompter_.answers = {core::Answer::No};
    press(core::ActionGerai);
    EXPECT_EQ(v->model()->rowCount(), 2);
    v->setCurrentIndex(v->model()->index(0, 0));
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), "Pašalinti šį įrašą?");
    EXPECT_EQ(groups(), QStringList{"2|Mašinos ir įrenginiai"});
}

// Compares three code lists that share one window class but differ in behaviour: the first offers
// no new rows, the second drops a pending row silently on closing, and the third asks and then
// writes it.
TEST_F(Dictionaries, TheStateListOffersNoNewAndTheCodesCloseWithoutAsking) {
    auto *states = open<core::GridDictionaryWindow>("TfrmITStovis");
    ASSERT_TRUE(states);
    EXPECT_FALSE(states->offeredActions()[core::ActionNaujas]);
    EXPECT_FALSE(enabled(core::ActionNaujas));
    EXPECT_EQ(states->view()->model()->rowCount(), 5);
    states->close();
    auto *codes = open<core::GridDictionaryWindow>("TfrmITSifras");
    typeNewRow(codes, {"A3", "Kompiuteriai", "3"});
    codes->close();
    QApplication::processEvents();
    EXPECT_TRUE(prompter_.asked.empty());
    // The typed row was not stored, and no question warned of that.
    EXPECT_EQ(count(ddf::itsifras::table_), 0);
    auto *methods = open<core::GridDictionaryWindow>("TfrmITSkaicBd");
    typeNewRow(methods, {"3", "Kitas"});
    prompter_.answers = {core::Answer::Yes};
    methods->close();
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList{"Įrašyti pakeitimus į duomenų bazę ?"});
    // Two methods were there before, and the typed one makes three.
    EXPECT_EQ(count(ddf::itskaicmt::table_), 3);
}

// Each tab has its own grid, and the new row action works on the tab that is current. Saving asks
// no question here.
TEST_F(Dictionaries, ReasonsInThreeTabs) {
    auto *w = open<TfrmNuPaPriez>("TfrmNuPaPriez");
    ASSERT_TRUE(w);
    w->tabs()->setCurrentIndex(1);
    press(core::ActionNaujas);
    core::GridEditView *v = w->grid(1);
    EXPECT_TRUE(v->hasFocus());
    // The cell is set before each typeCell, because Enter moves the cursor on after the text is
    // taken.
    v->setCurrentIndex(v->model()->index(v->model()->rowCount() - 1, 0));
    typeCell(v, "2");
    v->setCurrentIndex(v->model()->index(v->model()->rowCount() - 1, 1));
    typeCell(v, "Pavogta");
    press(core::ActionGerai);  // no question
    EXPECT_TRUE(prompter_.asked.empty());
    // The row with code 1 was in the table beforehand; only code 2 comes from the typing.
    EXPECT_EQ(rows(ddf::NurasPrz::table_, "NurasPrzID, pavadinimas", "ORDER BY NurasPrzID"),
              (QStringList{"1|Sugedo", "2|Pavogta"}));
    w->tabs()->setCurrentIndex(2);
    press(core::ActionNaujas);
    v = w->grid(2);
    v->setCurrentIndex(v->model()->index(v->model()->rowCount() - 1, 0));
    typeCell(v, "5");
    // The row has a code but no name, and it is still written.
    w->close();  // closing writes the pending rows of every list
    QApplication::processEvents();
    EXPECT_EQ(rows(ddf::PardPrz::table_, "PardPrzID", "ORDER BY PardPrzID"), (QStringList{"1", "5"}));
}

TEST_F(Dictionaries, ClassesListCardNumbersAndDeletion) {
    assetClass("1", "Pastatai", "1210", "1219", "6113");
    assetClass("2", "Mašinos", "1220", "1229", "6114");
    assetClass("10", "Kita", "1230", "1239", "6115");
    // Ties class 1 to a card, which later blocks its deletion. Classes 2 and 10 have no card.
    card("5", {{ddf::AMORT::Klase, "1"}});
    auto *list = open<core::DictionaryListWindow>("TfrmKlases");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->model()->rowCount(), 3);
    press(core::ActionNaujas);
    // This local variable hides the fixture's card() method for the rest of the test, so cards
    // must be added above it.
    auto *card = qobject_cast<core::DictionaryCardWindow *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->windowTitle(), "Nauja klasė");
    // The proposed number follows the highest by value: 10 gives 11. By text order 2 would be the
    // highest and the proposal would be 3.
    EXPECT_EQ(card->edit("klaseid")->text(), "11");
    typeInto(card->edit("pavadinima"), "Baldai");
    QTest::keyClick(card->edit("pavadinima"), Qt::Key_Return);
    typeInto(card->edit("TurtoSask"), "1240");
    press(core::ActionGerai);
    EXPECT_EQ(rows(ddf::klases::table_, "klaseid, pavadinima, TurtoSask", "WHERE klaseid = '11'"),
              QStringList{"11|Baldai|1240"});
    card->close();
    QApplication::processEvents();
    // The card window was the active one, so the list is activated again before its rows are
    // counted and its actions are pressed.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(list->grid()->model()->rowCount(), 4);
    // A class a card names stays; another goes after the question.
    list->grid()->setCurrentIndex(list->grid()->model()->index(0, 0));
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), "Negalima pašalinti šio įrašo!\r\nYra IT elementų, priklausiančių\r\nšiai klasei.");
    EXPECT_EQ(count(ddf::klases::table_), 4);
    // Row 1 is a class without cards, so the deletion goes through once the question is answered
    // with Yes, and the count falls from 4 to 3.
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), "Šalinsime įrašą?");
    EXPECT_EQ(count(ddf::klases::table_), 3);
}

// A class the cards name keeps its accounts (their depreciation and acts
// post to them): the card refuses to empty one, naming the cards, and keeps
// the edit and the focus on it; another account in its place, or a class no
// card names, saves.
TEST_F(Dictionaries, AClassTheCardsNameKeepsTheAccountsItHas) {
    assetClass("2", "Mašinos", "1220", "1229", "6114");
    assetClass("5", "Baldai", "1250", "1259", "6116");
    card("3", {{ddf::AMORT::Klase, "2"}});
    card("4", {{ddf::AMORT::Klase, "2"}});
    auto *list = open<core::DictionaryListWindow>("TfrmKlases");
    ASSERT_TRUE(list);
    // Opens the class in the given list row. The list must be active first, since the action goes
    // to the active window and a class card may have been there before. The result is null if the
    // window that comes up is not a class card, which the callers assert.
    const auto openClass = [&](int row) -> core::DictionaryCardWindow * {
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
        QApplication::processEvents();
        list->grid()->setCurrentIndex(list->grid()->model()->index(row, 0));
        press(core::ActionGerai);
        return qobject_cast<core::DictionaryCardWindow *>(area->activeSubWindow()->widget());
    };
    const QString refusal = QStringLiteral("Negalima ištrinti šios sąskaitos!\r\nYra IT elementų, priklausiančių\r\n"
                                           "šiai klasei: 3, 4");
    const char *const accounts[] = {"TurtoSask", "NusdSask", "SandSask"};
    // Each account is emptied in turn on a freshly opened card, so a refusal for one cannot hide
    // the result for another.
    for (const char *account : accounts) {
        SCOPED_TRACE(account);
        core::DictionaryCardWindow *c = openClass(0);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->edit("klaseid")->text(), "2");
        // Cleared so that texts() holds this round's message alone.
        prompter_.asked.clear();
        typeInto(c->edit(account), "");
        press(core::ActionGerai);
        EXPECT_EQ(prompter_.texts(), QStringList{refusal});
        EXPECT_EQ(rows(ddf::klases::table_, "TurtoSask, NusdSask, SandSask", "WHERE klaseid = '2'"),
                  QStringList{"1220|1229|6114"});
        EXPECT_EQ(c->edit(account)->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), c->edit(account));
        // The refused edit is still in the model. Discarding it lets the card close with nothing
        // pending, and the next round starts from the stored accounts.
        c->model().discard();
        c->close();
        QApplication::processEvents();
    }
    // Another expense account in its place is no drop.
    core::DictionaryCardWindow *c = openClass(0);
    ASSERT_TRUE(c);
    prompter_.asked.clear();
    // The field goes from 6114 to 6119 and is never saved empty, so the cards that name the class
    // do not matter.
    typeInto(c->edit("SandSask"), "6119");
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_EQ(rows(ddf::klases::table_, "SandSask", "WHERE klaseid = '2'"), QStringList{"6119"});
    c->close();
    QApplication::processEvents();
    // A class no card names may lose an account.
    c = openClass(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->edit("klaseid")->text(), "5");
    typeInto(c->edit("SandSask"), "");
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_EQ(rows(ddf::klases::table_, "TurtoSask, NusdSask, SandSask", "WHERE klaseid = '5'"),
              QStringList{"1250|1259|"});
}

TEST_F(Dictionaries, NextClassNumbers) {
    // An empty table starts the numbering at 1.
    EXPECT_EQ(NextClassNumber(dataFolder()), "1");
    assetClass("1", "a", "", "", "");
    assetClass("2", "b", "", "", "");
    assetClass("10", "c", "", "", "");
    // The keys are compared as numbers here: 10 is the greatest, so the next is 11, not 3 as text
    // order would give.
    EXPECT_EQ(NextClassNumber(dataFolder()), "11");
    // One key that is not a number switches the rule to text order, where A comes after 1, 10 and
    // 2.
    assetClass("A", "d", "", "", "");
    EXPECT_EQ(NextClassNumber(dataFolder()), "A1");  // the greatest key in text order, then "1"
}

TEST_F(Dictionaries, TheStatePickWindowHandsTheChosenCodeOn) {
    // A plain field outside the window stands for the caller's input. It is declared before the
    // window opens and must outlive the pick, because the request carries only its address.
    QLineEdit target;
    core::OpenRequest r(QStringLiteral("TfrmStovis"));
    r.PickTarget = &target;
    auto *w = open<TfrmStovis>(r);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "IT kortelės stovis");
    // The first row is current on opening, so one Down reaches the second state, and Enter chooses
    // it.
    QTest::keyClick(w->grid(), Qt::Key_Down);
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QApplication::processEvents();
    // The window is read after the events have run, so its object must still exist once the choice
    // has been handed on.
    EXPECT_EQ(w->chosenState().toInt(), 2);
    EXPECT_EQ(target.text(), "2");
}

}  // namespace
