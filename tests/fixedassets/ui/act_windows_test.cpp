// The acts, the card lists, the forming windows of own cards, the module
// parameters and the data checks as a person uses them.
#include "fa_window_fixture.h"

#include "core/company_settings.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/sort_grid.h"
#include "fixedassets/depreciation_run.h"
#include "fixedassets/ui/act_windows.h"
#include "fixedassets/ui/card_fields.h"
#include "fixedassets/ui/card_list_windows.h"
#include "fixedassets/ui/data_checks_window.h"
#include "fixedassets/ui/own_cards_window.h"
#include "fixedassets/ui/parameters_window.h"
#include "fixedassets/ui/transfer_windows.h"
#include "platform/ini/ini_file.h"
#include "support/held_settings_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Each test starts from two asset classes, one person with a position, and cards 101 and 102, both
// written off (state 3) and in no act. 101 has a value change and a depreciation row, 102 an
// opening depreciation alone, so the two reach their residual value by different routes. Several
// tests count or add up these cards, so another one here would shift their figures.
class ActWindows : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        assetClass("K1", "Įrenginiai", "1203", "1219", "6113");
        assetClass("K2", "Baldai", "1204", "1219", "6114");
        insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 1}, {ddf::asmenys::Pava, "Jonaitis, Jonas"}, {ddf::asmenys::Pareig, "Direktorius"}});
        // With the value change below, the value an act takes for this card is 1200.00 + 120.00 =
        // 1320.00.
        card("101", {{AM::Klase, "K1"}, {AM::PradVerte, 1200.0}, {AM::EksplData, "2024.01.15"}, {AM::PirkData, "2024.01.15"},
                     {AM::Stovis, 3}, {AM::NursData, "2024.06.20"}});
        valueChange("101", 1, "2024.03.10", 120);
        // 11 is the month's amount and 53 the total so far; the act takes the total, which leaves
        // 1320.00 - 53.00 = 1267.00.
        element("101", "2024.06", 11, 53);
        card("102", {{AM::Klase, "K2"}, {AM::PradVerte, 800.0}, {AM::PradNusdv, 300.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.25"}});
    }
    // The main window active again after a pick list or a modal window.
    void reactivate() {
        // Keyboard focus belongs to the active window, so the checks of focusWidget() and
        // hasFocus() need the host active again. A failing ASSERT leaves this helper only; the
        // calling test goes on.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    // Runs what a modal window needs once it is up (its own event loop).
    static void whenModal(const std::function<void(QWidget *)> &act) {
        // Has to be called before the key press that opens the modal window, since that press does
        // not return until the window is closed. The zero timer fires inside the modal window's
        // loop, and act is copied into it because the caller's function object may be gone by
        // then. act must close the window, or the test stays in the key press. With no modal
        // window up, act is not called.
        QTimer::singleShot(0, [act] {
            if (QWidget *m = QApplication::activeModalWidget()) act(m);
        });
    }
};

TEST_F(ActWindows, WriteOffActByKeysFromTheList) {
    auto *list = open<ActListWindow>("TfrmNA_List");
    ASSERT_TRUE(list);
    EXPECT_FALSE(enabled(core::ActionGerai));  // an empty list
    press(core::ActionNaujas);
    // The new act opens in a subwindow of its own, which becomes the active one; the list stays
    // open for the end of the test.
    auto *act = qobject_cast<ActWindow *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(act);
    EXPECT_EQ(act->edit("ID")->text(), "1");
    EXPECT_TRUE(act->edit("Data")->hasFocus());
    typeKeys(act->edit("Data"), "2024.06.30");
    QTest::keyClick(act->edit("Data"), Qt::Key_Return);  // on to "Vieta"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QLineEdit *approver = act->edit("Tvirtino");
    EXPECT_TRUE(approver->hasFocus());
    QTest::keyClick(approver, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 1);
    // The table holds one person, so the current row is code 1. Events are run before the edit is
    // read, so that the answer has arrived.
    core::pickListWindow().chooseCurrent();
    QApplication::processEvents();
    EXPECT_EQ(approver->text(), "1");
    EXPECT_EQ(act->nameLabel("Tvirtino")->text(), "Jonaitis, Jonas");
    reactivate();
    approver->setFocus();
    QTest::keyClick(approver, Qt::Key_Return);  // leaving it copies the position
    EXPECT_EQ(act->edit("Pareigos")->text(), "Direktorius");
    typeInto(act->edit("TvirtData"), "2024.07.01");
    // A line by '+' in "Inv. Nr.", picking 101 in the picker.
    QTableView *grid = act->lineGrid();
    grid->setFocus();
    whenModal([](QWidget *m) {
        auto *picker = qobject_cast<TfrmSelInvNr *>(m);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->candidateCount(), 2);
        QTest::keyClick(picker->grid(), Qt::Key_Return);  // the first: 101
    });
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    reactivate();
    ASSERT_EQ(act->act().lineCount(), 1);
    EXPECT_EQ(act->act().lineValue(0, "InvNr").toString(), "101");
    // 1200.00 plus the value change of 120.00, padded to ten characters; the next label has the
    // 53.00 total of the June row.
    EXPECT_EQ(act->totalLabel(0)->text(), "   1320.00");
    EXPECT_EQ(act->totalLabel(1)->text(), "     53.00");
    EXPECT_TRUE(enabled(core::ActionGerai));
    press(core::ActionGerai);
    EXPECT_EQ(rows(ddf::NURASAKT::table_, "ID, Data, Tvirtino, Pareigos, TvirtData"),
              QStringList{"1|2024.06.30|1|Direktorius|2024.07.01"});
    // The stored line carries its own amounts, with the residual worked out as 1320.00 - 53.00 =
    // 1267.00.
    EXPECT_EQ(rows(ddf::NADetalz::table_, "ID, Pos, InvNr, PradVerte, NusdvSuma, LikvVerte"), QStringList{"1|1|101|1320.00|53.00|1267.00"});
    // "Nauja operacija" on the ledger tab.
    act->pages()->setCurrentIndex(1);
    ASSERT_TRUE(act->newOperationButton()->isEnabled());
    QTest::mouseClick(act->newOperationButton(), Qt::LeftButton);
    // An act has one operation: once it is formed, the button to make one goes off and the button
    // to remove it comes on.
    EXPECT_FALSE(act->newOperationButton()->isEnabled());
    EXPECT_TRUE(act->removeOperationButton()->isEnabled());
    EXPECT_EQ(act->operationLabel(0)->text(), "1");
    EXPECT_EQ(act->operationGrid()->rowCount(), 3);
    EXPECT_EQ(act->operationLabel(3)->text(), "   1320.00");
    EXPECT_EQ(rows(ddf::NURASAKT::table_, "DTip, DNum"), QStringList{"13|1"});
    // The list shows the act when it comes back.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    ASSERT_EQ(list->actGrid()->rowCount(), 1);
    EXPECT_EQ(list->actGrid()->item(0, 3)->text(), "1320.00");
    EXPECT_EQ(list->lineGrid()->item(0, 0)->text(), "101");
    EXPECT_TRUE(enabled(core::ActionGerai));
}

// Two ways for a line not to stay in an act: a picker with nothing to answer adds none, and a
// typed card number held by another act takes its new line away again.
TEST_F(ActWindows, PickerAnswersEmptyAndTheLineGoes) {
    auto *act = open<ActWindow>("TfrmEksplAkt");
    ASSERT_TRUE(act);
    press(core::ActionNaujas);
    act->lineGrid()->setFocus();
    whenModal([](QWidget *m) {
        auto *picker = qobject_cast<TfrmSelInvNr *>(m);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->candidateCount(), 0);  // written-off cards are never put into service
        picker->reject();                        // the close box
    });
    // With no candidates there is no highlighted card, so the closed picker answers an empty
    // number; in the next test the same reject() brings a card.
    QTest::keyClick(act->lineGrid(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(act->act().lineCount(), 0);
    reactivate();
    // A typed number of a card in another act is refused, the line's input cancelled.
    card("201", {{AM::PradVerte, 500.0}});
    // Act 7 is written straight into the tables, header and line, so that card 201 is taken before
    // its number is typed into the open act.
    insert(ddf::EksplAkt::table_, {{"ID", 7}});
    insert(ddf::EADetalz::table_, {{"ID", 7}, {"Pos", 1}, {"InvNr", "201"}});
    QTest::keyClick(act->lineGrid(), Qt::Key_Insert);
    ASSERT_EQ(act->act().lineCount(), 1);
    typeCell(act->lineGrid(), "201");
    // The refusal names the act that holds the card, and the line added by Insert is gone: the
    // count returns to 0.
    EXPECT_EQ(prompter_.texts().last(), "201 įtrauktas į ekspl.aktą Nr. 7");
    EXPECT_EQ(act->act().lineCount(), 0);
}

// The close box answers the highlighted card, as Enter does.
TEST_F(ActWindows, PickerClosedByItsCloseBoxAnswersTheHighlightedCard) {
    auto *act = open<ActWindow>("TfrmNurasAkt");
    ASSERT_TRUE(act);
    press(core::ActionNaujas);
    act->lineGrid()->setFocus();
    whenModal([](QWidget *m) {
        auto *picker = qobject_cast<TfrmSelInvNr *>(m);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->candidateCount(), 2);  // 101 and 102, written off and in no act
        // One step down to 102, so that the highlighted card can be told apart from the first one,
        // 101.
        QTest::keyClick(picker->grid(), Qt::Key_Down);
        picker->reject();
    });
    QTest::keyClick(act->lineGrid(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(act->act().lineCount(), 1);
    EXPECT_EQ(act->act().lineValue(0, "InvNr").toString(), "102");
    // 102 has no depreciation row, so its opening depreciation counts: 800.00 - 300.00 = 500.00.
    EXPECT_DOUBLE_EQ(act->act().lineValue(0, "LikvVerte").toDouble(), 500.0);
}

// Follows an opening balance card from the question for its date to the totals in the list. 101
// and 102 are not balance cards, so the list starts empty and Naujas asks for the date first.
TEST_F(ActWindows, BalanceListNewCardByKeysOnly) {
    auto *list = open<CardListWindow>("TfrmITLikuc");
    ASSERT_TRUE(list);
    EXPECT_FALSE(enabled(core::ActionGerai));
    // Answers are laid in before the press, because the question is asked and answered while the
    // press is still running.
    prompter_.inputs = {"2024.01.01"};  // no balance cards: the date is asked
    press(core::ActionNaujas);
    EXPECT_EQ(moduleSettings().LIKUCIU_DATA, "2024.01.01");
    // The date goes both to the settings in memory and to the file; a fresh IniFile reads what was
    // really stored.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString("ITURTAS", "LIKUCIU_DATA"), "2024.01.01");
    auto *w = qobject_cast<OwnCardsWindow *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    CardFields *f = w->fields();
    EXPECT_EQ(f->edit(AM::KortData)->text(), "2024.01.01");
    EXPECT_TRUE(f->check(AM::Likutis)->isChecked());
    QLineEdit *number = f->edit(AM::InvNr);
    EXPECT_TRUE(number->hasFocus());
    typeInto(number, "500");
    QTest::keyClick(number, Qt::Key_Return);  // Pavadinimas
    // Each Enter takes the value and moves on, so the focused widget is the next field: name,
    // value, opening depreciation. A changed order of fields would put these texts in the wrong
    // ones.
    typeKeys(QApplication::focusWidget(), "Pastatas");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // PradVerte
    typeKeys(QApplication::focusWidget(), "5000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // PradNusdv
    typeKeys(QApplication::focusWidget(), "5200");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Above the value is taken here: the liquidation value goes negative.
    EXPECT_EQ(f->edit(AM::LikvVerte)->text(), "-200.00");
    press(core::ActionGerai);
    // ITurtID is not typed: a card formed from the balance list gets 999999999, a hand card in a
    // later test 999999998.
    EXPECT_EQ(rows(AM::table_, "InvNr, ITurtID, Likutis, KortData, PradVerte, PradNusdv, LikvVerte", "WHERE InvNr = '500'"),
              QStringList{"500|999999999|1|2024.01.01|5000.00|5200.00|-200.00"});
    // Back in the list: the card, the date and the totals.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    // The totals cover the balance cards and leave out 101 and 102, though both have a value.
    EXPECT_EQ(list->countLabel()->text(), "1");
    EXPECT_EQ(list->valueLabel()->text(), "   5000.00");
    EXPECT_EQ(list->depreciationLabel()->text(), "   5200.00");
    EXPECT_EQ(list->dateLabel()->text(), "2024.01.01");
}

// The opening balance of the worked example: 10% liquidation value of
// 5000.00 is 500.00; its first month depreciates (5000 - 500) / 120 = 37.50
// on top of the 1500.00 typed.
TEST_F(ActWindows, OpeningBalanceCardThroughItsFirstRun) {
    // Set before the windows open, so that the new card works out its liquidation value as a
    // percentage of its value.
    ini::IniFile pdb(pdbPath());
    ASSERT_TRUE(pdb.writeString("ITURTAS", "DEFAULT_LV", "10%"));
    // A company of its own: no depreciation rows of later months.
    testsupport::RemoveRows(dataFolder(), QString::fromLatin1(ddf::ELEMENT::table_), {"101"});
    auto *list = open<CardListWindow>("TfrmITLikuc");
    ASSERT_TRUE(list);
    prompter_.inputs = {"2024.01.01"};
    press(core::ActionNaujas);
    auto *w = qobject_cast<OwnCardsWindow *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    CardFields *f = w->fields();
    typeInto(f->edit(AM::InvNr), "600");
    QTest::keyClick(f->edit(AM::InvNr), Qt::Key_Return);  // Pavadinimas
    typeKeys(QApplication::focusWidget(), "Pastatas");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // PradVerte
    typeKeys(QApplication::focusWidget(), "5000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // PradNusdv
    typeKeys(QApplication::focusWidget(), "1500");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f->edit(AM::LikvVerte)->text(), "500.00");
    // Ten percent a year means ten years, the 120 months over which the 4500.00 above the
    // liquidation value is spread.
    typeInto(f->edit(AM::AmNorma), "10");
    QTest::keyClick(f->edit(AM::AmNorma), Qt::Key_Tab);
    typeInto(f->edit(AM::Klase), "K1");
    QTest::keyClick(f->edit(AM::Klase), Qt::Key_Tab);
    press(core::ActionGerai);
    EXPECT_EQ(rows(AM::table_, "InvNr, ITurtID, Likutis, KortData, PradVerte, PradNusdv, LikvVerte, AmNorma, Klase",
                   "WHERE InvNr = '600'"),
              QStringList{"600|999999999|1|2024.01.01|5000.00|1500.00|500.00|10.00|K1"});

    // The run works on the cards in the data folder, not on the open window, so the card has to be
    // saved by now.
    DepreciationRun run(dataFolder(), moduleSettings());
    RunRequest request;
    request.period = QStringLiteral("2024.01");
    request.ledgerDate = QStringLiteral("2024.01.31");
    ASSERT_EQ(run.Run(request).outcome, RunResult::Outcome::Written);
    // AmSuma is the month alone, AmIsViso the total with the opening depreciation: 1500.00 + 37.50
    // = 1537.50.
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "InvNr, SkaicData, AmSuma, AmIsViso", "WHERE InvNr = '600'"),
              QStringList{"600|2024.01|37.50|1537.50"});
}

// DEFAULT_Nr 1 numbers a hand card by its class, so the focus starts on the class and the number
// follows from it. The rest shows how a number already in use is treated, whether typed or left by
// a copy.
TEST_F(ActWindows, HandCardsNumberedByClassAndADuplicateRefused) {
    ini::IniFile pdb(pdbPath());
    ASSERT_TRUE(pdb.writeString("ITURTAS", "DEFAULT_Nr", "1"));
    // The number to follow: the next card of K1 becomes 3017 + 1 = 3018, although 101 is of the
    // same class.
    card("3017", {{AM::Klase, "K1"}, {AM::ITurtID, kHandFormedCard}});
    auto *w = open<OwnCardsWindow>("TfrmTurtas1");
    ASSERT_TRUE(w);
    press(core::ActionNaujas);
    QLineEdit *klase = w->fields()->edit(AM::Klase);
    EXPECT_TRUE(klase->hasFocus());
    typeKeys(klase, "K1");
    QTest::keyClick(klase, Qt::Key_Return);
    EXPECT_EQ(w->fields()->edit(AM::InvNr)->text(), "3018");
    // A taken number typed for a new card: the error and the focus back.
    QLineEdit *number = w->fields()->edit(AM::InvNr);
    typeInto(number, "101");
    QTest::keyClick(number, Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts().last(), "Toks Inv. Nr. jau yra sukurtas!\r\nPasirinkite kitą.");
    EXPECT_TRUE(number->hasFocus());
    typeInto(number, "3018");
    press(core::ActionGerai);
    EXPECT_EQ(rows(AM::table_, "InvNr, ITurtID, Klase, Stovis, SkaicMetodas", "WHERE InvNr = '3018'"),
              QStringList{"3018|999999998|K1|1|1"});
    // "Kopija" is numbered "Keisti!"; a second such copy is refused by the key.
    press(core::ActionKopija);
    EXPECT_EQ(number->text(), "Keisti!");
    // The first copy is stored under its placeholder number all the same; the message is a notice,
    // not a refusal.
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts().last(), "Nurodykite Inv. Nr.");
    press(core::ActionKopija);
    prompter_.asked.clear();
    press(core::ActionGerai);
    // 101, 102, 3017, 3018 and one Keisti! make five: the second copy met the first one's key and
    // was not stored.
    EXPECT_EQ(count(AM::table_), 5);
    EXPECT_EQ(prompter_.texts().size(), 2);  // the notice and the refusal
}

// Numbered by the whole register: "Naujas" shows the proposed number in its
// edit, the focus on it, and says nothing before the user has done anything.
TEST_F(ActWindows, AHandCardNumberedByTheRegisterOpensWithoutAMessage) {
    ini::IniFile pdb(pdbPath());
    ASSERT_TRUE(pdb.writeString("ITURTAS", "DEFAULT_Nr", "0"));
    auto *w = open<OwnCardsWindow>("TfrmTurtas1");
    ASSERT_TRUE(w);
    prompter_.asked.clear();
    press(core::ActionNaujas);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    QLineEdit *number = w->fields()->edit(AM::InvNr);
    EXPECT_FALSE(number->text().isEmpty());
    EXPECT_TRUE(number->hasFocus());
}

// The list holds hand-formed cards that are not in state 3. Of the five cards in the table 101,
// 102 and 3 are in that state and stay out; 1 and 2 remain, worth 10.00 + 20.00 = 30.00.
TEST_F(ActWindows, NewCardsListKeepsItsConditionThroughAFilter) {
    card("1", {{AM::ITurtID, kHandFormedCard}, {AM::PradVerte, 10.0}});
    card("2", {{AM::ITurtID, kHandFormedCard}, {AM::PradVerte, 20.0}, {AM::Stovis, 9}});
    card("3", {{AM::ITurtID, kHandFormedCard}, {AM::PradVerte, 40.0}, {AM::Stovis, 3}});
    auto *list = open<CardListWindow>("TfrmITurtas1");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->gridModel()->rowCount(), 2);  // written off left out, state 9 in
    EXPECT_EQ(list->countLabel()->text(), "2");
    EXPECT_EQ(list->valueLabel()->text(), "     30.00");
    // A filter run with no rows gives the list its own rows back, not every card.
    QTest::mouseClick(list->filterButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(list->filterButton()->FilterForm());
    list->filterButton()->FilterForm()->SpeedButton3Click();
    list->filterButton()->FilterForm()->SBFilterClick();
    QApplication::processEvents();
    // A filter works on top of the list's condition and does not replace it; five rows here would
    // mean the condition was lost.
    EXPECT_EQ(list->grid()->gridModel()->rowCount(), 2);
    EXPECT_EQ(list->printedRows().size(), 2);
}

TEST_F(ActWindows, ParametersStoredOnCloseAndANonNumberKeepsTheWindow) {
    auto *w = open<TfrmITParams>("TfrmITParams");
    ASSERT_TRUE(w);
    // A test click goes to the middle of the widget by default. On a wide radio button that can
    // lie past its caption, where a click does not check it, hence the point near the left edge.
    QTest::mouseClick(w->yearsButton(), Qt::LeftButton, {}, QPoint(8, w->yearsButton()->height() / 2));  // its circle
    ASSERT_TRUE(w->yearsButton()->isChecked()) << w->yearsButton()->width() << "x" << w->yearsButton()->height();
    typeInto(w->edit("LPP"), "6x");
    // Gerai stores the parameters and closes the window, except when a field cannot be read as a
    // number: then one message is given and the window stays, to be mended.
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
    EXPECT_EQ(area->subWindowList().size(), 1);
    typeInto(w->edit("LPP"), "60");
    // A comma is taken as the decimal sign and stored as a point: 0,5 is 0.5 in the file.
    typeInto(w->edit("RIDAKOEF"), "0,5");
    press(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().size() == 1);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString("ITURTAS", "CALCMODE"), "M");
    EXPECT_EQ(pdb.readString("ITURTAS", "LPP"), "60");
    EXPECT_EQ(pdb.readString("ITURTAS", "RIDAKOEF"), "0.5");
}

