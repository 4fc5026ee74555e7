#include "rent_fixture.h"

#include "core/dictionary/dictionary_card_model.h"
#include "platform/db/table.h"
#include "rent/expense_items.h"

#include <gtest/gtest.h>

namespace {

using renttest::RentFixture;

TEST_F(RentFixture, NewExpenseItemTakesTheLastCodePlusOne) {
    // Items 5..9 from the fixture: the next is 10 whatever gaps lie below.
    core::DictionaryCardModel card(rent::expenseItemDescription(), dataFolder());
    card.startNew();
    EXPECT_EQ(card.key().toInt(), 10);
    EXPECT_EQ(card.value("Pozymis").toInt(), 0);
    EXPECT_EQ(card.value("Budas").toInt(), 0);
    card.setText("Tekstas", "Vanduo");
    card.setText("Mvnt", "m3");
    ASSERT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Saved);
    const rent::ExpenseItem saved = rent::readExpenseItem(dataFolder(), 10);
    EXPECT_TRUE(saved.found);
    EXPECT_EQ(saved.Tekstas, "Vanduo");
    EXPECT_EQ(saved.Mvnt, "m3");

    db::Table t(dataFolder(), "nuomisl.db");
    t.open();
    for (t.first(); !t.eof();) t.remove();
    EXPECT_EQ(rent::nextExpenseItemCode(dataFolder()), 1);
}

TEST_F(RentFixture, ExpenseItemAsTheDistributionReadsIt) {
    const rent::ExpenseItem heating = rent::readExpenseItem(dataFolder(), 5);
    EXPECT_TRUE(heating.found);
    EXPECT_EQ(heating.Pozymis, 1);
    EXPECT_EQ(heating.Budas, 2);
    // An unknown item counts as kind 0, method 0.
    const rent::ExpenseItem unknown = rent::readExpenseItem(dataFolder(), 99);
    EXPECT_FALSE(unknown.found);
    EXPECT_EQ(unknown.Pozymis, 0);
    EXPECT_EQ(unknown.Budas, 0);
}

}  // namespace
