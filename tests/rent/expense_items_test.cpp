/*
 * Checks the list of rent expense items: the code given to a new item, reading an item by its
 * code, and the export of the list to a workbook. An item is entered through the dictionary card
 * and read back with readExpenseItem(), so both must agree on the table's fields. The exported
 * workbook is opened again and checked cell by cell.
 */
#include "rent_fixture.h"

#include "core/dictionary/dictionary_card_model.h"
#include "support/table_rows.h"
#include "platform/process/launcher.h"
#include "rent/expense_items.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>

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
    // The two kind and method fields are left at their default 0; text and unit are all the card
    // needs for the save to succeed.
    card.setText("Tekstas", "Vanduo");
    card.setText("Mvnt", "m3");
    ASSERT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Saved);
    const rent::ExpenseItem saved = rent::readExpenseItem(dataFolder(), 10);
    EXPECT_TRUE(saved.found);
    EXPECT_EQ(saved.Tekstas, "Vanduo");
    EXPECT_EQ(saved.Mvnt, "m3");

    // In an empty table there is no last code, and numbering starts at 1.
    testsupport::RemoveAllRows(dataFolder(), "nuomisl.db");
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

TEST_F(RentFixture, ExpenseListWorkbookHoldsEveryItemInCodeOrder) {
    process::RecordingLauncher launcher;
    // scopedLauncher keeps a pointer to launcher, so launcher is declared first and outlives it.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = rent::ExportExpenseItems(dataFolder(), QStringLiteral("Nuomos paslaugų išlaidos"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("NUOMISL"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("B1").text, "Tekstas");
    EXPECT_EQ(s.cell("C1").text, "Mvnt");
    // Items 5..9 of the fixture, codes as texts.
    const char *const texts[] = {"Šildymas", "Valymas", "Elektra", "Apsauga", "Remontas"};
    // Row 1 holds the headings, so item 5 + i stands on row i + 2. The five items end on row 6,
    // and an empty A7 shows that nothing follows them.
    for (int i = 0; i < 5; ++i) {
        const QString row = QString::number(i + 2);
        EXPECT_EQ(s.cell("A" + row).text, QString::number(5 + i));
        EXPECT_EQ(s.cell("A" + row).type, testsupport::XlsxCell::Text);
        EXPECT_EQ(s.cell("B" + row).text, QString::fromUtf8(texts[i]));
        EXPECT_EQ(s.cell("C" + row).text, "kv.m");
    }
    EXPECT_TRUE(s.cell("A7").text.isEmpty());
}

}  // namespace
