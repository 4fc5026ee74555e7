/*
 * Drives the goods card through its public calls against small tables: one item, 12001 in group
 * 12, with one price, plus three price lists and two VAT codes. A test builds an open request, for
 * an existing item, for a new one or with the goods picker's values, and constructs the card from
 * it. It then types into fields, works the price and name grids and saves, moves or deletes.
 * Results are read from the fields, from the questions recorded in prompter_ and from the tables.
 * The company settings are shared state, so the fixture sets them before a card is built and puts
 * them back afterwards.
 */
#include "refdata/ui/goods_card_window.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "refdata/goods_card_rows.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "refdata/refdata_fixture.h"
#include "refdata/open_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// What the goods picker hands the card.
refdata::GoodsCardRequest pickerValues(const QString &context = QString(), int group = 0) {
    // The defaults stand for a picker request without context or group, enough for an existing
    // item. Tests for a new item pass both, and the card then starts with that group filled in.
    refdata::GoodsCardRequest v;
    v.OpenedFromPicker = 1;
    v.PickContext = context;
    v.NewGoodsGroup = group;
    return v;
}

QString cw(const char *name) { return QString::fromLatin1(name); }

class GoodsCardWindowTest : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    // Fixes the formats and rights the tests count on: sale prices have 2 decimals ("2.50") and
    // costs 3 ("1.250"), and prices may be edited unless a test turns that off.
    void SetUp() override {
        SessionFixture::SetUp();
        using namespace ddf;
        // Copied before the changes below, so that TearDown can put back the settings as they
        // were.
        saved_ = core::companySettings();
        core::companySettings().company.Pard_Kain = 2;
        core::companySettings().company.Pirk_Kain = 3;
        core::companySettings().company.Pr_Kiek = 2;
        core::companySettings().KoreguotiKaina = true;
        core::companySettings().Nuo = -1;
        core::companySettings().Iki = -1;
        emptyTables({prekes::table_, kainos::table_, kainrst::table_, PrekesPavad::table_, pvm::table_, Lentyna::table_,
                     pirkim2::table_, pard2::table_, pvid2::table_});
        put(Lentyna::table_, {{Lentyna::Lnr, 12}, {Lentyna::LPav, "Varžtai"}});
        put(pvm::table_, {{pvm::PVMKod, 1}, {pvm::PVMPr1, 21.0}});
        // Both codes are 21 %, but held in different fields: code 1 in PVMPr1 and code 2 in
        // PVMPr2. The tests compute with both.
        put(pvm::table_, {{pvm::PVMKod, 2}, {pvm::PVMPr2, 21.0}});
        // Three price lists exist, but the item below has a price in list 1 alone. A card
        // therefore starts with one price row and has three after showAllPrices.
        for (int list : {1, 2, 3}) put(kainrst::table_, {{kainrst::Kodas, list}, {kainrst::Pavadinimas, "Sąrašas"}});
        put(prekes::table_, {{prekes::PrKodas, 12001}, {prekes::PrPav, "Varžtas"}, {prekes::LNr, 12},
                             {prekes::RKaina, 2.5}, {prekes::Kaina, 1.25}, {prekes::PVMKodas, 1}, {prekes::KomplP, 1}});
        put(kainos::table_, {{kainos::Preke, 12001}, {kainos::Kainorastis, 1}, {kainos::Kaina, 3.0}});
    }
    // The pick list is reached through a global function and does not belong to a card, so it is
    // destroyed here, while the session still stands.
    void TearDown() override {
        core::destroyPickListWindow();
        core::companySettings() = saved_;
        SessionFixture::TearDown();
    }
    // Request for an existing item; the new-record flag is left unset.
    core::OpenRequest showing(qint64 code) {
        core::OpenRequest r(QStringLiteral("TNprek"));
        r.RecordKey = code;
        return r;
    }
    core::CompanySettings saved_;
};

