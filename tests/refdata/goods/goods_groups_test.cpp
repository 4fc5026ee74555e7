/*
 * Tests the card for goods groups and its helpers for kinds, copying and the Tara field. Each test
 * starts from the seeded groups 1 and 2, changes them through the card, and then reads single
 * fields back from the table to see what was really stored. The card takes a switch for the
 * expense fields, and the tests use both settings because fields left out of the card must still
 * survive a save.
 */
#include "refdata/goods_groups.h"

#include "core/prompter.h"
#include "ddf/names.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

namespace {

using GroupSave = core::DictionaryCardModel::SaveResult;

QString gt(const char *name) { return QString::fromLatin1(name); }

class GoodsGroups : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        seedGoodsGroups();
    }
    // The switch decides whether the description includes the expense fields; most tests leave it
    // off.
    core::DictionaryCardModel card(bool expenseItems = false) {
        return core::DictionaryCardModel(refdata::goodsGroupsDescription(expenseItems), dataFolder());
    }
};

TEST_F(GoodsGroups, ADuplicateCodeIsRefusedAndKeepsTheEdits) {
    core::DictionaryCardModel m = card();
    m.startNew();
    // The seeded codes end at 2, so 3 is proposed. Typing 2 over it causes the collision.
    EXPECT_EQ(m.text(gt(ddf::Lentyna::Lnr)), "3");
    m.setText(gt(ddf::Lentyna::Lnr), "2");
    m.setText(gt(ddf::Lentyna::LPav), "Naujoji");
    EXPECT_EQ(m.save(), GroupSave::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Buvo pasikartojančių grupių."});
    EXPECT_EQ(m.text(gt(ddf::Lentyna::LPav)), "Naujoji");
    EXPECT_TRUE(m.isModified());
    // The refused save must not have overwritten the group that already owns code 2.
    EXPECT_EQ(storedGroupField(2, ddf::Lentyna::LPav).toString(), "Paslaugos");
    // The same card goes on with a free code, and the name typed before the refusal is saved with
    // it.
    m.setText(gt(ddf::Lentyna::Lnr), "7");
    EXPECT_EQ(m.save(), GroupSave::Saved);
    EXPECT_EQ(storedGroupField(7, ddf::Lentyna::LPav).toString(), "Naujoji");
    EXPECT_EQ(storedGroupField(7, ddf::Lentyna::Tara).toBool(), false);
}

TEST_F(GoodsGroups, AnEmptyCodeGivesError6) {
    core::DictionaryCardModel m = card();
    m.startNew();
    m.setText(gt(ddf::Lentyna::LPav), "Be kodo");
    // A new card already proposes a code, so it has to be cleared by hand to reach this check.
    m.setText(gt(ddf::Lentyna::Lnr), "");
    EXPECT_EQ(m.save(), GroupSave::Refused);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().first(), "Klaidingas grupės kodas!");
    EXPECT_EQ(m.focusField(), gt(ddf::Lentyna::Lnr));
}

TEST_F(GoodsGroups, KindsAndTheirCodes) {
    const QStringList titles = refdata::goodsGroupKindTitles();
    ASSERT_EQ(titles.size(), 5);
    struct Case {
        const char *title;
        const char *poz;
    };
    const Case cases[] = {{"Ilgalaikis turtas", "1"}, {"Sandėliuojama", "S"}, {"Kitos", ""},
                          {"Trumpalaikis turtas", "T"}, {"Delspinigiai", "D"}};
    for (const Case &c : cases) {
        // The item is a position in the list of titles. Code and item must convert both ways:
        // "Kitos" is item 2 with an empty code, and back. Only "S" has a method.
        const int item = titles.indexOf(QString::fromUtf8(c.title));
        EXPECT_EQ(refdata::goodsGroupKindCode(item), c.poz);
        EXPECT_EQ(refdata::goodsGroupKindItem(c.poz), item);
        EXPECT_EQ(refdata::goodsGroupKindHasMethod(item), QString::fromLatin1(c.poz) == "S");
    }
    // An unknown code falls back to "Kitos" and does not give an invalid position.
    EXPECT_EQ(refdata::goodsGroupKindItem("X"), 2);
    // "Kitos" is stored empty.
    core::DictionaryCardModel m = card();
    ASSERT_TRUE(m.load(1));
    m.setValue(gt(ddf::Lentyna::Poz), refdata::goodsGroupKindCode(2));
    ASSERT_EQ(m.save(), GroupSave::Saved);
    EXPECT_TRUE(storedGroupField(1, ddf::Lentyna::Poz).toString().isEmpty());
}