// Another workstation writing the settings file: the parameters not written
// are told as every settings write is, and the window closes all the same.
TEST_F(ActWindows, ParametersNotWrittenAreToldAndTheWindowCloses) {
    auto *w = open<TfrmITParams>("TfrmITParams");
    ASSERT_TRUE(w);
    // Shortens the wait for the held file to 50 ms, so that the write gives up soon and the test
    // stays quick.
    w->pdbWaitMs = 50;
    typeInto(w->edit("LPP"), "60");
    testsupport::HeldSettingsFile elsewhere(pdbPath());
    ASSERT_TRUE(elsewhere.held());
    prompter_.asked.clear();
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{"Duomenų bazės nustatymų failą " + pdbPath() +
                                             " šiuo metu rašo kita darbo vieta. Pakartokite vėliau."});
    EXPECT_TRUE(area->subWindowList().isEmpty());
    elsewhere.release();
    EXPECT_FALSE(ini::IniFile(pdbPath()).valueExists("ITURTAS", "LPP"));
}

// The balance date asked while another workstation writes the settings
// file: not written, told, and no card opened (it would take its date from
// the file); "Naujas" again once the file is free goes on.
TEST_F(ActWindows, ABalanceDateNotWrittenIsTold) {
    auto *list = open<CardListWindow>("TfrmITLikuc");
    ASSERT_TRUE(list);
    list->pdbWaitMs = 50;
    testsupport::HeldSettingsFile elsewhere(pdbPath());
    ASSERT_TRUE(elsewhere.held());
    prompter_.inputs = {"2024.01.01"};
    prompter_.asked.clear();
    // The question comes first and is answered; the write that follows it fails, so the two
    // messages appear in this order.
    press(core::ActionNaujas);
    EXPECT_EQ(prompter_.texts(), QStringList({"Pasirinkite datą arba spauskite <ENTER>",
                                              "Duomenų bazės nustatymų failą " + pdbPath() +
                                                  " šiuo metu rašo kita darbo vieta. Pakartokite vėliau."}));
    // File, memory and label have to agree that there is no date. A date kept in memory alone
    // would differ from the file, from which a new card is dated.
    EXPECT_FALSE(ini::IniFile(pdbPath()).valueExists("ITURTAS", "LIKUCIU_DATA"));
    EXPECT_TRUE(moduleSettings().LIKUCIU_DATA.isEmpty());
    EXPECT_TRUE(list->dateLabel()->text().isEmpty());
    EXPECT_EQ(area->subWindowList().size(), 1);

    elsewhere.release();
    prompter_.inputs = {"2024.01.01"};
    prompter_.asked.clear();
    // The date is asked a second time, since the first answer was not kept, and this time no
    // notice follows.
    press(core::ActionNaujas);
    EXPECT_EQ(prompter_.texts(), QStringList{"Pasirinkite datą arba spauskite <ENTER>"});
    EXPECT_EQ(ini::IniFile(pdbPath()).readString("ITURTAS", "LIKUCIU_DATA"), "2024.01.01");
    EXPECT_EQ(list->dateLabel()->text(), "2024.01.01");
    auto *w = qobject_cast<OwnCardsWindow *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fields()->edit(AM::KortData)->text(), "2024.01.01");
}

