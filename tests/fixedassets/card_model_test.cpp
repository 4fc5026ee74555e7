/*
 * Drives the card editing model through loading, editing, saving, renaming, deleting and moving
 * between cards, then compares the tables and the messages shown. The fixture stores card 5 of
 * class 1, and editor() hands out a model with that card loaded. Edits go into the model through
 * setText and reach the database on save, which files the replaced version in the archive table.
 * prompter_ collects the messages, so a test that checks several saves clears it between them.
 * Settings are changed before the model that should use them is made.
 */
#include "fa_fixture.h"

#include "fixedassets/card_model.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class Card : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The class has its accounts filled in because a save is refused for a class without them;
        // the other tests could not save card 5 otherwise.
        assetClass("1", "Staklės", "1210", "1219", "6113");
        card("5", {{AM::PradVerte, 1200.0}, {AM::KortData, "2005.01.10"}, {AM::PirkData, "2005.01.10"},
                   {AM::EksplData, "2005.01.10"}, {AM::Klase, "1"}, {AM::AmNorma, 10.0}});
    }
    // The last argument is the name of the form, which a save records in the archive row as Forma.
    // A card that does not load fails the EXPECT, but the model is still returned.
    CardModel editor() {
        CardModel m(dataFolder(), settings_, CardModel::Rules::Editor, "IT elemento kortelė");
        EXPECT_TRUE(m.load("5"));
        return m;
    }
    // Counts the whole archive, not one card's rows, so tests expect one row for each save that
    // succeeded and none for a refused one.
    int archiveRows() { return count(ddf::AMORTARX::table_); }
};

TEST_F(Card, SaveArchivesTheReplacedVersion) {
    CardModel m = editor();
    // Without an edit the save leaves the archive alone, so opening and closing a card adds no
    // versions.
    EXPECT_EQ(m.save(), CardModel::SaveResult::NothingToSave);
    EXPECT_EQ(archiveRows(), 0);
    ASSERT_TRUE(m.setText(AM::Pavadinimas, "Tekinimo staklės"));
    // A decimal comma is accepted as typed.
    ASSERT_TRUE(m.setText(AM::PradVerte, "1300,456"));
    EXPECT_EQ(m.save(), CardModel::SaveResult::Saved);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_EQ(rows(AM::table_, "Pavadinimas, PradVerte, SuPVM", "WHERE InvNr = '5'"),
              QStringList{"Tekinimo staklės|1300.46|0"});
    // The archive holds the version the save replaced.
    EXPECT_EQ(rows(ddf::AMORTARX::table_, "InvNr, Pavadinimas, PradVerte, Forma"),
              QStringList{"5|Turtas 5|1200.00|IT elemento kortelė"});
    // A successful save ends the editing state; a refused one keeps it, as the next test shows.
    EXPECT_FALSE(m.isModified());
}

TEST_F(Card, ChecksRefuseAndNoticesLetTheSaveGoOn) {
    CardModel m = editor();
    // A year with a letter in it is an error that stops the save, while the missing class further
    // down is a notice, after which the save goes on.
    m.setText(AM::GamIslMetai, "19a5");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Bloga data!"});
    EXPECT_TRUE(m.isModified());  // the edit stays
    EXPECT_EQ(archiveRows(), 0);
    // Without clearing, the message of the refused save would still be in the list compared next.
    prompter_.asked.clear();
    m.setText(AM::GamIslMetai, "1999");
    m.setText(AM::Klase, "");
    m.setText(AM::LikvVerte, "1.005");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Saved);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nurodykite buhalterinę klasę."});
    // The editor does not round a card saved after a notice.
    EXPECT_EQ(rows(AM::table_, "LikvVerte", "WHERE InvNr = '5'"), QStringList{"1.00"});  // 2 decimals shown
    db::Query q(dataFolder());
    // The column is read directly because rows() shows two decimals, and 1.005 and a value rounded
    // to 1.00 would look the same there.
    q.exec(QStringLiteral("SELECT LikvVerte FROM %1").arg(db::Folder::sqlName(dataFolder(), AM::table_)));
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1.005);
    // "Keisti!" is the first notice.
    prompter_.asked.clear();
    m.setText(AM::InvNr, "Keisti!");
    m.setText(AM::KortData, "");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Saved);
    // The class is still empty from the step before and the card date is empty now, yet one
    // message is shown: the notices stop at the first that applies.
    EXPECT_EQ(prompter_.texts(), QStringList{"Nurodykite Inv. Nr."});
    // One row for each of the two successful saves; the refused one left none.
    EXPECT_EQ(archiveRows(), 2);
}