TEST_F(GoodsCardWindowTest, ShowsTheItemInItsFormatsAndKeepsTheKitFlag) {
    refdata::GoodsCardWindow w(showing(12001));
    EXPECT_EQ(w.windowTitle(), "Atsargos (paslaugos) peržiūra");
    EXPECT_EQ(w.edit(cw(ddf::prekes::RKaina))->text(), "2.50");
    EXPECT_EQ(w.edit(cw(ddf::prekes::Kaina))->text(), "1.250");
    EXPECT_TRUE(w.edit(cw(ddf::prekes::PrKodas))->isReadOnly());
    EXPECT_TRUE(w.kitBox()->isChecked());
    // A click must leave the box as it was. The save button checked next also shows that the click
    // did not count as a change.
    w.kitBox()->click();
    EXPECT_TRUE(w.kitBox()->isChecked());
    EXPECT_FALSE(w.saveButton()->isVisibleTo(&w));
    EXPECT_EQ(w.priceRows()->rowCount(), 1);
    EXPECT_EQ(w.panelEdit("Bazine")->text(), "2.50");
}

TEST_F(GoodsCardWindowTest, WithoutThePriceRightThePricesAreShownOnly) {
    for (const bool adjust : {false, true}) {
        SCOPED_TRACE(adjust);
        // Set before the card is constructed, so that the whole card is built under the right
        // being tested.
        core::companySettings().KoreguotiKaina = adjust;
        refdata::GoodsCardWindow w(showing(12001));
        w.show();
        // Qt gives keyboard focus to a widget in the active window, so the card is shown and
        // activated before setFocus.
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.edit(cw(ddf::prekes::RKaina))->isReadOnly(), !adjust);
        EXPECT_EQ(w.edit(cw(ddf::prekes::KainaSuPVM))->isReadOnly(), !adjust);
        EXPECT_EQ(w.pages()->isTabEnabled(1), adjust);
        EXPECT_FALSE(w.edit(cw(ddf::prekes::PrPav))->isReadOnly());
        // Typed keys reach the sale price only with the right.
        QLineEdit *price = w.edit(cw(ddf::prekes::RKaina));
        price->setFocus();
        // With all text selected the typed 7 replaces "2.50" whole. A read-only field ignores the
        // key and keeps its text.
        price->selectAll();
        QTest::keyClicks(price, "7");
        EXPECT_EQ(price->text(), adjust ? "7" : "2.50");
        // So does a click on the price-list page.
        QTabBar *bar = w.pages()->tabBar();
        // Makes sure that the tab about to be clicked is the price-list page. A disabled tab
        // ignores the click, so page 0 stays current.
        ASSERT_EQ(bar->tabText(1), "Kainoraščiai");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_EQ(w.pages()->currentIndex(), adjust ? 1 : 0);
    }
}