// Gerai runs the checks once: afterwards it is off and printing is on. Card 9 has no class, so the
// run finds at least one error and there is something to print.
TEST_F(ActWindows, DataChecksRunAndPrint) {
    card("9", {{AM::PradVerte, 10.0}});  // no class
    auto *w = open<TfrmItPatikr>("TfrmItPatikr");
    ASSERT_TRUE(w);
    EXPECT_TRUE(enabled(core::ActionGerai));
    press(core::ActionGerai);
    EXPECT_FALSE(enabled(core::ActionGerai));
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    EXPECT_FALSE(w->pressLabel()->isVisible());
    EXPECT_EQ(w->protocolList()->item(w->protocolList()->count() - 1)->text(), "Pabaiga. Duomenys patikrinti");
    // The ASSERT stops the test here, before a protocol without errors would be printed.
    ASSERT_GT(w->errorGrid()->rowCount(), 0);
    const QString pdf = QDir(work_.path()).filePath("protokolas.pdf");
    // PrintProtocol also hands back a description of the pages, and its text dump is searched here
    // in place of the PDF.
    const core::PageDescription d = w->PrintProtocol(pdf);
    const QString dump = d.dump();
    EXPECT_TRUE(dump.contains("Klaidų protokolas"));
    EXPECT_TRUE(dump.contains("Lapo Nr 1"));
    EXPECT_TRUE(dump.contains("Inv.Nr"));
}