TEST_F(GoodsGroups, ACopyKeepsAccountsKindAndMethodAndGetsTheNextCode) {
    // The expense fields are switched on here, since the copy is expected to carry Istraipsnis and
    // Fondas too.
    core::DictionaryCardModel m = card(true);
    ASSERT_TRUE(m.load(1));
    refdata::startGoodsGroupCopy(m);
    EXPECT_EQ(m.text(gt(ddf::Lentyna::Lnr)), "3");
    ASSERT_EQ(m.save(), GroupSave::Saved);
    // Group 1 is the model for each field; only the code may differ.
    for (const char *field : {ddf::Lentyna::LPav, ddf::Lentyna::PardSa, ddf::Lentyna::PardSvk,
                              ddf::Lentyna::PirkSa, ddf::Lentyna::Poz, ddf::Lentyna::NurasMetodas,
                              ddf::Lentyna::Istraipsnis, ddf::Lentyna::Fondas})
        EXPECT_EQ(storedGroupField(3, field).toString(), storedGroupField(1, field).toString()) << field;
}

TEST_F(GoodsGroups, HiddenExpenseFieldsKeepTheirValues) {
    // With the switch off the card does not offer these two fields, and a save that wrote them as
    // blank would lose the stored values.
    core::DictionaryCardModel m = card(false);
    ASSERT_TRUE(m.load(1));
    m.setText(gt(ddf::Lentyna::LPav), "Kita");
    ASSERT_EQ(m.save(), GroupSave::Saved);
    EXPECT_EQ(storedGroupField(1, ddf::Lentyna::Istraipsnis).toString(), "IS1");
    EXPECT_EQ(storedGroupField(1, ddf::Lentyna::Fondas).toString(), "F1");
}

TEST_F(GoodsGroups, AGroupWithGoodsIsNotDeleted) {
    // One item in group 1 is enough to block its deletion. Group 2 has no goods and can go.
    testsupport::InsertRow(dataFolder(), gt(ddf::prekes::table_),
                           {{gt(ddf::prekes::PrKodas), 10}, {gt(ddf::prekes::LNr), 1}});
    core::DictionaryCardModel m = card();
    ASSERT_TRUE(m.load(1));
    EXPECT_FALSE(m.remove());
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_EQ(storedGroupField(1, ddf::Lentyna::LPav).toString(), "Prekės");
    prompter_.asked.clear();
    // Set only now: the blocked removal above shows its message and never needs an answer.
    prompter_.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.load(2));
    EXPECT_TRUE(m.remove());
    EXPECT_EQ(storedGroupField(2, ddf::Lentyna::LPav).toString(), "<none>");
}

TEST_F(GoodsGroups, AnEmptyTaraIsStoredAsFalseWhenViewed) {
    // An invalid value here means that the stored field is empty, which is not the same as false.
    EXPECT_FALSE(storedGroupField(2, ddf::Lentyna::Tara).isValid());
    EXPECT_TRUE(refdata::fixGoodsGroupTara(dataFolder(), 2));
    const QVariant tara = storedGroupField(2, ddf::Lentyna::Tara);
    EXPECT_TRUE(tara.isValid() && !tara.toBool());
    // The result tells whether something was written: group 2 was corrected a moment ago, group 1
    // needs no change, and group 99 does not exist.
    EXPECT_FALSE(refdata::fixGoodsGroupTara(dataFolder(), 2));
    EXPECT_FALSE(refdata::fixGoodsGroupTara(dataFolder(), 1));
    EXPECT_FALSE(refdata::fixGoodsGroupTara(dataFolder(), 99));
}

}  // namespace