// A class without the accounts its depreciation posts to (none, or only
// one of the two) is refused by name, the edit kept; a class with both saves.
TEST_F(Card, AClassWithoutItsAccountsIsRefusedByName) {
    assetClass("2", "Tuščia", "", "", "");
    assetClass("3", "Be sąnaudų", "1230", "1239", "");
    // Class 2 has no accounts at all and class 3 lacks the last one; both must be refused alike.
    // Each pass loads a fresh model, so the edit kept by a refusal does not reach the next pass.
    for (const char *klase : {"2", "3"}) {
        SCOPED_TRACE(klase);
        CardModel m = editor();
        prompter_.asked.clear();
        // The field itself takes the class; the accounts are checked on save.
        ASSERT_TRUE(m.setText(AM::Klase, klase));
        EXPECT_EQ(m.save(), CardModel::SaveResult::Refused);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klasė %1 neturi sąskaitų.").arg(QLatin1String(klase))});
        EXPECT_TRUE(m.isModified());
        EXPECT_EQ(rows(AM::table_, "Klase", "WHERE InvNr = '5'"), QStringList{"1"});
        EXPECT_EQ(archiveRows(), 0);
    }
    // Filling the missing account is the one change made to class 3, so the save that now succeeds
    // shows that the account was the reason for the refusal.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QString::fromLatin1(ddf::klases::table_), {"3"},
                                       {{"SandSask", "6113"}}));
    CardModel m = editor();
    ASSERT_TRUE(m.setText(AM::Klase, "3"));
    EXPECT_EQ(m.save(), CardModel::SaveResult::Saved);
}

TEST_F(Card, AStateOtherThanWrittenOffOrSoldLosesItsDates) {
    db::Query q(dataFolder());
    // The date is written straight into the table, before the model loads the card. No WHERE is
    // needed while card 5 is the only one.
    q.exec(QStringLiteral("UPDATE %1 SET NursData = '2005.02.01'").arg(db::Folder::sqlName(dataFolder(), AM::table_)));
    CardModel m = editor();
    // Some edit is needed, since a save without one does nothing and would leave the date in
    // place.
    m.setText(AM::Pavadinimas, "Kita");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Saved);
    EXPECT_EQ(rows(AM::table_, "NursData", "WHERE InvNr = '5'"), QStringList{""});
}

TEST_F(Card, ANumberTakenMeanwhileKeepsTheCardInEditing) {
    card("6");
    CardModel m = editor();
    m.setText(AM::InvNr, "6");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Numeris  6  jau yra!"});
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(archiveRows(), 0);
    // Both cards are still there: the refused rename neither replaced card 6 nor added a card.
    EXPECT_EQ(count(AM::table_), 2);
}

// A new inventory number takes the card's depreciation rows, value
// changes, repairs and mileage along in the save; another card's rows stay.
// A number the detail tables already use (rows left by a card long gone)
// refuses the save whole.
TEST_F(Card, ARenameTakesTheCardsRowsAlongOrIsRefusedWhole) {
    card("6");
    element("5", "2005.02", 10, 10);
    element("5", "2005.03", 10, 20);
    valueChange("5", 1, "2005.02.01", 100);
    repair("5", 1, "2005.02.01", 50);
    mileage("5", "2005.02", 120);
    valueChange("6", 1, "2005.02.01", 70);
    element("8", "2005.02", 5, 5);  // no card of its own
    CardModel m = editor();
    // No card has number 8, but a depreciation row does. Taking the number would mix that row with
    // those of card 5.
    m.setText(AM::InvNr, "8");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Numeris  8  jau yra!"});
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(rows(AM::table_, "InvNr", "ORDER BY InvNr"), (QStringList{"5", "6"}));
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "InvNr, SkaicData", "ORDER BY InvNr, SkaicData"),
              (QStringList{"5|2005.02", "5|2005.03", "8|2005.02"}));
    EXPECT_EQ(archiveRows(), 0);

    prompter_.asked.clear();
    // The same model goes on after the refusal, so its edits must still be intact for the second
    // number to save.
    m.setText(AM::InvNr, "7");
    EXPECT_EQ(m.save(), CardModel::SaveResult::Saved);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    // The model follows the rename; from here on it finds the card and its rows under 7.
    EXPECT_EQ(m.storedNumber(), "7");
    EXPECT_EQ(rows(AM::table_, "InvNr", "ORDER BY InvNr"), (QStringList{"6", "7"}));
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "InvNr, SkaicData", "ORDER BY InvNr, SkaicData"),
              (QStringList{"7|2005.02", "7|2005.03", "8|2005.02"}));
    // The change of card 6 stays with it, so the rows are moved by the old number and not all
    // together.
    EXPECT_EQ(rows(ddf::ITverte::table_, "InvNr, Suma", "ORDER BY InvNr"), (QStringList{"6|70.00", "7|100.00"}));
    EXPECT_EQ(rows(ddf::ITRemont::table_, "InvNr"), QStringList{"7"});
    EXPECT_EQ(rows(ddf::ITRida::table_, "InvNr"), QStringList{"7"});
    // 1200.00 + 100.00 of value change - 20.00 depreciated.
    EXPECT_DOUBLE_EQ(m.balance().value, 1300);
    EXPECT_DOUBLE_EQ(m.balance().accumulated, 20);
    EXPECT_DOUBLE_EQ(m.balance().residual(), 1280);
    // The archive row is the card's own, under the number it has now.
    EXPECT_EQ(rows(ddf::AMORTARX::table_, "InvNr, Pavadinimas"), QStringList{"7|Turtas 5"});
}