// Card 205 goes from department 1 to 2 in steps that depend on each other: codes, selection, tick,
// update, act. Selecting is off until the code to move from is in. 101 and 102 are given no
// department, so the selection finds one card.
TEST_F(ActWindows, MassTransferByKeysFormsTheActAndOpensIt) {
    insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
    insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 2}, {ddf::Padal::Pava, "Sandėlis"}});
    card("205", {{AM::Padal, 1}, {AM::PradVerte, 2400.0}});
    auto *w = open<MassTransferWindow>("TfrmITPerkelPAPA");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->selectButton()->isEnabled());
    QLineEdit *from = w->codeEdit(2);
    from->setFocus();
    typeKeys(from, "1");
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(w->codeName(2)->text(), "Gamyba");
    EXPECT_TRUE(w->selectButton()->isEnabled());
    QLineEdit *to = w->codeEdit(4);
    to->setFocus();
    // There is no department 7: leaving the edit reports it and the focus returns, so that the
    // right code can be typed over it.
    typeKeys(to, "7");
    QTest::keyClick(to, Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), "Tokio kodo nėra !!!");
    EXPECT_TRUE(to->hasFocus());
    typeInto(to, "2");
    QTest::keyClick(to, Qt::Key_Return);
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    EXPECT_EQ(w->selectionCount()->text(), "1");
    ASSERT_EQ(w->selectionGrid()->rowCount(), 1);
    w->selectionGrid()->item(0, 0)->setCheckState(Qt::Checked);
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->updateButton(), Qt::LeftButton);
    EXPECT_EQ(w->moveCount()->text(), "1");
    QTest::mouseClick(w->actButton(), Qt::LeftButton);
    auto *editor = qobject_cast<TfrmPerkAkt *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->edit("ID")->text(), "1");
    // The kind follows from the two codes filled in, department to department, and decides which
    // panel shows: the department one is visible, the class one hidden.
    EXPECT_EQ(editor->kindLabel()->text(), "Padalinys -> Padalinys");
    EXPECT_TRUE(editor->departmentPanel()->isVisible());
    EXPECT_FALSE(editor->classPanel()->isVisible());
    EXPECT_EQ(editor->nameLabel("Padal2")->text(), "Sandėlis");
    EXPECT_EQ(editor->totalLabel()->text(), "   2400.00");
    EXPECT_EQ(rows(AM::table_, "Padal", "WHERE InvNr = '205'"), QStringList{"2"});
    // The header completed: navigating asks first, closing saves without a question.
    typeInto(editor->edit("Vieta"), "Kaunas");
    prompter_.asked.clear();
    editor->close();
    QApplication::processEvents();
    EXPECT_EQ(rows(ddf::PerkAkt::table_, "Vieta"), QStringList{"Kaunas"});
}