TEST_F(GoodsCardWindowTest, LeavingEditsChecksAndComputes) {
    using namespace ddf;
    refdata::GoodsCardWindow w(showing(12001));
    struct Case {
        const char *field;
        const char *typed;
        bool leaves;  // false: the edit keeps the focus
        const char *message;  // "" none
    };
    // Two kinds of refusal: an unknown group or VAT code holds the focus, while a bad supplier is
    // reported but lets the focus go. The last case is valid, with a decimal comma, and asks
    // nothing.
    const Case cases[] = {
        {prekes::LNr, "99", false, "Kodo 99 nėra žodynuose!"},
        {prekes::PVMKodas, "7", false, "Kodo 7 nėra žodynuose!"},
        {prekes::Tiekejas, "987654", true, "Kodo 987654 nėra žodynuose!"},
        {prekes::Tiekejas, "x1", true, "Klaidingas numeris ( gali būti tik skaičiai ): x1"},
        {prekes::MinRez, "2,5", true, ""},
    };
    // All cases run on one card, so what they leave behind stays for the steps below. The
    // questions are cleared on each pass, and with none asked the join gives an empty text,
    // matching a case without a message.
    for (const Case &c : cases) {
        prompter_.asked.clear();
        EXPECT_EQ(w.typeInto(cw(c.field), QString::fromUtf8(c.typed)), c.leaves) << c.field;
        EXPECT_EQ(prompter_.texts().join("|"), QString::fromUtf8(c.message)) << c.field;
    }
    // Both supplier cases let the focus go, but the refused number must not stay in the field.
    EXPECT_EQ(w.edit(cw(prekes::Tiekejas))->text(), "");
    EXPECT_EQ(w.supplierName()->text(), "");
    // Replaces the refused 99 with a real group; the same is done for the VAT code below, before
    // the card is saved.
    ASSERT_TRUE(w.typeInto(cw(prekes::LNr), "12"));
    EXPECT_EQ(w.edit(cw(prekes::MinRez))->text(), "2.50");
    // Sale price 100 at 21 %: 121.00; the typed gross 121.00 keeps the sale price.
    ASSERT_TRUE(w.typeInto(cw(prekes::PVMKodas), "1"));
    ASSERT_TRUE(w.typeInto(cw(prekes::RKaina), "100"));
    EXPECT_EQ(w.edit(cw(prekes::KainaSuPVM))->text(), "121.00");
    ASSERT_TRUE(w.typeInto(cw(prekes::KainaSuPVM), "121"));
    EXPECT_EQ(w.edit(cw(prekes::RKaina))->text(), "100.00");
    // Working back from the gross price: 12.09 / 1.21 = 9.9917, shown as 9.99.
    ASSERT_TRUE(w.typeInto(cw(prekes::KainaSuPVM), "12.09"));
    EXPECT_EQ(w.edit(cw(prekes::RKaina))->text(), "9.99");
    // Cost and surcharge give the sale price.
    ASSERT_TRUE(w.typeInto(cw(prekes::AntNuol), "60"));
    EXPECT_EQ(w.edit(cw(prekes::AntNuol))->text(), "60.00");
    EXPECT_EQ(w.edit(cw(prekes::RKaina))->text(), "2.00");
    EXPECT_EQ(w.edit(cw(prekes::KainaSuPVM))->text(), "2.42");
    EXPECT_TRUE(w.saveButton()->isVisibleTo(&w));
    ASSERT_TRUE(w.saveCard());
    const auto t = testsupport::FindRow(dataFolder(), cw(prekes::table_), {12001});
    ASSERT_TRUE(t.has_value());
    // The stored values are compared as numbers, free of display formats. The kit flag must come
    // through a save of other fields unchanged.
    EXPECT_DOUBLE_EQ(t->number(cw(prekes::RKaina)), 2.0);
    EXPECT_DOUBLE_EQ(t->number(cw(prekes::MinRez)), 2.5);
    EXPECT_EQ(t->integer(cw(prekes::KomplP)), 1);
}

TEST_F(GoodsCardWindowTest, APickerRequestProposesTheCodeAndSavesAllThree) {
    using namespace ddf;
    // Declared before the card, so the field the card writes its code into outlives it.
    QLineEdit target;
    core::OpenRequest r(QStringLiteral("TNprek"));
    r.NewRecordRequested = 1;
    r.carry(pickerValues(QStringLiteral("11"), 12));
    r.PickTarget = &target;
    refdata::GoodsCardWindow w(r);
    EXPECT_EQ(w.windowTitle(), "Atsargos (paslaugos) - nauja");
    // The highest code is 12001, so 12002 is proposed. It can still be changed, unlike the code of
    // an existing item.
    EXPECT_EQ(w.edit(cw(prekes::PrKodas))->text(), "12002");
    EXPECT_EQ(w.edit(cw(prekes::LNr))->text(), "12");
    EXPECT_FALSE(w.edit(cw(prekes::PrKodas))->isReadOnly());
    EXPECT_EQ(w.priceRows()->rowCount(), 0);
    // The VAT code goes in before the prices, since the gross price of a grid row is worked out
    // from it.
    ASSERT_TRUE(w.typeInto(cw(prekes::PVMKodas), "2"));
    w.showAllPrices();
    ASSERT_EQ(w.priceRows()->rowCount(), 3);
    // A grid price of 10 at a 21 % code whose prices include VAT: 12.10.
    ASSERT_TRUE(w.priceRows()->setText(0, w.priceRows()->columnOf(cw(kainos::Kaina)), "10"));
    EXPECT_DOUBLE_EQ(w.priceRows()->value(0, cw(kainos::KainaSuPVM)).toDouble(), 12.1);
    // Columns 0 and 2 are typed by hand; column 1 is not, yet it must hold something afterwards.
    const int row = w.nameRows()->appendBlankRow();
    ASSERT_TRUE(w.nameRows()->setText(row, 0, "2"));
    ASSERT_TRUE(w.nameRows()->setText(row, 2, "Bolt"));
    EXPECT_EQ(w.nameRows()->data(w.nameRows()->index(row, 1)).toString().isEmpty(), false);
    ASSERT_TRUE(w.saveCard());
    // The save hands the code to the picker's field and stores all three parts: a second item,
    // three prices beside the seeded one, and one name. Prices of lists left without a typed value
    // are stored too.
    EXPECT_EQ(target.text(), "12002");
    EXPECT_EQ(rows(prekes::table_), 2);
    EXPECT_EQ(rows(kainos::table_), 4);
    EXPECT_EQ(rows(PrekesPavad::table_), 1);
}