TEST_F(Card, DeletionTakesTheDetailsAlongAndIsRefusedWithDepreciation) {
    card("6");
    valueChange("5", 1, "2005.02.01", 100);
    repair("5", 1, "2005.02.01", 50);
    mileage("5", "2005.02", 120);
    valueChange("6", 1, "2005.02.01", 70);
    CardModel m = editor();
    m.setText(AM::Pavadinimas, "X");
    m.save();  // an archive row that stays
    EXPECT_TRUE(m.remove());
    // After a deletion the model moves to a remaining card instead of keeping a number that no
    // longer exists.
    EXPECT_EQ(m.storedNumber(), "6");  // the card the order lands on
    EXPECT_EQ(rows(ddf::ITverte::table_, "InvNr"), QStringList{"6"});
    EXPECT_EQ(count(ddf::ITRemont::table_), 0);
    EXPECT_EQ(count(ddf::ITRida::table_), 0);
    // The version filed by the save above survives, and the deletion files none of its own.
    EXPECT_EQ(archiveRows(), 1);
    // A later card of the freed number starts without them.
    card("5");
    CardModel again = editor();
    // If the value change of the deleted card had stayed, the new card 5 would start with 100.00.
    EXPECT_DOUBLE_EQ(again.balance().value, 0);
    // A single depreciation row is enough to refuse the deletion.
    element("6", "2005.02", 10, 10);
    ASSERT_TRUE(again.load("6"));
    EXPECT_FALSE(again.remove());
    EXPECT_EQ(prompter_.texts().last(), "Pašalinti negalima. Buvo paskaičiuotas nusidėvėjimas");
    EXPECT_EQ(count(AM::table_), 2);
}

TEST_F(Card, LeavingFieldsSetsTheLiquidationValueNormAndEndOfLife) {
    insert(ddf::itsifras::table_, {{ddf::itsifras::sifrasid, "A3"}, {ddf::itsifras::Metai, 3}});
    insert(ddf::itsifras::table_, {{ddf::itsifras::sifrasid, "A0"}, {ddf::itsifras::Metai, 0}});
    settings_.DEFAULT_LV = "10%";
    CardModel m = editor();
    m.setText(AM::PradVerte, "1234.56");
    m.pradVerteLeft();
    // 10% of 1234.56 is 123.456, rounded to 123.46.
    EXPECT_EQ(m.text(AM::LikvVerte), "123.46");
    m.setText(AM::AmSifras, "A3");
    m.amSifrasLeft();
    // The norm is a yearly percentage taken from the years of the code: 100 / 3 = 33.33.
    EXPECT_EQ(m.text(AM::AmNorma), "33.33");
    m.setText(AM::AmSifras, "A0");
    m.amSifrasLeft();
    // Zero years give a zero norm instead of a division by zero.
    EXPECT_EQ(m.text(AM::AmNorma), "0.00");
    m.setText(AM::AmNorma, "20");
    m.setText(AM::EksplData, "050315");
    m.useDatesLeft();
    EXPECT_EQ(m.text(AM::EksplData), "2005.03.15");
    // A norm of 20% means 100 / 20 = 5 years, counted from 2005.03.15.
    EXPECT_EQ(m.text(AM::PaskNaudData), "2010.03.15");
    // Without a percent sign the setting is a fixed amount, whatever the card's value. With
    // CALCMODE M the norm is kept in years, so code A3 gives 3.00 and not 33.33.
    settings_.DEFAULT_LV = "1.0Lt";
    settings_.CALCMODE = "M";
    CardModel years = editor();
    years.pradVerteLeft();
    EXPECT_EQ(years.text(AM::LikvVerte), "1.00");
    years.setText(AM::AmSifras, "A3");
    years.amSifrasLeft();
    EXPECT_EQ(years.text(AM::AmNorma), "3.00");
}