TEST_F(ActWindows, HandoverActFilledByTheNumberKeys) {
    card("401", {{AM::Klase, "K1"}, {AM::PradVerte, 1000.0}, {AM::Padal, 1}});
    auto *w = open<TfrmITPerdav>("TfrmITPerdav");
    ASSERT_TRUE(w);
    press(core::ActionNaujas);
    EXPECT_EQ(w->edit("Nr")->text(), "1");
    QLineEdit *number = w->edit("InvNr");
    number->setFocus();
    whenModal([](QWidget *m) {
        auto *picker = qobject_cast<TfrmSelInvNr *>(m);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->candidateCount(), 1);  // state below 3 only
        QTest::keyClick(picker->grid(), Qt::Key_Return);
    });
    // The plain plus, without the keypad modifier, opens the picker from this edit too.
    QTest::keyClick(number, Qt::Key_Plus);
    reactivate();
    EXPECT_EQ(number->text(), "401");
    // Choosing a card fills the act from it: its value, and as DebS the first account of its class
    // K1. The focus then lands on IslKodas, past the filled fields.
    EXPECT_EQ(w->edit("PradVerte")->text(), "1000.00");
    EXPECT_EQ(w->edit("DebS")->text(), "1203");
    EXPECT_TRUE(w->edit("IslKodas")->hasFocus());
    // A member code not in the dictionary: reported, the focus back.
    w->pages()->setCurrentIndex(1);
    QLineEdit *member = w->edit("Kom1");
    typeInto(member, "9");
    QTest::keyClick(member, Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts().last(), "Tokio kodo nėra !!!");
    typeInto(member, "1");
    QTest::keyClick(member, Qt::Key_Return);
    EXPECT_EQ(w->edit("Pareig1")->text(), "Direktorius");
    press(core::ActionGerai);
    EXPECT_EQ(rows(ddf::ITPerdav::table_, "Nr, InvNr, PradVerte, Kom1, Pareig1"), QStringList{"1|401|1000.00|1|Direktorius"});
    press(core::ActionPasalinti);  // no question
    EXPECT_EQ(count(ddf::ITPerdav::table_), 0);
}