TEST_F(GoodsCardWindowTest, ANewItemFromTheListTakesTheGroupChosenInThePickList) {
    using namespace ddf;
    // Group 13 has no goods, which makes its first code differ from the one proposed before the
    // choice.
    put(Lentyna::table_, {{Lentyna::Lnr, 13}, {Lentyna::LPav, "Vinys"}});
    core::OpenRequest r(QStringLiteral("TNprek"));
    r.NewRecordRequested = 1;
    refdata::GoodsCardWindow w(r);
    // Until a group is chosen: the last code + 1.
    EXPECT_EQ(w.edit(cw(prekes::PrKodas))->text(), "12002");
    EXPECT_EQ(w.edit(cw(prekes::LNr))->text(), "");
    // The group list shows once the card is shown.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    core::TPoFPasirink &pick = core::pickListWindow();
    // The pick list is one shared window, so its kind and visibility are checked before a row is
    // chosen; otherwise the choice could act on a list opened for something else.
    ASSERT_EQ(pick.kind(), 11);
    ASSERT_TRUE(pick.isVisible());
    // Row 1 is group 13. Choosing it replaces the proposed 12002 with 13001, the first code of
    // that group.
    pick.grid()->selectRow(1);
    pick.chooseCurrent();
    EXPECT_EQ(w.edit(cw(prekes::PrKodas))->text(), "13001");
    EXPECT_EQ(w.edit(cw(prekes::LNr))->text(), "13");
    ASSERT_TRUE(w.saveCard());
    EXPECT_EQ(rows(prekes::table_), 2);
}

// A new card with only its proposed code and chosen group is no change:
// closing asks nothing. A typed name makes it one.
TEST_F(GoodsCardWindowTest, ANewCardCountsAsChangedOnlyAfterAnEdit) {
    using namespace ddf;
    // Covers both ways a new card gets its group: chosen in the pick list, or carried by the
    // picker's request. Either way the result must count as unchanged.
    for (bool fromPicker : {false, true}) {
        core::OpenRequest r(QStringLiteral("TNprek"));
        r.NewRecordRequested = 1;
        if (fromPicker) {
            r.carry(pickerValues(QStringLiteral("11"), 12));
        }
        refdata::GoodsCardWindow w(r);
        if (!fromPicker) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            core::TPoFPasirink &pick = core::pickListWindow();
            ASSERT_TRUE(pick.isVisible());
            pick.grid()->selectRow(0);
            pick.chooseCurrent();
        }
        EXPECT_EQ(w.edit(cw(prekes::LNr))->text(), "12") << fromPicker;
        EXPECT_FALSE(w.model().isModified()) << fromPicker;
        EXPECT_FALSE(w.saveButton()->isVisibleTo(&w)) << fromPicker;
        prompter_.asked.clear();
        w.show();
        EXPECT_TRUE(w.close()) << fromPicker;
        EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join("|").toStdString();
        // The card is a local object, so closing hides it but leaves it usable. It is edited while
        // closed and shown again for the second close.
        ASSERT_TRUE(w.typeInto(cw(prekes::PrPav), "Veržlė"));
        EXPECT_TRUE(w.model().isModified()) << fromPicker;
        // "No" closes the card without saving, so after both passes the table still holds just the
        // seeded item.
        prompter_.answers = {core::Answer::No};
        w.show();
        EXPECT_TRUE(w.close()) << fromPicker;
        EXPECT_EQ(prompter_.texts(), QStringList{"Įrašas buvo pakeistas. Ar išsaugoti?"}) << fromPicker;
    }
    EXPECT_EQ(rows(prekes::table_), 1);
}