TEST_F(Card, FormingCapsTheLiquidationValueAndRefusesInitialAboveValue) {
    settings_.DEFAULT_LV = "10%";
    CardModel m(dataFolder(), settings_, CardModel::Rules::Forming, "IT kortelių formavimas iš pirkimų");
    ASSERT_TRUE(m.load("5"));
    m.setText(AM::PradVerte, "1000");
    m.setText(AM::PradNusdv, "950");
    m.pradVerteLeft();
    // 10% of 1000 would be 100, but only 1000 - 950 = 50 is left to depreciate.
    EXPECT_EQ(m.text(AM::LikvVerte), "50.00");  // 100 capped at the residual value
    m.setText(AM::PradNusdv, "1100");
    EXPECT_FALSE(m.pradNusdvLeft());
    EXPECT_EQ(prompter_.texts(), QStringList{"Pradinis nusidėvėjimas negali būti\r\ndidesnis už pradinę vertę !"});
    // The refused amount is not kept: 1100 is above the value of 1000, and the field goes back to
    // zero.
    EXPECT_EQ(m.text(AM::PradNusdv), "0.00");
}

TEST_F(Card, TypedDatesAndNumbers) {
    CardModel m = editor();
    const struct {
        const char *typed, *stored;
    } dates[] = {{"2005.03.15", "2005.03.15"}, {"050315", "2005.03.15"}, {"05.03.15", "2005.03.15"},
                 {"20050315", "2005.03.15"},   {"450315", "1945.03.15"}, {"2005.02.30", ""},
                 {"kovo", ""},                 {"", ""}};
    // One model takes the dates in turn, so an unreadable date has to clear the field: 2005.02.30
    // comes after 1945.03.15 and must not leave it standing.
    for (const auto &d : dates) {
        m.setText(AM::KortData, d.typed);
        EXPECT_EQ(m.text(AM::KortData), d.stored) << d.typed;
    }
    // A wrong amount behaves differently from a wrong date: it is refused with a message and the
    // old value stays.
    EXPECT_FALSE(m.setText(AM::PradVerte, "12a"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidinga suma ( gali būti tik skaičiai ): 12a"});
    EXPECT_EQ(m.text(AM::PradVerte), "1200.00");
}

TEST_F(Card, HistoryGridRowsPerYear) {
    element("5", "2004.11", 10, 10);
    element("5", "2004.12", 10, 20);
    element("5", "2005.01", 12.5, 32.5);
    CardModel m = editor();
    const History h = m.history();
    ASSERT_EQ(h.rows.size(), 2);
    EXPECT_EQ(h.rows[0].year, "   2004");
    // Months count from 0, so index 10 is November. The texts are padded on the left to a fixed
    // width: 7 places for the year, 6 for a month and 10 for a total.
    EXPECT_EQ(h.rows[0].months[10], " 10.00");
    EXPECT_EQ(h.rows[0].yearTotal, "     20.00");
    EXPECT_EQ(h.rows[1].year, "   2005");
    EXPECT_EQ(h.rows[1].months[0], " 12.50");
    EXPECT_EQ(h.rows[1].yearTotal, "     12.50");
    // 10 + 10 + 12.5 over both years.
    EXPECT_EQ(h.total, "     32.50");
    // Twenty-five years keep every row (the grid scrolls).
    for (int y = 1980; y < 2004; ++y) element("5", QString::number(y) + ".12", 1, 1);
    // The years 1980 to 2003 add 24 rows to those of 2004 and 2005.
    EXPECT_EQ(m.history().rows.size(), 26);
}

TEST_F(Card, MovesOverAllCardsOrOneLine) {
    card("10", {{AM::ITurtID, 4}});
    card("7", {{AM::ITurtID, 4}});
    CardModel m = editor();
    // Numbers sort as text, so 10 comes before 5, and the card after 5 is 7.
    EXPECT_EQ(m.numbers(), (QStringList{"10", "5", "7"}));
    EXPECT_TRUE(m.move(CardModel::Move::Next));
    EXPECT_EQ(m.storedNumber(), "7");
    // At the last card the move reports false instead of going round to the first.
    EXPECT_FALSE(m.move(CardModel::Move::Next));
    // From here the order holds just the cards whose ITurtID is 4, and card 5 drops out of it.
    m.setLine(4);
    EXPECT_EQ(m.numbers(), (QStringList{"10", "7"}));
    EXPECT_TRUE(m.move(CardModel::Move::First));
    EXPECT_EQ(m.storedNumber(), "10");
}

}  // namespace