// A person code the employees do not hold, typed into a new act: leaving
// its edit (by Tab, by the mouse, or not before "Gerai") says "Tokio kodo
// nėra !!!", "Gerai" refuses the save with the same words, the act's page
// and the focus on the edit, nothing stored; the code mended, the act is.
TEST_F(ActWindows, AnUnknownPersonOfTheHandoverActIsRefusedByItsSave) {
    enum Leave { ByTab, ByMouse, NotLeft };
    // Each row pairs a way of leaving the edit with the page the edit is on. Both pages occur, so
    // the check after Gerai shows that the refusal keeps or brings back the right one.
    const struct {
        const char *name, *field;
        int page;
        Leave leave;
    } cases[] = {{"the head, left by Tab", "Boss", 0, ByTab},
                 {"a member, left by the mouse", "Kom1", 1, ByMouse},
                 {"who handed over, Gerai from it", "Perdave", 1, NotLeft}};
    auto *w = open<TfrmITPerdav>("TfrmITPerdav");
    ASSERT_TRUE(w);
    // Acts stored so far. It is also the number of the latest act, as they are numbered 1, 2, 3.
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.asked.clear();
        press(core::ActionNaujas);
        w->pages()->setCurrentIndex(c.page);
        QLineEdit *person = w->edit(c.field);
        typeInto(person, "9");
        if (c.leave == ByTab)
            QTest::keyClick(person, Qt::Key_Tab);
        else if (c.leave == ByMouse)
            QTest::mouseClick(w->edit("Kom2"), Qt::LeftButton);
        QApplication::processEvents();
        // Leaving the edit has told it once already; for NotLeft the first message comes with
        // Gerai. After Gerai the three cases therefore stand at 2, 2 and 1.
        const int told = c.leave == NotLeft ? 0 : 1;
        // QStringList(n, text) is a list of n equal texts, so with 0 it expects no message at all.
        EXPECT_EQ(prompter_.texts(), QStringList(told, "Tokio kodo nėra !!!"));
        press(core::ActionGerai);
        EXPECT_EQ(prompter_.texts(), QStringList(told + 1, "Tokio kodo nėra !!!"));
        EXPECT_EQ(w->pages()->currentIndex(), c.page);
        EXPECT_EQ(QApplication::focusWidget(), person);
        EXPECT_EQ(count(ddf::ITPerdav::table_), saved);
        typeInto(person, "1");
        QTest::keyClick(person, Qt::Key_Return);
        press(core::ActionGerai);
        EXPECT_EQ(prompter_.texts().size(), told + 1) << prompter_.texts().join('|').toStdString();
        ++saved;
        // The act of this case is the row at index saved - 1; for the second case that is 2|1.
        // value() gives an empty string for a missing row, so the check fails without stopping the
        // run.
        EXPECT_EQ(rows(ddf::ITPerdav::table_, QStringLiteral("Nr, %1").arg(QString::fromLatin1(c.field))).value(saved - 1),
                  QStringLiteral("%1|1").arg(saved));
    }
}

}  // namespace