TEST_F(GoodsCardWindowTest, AReopenFromTheListForgetsThePickersTarget) {
    using namespace ddf;
    QLineEdit target;
    core::OpenRequest r = showing(12001);
    r.carry(pickerValues());
    r.PickTarget = &target;
    refdata::GoodsCardWindow w(r);
    // The second request has no target. The save below must then leave the field empty, where a
    // picker's own request would have put the code into it.
    w.reopen(showing(12001));
    ASSERT_TRUE(w.typeInto(cw(prekes::PrPav), "Varžtas M8"));
    ASSERT_TRUE(w.saveCard());
    EXPECT_EQ(target.text(), "");
}

TEST_F(GoodsCardWindowTest, ARefusedSaveKeepsTheCardAndItsEdits) {
    using namespace ddf;
    core::OpenRequest r(QStringLiteral("TNprek"));
    r.NewRecordRequested = 1;
    r.carry(pickerValues(QStringLiteral("11"), 12));
    refdata::GoodsCardWindow w(r);
    ASSERT_TRUE(w.typeInto(cw(prekes::PrPav), "Veržlė"));
    // Two rows for price list 3 make a duplicate, which the save refuses.
    for (int i = 0; i < 2; ++i) {
        const int row = w.priceRows()->appendBlankRow();
        ASSERT_TRUE(w.priceRows()->setText(row, 0, "3"));
    }
    prompter_.asked.clear();
    EXPECT_FALSE(w.saveCard());
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Buvo pasikartojančių kainoraščių."});
    // Neither table may have grown: a refused save stores no part of the card, not even the item
    // itself. The typed name and both rows stay, so the user can correct them.
    EXPECT_EQ(rows(prekes::table_), 1);
    EXPECT_EQ(rows(kainos::table_), 1);
    EXPECT_EQ(w.edit(cw(prekes::PrPav))->text(), "Veržlė");
    EXPECT_EQ(w.priceRows()->rowCount(), 2);
    EXPECT_TRUE(w.saveButton()->isVisibleTo(&w));
    // With one of the duplicates gone the same card saves, adding one item and one price.
    w.priceRows()->removeRowAt(1);
    ASSERT_TRUE(w.saveCard());
    EXPECT_EQ(rows(prekes::table_), 2);
    EXPECT_EQ(rows(kainos::table_), 2);
}

TEST_F(GoodsCardWindowTest, ThePricePageRemovesAfterItsQuestions) {
    using namespace ddf;
    refdata::GoodsCardWindow w(showing(12001));
    w.showAllPrices();
    ASSERT_EQ(w.priceRows()->rowCount(), 3);
    // removePrice works on the current row, so one is made current first.
    w.priceGrid()->setCurrentIndex(w.priceRows()->index(0, 0));
    prompter_.answers = {core::Answer::No};
    w.removePrice();
    EXPECT_EQ(w.priceRows()->rowCount(), 3);
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai norite išmesti prekę iš šio kainoraščio?"});
    prompter_.answers = {core::Answer::Yes};
    w.removeAllPrices();
    EXPECT_EQ(w.priceRows()->rowCount(), 0);
    EXPECT_EQ(prompter_.texts().last(), "Ar tikrai norite išmesti prekę iš visų kainoraščių?");
    // The emptied grid is saved before the table is counted; the seeded price in list 1 must be
    // gone as well.
    ASSERT_TRUE(w.saveCard());
    EXPECT_EQ(rows(kainos::table_), 0);
}

TEST_F(GoodsCardWindowTest, TheCalculationPanelFillsTheCurrentRowOrAsksForAPlace) {
    using namespace ddf;
    refdata::GoodsCardWindow w(showing(12001));
    w.methodBox()->setCurrentIndex(3);  // the base price
    // This 10 does not survive: calculate() fills the panel from the current price row, whose
    // surcharge is 0.00. It is therefore typed again before computing, and 2.50 * 1.10 gives 2.75.
    w.panelEdit("Antkainis")->setText("10");
    w.calculate();
    EXPECT_EQ(w.panelEdit("Sena")->text(), "2.50");
    EXPECT_EQ(w.panelEdit("Antkainis")->text(), "0.00");  // the current row's surcharge
    w.panelEdit("Antkainis")->setText("10");
    w.computeNewPrice();
    EXPECT_EQ(w.panelEdit("Nauja")->text(), "2.75");
    prompter_.asked.clear();
    // The widget passed in stands for the place of the cursor. The name field cannot take a price,
    // so the user is asked to mark a place.
    w.transferPrice(w.edit(cw(prekes::PrPav)));
    EXPECT_EQ(prompter_.texts(), QStringList{"Kursoriumi pažymėkite vietą, kur norite perkelti paskaičiuotą kainą."});
    w.priceGrid()->setCurrentIndex(w.priceRows()->index(0, 0));
    // The price grid takes the price into its current row: 2.75 net, and 2.75 * 1.21 = 3.3275,
    // rounded to 3.33 with VAT.
    w.transferPrice(w.priceGrid());
    EXPECT_DOUBLE_EQ(w.priceRows()->value(0, cw(kainos::Kaina)).toDouble(), 2.75);
    EXPECT_DOUBLE_EQ(w.priceRows()->value(0, cw(kainos::KainaSuPVM)).toDouble(), 3.33);
    w.calculateAll();
    EXPECT_DOUBLE_EQ(w.priceRows()->value(0, cw(kainos::Kaina)).toDouble(), 2.75);
    ASSERT_TRUE(w.saveCard());
}

TEST_F(GoodsCardWindowTest, MovingAsksAboutAnUnsavedEdit) {
    using namespace ddf;
    put(prekes::table_, {{prekes::PrKodas, 12005}, {prekes::PrPav, "Kaištis"}, {prekes::LNr, 12}});
    refdata::GoodsCardWindow w(showing(12001));
    ASSERT_TRUE(w.typeInto(cw(prekes::PrPav), "Varžtas M8"));
    // Cancel keeps the card on 12001 with its edit; No on the second try drops the edit and moves
    // on.
    prompter_.answers = {core::Answer::Cancel};
    w.moveTo(refdata::GoodsMove::Next);
    EXPECT_EQ(w.edit(cw(prekes::PrKodas))->text(), "12001");
    prompter_.answers = {core::Answer::No};
    w.moveTo(refdata::GoodsMove::Next);
    EXPECT_EQ(w.edit(cw(prekes::PrKodas))->text(), "12005");
    // Back on the first item the name is the stored "Varžtas", which proves that the answer No did
    // not save "Varžtas M8".
    w.moveTo(refdata::GoodsMove::First);
    EXPECT_EQ(w.edit(cw(prekes::PrPav))->text(), "Varžtas");
    prompter_.answers = {core::Answer::Yes};
    // Deleting 12001 takes its price along, and the card goes on to the remaining item.
    w.recordDelete();
    EXPECT_EQ(w.edit(cw(prekes::PrKodas))->text(), "12005");
    EXPECT_EQ(rows(prekes::table_), 1);
    EXPECT_EQ(rows(kainos::table_), 0);
}

}  // namespace
